// The small-symbol encoding: up to 9 characters of [a-zA-Z0-9_] packed into
// one 64-bit word, 6 bits a character, with the tag 14 in the low byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"

namespace tovaran::env_common {

inline constexpr size_t kMaxSmallChars = 9;
inline constexpr uint64_t kSymbolSmallTag = 14;

struct SymbolError {
  struct TooLong {
    size_t length;
  };
  struct BadChar {
    uint8_t byte;
  };
  struct MalformedSmall {};
  std::variant<TooLong, BadChar, MalformedSmall> kind;

  std::string text() const;
};

// A small symbol: the packed word.
struct SymbolSmall {
  uint64_t word = 0;

  [[nodiscard]] static Result<uint64_t, SymbolError> encode_byte(uint8_t byte);
  [[nodiscard]] static Result<SymbolSmall, SymbolError> try_from_bytes(
      std::span<const uint8_t> bytes);
};

struct Symbol {
  SymbolSmall small;

  [[nodiscard]] static Result<Symbol, SymbolError> try_from_small_bytes(
      std::span<const uint8_t> bytes);
  [[nodiscard]] static Result<Symbol, SymbolError> try_from_small_str(std::string_view text);
};

}  // namespace tovaran::env_common
