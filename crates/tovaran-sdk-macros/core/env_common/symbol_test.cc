// Small-symbol encoding: character codes, packing, and the three error texts.
#include "env_common/symbol.h"

#include <gtest/gtest.h>

namespace tovaran::env_common {
namespace {

struct Case {
  const char* input;
  bool ok;
  uint64_t word;      // when ok
  const char* error;  // when not
};

// 'a' is 38, 'b' 39; "ab" packs as (38 << 6 | 39) << 8 | 14.
const Case kCases[] = {
    {"", true, 14, nullptr},
    {"_", true, (1u << 8) | 14, nullptr},
    {"0", true, (2u << 8) | 14, nullptr},
    {"9", true, (11u << 8) | 14, nullptr},
    {"A", true, (12u << 8) | 14, nullptr},
    {"Z", true, (37u << 8) | 14, nullptr},
    {"z", true, (63u << 8) | 14, nullptr},
    {"ab", true, (((38u << 6) | 39u) << 8) | 14, nullptr},
    {"abcdefghi", true, 0, nullptr},  // 9 bytes: the longest small symbol
    {"abcdefghij", false, 0, "symbol too long: length 10, max 9"},
    {"a-b", false, 0, "symbol bad char: encountered 45, supported range [a-zA-Z0-9_]"},
    {"\xc3\xa9", false, 0, "symbol bad char: encountered 195, supported range [a-zA-Z0-9_]"},
    // Five two-byte characters are ten bytes: too long wins over bad char.
    {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", false, 0, "symbol too long: length 10, max 9"},
    {"a b", false, 0, "symbol bad char: encountered 32, supported range [a-zA-Z0-9_]"},
};

TEST(SymbolSmall, EncodesOrReportsTheFirstProblem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.input);
    auto r = Symbol::try_from_small_str(c.input);
    ASSERT_EQ(r.ok(), c.ok);
    if (c.ok && c.word) {
      EXPECT_EQ(r->small.word, c.word);
    }
    if (!c.ok) {
      EXPECT_EQ(r.error().text(), c.error);
    }
  }
}

TEST(SymbolSmall, NineCharactersFillFiftyFourBits) {
  auto r = Symbol::try_from_small_str("zzzzzzzzz");
  ASSERT_TRUE(r.ok());
  uint64_t packed = 0;
  for (int i = 0; i < 9; ++i) packed = (packed << 6) | 63;
  EXPECT_EQ(r->small.word, (packed << 8) | 14);
}

TEST(SymbolSmall, MalformedSmallHasItsText) {
  EXPECT_EQ(SymbolError{SymbolError::MalformedSmall{}}.text(), "malformed small symbol");
}

}  // namespace
}  // namespace tovaran::env_common
