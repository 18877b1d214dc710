// The small-symbol encoding.
#include "env_common/symbol.h"

namespace tovaran::env_common {

// Packs short names into one tagged 64-bit word and words the errors for names that don't fit. The
// Symbol functions pass their bytes down to SymbolSmall, which checks the length, then encodes
// byte by byte and stops at the first bad one.
std::string SymbolError::text() const {
  if (auto* t = std::get_if<TooLong>(&kind)) {
    return "symbol too long: length " + std::to_string(t->length) + ", max " +
           std::to_string(kMaxSmallChars);
  }
  if (auto* b = std::get_if<BadChar>(&kind)) {
    return "symbol bad char: encountered " + std::to_string(b->byte) +
           ", supported range [a-zA-Z0-9_]";
  }
  return "malformed small symbol";
}

// Codes run from 1 to 63 and fit 6 bits. No character gets 0, so names of different lengths never
// pack alike.
Result<uint64_t, SymbolError> SymbolSmall::encode_byte(uint8_t b) {
  if (b == '_') return uint64_t{1};
  if (b >= '0' && b <= '9') return uint64_t(2 + (b - '0'));
  if (b >= 'A' && b <= 'Z') return uint64_t(12 + (b - 'A'));
  if (b >= 'a' && b <= 'z') return uint64_t(38 + (b - 'a'));
  return Err{SymbolError{SymbolError::BadChar{b}}};
}

Result<SymbolSmall, SymbolError> SymbolSmall::try_from_bytes(std::span<const uint8_t> bytes) {
  // The length is judged before any character.
  if (bytes.size() > kMaxSmallChars) return Err{SymbolError{SymbolError::TooLong{bytes.size()}}};
  uint64_t accum = 0;
  for (uint8_t b : bytes) {
    uint64_t code = TOVARAN_TRY(encode_byte(b));
    // "ab" gives 38 << 6 | 39 = 2471. Nine characters fill 54 bits, leaving room for the 8-bit
    // tag.
    accum = (accum << 6) | code;
  }
  return SymbolSmall{(accum << 8) | kSymbolSmallTag};
}

Result<Symbol, SymbolError> Symbol::try_from_small_bytes(std::span<const uint8_t> bytes) {
  SymbolSmall s = TOVARAN_TRY(SymbolSmall::try_from_bytes(bytes));
  return Symbol{s};
}

Result<Symbol, SymbolError> Symbol::try_from_small_str(std::string_view text) {
  return try_from_small_bytes(
      {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace tovaran::env_common
