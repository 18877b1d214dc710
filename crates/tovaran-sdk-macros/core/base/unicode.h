// Unicode text helpers: UTF-8, upper-casing, white-space trimming, identifiers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tovaran::unicode {

// One step of UTF-8 decoding at the start of a byte sequence.
struct Utf8Step {
  char32_t code_point = 0;  // U+FFFD when !valid
  size_t length = 0;        // bytes consumed; at least 1 for a non-empty input
  bool valid = false;
};

// Decodes the first code point of `bytes`, which must not be empty. Overlong
// forms, surrogates and values above U+10FFFF are invalid. An invalid
// sequence consumes its maximal well-formed prefix (at least one byte): the
// unit that a lossy conversion replaces with one U+FFFD.
[[nodiscard]] Utf8Step decode_utf8(std::string_view bytes);

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);

// The bytes as text, every invalid sequence (as decode_utf8 delimits it)
// replaced with U+FFFD.
[[nodiscard]] std::string to_utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of a scalar value; anything else appends U+FFFD.
void append_utf8(std::string& out, char32_t code_point);

// Full Unicode upper-case mapping without language rules ("straße" gives
// "STRASSE"). Invalid UTF-8 is first made lossy, so the result is always
// valid UTF-8.
[[nodiscard]] std::string to_upper(std::string_view utf8);

[[nodiscard]] bool is_white_space(char32_t code_point);

// `text` without the Unicode White_Space characters (line breaks, U+0085,
// U+3000 and the rest) at its start and end. An invalid UTF-8 sequence
// counts as a non-space character and is kept.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

[[nodiscard]] bool is_xid_start(char32_t code_point);
[[nodiscard]] bool is_xid_continue(char32_t code_point);

// Whether `text` is an identifier or keyword of the served language:
// XID_Start or `_`, then XID_Continue characters; `_` alone is not one.
// Invalid UTF-8 is never an identifier.
[[nodiscard]] bool is_identifier(std::string_view text);

// Whether `r#` followed by `text` is a raw identifier: `text` is an
// identifier and not one of the words that cannot be raw (`crate`, `self`,
// `super`, `Self`).
[[nodiscard]] bool is_raw_identifier_allowed(std::string_view text);

}  // namespace tovaran::unicode
