// Literal values and literal tokens.
#include "tokens/literal.h"

#include <cctype>

#include "tokens/diagnostic.h"

namespace tovaran::tokens {

namespace {

bool is_ident_continue(unsigned char c) { return c == '_' || std::isalnum(c) || c >= 0x80; }

// Appends one code point as UTF-8. U+00E9 falls in the two-byte range: 0xC0 | 3 = 0xC3, then 0x80
// | 0x29 = 0xA9. Surrogates and values above 0x10FFFF are not checked here; unescape() refuses
// them before the call.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Returns -1 for anything that is not a hex digit. int_value() uses it for all bases and compares
// the result with the base itself.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The body between the quotes of a (non-raw) quoted literal, and where the
// suffix starts. `text` starts at the opening quote.
Result<std::string_view, std::string> quoted_body(std::string_view text, char q) {
  // The opening quote must be the first byte, so callers cut off a `b` prefix first.
  if (text.empty() || text[0] != q) return Err{std::string("expected a quoted literal")};
  size_t i = 1;
  while (i < text.size() && text[i] != q) i += text[i] == '\\' ? 2 : 1;
  // A backslash as the last byte moves `i` past the end, so this catches that as well as a missing
  // quote.
  if (i >= text.size()) return Err{std::string("unterminated literal")};
  // A view into `text`, without quotes or suffix and with its escapes unresolved.
  return text.substr(1, i - 1);
}

// Resolves escapes. `bytes` allows \x80..\xFF and forbids \u and non-ASCII.
Result<std::string, std::string> unescape(std::string_view body, bool bytes, bool in_string) {
  std::string out;
  for (size_t i = 0; i < body.size();) {
    char c = body[i];
    if (c != '\\') {
      // Bytes from 0x80 up have to be written as `\x` escapes in a byte literal.
      if (bytes && static_cast<unsigned char>(c) >= 0x80) {
        return Err{std::string("non-ASCII character in byte literal")};
      }
      if (c == '\r' && in_string) {
        if (i + 1 < body.size() && body[i + 1] == '\n') {
          // Drops only the CR; the next pass copies the LF like any other character.
          ++i;  // CRLF reads as LF
          continue;
        }
        return Err{std::string("bare CR not allowed in string")};
      }
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 >= body.size()) return Err{std::string("incomplete escape")};
    char e = body[i + 1];
    // From here on `i` is past the backslash and the escape letter, so the cases below read their
    // arguments at `i`.
    i += 2;
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case '\\': out.push_back('\\'); break;
      case '0': out.push_back('\0'); break;
      case '\'': out.push_back('\''); break;
      case '"': out.push_back('"'); break;
      case 'x': {
        // Both hex digits must lie inside the body; otherwise the reads below would pass its end.
        if (i + 2 > body.size()) return Err{std::string("invalid \\x escape")};
        int hi = hex_digit(body[i]), lo = hex_digit(body[i + 1]);
        if (hi < 0 || lo < 0) return Err{std::string("invalid \\x escape")};
        int v = hi * 16 + lo;
        // A larger value would be a lone byte that is not valid UTF-8. With `bytes` set the result
        // is raw data, so the full range up to 0xFF is allowed.
        if (!bytes && v > 0x7F) return Err{std::string("out of range hex escape")};
        out.push_back(static_cast<char>(v));
        i += 2;
        break;
      }
      case 'u': {
        if (bytes) return Err{std::string("unicode escape in byte literal")};
        if (i >= body.size() || body[i] != '{') return Err{std::string("invalid unicode escape")};
        ++i;
        char32_t v = 0;
        int n = 0;
        while (i < body.size() && body[i] != '}') {
          if (body[i] == '_') {
            ++i;
            continue;
          }
          int d = hex_digit(body[i]);
          // At most six digits, with underscores not counted, which keeps `v` at or below 0xFFFFFF
          // and far from overflowing.
          if (d < 0 || ++n > 6) return Err{std::string("invalid unicode escape")};
          v = v * 16 + d;
          ++i;
        }
        if (i >= body.size() || n == 0) return Err{std::string("invalid unicode escape")};
        ++i;
        // Six digits can exceed the last code point, and surrogates are not characters, so neither
        // may reach append_utf8().
        if (v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) {
          return Err{std::string("invalid unicode character escape")};
        }
        append_utf8(out, v);
        break;
      }
      case '\n':
      case '\r':
        // Only strings may continue over a line break; a char or byte literal may not.
        if (!in_string) return Err{std::string("invalid escape")};
        // A line continuation skips the line break and the white space after it.
        while (i < body.size() && (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' ||
                                   body[i] == '\r')) {
          ++i;
        }
        break;
      default:
        return Err{std::string("unknown character escape")};
    }
  }
  return out;
}

// The raw body of r#"..."# starting at the `r`.
Result<std::string_view, std::string> raw_body(std::string_view text) {
  // Starts after the `r`, which is assumed and not checked; byte_string_value() drops the `b`
  // first so that this holds.
  size_t i = 1;
  size_t hashes = 0;
  while (i < text.size() && text[i] == '#') {
    ++hashes;
    ++i;
  }
  if (i >= text.size() || text[i] != '"') return Err{std::string("malformed raw string")};
  std::string close = "\"" + std::string(hashes, '#');
  // Searches from the end, which skips any suffix, as an identifier cannot contain a quote.
  size_t end = text.rfind(close);
  // A match at `i` is the opening quote itself, as in a lone `r"`, so there is no closing one.
  if (end == std::string_view::npos || end <= i) return Err{std::string("malformed raw string")};
  return text.substr(i + 1, end - i - 1);
}

std::string_view suffix_after(std::string_view text, size_t end) { return text.substr(end); }

}  // namespace

// Works out the kind, the rawness and the suffix from the shape of the text, without resolving
// escapes or computing a value. Bad escapes and digits too large for the base therefore pass here
// and are reported by the functions that read the value.
Result<LitInfo, std::string> classify_literal(std::string_view text) {
  if (text.empty()) return Err{std::string("empty literal")};
  // Finds the offset just past the closing quote, where the suffix starts; `start` is the opening
  // quote. For `"s"suffix` that is 3.
  auto quoted_end = [&](size_t start, char q) -> size_t {
    size_t i = start + 1;
    while (i < text.size() && text[i] != q) i += text[i] == '\\' ? 2 : 1;
    return i + 1;
  };
  // The same for raw strings, with `r` the offset of the letter r. The search starts after the
  // opening quote, so that quote cannot be taken for the closing one; with no match the suffix is
  // empty.
  auto raw_end = [&](size_t r) -> size_t {
    size_t i = r + 1, hashes = 0;
    while (i < text.size() && text[i] == '#') ++hashes, ++i;
    std::string close = "\"" + std::string(hashes, '#');
    size_t end = text.find(close, i + 1);
    return end == std::string_view::npos ? text.size() : end + close.size();
  };
  char c = text[0];
  if (c == '"') return LitInfo{LitKind::Str, false, suffix_after(text, quoted_end(0, '"'))};
  if (c == '\'') return LitInfo{LitKind::Char, false, suffix_after(text, quoted_end(0, '\''))};
  if (c == 'r' && text.size() > 1) return LitInfo{LitKind::Str, true, suffix_after(text, raw_end(0))};
  if (c == 'b' && text.size() > 1) {
    if (text[1] == '"') return LitInfo{LitKind::ByteStr, false, suffix_after(text, quoted_end(1, '"'))};
    if (text[1] == '\'') return LitInfo{LitKind::Byte, false, suffix_after(text, quoted_end(1, '\''))};
    if (text[1] == 'r') return LitInfo{LitKind::ByteStr, true, suffix_after(text, raw_end(1))};
  }
  if (c == 'c' && text.size() > 1) {
    if (text[1] == '"') return LitInfo{LitKind::CStr, false, suffix_after(text, quoted_end(1, '"'))};
    if (text[1] == 'r') return LitInfo{LitKind::CStr, true, suffix_after(text, raw_end(1))};
  }
  if (c == '-' && text.size() > 1) {
    // A negative number, as a literal token built from text may hold.
    auto inner = classify_literal(text.substr(1));
    // Only numbers may carry a sign, so `-"a"` is refused. The result does not record the minus,
    // so callers that care have to look at the text, as int_value() does.
    if (inner.ok() && (inner->kind == LitKind::Int || inner->kind == LitKind::Float)) return inner;
    return Err{std::string("not a literal")};
  }
  if (!std::isdigit(static_cast<unsigned char>(c))) return Err{std::string("not a literal")};
  size_t i = 0;
  bool based = c == '0' && text.size() > 1 && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b');
  if (based) {
    i = 2;
    // Hex takes letters up to f as digits, so `0x1f32` is all digits with no suffix, while
    // `0xFFu8` stops at the `u`.
    bool hex = text[1] == 'x';
    while (i < text.size() && (text[i] == '_' || (hex ? std::isxdigit(static_cast<unsigned char>(text[i]))
                                                      : std::isdigit(static_cast<unsigned char>(text[i]))))) {
      ++i;
    }
    return LitInfo{LitKind::Int, false, text.substr(i)};
  }
  bool is_float = false;
  while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  if (i < text.size() && text[i] == '.') {
    is_float = true;
    ++i;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // Looks ahead with `j` and moves `i` only if a digit follows. In `1e10` the exponent is taken
    // and the number is a float; in `1em` the `em` is left as a suffix.
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      is_float = true;
      i = j;
      while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    }
  }
  std::string_view suffix = text.substr(i);
  // A float suffix is enough without a dot or exponent: `1f32` is a float.
  if (suffix == "f32" || suffix == "f64") is_float = true;
  for (char s : suffix) {
    // What follows the number has to look like an identifier; `1-2` fails here at the `-`.
    if (!is_ident_continue(static_cast<unsigned char>(s))) return Err{std::string("not a literal")};
  }
  return LitInfo{is_float ? LitKind::Float : LitKind::Int, false, suffix};
}

// The value of a plain or raw string literal, without its suffix. Byte, C and char literals are
// refused by kind.
Result<std::string, std::string> string_value(std::string_view text) {
  auto info = TOVARAN_TRY(classify_literal(text));
  if (info.kind != LitKind::Str) return Err{std::string("expected a string literal")};
  if (info.raw) {
    auto body = TOVARAN_TRY(raw_body(text));
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
      // Raw strings skip unescape(), so CRLF is turned into LF here. A CR without an LF after it
      // is kept.
      if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') continue;
      out.push_back(body[i]);
    }
    return out;
  }
  auto body = TOVARAN_TRY(quoted_body(text, '"'));
  return unescape(body, false, true);
}

Result<std::vector<uint8_t>, std::string> byte_string_value(std::string_view text) {
  auto info = TOVARAN_TRY(classify_literal(text));
  if (info.kind != LitKind::ByteStr) return Err{std::string("expected a byte string literal")};
  std::string value;
  if (info.raw) {
    // Drops the `b`, since raw_body() expects the text to start at the `r`.
    value = std::string(TOVARAN_TRY(raw_body(text.substr(1))));
  } else {
    auto body = TOVARAN_TRY(quoted_body(text.substr(1), '"'));
    value = TOVARAN_TRY(unescape(body, true, true));
  }
  return std::vector<uint8_t>(value.begin(), value.end());
}

Result<char32_t, std::string> char_value(std::string_view text) {
  auto body = TOVARAN_TRY(quoted_body(text, '\''));
  // Not a string, so a backslash before a line break is an error rather than a continuation.
  std::string v = TOVARAN_TRY(unescape(body, false, false));
  // Decode the single UTF-8 character.
  if (v.empty()) return Err{std::string("empty character literal")};
  unsigned char b0 = v[0];
  // The lead byte gives the length of the character. For `'ab'` it gives 1 while `v` has 2 bytes,
  // so the size test below refuses it.
  size_t n = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
  if (v.size() != n) return Err{std::string("character literal may only contain one codepoint")};
  // Keeps the payload bits of the lead byte; the loop then adds six bits per following byte. For
  // C3 A9: 3 << 6 | 0x29 = 0xE9.
  char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(v[i]) & 0x3F);
  return c;
}

Result<uint8_t, std::string> byte_value(std::string_view text) {
  if (text.size() < 2 || text[0] != 'b') return Err{std::string("expected a byte literal")};
  auto body = TOVARAN_TRY(quoted_body(text.substr(1), '\''));
  std::string v = TOVARAN_TRY(unescape(body, true, false));
  // Refuses both `b''` and `b'ab'`; an escape such as `\xff` counts as one byte.
  if (v.size() != 1) return Err{std::string("byte literal must hold one byte")};
  return static_cast<uint8_t>(v[0]);
}

// The value of an integer literal that must fit in `bits` bits, which has to be at least 4 so that
// `max` is no smaller than any single digit. The suffix is cut off but not compared with `bits`; a
// caller that cares must check it.
Result<uint64_t, std::string> int_value(std::string_view text, unsigned bits) {
  auto info = TOVARAN_TRY(classify_literal(text));
  // classify_literal() reports `-5` as an integer too, so the sign has to be tested separately.
  if (info.kind != LitKind::Int || (!text.empty() && text[0] == '-')) {
    return Err{std::string("expected an integer literal")};
  }
  std::string_view digits = text.substr(0, text.size() - info.suffix.size());
  unsigned base = 10;
  if (digits.size() > 1 && digits[0] == '0') {
    if (digits[1] == 'x') base = 16;
    if (digits[1] == 'o') base = 8;
    if (digits[1] == 'b') base = 2;
    // Only a based number loses its first two bytes; a decimal such as `007` keeps its zeros,
    // which do not change the value.
    if (base != 10) digits.remove_prefix(2);
  }
  // Shifting a 64-bit value by 64 is undefined, hence the separate case. For 8 bits this gives
  // 255.
  const uint64_t max = bits >= 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
  uint64_t value = 0;
  bool any = false;
  for (char c : digits) {
    if (c == '_') continue;
    int d = hex_digit(c);
    if (d < 0 || static_cast<unsigned>(d) >= base) return Err{std::string("invalid digit for the base")};
    any = true;
    // Tests before multiplying, so that `value` cannot wrap. With a maximum of 255, `256` reaches
    // value 25 and digit 6: (255 - 6) / 10 = 24, and 25 is too large. For `255` the bound is 25,
    // which passes.
    if (value > (max - static_cast<unsigned>(d)) / base) return Err{std::string(kNumberTooLarge)};
    value = value * base + d;
  }
  // Reached for text such as `0x` or `0x_`, where the loop saw no digit.
  if (!any) return Err{std::string("no digits in integer literal")};
  return value;
}

// Takes the plain value, not source text: quote_string() adds the quotes and escapes.
TokenTree make_string_literal(std::string_view text, Span span) {
  return make_literal(quote_string(text), span);
}

// Writes the value in decimal with the suffix directly after it, as in `32usize`; an empty suffix
// gives a bare number.
TokenTree make_int_literal(uint64_t value, std::string_view suffix, Span span) {
  return make_literal(std::to_string(value) + std::string(suffix), span);
}

}  // namespace tovaran::tokens
