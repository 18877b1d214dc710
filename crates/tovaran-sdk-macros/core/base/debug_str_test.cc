// Debug forms of strings, against the output of the served language's own
// `{:?}`: every expected text below was printed by rustc 1.63 and 1.95 alike.
// Platform strings are shown by fs_test's environment errors.
#include "base/debug_str.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tovaran::debug {
namespace {

using namespace std::string_view_literals;

TEST(DebugStr, FollowsTheDebugFormOfAString) {
  struct Case {
    const char* what;
    std::string_view text;
    const char* debug;
  } cases[] = {
      {"empty", ""sv, R"("")"},
      {"plain ASCII", "plain"sv, R"("plain")"},
      {"single quote stays", "a'b"sv, R"("a'b")"},
      {"double quote escaped", "a\"b"sv, R"("a\"b")"},
      {"named escapes", "\x00\x09\x0d\x0a\\"sv, R"("\0\t\r\n\\")"},
      {"ASCII controls", "\x01\x1f\x7f"sv, R"("\u{1}\u{1f}\u{7f}")"},
      {"C1 controls", "\u0080\u0085\u009F"sv, R"("\u{80}\u{85}\u{9f}")"},
      // Grapheme extenders are escaped wherever they stand.
      {"combining mark after a letter", "x\u0301"sv, R"("x\u{301}")"},
      {"combining mark first", "\u0301x"sv, R"("\u{301}x")"},
      {"combining marks after an accented letter", "\u00E9\u0301\u0300"sv,
       R"("é\u{301}\u{300}")"},
      {"variation selectors", "\u2764\uFE0F\U000E0100"sv, R"("❤\u{fe0f}\u{e0100}")"},
      // Not printable: separators, controls, format characters, private use,
      // unassigned code points.
      {"no-break and other spaces", "\u00A0\u1680\u2000\u3000"sv,
       R"("\u{a0}\u{1680}\u{2000}\u{3000}")"},
      {"soft hyphen and zero widths", "\u00AD\u200B\u200C\u200D\u2060\uFEFF"sv,
       R"("\u{ad}\u{200b}\u{200c}\u{200d}\u{2060}\u{feff}")"},
      {"zero width joiner between letters", "x\u200Dy"sv, R"("x\u{200d}y")"},
      {"bidi controls", "\u061C\u200E\u200F\u202A\u202E\u2066\u2069"sv,
       R"("\u{61c}\u{200e}\u{200f}\u{202a}\u{202e}\u{2066}\u{2069}")"},
      {"line and paragraph separators", "\u2028\u2029"sv, R"("\u{2028}\u{2029}")"},
      {"private use", "\uE000\uF8FF\U000F0000\U0010FFFD"sv,
       R"("\u{e000}\u{f8ff}\u{f0000}\u{10fffd}")"},
      {"noncharacters and unassigned", "\uFFFE\uFFFF\U0010FFFF\u0378\U000E0080"sv,
       R"("\u{fffe}\u{ffff}\u{10ffff}\u{378}\u{e0080}")"},
      {"tag characters", "\U000E0001\U000E0041"sv, R"("\u{e0001}\u{e0041}")"},
      {"printable beyond ASCII", "\u00DF\u00A8\u65E5\u672C\U0001F600\uFFFD\u1160\u115F"sv,
       R"("ß¨日本😀�ᅠᅟ")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(str(c.text), c.debug);
  }
}

}  // namespace
}  // namespace tovaran::debug
