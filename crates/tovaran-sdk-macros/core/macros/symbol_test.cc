// Short symbols: the emitted block keeps the input literal, long names are
// built at run time by short_or_long, and bad names are errors at the literal.
#include "macros/symbol.h"

#include <gtest/gtest.h>

#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::macros {
namespace {

using tokens::Span;
using tokens::TokenStream;
using tokens::TokenTree;

TokenStream ts(const char* src) { return tokens::lex(src).value(); }

// An input literal as the bridge delivers it: with a span and an origin.
TokenTree input_literal(const char* text) {
  return TokenTree(tokens::Literal{text, Span{5}, nullptr}, 4);
}

struct Case {
  const char* literal;
  bool or_long;
  const char* printed;
};

const Case kCases[] = {
    {R"("xfer")", false,
     R"({# [allow (deprecated)] const SYMBOL : crate :: Symbol = crate :: Symbol :: short ("xfer") ; SYMBOL})"},
    {R"("a\x62c")", false,
     R"({# [allow (deprecated)] const SYMBOL : crate :: Symbol = crate :: Symbol :: short ("a\x62c") ; SYMBOL})"},
    {R"("transfer_from")", true, R"({crate :: Symbol :: new (& self . env , "transfer_from")})"},
    {R"("bad-name-too-long")", true, R"({crate :: Symbol :: new (& self . env , "bad-name-too-long")})"},
    {R"("abcdefghij")", false, R"(compile_error ! {"symbol too long: length 10, max 9"})"},
    {R"("a-b")", true,
     R"(compile_error ! {"symbol bad char: encountered 45, supported range [a-zA-Z0-9_]"})"},
    // The bounds of a small symbol: empty and nine bytes are constants, in
    // both generators.
    {R"("")", false,
     R"({# [allow (deprecated)] const SYMBOL : crate :: Symbol = crate :: Symbol :: short ("") ; SYMBOL})"},
    {R"("abcdefghi")", false,
     R"({# [allow (deprecated)] const SYMBOL : crate :: Symbol = crate :: Symbol :: short ("abcdefghi") ; SYMBOL})"},
    {R"("abcdefghi")", true,
     R"({# [allow (deprecated)] const SYMBOL : crate :: Symbol = crate :: Symbol :: short ("abcdefghi") ; SYMBOL})"},
    {R"("abcdefghij")", true, R"({crate :: Symbol :: new (& self . env , "abcdefghij")})"},
    // A non-ASCII character is judged by its first byte; five of them are
    // ten bytes, which is too long before any byte is looked at.
    {"\"\xc3\xa9\"", false,
     R"(compile_error ! {"symbol bad char: encountered 195, supported range [a-zA-Z0-9_]"})"},
    {"\"\xc3\xa9\"", true,
     R"(compile_error ! {"symbol bad char: encountered 195, supported range [a-zA-Z0-9_]"})"},
    {"\"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\"", false,
     R"(compile_error ! {"symbol too long: length 10, max 9"})"},
    {"\"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\"", true,
     "{crate :: Symbol :: new (& self . env , \"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\")}"},
};

TEST(ShortSymbol, Expansions) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.literal);
    auto out = c.or_long ? short_or_long(ts("crate"), ts("&self.env"), input_literal(c.literal))
                         : short_symbol(ts("crate"), input_literal(c.literal));
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(tokens::print(out.value()), c.printed);
  }
}

TEST(ShortSymbol, TheLiteralGoesBackAsTheInputToken) {
  auto out = short_symbol(ts("tovaran_sdk"), input_literal(R"("a\x62c")"));
  ASSERT_TRUE(out.ok());
  const TokenStream& block = out.value()[0].group()->stream;
  const TokenTree* lit = nullptr;
  for (const TokenTree& t : block) {
    if (const auto* g = t.group(); g && g->delimiter == tokens::Delimiter::Parenthesis) {
      lit = &g->stream[0];
    }
  }
  ASSERT_NE(lit, nullptr);
  EXPECT_EQ(lit->origin(), 4u);
  EXPECT_EQ(lit->span(), Span{5});
}

TEST(ShortSymbol, ErrorsSitAtTheLiteral) {
  auto out = short_symbol(ts("tovaran_sdk"), input_literal("\"\xc3\xa9\""));
  ASSERT_TRUE(out.ok());
  for (const TokenTree& t : out.value()) EXPECT_EQ(t.span(), Span{5});
}

}  // namespace
}  // namespace tovaran::macros
