// The served language's debug forms of text, for messages that quote a
// string the way its debug output shows one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tovaran::debug {

// The quotes a debug form escapes: a character on its own escapes both, a
// string only the double quote.
enum class Quotes : uint8_t { Double, Both };

// Appends one character as a debug form writes it: `\0 \t \r \n \\` and the
// quotes escaped, grapheme extenders (which would join the character before
// them) and characters that are not printable as `\u{301}` (lower-case hex
// without leading zeros), any other character as it is.
void append_char(std::string& out, char32_t cp, Quotes quotes);

// A string's debug form, quotes included: `"x\u{301}\n"`. The text is
// UTF-8; an invalid sequence stands as U+FFFD, as in a lossy conversion.
[[nodiscard]] std::string str(std::string_view text);

// A platform string's debug form: valid characters escaped as a character
// on its own escapes them, each byte of an invalid sequence as `\xNN`.
[[nodiscard]] std::string os_str(std::string_view bytes);

}  // namespace tovaran::debug
