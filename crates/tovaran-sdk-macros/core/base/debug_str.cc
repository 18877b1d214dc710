// Debug forms of text.
#include "base/debug_str.h"

#include <unicode/uchar.h>

#include <cstdio>

#include "base/unicode.h"

namespace tovaran::debug {
namespace {

// Whether the served language prints a character as it is in a debug form:
// everything but the separators (spaces other than U+0020, line and
// paragraph separators), controls, format characters, surrogates, private
// use and unassigned code points. Its own table is built from the same
// general categories, so the two differ only where their Unicode versions
// do (characters assigned after ICU's version show here as escapes).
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

}  // namespace

void append_char(std::string& out, char32_t cp, Quotes quotes) {
  switch (cp) {
    case U'\0': out += "\\0"; return;
    case U'\t': out += "\\t"; return;
    case U'\r': out += "\\r"; return;
    case U'\n': out += "\\n"; return;
    case U'\\': out += "\\\\"; return;
    case U'"': out += "\\\""; return;
    case U'\'':
      out += quotes == Quotes::Both ? "\\'" : "'";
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
  std::string out = "\"";
  while (!text.empty()) {
    const unicode::Utf8Step step = unicode::decode_utf8(text);
    append_char(out, step.code_point, Quotes::Double);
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
      append_char(out, step.code_point, Quotes::Both);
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
