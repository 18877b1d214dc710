// Literal values: what a literal token's source text means, with escapes
// resolved exactly as the language does; and literal tokens for generators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tokens/token.h"

namespace tovaran::tokens {

enum class LitKind { Str, ByteStr, CStr, Byte, Char, Int, Float };

struct LitInfo {
  LitKind kind;
  bool raw = false;         // r"..", br"..", cr".."
  std::string_view suffix;  // "u8", "usize", "" (a view into the text)
};

inline constexpr std::string_view kNumberTooLarge = "number too large to fit in target type";

[[nodiscard]] Result<LitInfo, std::string> classify_literal(std::string_view text);

// String literals, normal or raw.
[[nodiscard]] Result<std::string, std::string> string_value(std::string_view text);
// Byte-string literals, normal or raw.
[[nodiscard]] Result<std::vector<uint8_t>, std::string> byte_string_value(std::string_view text);
[[nodiscard]] Result<char32_t, std::string> char_value(std::string_view text);
[[nodiscard]] Result<uint8_t, std::string> byte_value(std::string_view text);

// An integer literal's value in its base (0x, 0o, 0b or decimal), digit
// separators skipped and the suffix ignored; it must fit in `bits` bits
// (1 to 64), else kNumberTooLarge.
[[nodiscard]] Result<uint64_t, std::string> int_value(std::string_view text, unsigned bits);

TokenTree make_string_literal(std::string_view text, Span span = Span::call_site());
// `52usize`, `7u32`, or unsuffixed `0` with suffix "".
TokenTree make_int_literal(uint64_t value, std::string_view suffix, Span span = Span::call_site());

}  // namespace tovaran::tokens
