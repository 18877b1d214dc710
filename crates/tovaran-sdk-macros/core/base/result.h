// Result<T, E>: a value or an error, never both. Failures are values in this
// library; nothing throws across a module boundary or the C ABI.
#pragma once

#include <cassert>
#include <utility>
#include <variant>

namespace tovaran {

// The empty success value of operations that produce nothing.
struct Unit {
  friend bool operator==(Unit, Unit) { return true; }
};

// Wraps an error so that Result can tell it from a value even when T and E
// are the same type.
template <typename E>
struct Err {
  E error;
};
template <typename E>
Err(E) -> Err<E>;

template <typename T, typename E>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  template <typename E2>
  Result(Err<E2> e) : v_(std::in_place_index<1>, E(std::move(e.error))) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(v_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(v_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(v_));
  }
  E& error() & {
    assert(!ok());
    return std::get<1>(v_);
  }
  const E& error() const& {
    assert(!ok());
    return std::get<1>(v_);
  }
  E&& error() && {
    assert(!ok());
    return std::get<1>(std::move(v_));
  }

  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  std::variant<T, E> v_;
};

template <typename E>
using Status = Result<Unit, E>;

}  // namespace tovaran

// Propagates the error of a Result-returning expression, otherwise yields its
// value:  auto x = TRY(parse_thing(cursor));
#define TOVARAN_TRY(expr)                                    \
  ({                                                         \
    auto tovaran_try_result_ = (expr);                       \
    if (!tovaran_try_result_.ok())                           \
      return ::tovaran::Err{std::move(tovaran_try_result_).error()}; \
    std::move(tovaran_try_result_).value();                  \
  })
