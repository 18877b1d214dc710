// Tests for patterns: every form told apart, or-patterns only where allowed,
// and error positions.
#include "syntax/pat.h"

#include <gtest/gtest.h>

#include "syntax/expr.h"
#include "syntax/testing.h"
#include "tokens/lexer.h"

namespace tovaran::syntax {
namespace {

// Tests the pattern parser by lexing short sources, parsing them to the end and comparing the
// kind, the debug text or the first error. The expected structures are debug() output, so a change
// to that format must be carried over to the strings here. Error positions are written as a token
// and its number, as in `b@2`, and are checked through testing::numbered. The nesting test
// generates its sources and states how many budget levels one step of each shape costs.
PResult<Pat> parse_single(const char* source) {
  return parse_all(tokens::lex(source).value(), [](Cursor& c) { return parse_pat(c); });
}

PResult<Pat> parse_multi(const char* source) {
  return parse_all(tokens::lex(source).value(), [](Cursor& c) { return parse_pat_multi(c); });
}

// The kind is stored beside the debug text because the text does not always spell it out, as with
// `_` and `..`.
struct PatCase {
  const char* source;
  PatKind kind;
  const char* structure;
};

// Many neighbours differ by a single token that changes the kind: `(a,)` is a tuple but `(a)` is a
// paren, and `lo..` is a range where `x` is a binding.
const PatCase kPats[] = {
    {"x", PatKind::Ident, "(ident x)"},
    {"r#x", PatKind::Ident, "(ident r#x)"},
    {"ref mut x", PatKind::Ident, "(ident ref mut x)"},
    {"x @ Some(_)", PatKind::Ident, "(ident x @ (tstruct Some _))"},
    {"self", PatKind::Ident, "(ident self)"},
    {"_", PatKind::Wild, "_"},
    {"..", PatKind::Rest, ".."},
    {"(a, b)", PatKind::Tuple, "(tuple (ident a) (ident b))"},
    {"(a,)", PatKind::Tuple, "(tuple (ident a))"},
    {"()", PatKind::Tuple, "(tuple)"},
    {"(..)", PatKind::Tuple, "(tuple ..)"},
    {"(a)", PatKind::Paren, "(paren (ident a))"},
    {"S { a, ref b, c: 1, .. }", PatKind::Struct, "(struct S (ident a) (ident ref b) c:(lit (lit 1)) ..)"},
    {"S { 0: x }", PatKind::Struct, "(struct S 0:(ident x))"},
    {"a::S(x, ..)", PatKind::TupleStruct, "(tstruct a::S (ident x) ..)"},
    {"a::B", PatKind::Path, "(path a::B)"},
    {"<T as X>::C", PatKind::Path, "(path <(path T) as 1>X::C)"},
    {"Self", PatKind::Path, "(path Self)"},
    {"&mut x", PatKind::Reference, "(ref mut (ident x))"},
    {"&&x", PatKind::Reference, "(ref (ref (ident x)))"},
    {"1", PatKind::Lit, "(lit (lit 1))"},
    {"-1", PatKind::Lit, "(lit (unary - (lit 1)))"},
    {"\"s\"", PatKind::Lit, "(lit (lit \"s\"))"},
    {"true", PatKind::Lit, "(lit (lit true))"},
    {"1..=5", PatKind::Range, "(range (lit 1)..=(lit 5))"},
    {"'a'...'z'", PatKind::Range, "(range (lit 'a')..=(lit 'z'))"},
    {"0..10", PatKind::Range, "(range (lit 0)..(lit 10))"},
    {"5..", PatKind::Range, "(range (lit 5)..)"},
    {"..=9", PatKind::Range, "(range ..=(lit 9))"},
    {"a::MIN..=-1", PatKind::Range, "(range (path a::MIN)..=(unary - (lit 1)))"},
    {"lo..=hi", PatKind::Range, "(range (path lo)..=(path hi))"},
    {"lo..", PatKind::Range, "(range (path lo)..)"},
    {"[a, .., b]", PatKind::Slice, "(slice (ident a) .. (ident b))"},
    {"m!(x)", PatKind::Macro, "(macro m!)"},
    {"const { 1 }", PatKind::Const, "(const)"},
};

TEST(PatForms, ParseToTheirKindAndStructure) {
  for (const PatCase& tc : kPats) {
    auto p = parse_single(tc.source);
    // Must stop the test on failure, since the checks below dereference the result.
    ASSERT_TRUE(p.ok()) << tc.source << ": " << p.error().messages()[0].text;
    EXPECT_EQ(p->kind(), tc.kind) << tc.source;
    EXPECT_EQ(debug(*p), tc.structure) << tc.source;
  }
}

TEST(PatForms, OrPatternsOnlyInTheMultiForm) {
  // The leading `|` adds no case of its own: three alternatives come out, and debug() does not
  // show the bar.
  auto multi = parse_multi("| A | B(x) | 1..=2");
  ASSERT_TRUE(multi.ok());
  EXPECT_EQ(multi->kind(), PatKind::Or);
  EXPECT_EQ(debug(*multi), "(or (ident A) (tstruct B (ident x)) (range (lit 1)..=(lit 2)))");
  EXPECT_EQ(parse_multi("A")->kind(), PatKind::Ident);
  // Nested alternatives are allowed inside groups of the single form.
  EXPECT_EQ(debug(*parse_single("Some(A | B)")), "(tstruct Some (or (ident A) (ident B)))");
  // parse_pat stops successfully after `A`; the error comes from parse_all, which finds the `|`
  // left over.
  auto single = parse_single("A | B");
  ASSERT_FALSE(single.ok());
  EXPECT_EQ(single.error().messages()[0].text, "unexpected token");
}

TEST(PatErrors, ReportTheOffendingToken) {
  struct Case {
    const char* source;
    const char* message;
    // Where the error must point. Input that runs out at the top level is reported at `call_site`,
    // but inside a group at its opening delimiter: `S { a: }` gives `{@1`. Numbering counts that
    // delimiter before the contents, so in `(a b)` the `b` is number 2.
    const char* at;
  } cases[] = {
      {"", "unexpected end of input, expected pattern", "call_site"},
      {"+", "expected pattern", "+@0"},
      {"(a b)", "expected `,`", "b@2"},
      {"S { a: }", "unexpected end of input, expected pattern", "{@1"},
      {"1..=", "unexpected end of input, expected a literal, a block or a path", "call_site"},
      {"ref 1", "expected identifier", "1@1"},
      {"x @", "unexpected end of input, expected pattern", "call_site"},
  };
  for (const Case& tc : cases) {
    // `n` stays alive through the iteration because n.at() turns the error's span back into its
    // label.
    auto n = testing::numbered(tc.source);
    auto p = parse_all(n.stream, [](Cursor& c) { return parse_pat(c); });
    ASSERT_FALSE(p.ok()) << tc.source;
    EXPECT_EQ(p.error().messages()[0].text, tc.message) << tc.source;
    EXPECT_EQ(n.at(p.error().messages()[0].start), tc.at) << tc.source;
  }
}

// The shapes of pattern nesting, up to the budget and one level beyond.
TEST(PatErrors, NestingUpToTheBudgetParsesAndDeeperIsAnError) {
  using tokens::Delimiter;
  // The number in each row is the budget levels one nesting step uses. `&p` and `x @ p` recurse
  // through parse_pat_ptr and pass one depth guard. `(p)` and `S(p)` go through parse_pat_multi
  // and then parse_pat, which makes two. A guard added to or removed from that route has to be
  // matched here.
  testing::expect_budget_holds(
      {
        {"&p", 1, [](size_t n) { return testing::nested("&", "x", "", n); }},
        {"x @ p", 1, [](size_t n) { return testing::nested("x @ ", "x", "", n); }},
        {"(p)", 2, [](size_t n) { return testing::nested_groups(Delimiter::Parenthesis, "x", n); }},
        {"S(p)", 2,
          [](size_t n) { return testing::nested_groups(Delimiter::Parenthesis, "x", n, "S"); }},
      },
      [](const TokenStream& s) { return parse_all(s, [](Cursor& c) { return parse_pat(c); }); });
}

}  // namespace
}  // namespace tovaran::syntax
