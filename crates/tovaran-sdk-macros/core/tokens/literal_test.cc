// Literal values: kinds, escapes, integer widths and their errors.
#include "tokens/literal.h"

#include <gtest/gtest.h>

#include "tokens/lexer.h"

namespace tovaran::tokens {
namespace {

using namespace std::string_view_literals;

// Checks the literal functions mostly through tables: each row holds source text and either the
// expected value or the exact error message, and a loop runs one function over the rows.
// SCOPED_TRACE names the failing row. Separate tables cover strings, byte and C strings,
// characters, kinds and integers, and the last test feeds generated literals back through the
// value functions and the lexer. Error texts are compared in full, so rewording a message in the
// implementation means changing it here too.
struct StrCase {
  const char* text;
  std::string_view value;  // the value, or the error text when !ok
  bool ok = true;
};

// Rows in raw C++ strings show the escapes as the parser sees them; the others use C++ escapes to
// place real line breaks, CRs or non-ASCII bytes in the source. Expected values that contain a NUL
// need the `sv` suffix, since a view made from a plain C string would end at the NUL.
const StrCase kStrings[] = {
    {R"("abc")", "abc"},
    {R"("")", ""},
    {R"("a\x62c")", "abc"},
    {R"("\n\r\t\\\0\'\"")", "\n\r\t\\\0'\""sv},
    {R"("\x7F\x00")", "\x7f\0"sv},
    {R"("\u{e9}\u{1F600}\u{10FFFF}")", "\xc3\xa9\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
    {R"("\u{1_0}\u{00_00_41}")", "\x10" "A"},
    {"\"\xc3\xa9\"", "\xc3\xa9"},
    {"\"a\\\n    b\"", "ab"},            // a continuation eats the following white space
    {"\"a\\\n\n\t  \r\n b\"", "ab"},     // blank lines too
    {"\"a\\\r\n  b\"", "ab"},            // after a CR LF break
    {"\"crlf\r\nx\"", "crlf\nx"},
    {"\"tab\there\"", "tab\there"},
    {R"(r"no \n escapes")", "no \\n escapes"},
    {R"(r#"a "quoted" b"#)", "a \"quoted\" b"},
    {R"(r##"x"#y"##)", "x\"#y"},
    {"r\"a\r\nb\"", "a\nb"},
    {R"("suffix"x)", "suffix"},
    {R"(r"raw"suf)", "raw"},
    {R"("\x80")", "out of range hex escape: must be a character code 0x00 to 0x7F", false},
    {R"("\x4")", "invalid character in numeric character escape", false},
    {R"("\q")", "unknown character escape: `q`", false},
    {"\"\\\xc3\xa9\"", "unknown character escape: `\xc3\xa9`", false},
    {R"("\u{D800}")", "invalid unicode character escape: must not be a surrogate", false},
    {R"("\u{110000}")", "invalid unicode character escape: must be at most 10FFFF", false},
    {R"("\u{}")", "empty unicode escape", false},
    {R"("\u{_1}")", "invalid start of unicode escape: `_`", false},
    {R"("\u{1234567}")", "overlong unicode escape: must have at most 6 hex digits", false},
    {R"("\u{12")", "unterminated unicode escape", false},
    {R"("\u12")", "incorrect unicode escape sequence", false},
    {"\"bare\rcr\"", "bare CR not allowed in literal, use \\r instead", false},
    {"r\"bare\rcr\"", "bare CR not allowed in raw string", false},
    {"\"\xff\"", "literal is not valid UTF-8", false},
    {R"(b"bytes")", "expected a string literal", false},
    {R"("a" "b")", "not a single literal: `\"a\" \"b\"`", false},
    {"42", "expected a string literal", false},
    {"\"open", "unterminated double quote string", false},
};

TEST(Literal, StringValues) {
  for (const StrCase& c : kStrings) {
    SCOPED_TRACE(c.text);
    auto v = string_value(c.text);
    // The outcome is asserted before the comparison, because the next line reads the value or the
    // error according to what the row expects. On a mismatch the one that is present is printed.
    ASSERT_EQ(v.ok(), c.ok) << (v.ok() ? v.value() : v.error());
    EXPECT_EQ(c.ok ? v.value() : v.error(), c.value);
  }
}

// A null `error` means the row must succeed with `value`; otherwise `value` is left empty and not
// compared. An empty result is therefore still a testable success, as with `c""`.
struct BytesCase {
  const char* text;
  std::vector<uint8_t> value;
  const char* error = nullptr;
};

TEST(Literal, ByteAndCStrings) {
  // The raw row holds `\x` without digits, which would be an error if escapes were resolved. The
  // two rows with an accented letter differ only in the `r`, and each expects its own message.
  const BytesCase bytes[] = {
      {R"(b"a\x80\xff\0")", {'a', 0x80, 0xff, 0}},
      {"b\"a\\\n   b\"", {'a', 'b'}},
      {R"(br#"r\x"#)", {'r', '\\', 'x'}},
      {"b\"\xc3\xa9\"", {}, "non-ASCII character in byte string literal"},
      {"br\"\xc3\xa9\"", {}, "non-ASCII character in raw byte string literal"},
      {R"(b"\u{41}")", {}, "unicode escape in byte string or byte literal"},
      {R"("text")", {}, "expected a byte string literal"},
  };
  for (const BytesCase& c : bytes) {
    SCOPED_TRACE(c.text);
    auto v = byte_string_value(c.text);
    ASSERT_EQ(v.ok(), c.error == nullptr);
    if (c.error) {
      EXPECT_EQ(v.error(), c.error);
    } else {
      EXPECT_EQ(v.value(), c.value);
    }
  }
  // The first row mixes a lone 0xff byte with a Unicode escape, which only C strings allow
  // together. In the raw row `\0` is a backslash and a digit, so the refusal of NUL does not
  // apply; the last three rows reach that refusal through each escape that can produce one.
  const BytesCase cstrings[] = {
      {R"(c"a\xff\u{e9}")", {'a', 0xff, 0xc3, 0xa9}},
      {"c\"\xc3\xa9\"", {0xc3, 0xa9}},
      {R"(cr#"a\0"#)", {'a', '\\', '0'}},
      {R"(c"")", {}},
      {R"(c"\0")", {}, "null characters in C string literals are not supported"},
      {R"(c"\x00")", {}, "null characters in C string literals are not supported"},
      {R"(c"\u{0}")", {}, "null characters in C string literals are not supported"},
  };
  for (const BytesCase& c : cstrings) {
    SCOPED_TRACE(c.text);
    auto v = c_string_value(c.text);
    ASSERT_EQ(v.ok(), c.error == nullptr);
    if (c.error) {
      EXPECT_EQ(v.error(), c.error);
    } else {
      EXPECT_EQ(v.value(), c.value);
    }
  }
}

TEST(Literal, CharsAndBytes) {
  // The rows for `''`, `'ab'` and the real line break are complete literals to the scanner and
  // fail only when the value is taken, so they check that the specific message survives instead of
  // an unterminated one.
  const struct {
    const char* text;
    char32_t value;
    const char* error;
  } chars[] = {
      {"'a'", U'a', nullptr},
      {"'\xc3\xa9'", U'\u00e9', nullptr},
      {R"('\u{1F600}')", U'\U0001F600', nullptr},
      {R"('\'')", U'\'', nullptr},
      {"'\"'", U'"', nullptr},
      {R"('\x7f')", 0x7f, nullptr},
      {"'ab'", 0, "character literal may only contain one codepoint"},
      {"''", 0, "empty character literal"},
      {"'\n'", 0, "character constant must be escaped: `\\n`"},
      {R"('\x80')", 0, "out of range hex escape: must be a character code 0x00 to 0x7F"},
      {"b'a'", 0, "expected a character literal"},
  };
  for (const auto& c : chars) {
    SCOPED_TRACE(c.text);
    auto v = char_value(c.text);
    // Stops the test on a mismatch, so that the branches below never read a value or an error that
    // is not there.
    ASSERT_EQ(v.ok(), c.error == nullptr) << (v.ok() ? "" : v.error());
    if (c.error) {
      EXPECT_EQ(v.error(), c.error);
    } else {
      EXPECT_EQ(v.value(), c.value);
    }
  }
  // 0xff is accepted here, while `'\x80'` is refused as a character above: bytes take the full
  // range of `\x`.
  EXPECT_EQ(byte_value(R"(b'\xff')").value(), 0xff);
  EXPECT_EQ(byte_value("b'a'").value(), 'a');
  EXPECT_EQ(byte_value(R"(b'\'')").value(), '\'');
  // The accented letter is two bytes but one character to the scanner, so the literal is well
  // delimited and the error comes from resolving its value.
  EXPECT_EQ(byte_value("b'\xc3\xa9'").error(), "non-ASCII character in byte literal");
  EXPECT_EQ(byte_value("b'ab'").error(), "byte literal may only contain one byte");
  EXPECT_EQ(byte_value("'a'").error(), "expected a byte literal");
}

// The suffix is expected exactly as written after the literal, without checking that it names a
// type.
struct KindCase {
  const char* text;
  LitKind kind;
  bool raw;
  const char* suffix;
};

// The number rows pin down where digits stop and a suffix begins. In `1e-3_f64` the separator
// belongs to the exponent digits, so the suffix is `f64`, whereas in `'c'_x` there are no digits
// to take the underscore and it stays in the suffix.
const KindCase kKinds[] = {
    {"\"s\"", LitKind::Str, false, ""},
    {"r#\"s\"#", LitKind::Str, true, ""},
    {"b\"s\"", LitKind::ByteStr, false, ""},
    {"br\"s\"", LitKind::ByteStr, true, ""},
    {"c\"s\"", LitKind::CStr, false, ""},
    {"cr#\"s\"#", LitKind::CStr, true, ""},
    {"b'x'", LitKind::Byte, false, ""},
    {"'x'", LitKind::Char, false, ""},
    {"1", LitKind::Int, false, ""},
    {"0x20u8", LitKind::Int, false, "u8"},
    {"1_000usize", LitKind::Int, false, "usize"},
    {"0xe3", LitKind::Int, false, ""},
    {"0x1f32", LitKind::Int, false, ""},  // hexadecimal digits, no suffix
    {"-7i32", LitKind::Int, false, "i32"},
    {"1.5", LitKind::Float, false, ""},
    {"1.", LitKind::Float, false, ""},
    {"1e3", LitKind::Float, false, ""},
    {"1e-3_f64", LitKind::Float, false, "f64"},
    {"2f32", LitKind::Float, false, "f32"},
    {"\"s\"suf", LitKind::Str, false, "suf"},
    {"'c'_x", LitKind::Char, false, "_x"},
};

TEST(Literal, Kinds) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.text);
    auto k = classify_literal(c.text);
    ASSERT_TRUE(k.ok()) << k.error();
    EXPECT_EQ(k->kind, c.kind);
    EXPECT_EQ(k->raw, c.raw);
    EXPECT_EQ(k->suffix, c.suffix);
  }
  // Each text fails for its own reason: nothing to read, no literal start, a minus on a string,
  // two numbers, an integer followed by more tokens, a missing quote, a raw prefix without a
  // quote, and a second minus.
  for (const char* bad : {"", "x", "-\"s\"", "1 2", "1.e3", "'a", "r#x", "--1"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(classify_literal(bad).ok());
  }
}

// `value` counts only when `error` is null; failing rows put 0 there as filler.
struct IntCase {
  const char* text;
  unsigned bits;
  uint64_t value;
  const char* error;
};

// Widths are tested on both sides of their limit, such as 255 and 256 for 8 bits. The rows for `2`
// in 1 bit and `9` in 3 bits fail on a single digit that already exceeds the maximum, a separate
// case from overflow while adding digits. A width of 128 still refuses 2 to the 64th, because
// results are held in 64 bits.
const IntCase kInts[] = {
    {"32", 32, 32, nullptr},
    {"0x20", 32, 32, nullptr},
    {"0xFFu8", 8, 255, nullptr},
    {"32u8", 32, 32, nullptr},  // the suffix is ignored
    {"1_024", 32, 1024, nullptr},
    {"0o17", 32, 15, nullptr},
    {"0b1010_1010", 32, 170, nullptr},
    {"0", 1, 0, nullptr},
    {"1", 1, 1, nullptr},
    {"2", 1, 0, "number too large to fit in target type"},  // a digit above the maximum
    {"9", 3, 0, "number too large to fit in target type"},
    {"7", 3, 7, nullptr},
    {"0x10", 4, 0, "number too large to fit in target type"},
    {"255", 8, 255, nullptr},
    {"256", 8, 0, "number too large to fit in target type"},
    {"4294967295", 32, 4294967295u, nullptr},
    {"4294967296", 32, 0, "number too large to fit in target type"},
    {"0x1_0000_0000", 32, 0, "number too large to fit in target type"},
    {"18446744073709551615", 64, UINT64_MAX, nullptr},
    {"0xFFFF_FFFF_FFFF_FFFF", 64, UINT64_MAX, nullptr},
    {"18446744073709551616", 64, 0, "number too large to fit in target type"},
    {"18446744073709551616", 128, 0, "number too large to fit in target type"},
    {"340282366920938463463374607431768211455u128", 64, 0, "number too large to fit in target type"},
    {"0b1_0000000000000000000000000000000000000000000000000000000000000000", 64, 0,
     "number too large to fit in target type"},
    {"99999999999999999999999999x", 64, 0, "number too large to fit in target type"},
    {"0b12", 32, 0, "invalid digit for a base 2 literal"},
    {"0b1111111111111111111111111111111111111111111111111111111111111111112", 64, 0,
     "invalid digit for a base 2 literal"},  // a bad digit wins over the size
    {"1.5", 32, 0, "expected an integer literal"},
    {"1f32", 32, 0, "expected an integer literal"},
    {"-1", 32, 0, "expected an integer literal"},
    {"\"1\"", 32, 0, "expected an integer literal"},
    {"7", 0, 0, "integer width must be at least 1 bit"},
};

TEST(Literal, IntegerValues) {
  for (const IntCase& c : kInts) {
    SCOPED_TRACE(c.text);
    auto v = int_value(c.text, c.bits);
    if (c.error) {
      // If a row that should fail succeeds, the value it produced is printed.
      ASSERT_FALSE(v.ok()) << v.value();
      EXPECT_EQ(v.error(), c.error);
    } else {
      ASSERT_TRUE(v.ok()) << v.error();
      EXPECT_EQ(v.value(), c.value);
    }
  }
}

TEST(Literal, GeneratorLiteralsReadBack) {
  EXPECT_EQ(make_int_literal(52, "usize").literal()->text, "52usize");
  EXPECT_EQ(make_int_literal(0, "").literal()->text, "0");
  // The largest 64-bit value goes out as decimal text and back, which exercises the writer and the
  // overflow limit of int_value together.
  EXPECT_EQ(int_value(make_int_literal(UINT64_MAX, "u64").literal()->text, 64).value(), UINT64_MAX);
  const char* texts[] = {"", "a \"q\" \\ \n\r\t", "\x01\x7f nul\0x", "\xc3\xa9 \xf0\x9f\x98\x80", "{}"};
  // The third text contains a NUL, so its length of 8 is given by hand; measured as a C string it
  // would stop after 6 bytes and the NUL would go untested.
  for (std::string_view text : {std::string_view(texts[0]), std::string_view(texts[1]),
                                std::string_view(texts[2], 8), std::string_view(texts[3]),
                                std::string_view(texts[4])}) {
    // A span other than the default shows that the one passed in is kept on the token.
    auto s = make_string_literal(text, Span{3});
    EXPECT_EQ(s.span(), Span{3});
    // What matters is that the text survives the round trip, so the test does not fix how each
    // character is escaped.
    EXPECT_EQ(string_value(s.literal()->text).value(), text);
    // It is also one literal token to the lexer.
    auto lexed = lex(s.literal()->text);
    ASSERT_TRUE(lexed.ok());
    // Exactly one token means that no quote or backslash in the text ended the literal early or
    // left a remainder.
    ASSERT_EQ(lexed->size(), 1u);
    EXPECT_EQ(lexed.value()[0].literal()->text, s.literal()->text);
  }
}

}  // namespace
}  // namespace tovaran::tokens
