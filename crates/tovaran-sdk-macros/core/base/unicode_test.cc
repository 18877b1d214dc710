// Tests of the Unicode helpers: case mapping, trimming, identifiers, UTF-8.
#include "base/unicode.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

namespace tovaran::unicode {
namespace {

TEST(UnicodeTest, ToUpperUsesFullMappingWithoutLanguageRules) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"", ""},
      {"transfer_from", "TRANSFER_FROM"},
      {"Point2", "POINT2"},
      {"r#type", "R#TYPE"},
      {"straße", "STRASSE"},               // one letter becomes two
      {"ﬁle", "FILE"},                      // ligature expands
      {"ŉ", "ʼN"},                          // U+0149 has no single upper form
      {"ΐ", "\u0399\u0308\u0301"},          // three code points
      {"ǆ", "Ǆ"},                           // digraph to its upper digraph
      {"iı", "II"},                         // no Turkish dotted capital I
      {"привет", "ПРИВЕТ"},
      {"数据", "数据"},                     // no case: unchanged
      {"ab\xFF" "c", "AB\uFFFD" "C"},       // invalid bytes come out lossy
  };
  for (const auto& c : cases) EXPECT_EQ(to_upper(c.in), c.out) << c.in;
}

TEST(UnicodeTest, TrimRemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string_view in, out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {" Hello ", "Hello"},
      {"\n\t Hello\r\n", "Hello"},
      {"\u3000ideographic\u3000", "ideographic"},
      {"\u0085next line\u0085", "next line"},
      {"\u00A0\u2028x\u2029\u205F", "x"},
      {"first\n    second", "first\n    second"},  // inner text stays
      {" a b ", "a b"},
      {"\u200Bx\u200B", "\u200Bx\u200B"},  // zero width space is no White_Space
      {" \xFF ", "\xFF"},                 // an invalid byte is kept as text
      {"x \xC3", "x \xC3"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
}

TEST(UnicodeTest, IdentifierRules) {
  struct Case {
    std::string_view text;
    bool identifier, raw_allowed;
  } cases[] = {
      {"foo", true, true},
      {"_foo", true, true},
      {"__", true, true},
      {"a1", true, true},
      {"fn", true, true},       // keywords are identifiers here
      {"type", true, true},
      {"crate", true, false},
      {"self", true, false},
      {"super", true, false},
      {"Self", true, false},
      {"_", false, false},
      {"", false, false},
      {"1a", false, false},
      {"0", false, false},
      {"a-b", false, false},
      {"a b", false, false},
      {"a:b", false, false},
      {"r#x", false, false},
      {"é", true, true},
      {"日本", true, true},
      {"x\u0301", true, true},  // combining mark continues
      {"\u0301x", false, false},  // but cannot start
      {"x\u00B7y", true, true},
      {"\U0001D465", true, true},  // mathematical italic x
      {"\U0001F980", false, false},  // emoji
      {"\uFFFD", false, false},
      {"a\xC3", false, false},  // truncated sequence
      {"\xC3\xA9", true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_identifier(c.text), c.identifier) << c.text;
    EXPECT_EQ(is_raw_identifier_allowed(c.text), c.raw_allowed) << c.text;
  }
}

TEST(UnicodeTest, XidPropertiesOfSingleCharacters) {
  EXPECT_TRUE(is_xid_start(U'a'));
  EXPECT_FALSE(is_xid_start(U'_'));  // allowed first only by the language rule
  EXPECT_TRUE(is_xid_continue(U'_'));
  EXPECT_FALSE(is_xid_start(U'1'));
  EXPECT_TRUE(is_xid_continue(U'1'));
  EXPECT_FALSE(is_xid_continue(U'-'));
  EXPECT_FALSE(is_xid_continue(0x110000));
}

// ASCII is answered without the property tables; the answers must be the
// tables' own.
TEST(UnicodeTest, AsciiPropertiesAgreeWithTheTables) {
  for (UChar32 cp = 0; cp < 0x80; ++cp) {
    EXPECT_EQ(is_white_space(cp), static_cast<bool>(u_hasBinaryProperty(cp, UCHAR_WHITE_SPACE))) << cp;
    EXPECT_EQ(is_xid_start(cp), static_cast<bool>(u_hasBinaryProperty(cp, UCHAR_XID_START))) << cp;
    EXPECT_EQ(is_xid_continue(cp), static_cast<bool>(u_hasBinaryProperty(cp, UCHAR_XID_CONTINUE)))
        << cp;
  }
}

TEST(UnicodeTest, LossyConversionReplacesEachMaximalInvalidPart) {
  struct Case {
    std::string_view in, out;
    bool valid;
  } cases[] = {
      {"", "", true},
      {"abc", "abc", true},
      {"\U0010FFFF", "\U0010FFFF", true},
      {"a\xFF" "b", "a\uFFFD" "b", false},
      {"\xF0\x9F\x98", "\uFFFD", false},  // truncated four-byte form: one unit
      {"\xE2\x82x", "\uFFFDx", false},
      {"\xC0\xAF", "\uFFFD\uFFFD", false},  // overlong
      {"\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD", false},  // overlong
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", false},  // surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", false},  // above U+10FFFF
      {"\x80", "\uFFFD", false},
      {"\xF8\x88\x80\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_utf8_lossy(c.in), c.out) << c.in;
    EXPECT_EQ(is_valid_utf8(c.in), c.valid) << c.in;
  }
}

TEST(UnicodeTest, DecodeReportsCodePointAndLength) {
  struct Case {
    std::string_view in;
    char32_t cp;
    size_t length;
    bool valid;
  } cases[] = {
      {"a", U'a', 1, true},
      {"\xC3\xA9!", 0xE9, 2, true},
      {"\xE2\x82\xAC", 0x20AC, 3, true},
      {"\xF0\x9F\xA6\x80", 0x1F980, 4, true},
      {"\xF0\x9F\xA6", 0xFFFD, 3, false},
      {"\xC3", 0xFFFD, 1, false},
      {"\xC3x", 0xFFFD, 1, false},
  };
  for (const auto& c : cases) {
    const Utf8Step step = decode_utf8(c.in);
    EXPECT_EQ(step.code_point, c.cp) << c.in;
    EXPECT_EQ(step.length, c.length) << c.in;
    EXPECT_EQ(step.valid, c.valid) << c.in;
  }
}

TEST(UnicodeTest, AppendUtf8RejectsNonScalarValues) {
  struct Case {
    char32_t cp;
    std::string_view out;
  } cases[] = {
      {U'a', "a"}, {0x7FF, "\u07FF"}, {0xFFFF, "\uFFFF"}, {0x10FFFF, "\U0010FFFF"},
      {0xD800, "\uFFFD"}, {0x110000, "\uFFFD"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_utf8(out, c.cp);
    EXPECT_EQ(out, c.out) << static_cast<uint32_t>(c.cp);
  }
}

}  // namespace
}  // namespace tovaran::unicode
