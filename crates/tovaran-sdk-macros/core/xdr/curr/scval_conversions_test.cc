// Tests of the conversions between text and the function-name symbol.
#include "xdr/curr/scval_conversions.h"

#include <gtest/gtest.h>

#include "xdr/curr/test_support.h"

namespace tovaran::xdr {
namespace {

TEST(ScSymbol, TryFromKeepsUpTo32BytesUnchanged) {
  struct Case {
    const char* label;
    std::string name;
    bool ok;
  };
  // The bound counts bytes, not characters: the last name has 32 characters but 31 + 2 = 33 bytes,
  // so it is refused.
  const Case cases[] = {
      {"empty", "", true},
      {"plain", "hello", true},
      {"32 bytes", std::string(32, 'a'), true},
      {"33 bytes", std::string(33, 'a'), false},
      {"no character check", "not an ident!\xFF\x00", true},
      {"31 bytes plus a 2-byte character", std::string(31, 'a') + "\xC3\xA9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto symbol = ScSymbol::try_from(c.name);
    // A mismatch ends the whole test here, so the branches below never read a value or error the
    // result does not hold.
    ASSERT_EQ(symbol.ok(), c.ok);
    if (c.ok) {
      // Compared as raw bytes, since one accepted name contains 0xFF and is not UTF-8.
      EXPECT_EQ(std::string(symbol->deref().as_vec().begin(), symbol->deref().as_vec().end()), c.name);
    } else {
      EXPECT_EQ(symbol.error(), ScSymbolError{});
    }
  }
}

TEST(ScSymbol, DefaultIsEmptyAndEncodesAsItsString) {
  EXPECT_TRUE(ScSymbol().deref().empty());
  auto bytes = to_xdr(ScSymbol::try_from("abcde").value(), SPEC_XDR_LIMITS);
  ASSERT_TRUE(bytes.ok());
  // Big-endian length 5, the five bytes, then three zeros padding them to a multiple of four.
  EXPECT_EQ(testing_support::to_hex(*bytes), "00 00 00 05 61 62 63 64 65 00 00 00");
}

TEST(ScSymbol, ToUtf8String) {
  auto text = to_utf8_string(ScSymbol::try_from("hello").value());
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "hello");
  auto bad = to_utf8_string(ScSymbol(StringM<32>::try_from({'a', 0xFF}).value()));
  ASSERT_FALSE(bad.ok());
  // 0xFF can never occur in UTF-8: one valid byte, 'a', precedes it, and the error spans one byte.
  EXPECT_EQ(bad.error().debug(), "Utf8Error(Utf8Error { valid_up_to: 1, error_len: Some(1) })");
}

}  // namespace
}  // namespace tovaran::xdr
