// Tests for the whole-stream path entries, operator munching at the cursor,
// and the lookahead's messages.
#include "syntax/path.h"

#include <gtest/gtest.h>

#include "syntax/expr.h"
#include "syntax/lit.h"
#include "syntax/testing.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::syntax {
namespace {

// Table-driven tests for path parsing in type and module style, operator recognition, lookahead
// messages and literals. Sources are lexed and results are mostly compared through their debug
// text instead of field by field. Where the place of an error matters, testing::numbered gives
// each token its own span, so a failure can be named as text@index. This helper expects source
// that lexes, since it takes the value without checking.
TokenStream lexed(const char* s) { return tokens::lex(s).value(); }

TEST(Paths, WholeStreamEntries) {
  struct Case {
    const char* source;
    bool type_style_ok;
    bool mod_style_ok;
    // Null where type style refuses the source; it is read only after a successful parse.
    const char* structure;  // in type style
  } cases[] = {
      {"tovaran_sdk", true, true, "tovaran_sdk"},
      {"my::sdk", true, true, "my::sdk"},
      {"::my::sdk", true, true, "::my::sdk"},
      {"crate", true, true, "crate"},
      {"self::a", true, true, "self::a"},
      {"a::B<C>", true, false, "a::B<(path C)>"},
      {"a::type", false, true, nullptr},
      {"1x", false, false, nullptr},
      {"a b", false, false, nullptr},
      {"", false, false, nullptr},
      {"a::", false, false, nullptr},
  };
  for (const Case& tc : cases) {
    auto n = testing::numbered(tc.source);
    // Every source has to lex, even `1x` and the empty one, so a refusal further down comes from
    // the parser.
    ASSERT_TRUE(n.ok) << tc.source;
    auto p = parse_path(n.stream);
    EXPECT_EQ(p.ok(), tc.type_style_ok) << tc.source;
    if (p.ok()) {
      EXPECT_EQ(debug(*p), tc.structure);
      EXPECT_EQ(tokens::print(p->tokens()), tokens::print(n.stream));
      // Round trip: printing the path's tokens, then lexing and parsing them again, must give the
      // same structure.
      auto again = parse_path(tokens::lex(tokens::print(p->tokens())).value());
      ASSERT_TRUE(again.ok());
      EXPECT_EQ(debug(*again), debug(*p));
    }
    // Checked outside the branch above, because `a::type` fails in type style and must still pass
    // in module style.
    EXPECT_EQ(parse_mod_path(n.stream).ok(), tc.mod_style_ok) << tc.source;
  }
}

TEST(Paths, IdentPathHelpers) {
  Path p = make_ident_path(tokens::Ident{"tovaran_sdk", false, Span::call_site()});
  EXPECT_TRUE(p.is_ident("tovaran_sdk"));
  EXPECT_EQ(tokens::print(p.tokens()), "tovaran_sdk");
  EXPECT_TRUE(p.first_span().is_call_site());
  // The name matches in both of these, but a leading `::` or an argument list is enough to make
  // is_ident false.
  EXPECT_FALSE(parse_path(lexed("::tovaran_sdk"))->is_ident("tovaran_sdk"));
  EXPECT_FALSE(parse_path(lexed("tovaran_sdk<T>"))->is_ident("tovaran_sdk"));
  // joined uses the printed form of each identifier, so the `r#` prefix is kept.
  EXPECT_EQ(parse_path(lexed("a::r#b::C"))->joined(), "a::r#b::C");
}

// Joined punctuation is one operator only when joined: `<-` is `<` then `-`.
TEST(Cursor, OperatorsByMaximalMunch) {
  // A null structure means the source must be refused. In `a< =b` the space splits the operator,
  // leaving `=` where an operand should start, while `a<=b` is one comparison. `a=-1` is an
  // assignment of a negated literal, as `=-` is not an operator.
  const std::pair<const char*, const char*> cases[] = {
      {"a<-1", "(binary < (path a) (unary - (lit 1)))"},
      {"a< =b", nullptr},
      {"a<=b", "(binary <= (path a) (path b))"},
      {"a<<=b", "(binary <<= (path a) (path b))"},
      {"a&&b", "(binary && (path a) (path b))"},
      {"a& &b", "(binary & (path a) (ref (path b)))"},
      {"a=-1", "(assign (path a) (unary - (lit 1)))"},
      {"a..=b", "(range (path a) ..= (path b))"},
      {"a.. =b", "(assign (range (path a) ..) (path b))"},
      {"a||b", "(binary || (path a) (path b))"},
  };
  for (const auto& [source, structure] : cases) {
    auto e = parse_expr(lexed(source));
    if (!structure) {
      EXPECT_FALSE(e.ok()) << source;
      continue;
    }
    ASSERT_TRUE(e.ok()) << source << ": " << e.error().messages()[0].text;
    EXPECT_EQ(debug(*e), structure) << source;
  }
}

TEST(Cursor, LookaheadNamesEveryAlternative) {
  auto n = testing::numbered("x");
  Budget budget;
  Cursor c(n.stream, Span::call_site(), budget);
  {
    // Each block makes its own Lookahead, because one collects every alternative it was asked
    // about. The wording depends on how many there are: one is named alone, two are joined with
    // `or`, and three follow `one of:`.
    Lookahead look(c);
    EXPECT_FALSE(look.keyword("trait"));
    EXPECT_EQ(look.error().messages()[0].text, "expected `trait`");
  }
  {
    Lookahead look(c);
    // The results are ignored on purpose: the calls matter for the alternatives they record.
    look.keyword("trait");
    look.keyword("impl");
    EXPECT_EQ(look.error().messages()[0].text, "expected `trait` or `impl`");
  }
  {
    Lookahead look(c);
    look.lifetime();
    look.punct("::");
    look.keyword("const");
    EXPECT_EQ(look.error().messages()[0].text, "expected one of: lifetime, `::`, `const`");
    // The error points at the token that matched none of the alternatives.
    EXPECT_EQ(n.at(look.error().messages()[0].start), "x@0");
  }
  {
    Lookahead look(c);
    // The earlier probes consumed nothing, so the shared cursor still stands at `x`.
    EXPECT_TRUE(look.ident());
  }
}

TEST(StringLiteral, ExactlyOneStringLiteral) {
  struct Case {
    const char* source;
    // An empty string is not null here: the source `""` must be accepted with an empty value.
    const char* value;  // null: refused
    const char* message;
    const char* at;
  } cases[] = {
      {"\"abc\"", "abc", nullptr, nullptr},
      {"\"a\\x62c\"", "abc", nullptr, nullptr},
      {"r#\"raw\"#", "raw", nullptr, nullptr},
      {"\"\"", "", nullptr, nullptr},
      {"", nullptr, "unexpected end of input, expected string literal", "call_site"},
      {"abc", nullptr, "expected string literal", "abc@0"},
      {"b\"abc\"", nullptr, "expected string literal", "b\"abc\"@0"},
      {"1", nullptr, "expected string literal", "1@0"},
      {"\"a\" \"b\"", nullptr, "unexpected token", "\"b\"@1"},
      {"\"a\",", nullptr, "unexpected token", ",@1"},
  };
  for (const Case& tc : cases) {
    auto n = testing::numbered(tc.source);
    auto s = parse_string_literal(n.stream);
    if (tc.value) {
      ASSERT_TRUE(s.ok()) << tc.source;
      EXPECT_EQ(s->value, tc.value);
      EXPECT_EQ(n.at(s->span()), "" + n.names[0]);
      // numbered gives token k the origin k, so 0 shows that the result holds the input's first
      // token and not a rebuilt one.
      EXPECT_EQ(s->tokens()[0].origin(), 0u) << "the literal token itself";
    } else {
      ASSERT_FALSE(s.ok()) << tc.source;
      EXPECT_EQ(s.error().messages()[0].text, tc.message) << tc.source;
      // Empty input has no token to point at, so its error is placed at the call site. Extra
      // tokens are reported at the first one left over, index 1 in both cases.
      EXPECT_EQ(n.at(s.error().messages()[0].start), tc.at) << tc.source;
    }
  }
}

TEST(Literals, KindsAndValues) {
  struct Case {
    const char* source;
    LitKind kind;
  } cases[] = {
      {"\"s\"", LitKind::Str},   {"r\"s\"", LitKind::Str},    {"b\"s\"", LitKind::ByteStr},
      {"c\"s\"", LitKind::CStr}, {"b'x'", LitKind::Byte},     {"'x'", LitKind::Char},
      {"1u8", LitKind::Int},     {"0x1F", LitKind::Int},      {"1.5", LitKind::Float},
      {"1e3", LitKind::Float},   {"true", LitKind::Bool},     {"false", LitKind::Bool},
  };
  for (const Case& tc : cases) {
    Budget budget;
    Cursor c(lexed(tc.source), Span::call_site(), budget);
    auto lit = parse_lit(c);
    ASSERT_TRUE(lit.ok()) << tc.source;
    EXPECT_EQ(lit->kind, tc.kind) << tc.source;
  }
  Budget budget;
  // 4294967296 is 2^32, one more than the largest unsigned 32-bit value. Parsing succeeds and the
  // range is checked only in int_value, which fails for 32 bits and succeeds for 64.
  Cursor c(lexed("4294967296"), Span::call_site(), budget);
  auto big = parse_lit(c);
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(big->int_value(32).error(), "number too large to fit in target type");
  EXPECT_EQ(big->int_value(64).value(), 4294967296u);
}

}  // namespace
}  // namespace tovaran::syntax
