// Names given as text that make identifiers, and those that do not.
#include "syntax/ident.h"

#include <gtest/gtest.h>

#include "tokens/printer.h"

namespace tovaran::syntax {
namespace {

TEST(IdentFromName, AcceptsWhatTheCompilerAcceptsAsAName) {
  struct Case {
    const char* text;
    const char* printed;  // null: refused
  } cases[] = {
      {"Client", "Client"},
      {"_private", "_private"},
      {"\u00E9t\u00E9", "\u00E9t\u00E9"},
      // Weak keywords are names.
      {"union", "union"},
      {"default", "default"},
      {"r#type", "r#type"},
      {"r#match", "r#match"},
      {"r#Client", "r#Client"},
      // Keywords, strict and reserved, and `_`.
      {"type", nullptr},
      {"self", nullptr},
      {"Self", nullptr},
      {"crate", nullptr},
      {"super", nullptr},
      {"async", nullptr},
      // Read as a name by the parser, as edition 2015 does, but refused for
      // code of any edition.
      {"try", nullptr},
      {"r#try", "r#try"},
      {"yield", nullptr},
      {"_", nullptr},
      // Words that cannot be raw.
      {"r#self", nullptr},
      {"r#Self", nullptr},
      {"r#crate", nullptr},
      {"r#super", nullptr},
      {"r#_", nullptr},
      {"r#", nullptr},
      // No identifiers at all.
      {"", nullptr},
      {"1x", nullptr},
      {"a-b", nullptr},
      {"a b", nullptr},
      {"a::B", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto ident = ident_from_name(c.text);
    if (!c.printed) {
      ASSERT_FALSE(ident.ok()) << tokens::print(tokens::TokenStream({ident.value()}));
      EXPECT_EQ(ident.error().message, "`" + std::string(c.text) + "` is not a valid identifier");
    } else {
      ASSERT_TRUE(ident.ok()) << ident.error().message;
      EXPECT_EQ(tokens::print(tokens::TokenStream({ident.value()})), c.printed);
    }
  }
}

}  // namespace
}  // namespace tovaran::syntax
