// The served language's debug forms of text, for messages that quote a
// string the way its debug output shows one.
#pragma once

#include <string>
#include <string_view>

namespace tovaran::debug {

// Which characters a debug form escapes besides `\0 \t \r \n \\` and the
// characters that are not printable: a character on its own escapes both
// quotes, a string only the double quote. Both escape grapheme extenders,
// which would otherwise join the character before them.
struct Escapes {
  bool single_quote = true;
  bool double_quote = true;
};

// Whether the served language prints a character as it is in a debug form:
// everything but the separators (spaces other than U+0020, line and
// paragraph separators), controls, format characters, surrogates, private
// use and unassigned code points, by the general categories of ICU's
// Unicode version.
[[nodiscard]] bool is_printable(char32_t cp);

// Appends one character as a debug form writes it: `\n`, `\"`, `\u{301}`
// (lower-case hex without leading zeros), or the character itself.
void append_char(std::string& out, char32_t cp, Escapes escapes);

// A string's debug form, quotes included: `"x\u{301}\n"`. The text is
// UTF-8; an invalid sequence stands as U+FFFD, as in a lossy conversion.
[[nodiscard]] std::string str(std::string_view text);

// A platform string's debug form: valid characters escaped as a character
// on its own escapes them, each byte of an invalid sequence as `\xNN`.
[[nodiscard]] std::string os_str(std::string_view bytes);

}  // namespace tovaran::debug
