// Test helpers for the XDR model: hex text, bounded values built from text,
// decoding from bytes, and sources and sinks that misbehave on purpose.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xdr/curr/generated_codec.h"

namespace tovaran::xdr {

inline void PrintTo(const Error& error, std::ostream* os) { *os << error.debug(); }
inline void PrintTo(ErrorKind kind, std::ostream* os) { *os << name(kind); }

namespace testing_support {

// "00 00 03 E8" -> bytes; spaces and commas are ignored.
inline std::vector<uint8_t> hex(std::string_view text) {
  std::vector<uint8_t> out;
  int high = -1;
  for (char c : text) {
    int nibble;
    if (c >= '0' && c <= '9') nibble = c - '0';
    else if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
    else continue;
    if (high < 0) {
      high = nibble;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | nibble));
      high = -1;
    }
  }
  EXPECT_LT(high, 0) << "odd number of hex digits in " << text;
  return out;
}

inline std::string to_hex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) out += ' ';
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 15];
  }
  return out;
}

inline std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

template <uint32_t N>
StringM<N> str(std::string_view text) {
  auto built = StringM<N>::try_from(text);
  EXPECT_TRUE(built.ok()) << "text over the bound " << N;
  return built.ok() ? std::move(built).value() : StringM<N>();
}

template <typename T, uint32_t N>
VecM<T, N> vecm(std::vector<T> elements) {
  auto built = VecM<T, N>::try_from(std::move(elements));
  EXPECT_TRUE(built.ok()) << "vector over the bound " << N;
  return built.ok() ? std::move(built).value() : VecM<T, N>();
}

inline ScSymbol sym(std::string_view text) { return ScSymbol(str<32>(text)); }

inline ScSpecFunctionInputV0 input(std::string_view name, ScSpecTypeDef type) {
  return ScSpecFunctionInputV0{.name = str<30>(name), .type_ = std::move(type)};
}

// A function entry without documentation.
inline ScSpecEntry function(std::string_view name, std::vector<ScSpecFunctionInputV0> inputs,
                            std::vector<ScSpecTypeDef> outputs) {
  return ScSpecFunctionV0{.name = sym(name),
                          .inputs = vecm<ScSpecFunctionInputV0, 10>(std::move(inputs)),
                          .outputs = vecm<ScSpecTypeDef, 1>(std::move(outputs))};
}

// `hello(env: Env, to: Symbol) -> Vec<Symbol>`.
inline ScSpecEntry hello_function() {
  return function("hello", {input("to", ScSpecType::Symbol)},
                  {ScSpecTypeDef::vec(ScSpecType::Symbol)});
}

inline const char* kHelloHex =
    "00 00 00 00  00 00 00 00  00 00 00 05  68 65 6C 6C 6F 00 00 00  00 00 00 01"
    "00 00 00 00  00 00 00 02  74 6F 00 00  00 00 00 11  00 00 00 01"
    "00 00 03 EA  00 00 00 11";

// k Options around `inner`.
inline ScSpecTypeDef nested_options(size_t k, ScSpecTypeDef inner = ScSpecType::U32) {
  for (size_t i = 0; i < k; ++i) inner = ScSpecTypeDef::option(std::move(inner));
  return inner;
}

// The result of one read_xdr over bytes, with the budgets left afterwards
// and how many bytes the reader gave out.
template <typename T>
struct Decoded {
  Result<T, Error> result;
  Limits after;
  size_t consumed;
};

template <typename T>
Decoded<T> decode(std::span<const uint8_t> bytes, Limits limits = SPEC_XDR_LIMITS) {
  Limited<SliceReader> limited(SliceReader(bytes), limits);
  auto result = read_xdr<T>(limited);
  return Decoded<T>{std::move(result), limited.limits(), limited.inner().position()};
}

// All results of a ReadXdrIter over the bytes, stopping after the first
// error.
template <typename T>
struct Sequence {
  std::vector<T> values;
  std::optional<Error> error;
  Limits after;
};

template <typename Source>
Sequence<ScSpecEntry> decode_entries_from(Source& source, Limits limits = SPEC_XDR_LIMITS) {
  ReadXdrIter<ScSpecEntry, Source&> iter(source, limits);
  Sequence<ScSpecEntry> out{{}, std::nullopt, limits};
  while (auto next = iter.next()) {
    if (!next->ok()) {
      out.error = std::move(*next).error();
      break;
    }
    out.values.push_back(std::move(*next).value());
  }
  out.after = iter.limits();
  return out;
}

inline Sequence<ScSpecEntry> decode_entries(std::span<const uint8_t> bytes,
                                            Limits limits = SPEC_XDR_LIMITS) {
  SliceReader reader(bytes);
  return decode_entries_from(reader, limits);
}

// A source that hands out at most `chunk` bytes per read, so that every
// value crosses many read boundaries.
class ChunkedSource {
 public:
  ChunkedSource(std::span<const uint8_t> bytes, size_t chunk) : bytes_(bytes), chunk_(chunk) {}
  Result<size_t, IoError> read(std::span<uint8_t> out) {
    const size_t n = std::min({chunk_, out.size(), bytes_.size() - pos_});
    std::copy_n(bytes_.data() + pos_, n, out.data());
    pos_ += n;
    return n;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t chunk_;
  size_t pos_ = 0;
};

// A source that delivers `good` bytes and then fails.
class FailingSource {
 public:
  FailingSource(std::span<const uint8_t> bytes, size_t good) : bytes_(bytes), good_(good) {}
  Result<size_t, IoError> read(std::span<uint8_t> out) {
    if (pos_ >= good_) return Err{IoError{IoErrorKind::Other, "device unplugged"}};
    const size_t n = std::min({out.size(), good_ - pos_, bytes_.size() - pos_});
    std::copy_n(bytes_.data() + pos_, n, out.data());
    pos_ += n;
    return n;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t good_;
  size_t pos_ = 0;
};

// A writer that takes `capacity` bytes and then fails.
class FullSink {
 public:
  explicit FullSink(size_t capacity) : capacity_(capacity) {}
  Status<IoError> write_all(std::span<const uint8_t> bytes) {
    if (bytes.size() > capacity_) return Err{IoError{IoErrorKind::Other, "disk full"}};
    capacity_ -= bytes.size();
    written_.insert(written_.end(), bytes.begin(), bytes.end());
    return Unit{};
  }
  const std::vector<uint8_t>& written() const { return written_; }

 private:
  size_t capacity_;
  std::vector<uint8_t> written_;
};

}  // namespace testing_support
}  // namespace tovaran::xdr
