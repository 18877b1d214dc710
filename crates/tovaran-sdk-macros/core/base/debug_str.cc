// Debug forms of text.
#include "base/debug_str.h"

#include <unicode/uchar.h>

#include <cstdio>

#include "base/unicode.h"

namespace tovaran::debug {

bool is_printable(char32_t cp) {
  if (cp == U' ') return true;
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
      return false;
    default:
      return true;
  }
}

void append_char(std::string& out, char32_t cp, Escapes escapes) {
  switch (cp) {
    case U'\0': out += "\\0"; return;
    case U'\t': out += "\\t"; return;
    case U'\r': out += "\\r"; return;
    case U'\n': out += "\\n"; return;
    case U'\\': out += "\\\\"; return;
    case U'"':
      out += escapes.double_quote ? "\\\"" : "\"";
      return;
    case U'\'':
      out += escapes.single_quote ? "\\'" : "'";
      return;
    default: break;
  }
  if (u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_GRAPHEME_EXTEND) || !is_printable(cp)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
    out += buf;
    return;
  }
  unicode::append_utf8(out, cp);
}

std::string str(std::string_view text) {
  constexpr Escapes kString{.single_quote = false, .double_quote = true};
  std::string out = "\"";
  while (!text.empty()) {
    const unicode::Utf8Step step = unicode::decode_utf8(text);
    append_char(out, step.code_point, kString);
    text.remove_prefix(step.length);
  }
  out += '"';
  return out;
}

std::string os_str(std::string_view bytes) {
  std::string out = "\"";
  while (!bytes.empty()) {
    const unicode::Utf8Step step = unicode::decode_utf8(bytes);
    if (step.valid) {
      append_char(out, step.code_point, Escapes{});
    } else {
      for (size_t i = 0; i < step.length; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(bytes[i]));
        out += buf;
      }
    }
    bytes.remove_prefix(step.length);
  }
  out += '"';
  return out;
}

}  // namespace tovaran::debug
