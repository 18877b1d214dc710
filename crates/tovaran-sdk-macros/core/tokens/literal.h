// Literal values: what a literal token's source text means, with escapes
// resolved exactly as the language does; and literal tokens for generators.
#pragma once

#include <cstddef>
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

// The kind of a literal token's text. The text must be exactly one literal
// (a number may carry a leading `-`, as generated literals do). An integer
// with a `f32` or `f64` suffix counts as a float.
[[nodiscard]] Result<LitInfo, std::string> classify_literal(std::string_view text);

// String literals, normal or raw.
[[nodiscard]] Result<std::string, std::string> string_value(std::string_view text);
// Byte-string literals, normal or raw.
[[nodiscard]] Result<std::vector<uint8_t>, std::string> byte_string_value(std::string_view text);
// C-string literals, normal or raw: their bytes without the terminating NUL.
[[nodiscard]] Result<std::vector<uint8_t>, std::string> c_string_value(std::string_view text);
[[nodiscard]] Result<char32_t, std::string> char_value(std::string_view text);
[[nodiscard]] Result<uint8_t, std::string> byte_value(std::string_view text);

// An integer literal's value in its base (0x, 0o, 0b or decimal), digit
// separators skipped and the suffix ignored; it must fit in `bits` bits
// (1 to 64; more counts as 64), else kNumberTooLarge, which values beyond
// 64 bits always give.
[[nodiscard]] Result<uint64_t, std::string> int_value(std::string_view text, unsigned bits);

// Whether the text is one well-formed literal: classify_literal succeeds
// and, for every kind but floats, its value can be computed (escapes, digits
// of the base); integer size is not judged.
[[nodiscard]] Result<Unit, std::string> check_literal(std::string_view text);

// Where the literal that starts `source` ends: the lexer's view of literal
// extent. `source` starts with a digit, a quote, or a `b`, `c`, `r`, `br`,
// `cr` prefix followed by a quote or `#`. Escapes are not looked at; number
// syntax is (empty digits, empty exponents, non-decimal floats).
struct LitExtent {
  LitKind kind;
  bool raw = false;
  size_t suffix_start = 0;
  size_t end = 0;  // one past the suffix
};
[[nodiscard]] Result<LitExtent, std::string> scan_literal(std::string_view source);

// A string literal token holding `text` (UTF-8), escaped as the language's
// debug form does.
TokenTree make_string_literal(std::string_view text, Span span = Span::call_site());
// `52usize`, `7u32`, or unsuffixed `0` with suffix "".
TokenTree make_int_literal(uint64_t value, std::string_view suffix, Span span = Span::call_site());

}  // namespace tovaran::tokens
