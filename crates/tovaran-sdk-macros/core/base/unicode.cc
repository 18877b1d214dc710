// Unicode text helpers on ICU's character properties and case mapping.
#include "base/unicode.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace tovaran::unicode {
namespace {

// Walks UTF-8 text one decode step at a time: validation, lossy conversion, trimming and
// identifier checks loop over decode_utf8 and advance by the length it reports. An invalid step
// still reports at least one byte, so these loops end on any input. Upper-casing first makes its
// input valid, then hands it to ICU in pieces. The functions share no mutable state, and ICU's
// property tables are asked only about code points from 0x80 up.
constexpr char32_t kReplacement = 0xFFFD;

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

Utf8Step decode_utf8(std::string_view bytes) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};

  // The allowed range of the second byte depends on the lead byte; it is
  // what rules out overlong forms, surrogates and values past U+10FFFF.
  size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  char32_t cp = 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms of values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2, cp = lead & 0x0F;
    // E0 80 80 would spell U+0000 in three bytes, so after 0xE0 the second byte starts at 0xA0,
    // which gives U+0800. After 0xED it ends at 0x9F, just before the surrogates at U+D800.
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3, cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {kReplacement, 1, false};
  }

  size_t i = 1;
  for (; i <= need; ++i) {
    // On failure `i` counts only the bytes accepted so far, and the offending byte is not
    // consumed: E2 82 78 reports length 2, and the next step decodes 78 as `x`.
    if (i >= bytes.size()) return {kReplacement, i, false};
    const unsigned char b = byte(i);
    const bool in_range = i == 1 ? (b >= lo && b <= hi) : is_continuation(b);
    if (!in_range) return {kReplacement, i, false};
    // For C3 A9, 0x03 shifted left by six is 0xC0, and the low bits 0x29 make it 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  return {cp, i, true};
}

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Step step = decode_utf8(bytes);
    if (!step.valid) return false;
    bytes.remove_prefix(step.length);
  }
  return true;
}

void append_utf8(std::string& out, char32_t cp) {
  // Replacing before the size is chosen leaves only scalar values for the branches below; U+FFFD
  // itself takes the three-byte one.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const Utf8Step step = decode_utf8(bytes);
    if (step.valid) {
      out.append(bytes.substr(0, step.length));
    } else {
      append_utf8(out, kReplacement);
    }
    bytes.remove_prefix(step.length);
  }
  return out;
}

std::string to_upper(std::string_view utf8) {
  // Declared outside the branch because `utf8` may become a view into it and is read until the
  // function returns.
  std::string lossy;
  if (!is_valid_utf8(utf8)) {
    lossy = to_utf8_lossy(utf8);
    utf8 = lossy;
  }
  std::string out;
  out.reserve(utf8.size());
  icu::StringByteSink<std::string> sink(&out);
  // ICU takes 32-bit lengths. The root-locale mapping works per code point,
  // so cutting the text at code point boundaries changes nothing.
  constexpr size_t kChunk = size_t{1} << 30;
  while (!utf8.empty()) {
    // If a full chunk would end inside a character, `n` moves back to that character's lead byte.
    // In valid UTF-8 that is at most three bytes, so a piece is never empty and the loop advances.
    size_t n = std::min(utf8.size(), kChunk);
    while (n < utf8.size() && is_continuation(static_cast<unsigned char>(utf8[n]))) --n;
    UErrorCode status = U_ZERO_ERROR;
    icu::CaseMap::utf8ToUpper("", 0, icu::StringPiece(utf8.data(), static_cast<int32_t>(n)), sink,
                              nullptr, status);
    if (U_FAILURE(status)) {
      // Only an allocation failure inside ICU gets here; keep the text
      // unchanged rather than lose it.
      out.append(utf8.substr(0, n));
    }
    utf8.remove_prefix(n);
  }
  return out;
}

// ASCII answers without the property tables: docs and names are mostly
// ASCII, and these run for every character of them.
namespace {

bool ascii_white_space(char32_t cp) { return cp == ' ' || (cp >= '\t' && cp <= '\r'); }
bool ascii_letter(char32_t cp) { return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'); }

}  // namespace

bool is_white_space(char32_t cp) {
  if (cp < 0x80) return ascii_white_space(cp);
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_WHITE_SPACE);
}

std::string_view trim_white_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    const Utf8Step step = decode_utf8(text.substr(begin));
    if (!step.valid || !is_white_space(step.code_point)) break;
    begin += step.length;
  }
  // One forward pass remembers where the last non-space character ended.
  size_t end = begin;
  // For " a b " `begin` is 1 and `end` moves to 2, then to 4, which keeps "a b". Text of white
  // space alone has `begin` at its size already, so the result is empty.
  for (size_t i = begin; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      if (!ascii_white_space(c)) end = i;
      continue;
    }
    const Utf8Step step = decode_utf8(text.substr(i));
    i += step.length;
    if (!step.valid || !is_white_space(step.code_point)) end = i;
  }
  return text.substr(begin, end - begin);
}

bool is_xid_start(char32_t cp) {
  if (cp < 0x80) return ascii_letter(cp);
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_XID_START);
}

bool is_xid_continue(char32_t cp) {
  if (cp < 0x80) return ascii_letter(cp) || (cp >= '0' && cp <= '9') || cp == '_';
  return u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_XID_CONTINUE);
}

bool is_identifier(std::string_view text) {
  if (text.empty() || text == "_") return false;
  bool first = true;
  while (!text.empty()) {
    const Utf8Step step = decode_utf8(text);
    if (!step.valid) return false;
    // `_` is accepted here because is_xid_start rejects it; in later positions is_xid_continue
    // already covers it.
    const bool ok = first ? (step.code_point == U'_' || is_xid_start(step.code_point))
                          : is_xid_continue(step.code_point);
    if (!ok) return false;
    first = false;
    text.remove_prefix(step.length);
  }
  return true;
}

bool is_raw_identifier_allowed(std::string_view text) {
  static constexpr std::array<std::string_view, 4> kNeverRaw = {"crate", "self", "super", "Self"};
  // These words pass is_identifier, so they have to be turned away before it is asked.
  for (std::string_view word : kNeverRaw) {
    if (text == word) return false;
  }
  return is_identifier(text);
}

}  // namespace tovaran::unicode
