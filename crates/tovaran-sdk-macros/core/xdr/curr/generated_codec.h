// The codec of the XDR model: how each type is written and read under the
// budgets. Its templates are instantiated by whoever includes it: the spec
// reader, generated.cc for the encoders of spec and meta entries, the tests.
#pragma once

#include <algorithm>
#include <tuple>

#include "xdr/curr/generated.h"

namespace tovaran::xdr {

// See generated.h.
template <typename T>
Result<std::vector<uint8_t>, Error> to_xdr(const T& value, Limits limits) {
  Limited<VecWriter> limited(VecWriter(), limits);
  auto written = write_xdr(value, limited);
  if (!written.ok()) return Err{std::move(written).error()};
  return std::move(limited.inner()).take();
}

namespace detail {

// The 32-bit word moves most significant byte first. Called inside the step
// of the integer that it carries.
template <typename W>
Status<Error> write_word(Limited<W>& limited, uint32_t bits) {
  TOVARAN_TRY(limited.consume_len(4));
  const std::array<uint8_t, 4> bytes{static_cast<uint8_t>(bits >> 24),
                                     static_cast<uint8_t>(bits >> 16),
                                     static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)};
  TOVARAN_TRY(limited.inner().write_all(bytes));
  return Unit{};
}

template <typename R>
Result<uint32_t, Error> read_word(Limited<R>& limited) {
  TOVARAN_TRY(limited.consume_len(4));
  std::array<uint8_t, 4> bytes{};
  TOVARAN_TRY(read_exact(limited.inner(), bytes));
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         uint32_t{bytes[3]};
}

// Reads `len` bytes into `out`, growing it with what the source delivers so
// that a length prefix alone never commits a large allocation.
template <typename R>
Status<IoError> read_bytes(R& reader, size_t len, std::vector<uint8_t>& out) {
  constexpr size_t kChunk = 4096;
  size_t done = 0;
  while (done < len) {
    const size_t step = std::min(kChunk, len - done);
    out.resize(done + step);
    TOVARAN_TRY(read_exact(reader, std::span<uint8_t>(out.data() + done, step)));
    done += step;
  }
  return Unit{};
}

}  // namespace detail

// Types of the model that are only ever encoded.
template <typename T>
inline constexpr bool kDecodable = true;
template <>
inline constexpr bool kDecodable<ScMetaV0> = false;
template <>
inline constexpr bool kDecodable<ScMetaEntry> = false;

// ---------------------------------------------------------------------------
// 32-bit integers: one depth unit and 4 bytes each.
// ---------------------------------------------------------------------------

template <>
struct XdrCodec<uint32_t> {
  template <typename W>
  static Status<Error> write(const uint32_t& value, Limited<W>& limited) {
    return limited.with_limited_depth(
        [value](Limited<W>& l) -> Status<Error> { return detail::write_word(l, value); });
  }
  template <typename R>
  static Result<uint32_t, Error> read(Limited<R>& limited) {
    return limited.with_limited_depth(
        [](Limited<R>& l) -> Result<uint32_t, Error> { return detail::read_word(l); });
  }
};

template <>
struct XdrCodec<int32_t> {
  template <typename W>
  static Status<Error> write(const int32_t& value, Limited<W>& limited) {
    return limited.with_limited_depth([value](Limited<W>& l) -> Status<Error> {
      return detail::write_word(l, static_cast<uint32_t>(value));
    });
  }
  template <typename R>
  static Result<int32_t, Error> read(Limited<R>& limited) {
    return limited.with_limited_depth([](Limited<R>& l) -> Result<int32_t, Error> {
      const uint32_t bits = TOVARAN_TRY(detail::read_word(l));
      return static_cast<int32_t>(bits);
    });
  }
};

// ---------------------------------------------------------------------------
// Kinds: one depth unit around the signed integer that carries the value.
// ---------------------------------------------------------------------------

template <typename K>
  requires XdrKind<K>
struct XdrCodec<K> {
  template <typename W>
  static Status<Error> write(const K& kind, Limited<W>& limited) {
    return limited.with_limited_depth(
        [kind](Limited<W>& l) -> Status<Error> { return write_xdr(to_i32(kind), l); });
  }
  template <typename R>
  static Result<K, Error> read(Limited<R>& limited) {
    return limited.with_limited_depth([](Limited<R>& l) -> Result<K, Error> {
      const int32_t value = TOVARAN_TRY(read_xdr<int32_t>(l));
      return from_i32<K>(value);
    });
  }
};

// ---------------------------------------------------------------------------
// The empty payload: no depth unit, no byte.
// ---------------------------------------------------------------------------

template <ScSpecType Code>
struct XdrCodec<NoData<Code>> {
  template <typename W>
  static Status<Error> write(const NoData<Code>&, Limited<W>&) {
    return Unit{};
  }
  template <typename R>
  static Result<NoData<Code>, Error> read(Limited<R>&) {
    return NoData<Code>{};
  }
};

// ---------------------------------------------------------------------------
// Owned pointers: one depth unit, no bytes of their own. The allocation is
// made only once the value has been read.
// ---------------------------------------------------------------------------

template <typename T>
struct XdrCodec<std::unique_ptr<T>> {
  template <typename W>
  static Status<Error> write(const std::unique_ptr<T>& owned, Limited<W>& limited) {
    return limited.with_limited_depth([&owned](Limited<W>& l) -> Status<Error> {
      // A tree with a hole (a moved-from or unset payload) has no encoding.
      if (!owned) return Err{Error(ErrorKind::Invalid)};
      return write_xdr(*owned, l);
    });
  }
  template <typename R>
  static Result<std::unique_ptr<T>, Error> read(Limited<R>& limited) {
    return limited.with_limited_depth([](Limited<R>& l) -> Result<std::unique_ptr<T>, Error> {
      T value = TOVARAN_TRY(read_xdr<T>(l));
      return std::make_unique<T>(std::move(value));
    });
  }
};

// ---------------------------------------------------------------------------
// Bounded strings: the length, then the bytes and their zero padding, both
// charged right after the length and before any content byte moves.
// ---------------------------------------------------------------------------

template <uint32_t N>
struct XdrCodec<StringM<N>> {
  template <typename W>
  static Status<Error> write(const StringM<N>& string, Limited<W>& limited) {
    return limited.with_limited_depth([&string](Limited<W>& l) -> Status<Error> {
      if (string.size() > UINT32_MAX) return Err{Error(ErrorKind::LengthExceedsMax)};
      const auto len = static_cast<uint32_t>(string.size());
      const size_t pad = pad_len(len);
      TOVARAN_TRY(write_xdr(len, l));
      TOVARAN_TRY(l.consume_len(len));
      TOVARAN_TRY(l.consume_len(pad));
      TOVARAN_TRY(l.inner().write_all(std::span<const uint8_t>(string.data(), len)));
      static constexpr std::array<uint8_t, 3> kZeros{};
      TOVARAN_TRY(l.inner().write_all(std::span<const uint8_t>(kZeros.data(), pad)));
      return Unit{};
    });
  }
  template <typename R>
  static Result<StringM<N>, Error> read(Limited<R>& limited) {
    return limited.with_limited_depth([](Limited<R>& l) -> Result<StringM<N>, Error> {
      const uint32_t len = TOVARAN_TRY(read_xdr<uint32_t>(l));
      if (len > StringM<N>::max_len()) return Err{Error(ErrorKind::LengthExceedsMax)};
      const size_t pad = pad_len(len);
      TOVARAN_TRY(l.consume_len(len));
      TOVARAN_TRY(l.consume_len(pad));
      std::vector<uint8_t> bytes;
      TOVARAN_TRY(detail::read_bytes(l.inner(), len, bytes));
      std::array<uint8_t, 3> padding{};
      TOVARAN_TRY(read_exact(l.inner(), std::span<uint8_t>(padding.data(), pad)));
      if (std::any_of(padding.begin(), padding.end(), [](uint8_t b) { return b != 0; })) {
        return Err{Error(ErrorKind::NonZeroPadding)};
      }
      return StringM<N>::try_from(std::move(bytes));
    });
  }
};

// ---------------------------------------------------------------------------
// Bounded vectors: the count, then each element. Decoding grows the vector
// element by element: a count read from the input reserves nothing.
// ---------------------------------------------------------------------------

template <typename T, uint32_t N>
struct XdrCodec<VecM<T, N>> {
  template <typename W>
  static Status<Error> write(const VecM<T, N>& vec, Limited<W>& limited) {
    return limited.with_limited_depth([&vec](Limited<W>& l) -> Status<Error> {
      if (vec.size() > UINT32_MAX) return Err{Error(ErrorKind::LengthExceedsMax)};
      TOVARAN_TRY(write_xdr(static_cast<uint32_t>(vec.size()), l));
      for (const T& element : vec) TOVARAN_TRY(write_xdr(element, l));
      return Unit{};
    });
  }
  template <typename R>
  static Result<VecM<T, N>, Error> read(Limited<R>& limited) {
    return limited.with_limited_depth([](Limited<R>& l) -> Result<VecM<T, N>, Error> {
      const uint32_t count = TOVARAN_TRY(read_xdr<uint32_t>(l));
      if (count > VecM<T, N>::max_len()) return Err{Error(ErrorKind::LengthExceedsMax)};
      std::vector<T> elements;
      for (uint32_t i = 0; i < count; ++i) {
        T element = TOVARAN_TRY(read_xdr<T>(l));
        elements.push_back(std::move(element));
      }
      return VecM<T, N>::try_from(std::move(elements));
    });
  }
};

// ---------------------------------------------------------------------------
// Records: their fields in declared order, nothing between them.
// ---------------------------------------------------------------------------

template <typename Record>
struct RecordFields;

#define TOVARAN_XDR_RECORD(Record, ...)                             \
  template <>                                                       \
  struct RecordFields<Record> {                                     \
    using R = Record;                                               \
    static constexpr auto fields = std::make_tuple(__VA_ARGS__);    \
  };

TOVARAN_XDR_RECORD(ScMetaV0, &R::key, &R::val)
TOVARAN_XDR_RECORD(ScSpecTypeOption, &R::value_type)
TOVARAN_XDR_RECORD(ScSpecTypeResult, &R::ok_type, &R::error_type)
TOVARAN_XDR_RECORD(ScSpecTypeVec, &R::element_type)
TOVARAN_XDR_RECORD(ScSpecTypeMap, &R::key_type, &R::value_type)
TOVARAN_XDR_RECORD(ScSpecTypeTuple, &R::value_types)
TOVARAN_XDR_RECORD(ScSpecTypeBytesN, &R::n)
TOVARAN_XDR_RECORD(ScSpecTypeUdt, &R::name)
TOVARAN_XDR_RECORD(ScSpecFunctionInputV0, &R::doc, &R::name, &R::type_)
TOVARAN_XDR_RECORD(ScSpecFunctionV0, &R::doc, &R::name, &R::inputs, &R::outputs)
TOVARAN_XDR_RECORD(ScSpecUdtStructFieldV0, &R::doc, &R::name, &R::type_)
TOVARAN_XDR_RECORD(ScSpecUdtStructV0, &R::doc, &R::lib, &R::name, &R::fields)
TOVARAN_XDR_RECORD(ScSpecUdtUnionCaseVoidV0, &R::doc, &R::name)
TOVARAN_XDR_RECORD(ScSpecUdtUnionCaseTupleV0, &R::doc, &R::name, &R::value_types)
TOVARAN_XDR_RECORD(ScSpecUdtUnionV0, &R::doc, &R::lib, &R::name, &R::cases)
TOVARAN_XDR_RECORD(ScSpecUdtEnumCaseV0, &R::doc, &R::name, &R::value)
TOVARAN_XDR_RECORD(ScSpecUdtEnumV0, &R::doc, &R::lib, &R::name, &R::cases)
TOVARAN_XDR_RECORD(ScSpecUdtErrorEnumCaseV0, &R::doc, &R::name, &R::value)
TOVARAN_XDR_RECORD(ScSpecUdtErrorEnumV0, &R::doc, &R::lib, &R::name, &R::cases)

#undef TOVARAN_XDR_RECORD

template <typename T>
concept XdrRecord = requires { RecordFields<T>::fields; };

namespace detail {

template <typename F, typename R>
bool read_field(F& field, Limited<R>& limited, std::optional<Error>& failure) {
  auto got = read_xdr<F>(limited);
  if (!got.ok()) {
    failure.emplace(std::move(got).error());
    return false;
  }
  field = std::move(got).value();
  return true;
}

}  // namespace detail

template <typename T>
  requires XdrRecord<T>
struct XdrCodec<T> {
  template <typename W>
  static Status<Error> write(const T& record, Limited<W>& limited) {
    return limited.with_limited_depth([&record](Limited<W>& l) -> Status<Error> {
      return std::apply(
          [&](auto... field) {
            Status<Error> status = Unit{};
            ((status = write_xdr(record.*field, l), status.ok()) && ...);
            return status;
          },
          RecordFields<T>::fields);
    });
  }
  template <typename R>
  static Result<T, Error> read(Limited<R>& limited) {
    static_assert(kDecodable<T>, "this type is only ever encoded");
    return limited.with_limited_depth([](Limited<R>& l) -> Result<T, Error> {
      // Fields already read are released with `record` when a later one fails.
      T record{};
      std::optional<Error> failure;
      std::apply([&](auto... field) { (detail::read_field(record.*field, l, failure) && ...); },
                 RecordFields<T>::fields);
      if (failure) return Err{std::move(*failure)};
      return record;
    });
  }
};

// ---------------------------------------------------------------------------
// The function name: one depth unit around its string.
// ---------------------------------------------------------------------------

template <>
struct XdrCodec<ScSymbol> {
  template <typename W>
  static Status<Error> write(const ScSymbol& symbol, Limited<W>& limited) {
    return limited.with_limited_depth(
        [&symbol](Limited<W>& l) -> Status<Error> { return write_xdr(symbol.deref(), l); });
  }
  template <typename R>
  static Result<ScSymbol, Error> read(Limited<R>& limited) {
    return limited.with_limited_depth([](Limited<R>& l) -> Result<ScSymbol, Error> {
      StringM<32> name = TOVARAN_TRY(read_xdr<StringM<32>>(l));
      return ScSymbol(std::move(name));
    });
  }
};

// ---------------------------------------------------------------------------
// Unions: the kind, then the data of that kind. The variants of a union are
// in the order of its kind's table, so a kind's position is its variant.
// ---------------------------------------------------------------------------

template <typename T>
concept XdrUnion = requires {
  typename T::Kind;
  typename T::Value;
} && XdrKind<typename T::Kind>;

template <typename U>
  requires XdrUnion<U>
struct XdrCodec<U> {
  using Kind = typename U::Kind;
  using Value = typename U::Value;
  static constexpr size_t kArms = std::variant_size_v<Value>;
  static_assert(kArms == KindTable<Kind>::values.size(), "one variant per kind");

  template <typename W>
  static Status<Error> write(const U& u, Limited<W>& limited) {
    return limited.with_limited_depth([&u](Limited<W>& l) -> Status<Error> {
      TOVARAN_TRY(write_xdr(u.discriminant(), l));
      return std::visit([&l](const auto& arm) -> Status<Error> { return write_xdr(arm, l); },
                        u.value);
    });
  }

  template <typename R>
  static Result<U, Error> read(Limited<R>& limited) {
    return limited.with_limited_depth([](Limited<R>& l) -> Result<U, Error> {
      const Kind kind = TOVARAN_TRY(read_xdr<Kind>(l));
      // One small function per arm keeps each level of a deep tree to a
      // modest stack frame.
      static constexpr auto kReaders = arm_readers<R>(std::make_index_sequence<kArms>());
      return kReaders[index_of(kind)](l);
    });
  }

 private:
  template <typename R, size_t I>
  static Result<U, Error> read_arm(Limited<R>& l) {
    using Arm = std::variant_alternative_t<I, Value>;
    Arm arm = TOVARAN_TRY(read_xdr<Arm>(l));
    return U(Value(std::in_place_index<I>, std::move(arm)));
  }

  template <typename R, size_t... I>
  static constexpr std::array<Result<U, Error> (*)(Limited<R>&), kArms> arm_readers(
      std::index_sequence<I...>) {
    return {&read_arm<R, I>...};
  }
};

// ---------------------------------------------------------------------------
// The iterator over values of one type.
// ---------------------------------------------------------------------------

template <typename T, typename Source>
std::optional<Result<T, Error>> ReadXdrIter<T, Source>::next() {
  auto available = limited_.inner().fill_buf();
  if (!available.ok()) return Result<T, Error>(Err{Error(std::move(available).error())});
  if (available->empty()) return std::nullopt;
  return limited_.with_limited_depth(
      [](Limited<BufReader<Source>>& l) -> Result<T, Error> { return read_xdr<T>(l); });
}

}  // namespace tovaran::xdr
