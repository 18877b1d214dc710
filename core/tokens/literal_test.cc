// Literal values: kinds, escapes, integer widths and their errors.
#include "tokens/literal.h"

#include <gtest/gtest.h>

namespace tovaran::tokens {
namespace {

using namespace std::string_view_literals;

// Checks the meaning given to literal texts by running tables of cases through string_value,
// classify_literal and int_value, with byte and char literals tested by single calls. Each table
// loop names its row with SCOPED_TRACE, so a failure shows which literal text caused it. A row
// states either the expected value or the expected failure. The last test goes the other way,
// building literals from values and reading one back.
struct StrCase {
  const char* text;
  bool ok;
  // A view and not a C string, because an expected value may contain a NUL. The escape row uses
  // the sv suffix so that all 7 characters count; a plain literal would end at the NUL, after 4.
  std::string_view value;
};

// Failing rows leave the value empty, and it is not compared. The rejected code points are a
// surrogate (D800) and the first number past the Unicode range (110000).
const StrCase kStrings[] = {
    {R"("abc")", true, "abc"},
    {R"("a\x62c")", true, "abc"},
    {R"("\n\r\t\\\0\'\"")", true, "\n\r\t\\\0'\""sv},
    {R"("\u{e9}\u{1F600}")", true, "\xc3\xa9\xf0\x9f\x98\x80"},
    {R"("\u{1_0}")", true, "\x10"},
    {"\"a\\\n    b\"", true, "ab"},  // a line continuation eats the following white space
    {"\"crlf\r\nx\"", true, "crlf\nx"},
    {R"(r"no \n escapes")", true, "no \\n escapes"},
    {R"(r#"a "quoted" b"#)", true, "a \"quoted\" b"},
    {R"("suffix"x)", true, "suffix"},
    {R"("\x80")", false, ""},
    {R"("\q")", false, ""},
    {R"("\u{D800}")", false, ""},
    {R"("\u{110000}")", false, ""},
    {R"("\u{}")", false, ""},
    {R"(b"bytes")", false, ""},
    {"42", false, ""},
};

TEST(Literal, StringValues) {
  for (const StrCase& c : kStrings) {
    SCOPED_TRACE(c.text);
    auto v = string_value(c.text);
    // ASSERT leaves the test on a mismatch, so value() below is reached only when the result holds
    // one.
    ASSERT_EQ(v.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(v.value(), c.value);
    }
  }
}

TEST(Literal, ByteStringsCharsAndBytes) {
  // \x80 and \xff are valid here, although "\x80" is rejected in kStrings: a byte string may hold
  // any byte.
  auto bs = byte_string_value(R"(b"a\x80\xff\0")");
  ASSERT_TRUE(bs.ok());
  EXPECT_EQ(bs.value(), (std::vector<uint8_t>{'a', 0x80, 0xff, 0}));
  EXPECT_EQ(byte_string_value(R"(br#"r\x"#)").value(), (std::vector<uint8_t>{'r', '\\', 'x'}));
  EXPECT_FALSE(byte_string_value("b\"\xc3\xa9\"").ok());  // non-ASCII in a byte string
  EXPECT_EQ(char_value("'a'").value(), U'a');
  EXPECT_EQ(char_value("'\xc3\xa9'").value(), U'\u00e9');
  EXPECT_EQ(char_value(R"('\u{1F600}')").value(), U'\U0001F600');
  EXPECT_FALSE(char_value("'ab'").ok());
  EXPECT_EQ(byte_value(R"(b'\xff')").value(), 0xff);
}

struct KindCase {
  const char* text;
  LitKind kind;
  bool raw;
  const char* suffix;
};

// An e is an exponent in 1e3 but a hex digit in 0xe3, so the first is Float and the second Int.
// 2f32 has no point or exponent; its suffix alone makes it Float.
const KindCase kKinds[] = {
    {"\"s\"", LitKind::Str, false, ""},  {"r#\"s\"#", LitKind::Str, true, ""},
    {"b\"s\"", LitKind::ByteStr, false, ""}, {"br\"s\"", LitKind::ByteStr, true, ""},
    {"c\"s\"", LitKind::CStr, false, ""}, {"b'x'", LitKind::Byte, false, ""},
    {"'x'", LitKind::Char, false, ""},   {"1", LitKind::Int, false, ""},
    {"0x20u8", LitKind::Int, false, "u8"}, {"1_000usize", LitKind::Int, false, "usize"},
    {"1.5", LitKind::Float, false, ""},  {"1e3", LitKind::Float, false, ""},
    {"2f32", LitKind::Float, false, "f32"}, {"0xe3", LitKind::Int, false, ""},
    {"\"s\"suf", LitKind::Str, false, "suf"},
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
}

struct IntCase {
  const char* text;
  unsigned bits;
  uint64_t value;
  // Null means the row must succeed; otherwise the exact message is compared and value is ignored.
  const char* error;
};

// Limits are tested from both sides: 4294967295 is the largest value of 32 bits and 4294967296 is
// one too many, as 255 and 256 are for 8 bits.
const IntCase kInts[] = {
    {"32", 32, 32, nullptr},
    {"0x20", 32, 32, nullptr},
    {"32u8", 32, 32, nullptr},  // the suffix is ignored
    {"1_024", 32, 1024, nullptr},
    {"0o17", 32, 15, nullptr},
    {"0b1010_1010", 32, 170, nullptr},
    {"4294967295", 32, 4294967295u, nullptr},
    {"4294967296", 32, 0, "number too large to fit in target type"},
    {"0x1_0000_0000", 32, 0, "number too large to fit in target type"},
    {"18446744073709551615", 64, UINT64_MAX, nullptr},
    {"18446744073709551616", 64, 0, "number too large to fit in target type"},
    {"340282366920938463463374607431768211455u128", 64, 0, "number too large to fit in target type"},
    {"256", 8, 0, "number too large to fit in target type"},
    {"255", 8, 255, nullptr},
    {"1.5", 32, 0, "expected an integer literal"},
};

TEST(Literal, IntegerValues) {
  for (const IntCase& c : kInts) {
    SCOPED_TRACE(c.text);
    auto v = int_value(c.text, c.bits);
    if (c.error) {
      ASSERT_FALSE(v.ok());
      EXPECT_EQ(v.error(), c.error);
    } else {
      ASSERT_TRUE(v.ok()) << v.error();
      EXPECT_EQ(v.value(), c.value);
    }
  }
}

TEST(Literal, GeneratorLiterals) {
  EXPECT_EQ(make_int_literal(52, "usize").literal()->text, "52usize");
  EXPECT_EQ(make_int_literal(0, "").literal()->text, "0");
  // A quote, a backslash and a newline each need escaping; reading the literal back must give the
  // same text.
  auto s = make_string_literal("a \"q\" \\ \n", Span{3});
  EXPECT_EQ(s.literal()->text, R"("a \"q\" \\ \n")");
  EXPECT_EQ(s.span(), Span{3});
  EXPECT_EQ(string_value(s.literal()->text).value(), "a \"q\" \\ \n");
}

}  // namespace
}  // namespace tovaran::tokens
