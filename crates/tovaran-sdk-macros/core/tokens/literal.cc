// Literal values and literal tokens.
#include "tokens/literal.h"

#include "base/unicode.h"
#include "tokens/diagnostic.h"
#include "tokens/lexer.h"

namespace tovaran::tokens {

namespace {

using Error = std::string;

// Finds where a literal ends in source text and works out what it means. scan_literal only
// measures: it picks a scanner from the first bytes and returns a LitExtent. The string, character
// and byte functions go through quoted_value, which has parse_whole check that the text is exactly
// one literal, strips prefix, quotes and suffix, and gives the body to unescape or raw_value.
// Integers go from classify_literal to int_value instead. Errors that leave the extent clear, such
// as a bad escape or a 9 in an octal number, wait for the value step.
bool is_dec(char c) { return c >= '0' && c <= '9'; }

// Gives 0 to 15, or -1 for any other byte, so callers must test the sign or compare against a base
// before using the result.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ---------------------------------------------------------------------------
// Extent.

// Digits and separators from `i`; whether any digit was among them.
bool eat_digits(std::string_view s, size_t& i, bool hex) {
  // Separators alone do not count as digits, which is how `0x_` and `1e_` come to be refused by
  // the callers that check the result.
  bool any = false;
  while (i < s.size()) {
    if (s[i] == '_') {
      ++i;
    } else if (hex ? hex_digit(s[i]) >= 0 : is_dec(s[i])) {
      any = true;
      ++i;
    } else {
      break;
    }
  }
  return any;
}

// The number that starts `s`:
//   digits ( '.' digits? )? ( [eE] [+-]? digits )?
// A `.` belongs to the number only when what follows cannot start another
// token of a field access, a method call or a range (`1.foo()`, `1..2`,
// `x.0.1`), so `1.e3` is the integer 1, a dot and the identifier e3.
Result<LitExtent, Error> scan_number(std::string_view s) {
  // scan_literal calls this only when the first byte is a decimal digit, so that byte counts as
  // read and s[0] needs no bounds check.
  size_t i = 1;
  unsigned base = 10;
  if (s[0] == '0') {
    char b = byte_at(s, 1);
    if (b == 'b' || b == 'o' || b == 'x') {
      base = b == 'b' ? 2 : b == 'o' ? 8 : 16;
      i = 2;
      // Binary and octal numbers take every decimal digit here; a digit too
      // large for the base is judged when the value is asked for.
      if (!eat_digits(s, i, base == 16)) return Err{Error("no valid digits found for number")};
    } else {
      // The result can be ignored here because the leading digit already makes the number
      // non-empty.
      eat_digits(s, i, false);
    }
  } else {
    eat_digits(s, i, false);
  }
  LitKind kind = LitKind::Int;
  // Works on the captured `i`, which must stand on the `e`. It moves past the sign and digits, so
  // `1e-3` ends after the 3, while `1e` and `1e+` are errors rather than an integer with a suffix.
  auto exponent = [&]() -> Result<Unit, Error> {
    ++i;  // e or E
    if (byte_at(s, i) == '+' || byte_at(s, i) == '-') ++i;
    if (!eat_digits(s, i, false)) return Err{Error("expected at least one digit in exponent")};
    return Unit{};
  };
  char c = byte_at(s, i);
  // Two dots mean a range and an identifier after the dot means a field or method, so in both
  // cases the number stays an integer and the dot is left unread. A dot at the end of the text, as
  // in `1.`, still makes a float.
  if (c == '.' && byte_at(s, i + 1) != '.' && identifier_length(s.substr(i + 1)) == 0) {
    kind = LitKind::Float;
    ++i;
    if (is_dec(byte_at(s, i))) {
      eat_digits(s, i, false);
      // An exponent after a dot is looked for only once fraction digits were read, as in `1.5e3`.
      if (byte_at(s, i) == 'e' || byte_at(s, i) == 'E') TOVARAN_TRY(exponent());
    }
  } else if (c == 'e' || c == 'E') {
    // Hexadecimal digits took their `e` already.
    kind = LitKind::Float;
    TOVARAN_TRY(exponent());
  }
  // Checked after the whole shape is read, so that `0b1.0` and `0o1e5` get an error naming their
  // base instead of being split into several tokens.
  if (kind == LitKind::Float && base != 10) {
    return Err{Error(base == 2 ? "binary float literal is not supported"
                     : base == 8 ? "octal float literal is not supported"
                                 : "hexadecimal float literal is not supported")};
  }
  // Whatever identifier touches the digits is the suffix. For `2f32` suffix_start is 1 and the end
  // is 4; in `0x1f32` the hexadecimal digits have taken everything and the suffix is empty.
  size_t suffix_start = i;
  i += identifier_length(s.substr(i));
  return LitExtent{kind, false, suffix_start, i};
}

// A quoted body from the quote at `open`; returns one past the closing quote.
Result<size_t, Error> scan_double_quoted(std::string_view s, size_t open, LitKind kind) {
  // The byte after a backslash is skipped unseen, so `\"` does not close the literal and `\\"`
  // does. Which escapes are valid is left to unescape.
  for (size_t i = open + 1; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
    } else if (s[i] == '"') {
      return i + 1;
    }
  }
  return Err{Error(kind == LitKind::ByteStr ? "unterminated double quote byte string"
                   : kind == LitKind::CStr  ? "unterminated C string"
                                            : "unterminated double quote string")};
}

// A character or byte body from the quote at `open`. A line break or a `/`
// ends the search early, so that an unclosed quote does not swallow the
// rest of the line or a comment.
Result<size_t, Error> scan_single_quoted(std::string_view s, size_t open, LitKind kind) {
  size_t i = open + 1;
  // Trying one character and a quote first lets `'/'` and `'''` through, which the loop below
  // would stop at or cut short. A backslash must not take this path: in `'\''` the escaped quote
  // would be mistaken for the closing one.
  if (byte_at(s, i) != '\\' && i < s.size()) {
    // One character then the quote.
    size_t n = unicode::decode_utf8(s.substr(i)).length;
    if (byte_at(s, i + n) == '\'') return i + n + 1;
  }
  // Bodies of no or several characters, such as `''` and `'ab'`, are accepted here so that
  // char_value and byte_value can report them precisely.
  while (i < s.size()) {
    char c = s[i];
    if (c == '\'') return i + 1;
    if (c == '/' || (c == '\n' && byte_at(s, i + 1) != '\'')) break;
    i += c == '\\' ? 2 : 1;
  }
  return Err{Error(kind == LitKind::Byte ? "unterminated byte constant"
                                         : "unterminated character literal")};
}

// A raw body from the first `#` or quote at `i`: as many `#` as open it
// close it; more after the closing ones are other tokens.
Result<size_t, Error> scan_raw(std::string_view s, size_t i) {
  size_t hashes = 0;
  while (byte_at(s, i) == '#') ++hashes, ++i;
  if (byte_at(s, i) != '"') {
    return Err{Error("found invalid character; only `#` is allowed in raw string delimitation")};
  }
  if (hashes > 255) {
    return Err{Error("too many `#` symbols: raw strings may be delimited by up to 255 `#` symbols")};
  }
  // Searching for the quote together with its hashes lets the body hold quotes with fewer of them:
  // in `r##"x"#y"##` the `"#` in the middle does not match `"##`.
  std::string close = "\"" + std::string(hashes, '#');
  size_t end = s.find(close, i + 1);
  if (end == std::string_view::npos) return Err{Error("unterminated raw string")};
  return end + close.size();
}

// ---------------------------------------------------------------------------
// Values.

enum class Mode { Str, ByteStr, CStr, Char, Byte };

bool bytes_only(Mode m) { return m == Mode::ByteStr || m == Mode::Byte; }
bool quoted_single(Mode m) { return m == Mode::Char || m == Mode::Byte; }

void push_code_point(std::string& out, char32_t c) { unicode::append_utf8(out, c); }

// The value of a non-raw body, escapes resolved. Byte modes produce bytes
// (\x up to FF, no \u, ASCII only); C strings take both and refuse NUL.
Result<std::string, Error> unescape(std::string_view body, Mode mode) {
  std::string out;
  // No escape resolves to more bytes than it is written with, so the body's size is enough room.
  out.reserve(body.size());
  const Error nul = "null characters in C string literals are not supported";
  for (size_t i = 0; i < body.size();) {
    char c = body[i];
    if (c != '\\') {
      unsigned char u = static_cast<unsigned char>(c);
      if (u >= 0x80) {
        if (bytes_only(mode)) {
          return Err{Error(mode == Mode::Byte ? "non-ASCII character in byte literal"
                                              : "non-ASCII character in byte string literal")};
        }
        // The sequence is copied whole, so its continuation bytes never reach the tests for single
        // characters below.
        auto step = unicode::decode_utf8(body.substr(i));
        if (!step.valid) return Err{Error("literal is not valid UTF-8")};
        out.append(body.substr(i, step.length));
        i += step.length;
        continue;
      }
      if (c == '\r') {
        // A line break written CR LF reads as LF, as in source files.
        if (!quoted_single(mode) && byte_at(body, i + 1) == '\n') {
          // Only the CR is dropped; the next round copies the LF. Character and byte literals do
          // not get this treatment and refuse the CR.
          ++i;
          continue;
        }
        return Err{Error("bare CR not allowed in literal, use \\r instead")};
      }
      // The scanner accepts these three characters unescaped, so they have to be refused here.
      // Double-quoted bodies may hold all of them.
      if (quoted_single(mode) && (c == '\'' || c == '\n' || c == '\t')) {
        return Err{Error(c == '\'' ? "character constant must be escaped: `\\'`"
                         : c == '\n' ? "character constant must be escaped: `\\n`"
                                     : "character constant must be escaped: `\\t`")};
      }
      if (c == '\0' && mode == Mode::CStr) return Err{nul};
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 >= body.size()) return Err{Error("incomplete escape")};
    char e = body[i + 1];
    // From here `i` is one past the escape letter, and each case must leave it one past the whole
    // escape.
    i += 2;
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 'r': out.push_back('\r'); break;
      case 't': out.push_back('\t'); break;
      case '\\': out.push_back('\\'); break;
      case '\'': out.push_back('\''); break;
      case '"': out.push_back('"'); break;
      case '0':
        if (mode == Mode::CStr) return Err{nul};
        out.push_back('\0');
        break;
      case 'x': {
        // The second digit is read only if the first is valid. For `\x62` the digits 6 and 2 give
        // 6 * 16 + 2 = 98, the letter b.
        int hi = hex_digit(byte_at(body, i)), lo = hi < 0 ? -1 : hex_digit(byte_at(body, i + 1));
        if (hi < 0 || lo < 0) return Err{Error("invalid character in numeric character escape")};
        int v = hi * 16 + lo;
        // Text may hold only ASCII through `\x`, since a lone higher byte would not be UTF-8. Byte
        // strings, bytes and C strings keep the raw byte, so a C string's value need not be valid
        // UTF-8.
        if ((mode == Mode::Str || mode == Mode::Char) && v > 0x7F) {
          return Err{Error("out of range hex escape: must be a character code 0x00 to 0x7F")};
        }
        if (v == 0 && mode == Mode::CStr) return Err{nul};
        out.push_back(static_cast<char>(v));
        i += 2;
        break;
      }
      case 'u': {
        if (bytes_only(mode)) return Err{Error("unicode escape in byte string or byte literal")};
        if (byte_at(body, i) != '{') return Err{Error("incorrect unicode escape sequence")};
        ++i;
        if (byte_at(body, i) == '_') return Err{Error("invalid start of unicode escape: `_`")};
        char32_t v = 0;
        int digits = 0;
        while (i < body.size() && body[i] != '}') {
          if (body[i] != '_') {
            int d = hex_digit(body[i]);
            if (d < 0) return Err{Error("invalid character in unicode escape")};
            if (++digits > 6) return Err{Error("overlong unicode escape: must have at most 6 hex digits")};
            v = v * 16 + static_cast<char32_t>(d);
          }
          ++i;
        }
        if (i >= body.size()) return Err{Error("unterminated unicode escape")};
        ++i;  // }
        if (digits == 0) return Err{Error("empty unicode escape")};
        if (v > 0x10FFFF) return Err{Error("invalid unicode character escape: must be at most 10FFFF")};
        // Surrogates are not characters and have no UTF-8 encoding, so they must be stopped before
        // push_code_point.
        if (v >= 0xD800 && v <= 0xDFFF) {
          return Err{Error("invalid unicode character escape: must not be a surrogate")};
        }
        if (v == 0 && mode == Mode::CStr) return Err{nul};
        push_code_point(out, v);
        break;
      }
      // A backslash before CR LF continues the line just as one before LF does. The LF is only
      // looked at here and is then eaten as white space by the loop below.
      case '\r':
        if (byte_at(body, i) != '\n') return Err{Error("unknown character escape: `\\r`")};
        [[fallthrough]];
      case '\n':
        if (quoted_single(mode)) return Err{Error("unknown character escape: line break")};
        // A line continuation: the break and the white space after it go.
        while (i < body.size() &&
               (body[i] == ' ' || body[i] == '\t' || body[i] == '\n' || body[i] == '\r')) {
          ++i;
        }
        break;
      default: {
        std::string shown = std::string(1, e);
        // The escape letter may be the first byte of a longer character; decoding again from that
        // byte puts the whole character in the message instead of a broken piece.
        if (static_cast<unsigned char>(e) >= 0x80) {
          shown = std::string(body.substr(i - 1, unicode::decode_utf8(body.substr(i - 1)).length));
        }
        return Err{Error("unknown character escape: `" + shown + "`")};
      }
    }
  }
  return out;
}

// A raw body, verbatim but for CR LF, which reads as LF.
Result<std::string, Error> raw_value(std::string_view body, Mode mode) {
  std::string out;
  out.reserve(body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c == '\r') {
      // Skipping the CR leaves the LF for the next round, which copies it.
      if (byte_at(body, i + 1) == '\n') continue;
      return Err{Error("bare CR not allowed in raw string")};
    }
    if (static_cast<unsigned char>(c) >= 0x80 && mode == Mode::ByteStr) {
      return Err{Error("non-ASCII character in raw byte string literal")};
    }
    if (c == '\0' && mode == Mode::CStr) {
      return Err{Error("null characters in C string literals are not supported")};
    }
    out.push_back(c);
  }
  // One check at the end is enough because dropping a CR cannot make or break a multi-byte
  // sequence. Byte strings have already refused everything outside ASCII.
  if (mode != Mode::ByteStr && !unicode::is_valid_utf8(out)) {
    return Err{Error("literal is not valid UTF-8")};
  }
  return out;
}

// The extent of a text that is one whole literal, with the prefix length needed to find its
// opening quote.
struct Parts {
  LitExtent extent;
  size_t prefix = 0;  // bytes of the b, c, r, br, cr prefix
};

// The whole text as exactly one literal.
Result<Parts, Error> parse_whole(std::string_view text) {
  if (text.empty()) return Err{Error("empty literal")};
  auto extent = TOVARAN_TRY(scan_literal(text));
  // An extent that stops early means something follows the literal: `1.e3` ends after the 1 and
  // `"a" "b"` after the first string, so both are refused.
  if (extent.end != text.size()) return Err{Error("not a single literal: `" + std::string(text) + "`")};
  size_t prefix = 0;
  // Stops at the first quote, `#` or digit, which gives 0 for numbers and plain strings and 2 for
  // `br"x"`. The scan has succeeded, so one of these is present.
  while (prefix < text.size() && text[prefix] != '"' && text[prefix] != '\'' && text[prefix] != '#' &&
         !is_dec(text[prefix])) {
    ++prefix;
  }
  return Parts{extent, prefix};
}

// The value of a string-like literal of `kind`.
Result<std::string, Error> quoted_value(std::string_view text, LitKind kind, Mode mode,
                                        const char* expected) {
  auto parts = TOVARAN_TRY(parse_whole(text));
  if (parts.extent.kind != kind) return Err{Error(expected)};
  // The suffix goes first, so that the last byte of `lit` is the closing quote, or the last `#` of
  // a raw literal.
  std::string_view lit = text.substr(0, parts.extent.suffix_start);
  if (parts.extent.raw) {
    // The hashes are counted from the end, where they follow the closing quote. For `br#"r\x"#`, 9
    // bytes long, the last other byte is at 7, so there is 9 - 1 - 7 = 1 hash; the body opens at 2
    // + 1 + 1 = 4 and is 9 - 4 - 1 - 1 = 3 bytes long.
    size_t hashes = lit.size() - 1 - lit.find_last_not_of('#');
    size_t open = parts.prefix + hashes + 1;
    return raw_value(lit.substr(open, lit.size() - open - hashes - 1), mode);
  }
  // Takes off the prefix and the two quotes: `b"ab"` has 5 bytes and prefix 1, so the body starts
  // at 2 and is 2 bytes long.
  return unescape(lit.substr(parts.prefix + 1, lit.size() - parts.prefix - 2), mode);
}

}  // namespace

// Kind and rawness are settled from the prefix first, then the byte at `open` must fit them. This
// is why `c'x'` is refused: it is set up as a C string but has a single quote.
Result<LitExtent, std::string> scan_literal(std::string_view s) {
  if (s.empty()) return Err{Error("expected a literal")};
  char c = s[0];
  if (is_dec(c)) return scan_number(s);
  LitExtent r{LitKind::Str};
  size_t open = 0;  // the opening quote, or the first `#` of a raw literal
  switch (c) {
    case '"': r.kind = LitKind::Str; break;
    case '\'': r.kind = LitKind::Char; break;
    case 'r':
      r.raw = true;
      open = 1;
      break;
    case 'b':
    case 'c':
      r.kind = c == 'b' ? LitKind::ByteStr : LitKind::CStr;
      open = 1;
      if (byte_at(s, 1) == 'r') {
        r.raw = true;
        open = 2;
      } else if (c == 'b' && byte_at(s, 1) == '\'') {
        r.kind = LitKind::Byte;
      }
      break;
    default:
      return Err{Error("expected a literal")};
  }
  size_t end;
  if (r.raw) {
    // Without a quote or `#` next, the letters are an ordinary identifier such as `row` or
    // `break`.
    if (byte_at(s, open) != '"' && byte_at(s, open) != '#') return Err{Error("expected a literal")};
    end = TOVARAN_TRY(scan_raw(s, open));
  } else if (byte_at(s, open) == '"' && r.kind != LitKind::Char && r.kind != LitKind::Byte) {
    end = TOVARAN_TRY(scan_double_quoted(s, open, r.kind));
  } else if (byte_at(s, open) == '\'' && (r.kind == LitKind::Char || r.kind == LitKind::Byte)) {
    end = TOVARAN_TRY(scan_single_quoted(s, open, r.kind));
  } else {
    return Err{Error("expected a literal")};
  }
  r.suffix_start = end;
  r.end = end + identifier_length(s.substr(end));
  return r;
}

// One leading minus is taken off before scanning, so `--1` still fails. The returned suffix is a
// view into `text`, which must outlive it.
Result<LitInfo, std::string> classify_literal(std::string_view text) {
  bool negative = !text.empty() && text[0] == '-';
  std::string_view body = negative ? text.substr(1) : text;
  auto parts = TOVARAN_TRY(parse_whole(body));
  const LitExtent& e = parts.extent;
  if (negative && e.kind != LitKind::Int && e.kind != LitKind::Float) {
    return Err{Error("only numbers may be negative literals")};
  }
  std::string_view suffix = body.substr(e.suffix_start);
  LitKind kind = e.kind;
  bool decimal = !(body.size() > 1 && body[0] == '0' &&
                   (body[1] == 'x' || body[1] == 'o' || body[1] == 'b'));
  // `2f32` scans as an integer with a suffix and becomes a float here. With a base prefix it does
  // not, so `0b1f32` stays an integer.
  if (kind == LitKind::Int && decimal && (suffix == "f32" || suffix == "f64")) kind = LitKind::Float;
  return LitInfo{kind, e.raw, suffix};
}

Result<std::string, std::string> string_value(std::string_view text) {
  return quoted_value(text, LitKind::Str, Mode::Str, "expected a string literal");
}

Result<std::vector<uint8_t>, std::string> byte_string_value(std::string_view text) {
  std::string v = TOVARAN_TRY(
      quoted_value(text, LitKind::ByteStr, Mode::ByteStr, "expected a byte string literal"));
  return std::vector<uint8_t>(v.begin(), v.end());
}

Result<std::vector<uint8_t>, std::string> c_string_value(std::string_view text) {
  std::string v =
      TOVARAN_TRY(quoted_value(text, LitKind::CStr, Mode::CStr, "expected a C string literal"));
  return std::vector<uint8_t>(v.begin(), v.end());
}

Result<char32_t, std::string> char_value(std::string_view text) {
  std::string v =
      TOVARAN_TRY(quoted_value(text, LitKind::Char, Mode::Char, "expected a character literal"));
  if (v.empty()) return Err{Error("empty character literal")};
  auto step = unicode::decode_utf8(v);
  // The first code point must fill the whole value: `'ab'` decodes to a step of 1 byte out of 2
  // and fails, while a two-byte character passes.
  if (step.length != v.size()) return Err{Error("character literal may only contain one codepoint")};
  return step.code_point;
}

Result<uint8_t, std::string> byte_value(std::string_view text) {
  std::string v = TOVARAN_TRY(quoted_value(text, LitKind::Byte, Mode::Byte, "expected a byte literal"));
  if (v.empty()) return Err{Error("empty byte literal")};
  if (v.size() != 1) return Err{Error("byte literal may only contain one byte")};
  return static_cast<uint8_t>(v[0]);
}

Result<uint64_t, std::string> int_value(std::string_view text, unsigned bits) {
  if (bits == 0) return Err{Error("integer width must be at least 1 bit")};
  auto info = TOVARAN_TRY(classify_literal(text));
  // A minus passes classify_literal, so it is refused here; the result is unsigned. Reading
  // text[0] is fine because an empty text has already failed.
  if (info.kind != LitKind::Int || text[0] == '-') return Err{Error("expected an integer literal")};
  std::string_view digits = text.substr(0, text.size() - info.suffix.size());
  unsigned base = 10;
  if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'o' || digits[1] == 'b')) {
    base = digits[1] == 'x' ? 16 : digits[1] == 'o' ? 8 : 2;
    digits.remove_prefix(2);
  }
  // Shifting a 64-bit value by 64 or more is undefined in C++, so such widths take the maximum
  // directly. For 3 bits it is 8 - 1 = 7.
  const uint64_t max = bits >= 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
  uint64_t value = 0;
  bool too_large = false;
  for (char c : digits) {
    if (c == '_') continue;
    unsigned d = static_cast<unsigned>(hex_digit(c));
    // Scanning lets 8 and 9 into binary and octal numbers, so `0b12` reaches this point and fails
    // on the 2.
    if (d >= base) {
      return Err{Error("invalid digit for a base " + std::to_string(base) + " literal")};
    }
    // Every digit is still checked after an overflow: a bad digit is the
    // literal's error, not its size.
    if (too_large || d > max || value > (max - d) / base) {
      too_large = true;
      continue;
    }
    value = value * base + d;
  }
  if (too_large) return Err{Error(kNumberTooLarge)};
  return value;
}

Result<Unit, std::string> check_literal(std::string_view text) {
  auto info = TOVARAN_TRY(classify_literal(text));
  switch (info.kind) {
    case LitKind::Str: TOVARAN_TRY(string_value(text)); break;
    case LitKind::ByteStr: TOVARAN_TRY(byte_string_value(text)); break;
    case LitKind::CStr: TOVARAN_TRY(c_string_value(text)); break;
    case LitKind::Char: TOVARAN_TRY(char_value(text)); break;
    case LitKind::Byte: TOVARAN_TRY(byte_value(text)); break;
    case LitKind::Int: {
      auto v = int_value(text, 64);
      // Only the size error is forgiven: 18446744073709551616 passes, while a digit outside the
      // base is still reported.
      if (!v.ok() && v.error() != kNumberTooLarge) return Err{std::move(v).error()};
      break;
    }
    case LitKind::Float: break;
  }
  return Unit{};
}

TokenTree make_string_literal(std::string_view text, Span span) {
  return make_literal(quote_string(text), span);
}

// The value is written in decimal and the suffix appended unchecked, so the caller must pass one
// that forms a valid literal and suits the value.
TokenTree make_int_literal(uint64_t value, std::string_view suffix, Span span) {
  return make_literal(std::to_string(value) + std::string(suffix), span);
}

}  // namespace tovaran::tokens
