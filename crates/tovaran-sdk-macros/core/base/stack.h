// Runs work on a thread of its own with a stack of a chosen size: the core's
// recursive parsing and generating must not depend on how much stack the
// calling compiler thread happens to have left.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "base/result.h"

namespace tovaran::stack {

// The stack the core's expansion runs on. Address space only: pages are
// committed as the recursion touches them, so an ordinary expansion costs a
// few pages. The size follows from the parser's nesting budget
// (syntax/cursor.h), which says how it was measured.
inline constexpr size_t kCoreStackBytes = size_t{1} << 30;

namespace detail {
[[nodiscard]] Status<std::string> run_raw(void (*entry)(void*), void* context,
                                          size_t stack_bytes);
}  // namespace detail

// Calls `body()` on a thread whose stack holds `stack_bytes`, and waits for it
// to return. The thread is the calling thread's own worker for that size,
// started on first use and kept until the calling thread ends. `body` must
// not throw. The error says why the thread could not be started; `body` has
// then not run.
template <typename F>
[[nodiscard]] Status<std::string> run_on_stack(F&& body, size_t stack_bytes = kCoreStackBytes) {
  using Body = std::remove_reference_t<F>;
  return detail::run_raw([](void* context) { (*static_cast<Body*>(context))(); },
                         static_cast<void*>(&body), stack_bytes);
}

}  // namespace tovaran::stack
