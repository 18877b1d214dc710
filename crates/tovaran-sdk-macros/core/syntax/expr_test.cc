// Tests for expressions: kind names, precedence and associativity, the
// no-struct context, round trips and error positions.
#include "syntax/expr.h"

#include <gtest/gtest.h>

#include "syntax/testing.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::syntax {
namespace {

// Runs tables of source text through the expression parser and compares what comes back as
// strings: kind names, the bracketed form from debug(), token text and message text. Plain sources
// go through parse(), which lexes them and takes the lexer's value directly, so a row has to lex.
// Sources with `$[...]` fragments, or where a position matters, go through testing::numbered,
// whose tokens can be named as text@index. The kind and tree tables are shared, since the
// round-trip test prints and re-parses both. The last two tests generate their input to reach the
// depth limit.
PResult<Expr> parse(const char* source) { return parse_expr(tokens::lex(source).value()); }

// Pairs a source with the kind name expected of its outermost node: `a + b` is a binary whatever
// its operands are. The rows are also printed back and parsed again by PrintsBackToTheSameTree.
struct KindCase {
  const char* source;
  const char* kind_name;
};

// One expression of every kind, reported by its kind's name.
const KindCase kKinds[] = {
    {"[1, 2]", "array"},
    {"[]", "array"},
    {"a = b", "assign"},
    {"async move { x }", "async"},
    {"async { x }", "async"},
    {"f.await", "await"},
    {"a + b", "binary"},
    {"a += 1", "binary"},
    {"a <<= 1", "binary"},
    {"{ x }", "block"},
    {"'a: { x }", "block"},
    {"break 'a x", "break"},
    {"break", "break"},
    {"f(1, 2)", "call"},
    {"x as u8", "cast"},
    {"|a, b: u8| a + b", "closure"},
    {"move || x", "closure"},
    {"async move |x| x", "closure"},
    {"|x| -> u8 { x }", "closure"},
    {"const { 1 }", "const"},
    {"continue 'a", "continue"},
    {"a.b", "field"},
    {"a.0", "field"},
    {"for x in 0..n { }", "for_loop"},
    {"if a { b } else if c { d } else { e }", "if"},
    {"a[0]", "index"},
    {"_", "infer"},
    {"let Some(x) = y", "let"},
    {"1", "lit"},
    {"\"text\"", "lit"},
    {"b\"bytes\"", "lit"},
    {"true", "lit"},
    {"1.5e3", "lit"},
    {"loop { }", "loop"},
    {"vec![1, 2]", "macro"},
    {"a::m! { }", "macro"},
    {"match x { 1 => a, _ => { b } }", "match"},
    {"a.f::<T>(1)", "method_call"},
    {"a.f()", "method_call"},
    {"(a)", "paren"},
    {"a::b", "path"},
    {"<T as X>::f", "path"},
    {"Vec::<u8>::new", "path"},
    {"self", "path"},
    {"a..b", "range"},
    {"..", "range"},
    {"..=5", "range"},
    {"a..", "range"},
    {"&raw const x", "unknown"},
    {"&raw mut x", "unknown"},
    {"&x", "reference"},
    {"&mut x", "reference"},
    {"&raw", "reference"},
    {"[0u8; 32]", "repeat"},
    {"return x", "return"},
    {"return", "return"},
    {"S { a: 1, b, ..c }", "struct"},
    {"S { }", "struct"},
    {"x?", "try"},
    {"try { x }", "try_block"},
    {"try!(x)", "macro"},
    {"try", "path"},
    {"()", "tuple"},
    {"(a,)", "tuple"},
    {"(a, b)", "tuple"},
    {"-1", "unary"},
    {"!x", "unary"},
    {"*x", "unary"},
    {"unsafe { x }", "unsafe"},
    {"box x", "verbatim"},
    {"while x { }", "while"},
    {"'outer: while let Some(x) = it.next() { }", "while"},
    {"yield x", "yield"},
    {"#[cfg(x)] a", "path"},
};

// Neighbouring rows pin the boundary between kinds: `(a)` is a paren while `(a,)` is a tuple,
// `&raw const x` is the raw address form while `&raw` is a plain reference, and `try { x }`,
// `try!(x)` and `try` are a try block, a macro and a path.
TEST(ExprKinds, EachKindHasItsName) {
  for (const KindCase& tc : kKinds) {
    auto e = parse(tc.source);
    // ASSERT stops at the first row that fails to parse, because the next line dereferences the
    // result. What follows `<<` is evaluated on failure alone, so error() is read only when there
    // is one.
    ASSERT_TRUE(e.ok()) << tc.source << ": " << e.error().messages()[0].text;
    EXPECT_EQ(e->kind_name(), tc.kind_name) << tc.source << " => " << debug(*e);
  }
}

// A fragment's expression is the expression it holds, and binds as one
// operand, as if in parentheses.
TEST(ExprKinds, InvisibleGroupIsTheExpressionItHolds) {
  // The structure column shows no trace of the group: `$[1 + 2] * 3` has the sum directly as the
  // left operand of `*`, where written parentheses would put a paren node between them.
  struct Case {
    const char* source;
    const char* kind_name;
    const char* structure;
  } cases[] = {
      {"$[1 + 2]", "binary", "(binary + (lit 1) (lit 2))"},
      {"$[1 + 2] * 3", "binary", "(binary * (binary + (lit 1) (lit 2)) (lit 3))"},
      {"3 * $[1 + 2]", "binary", "(binary * (lit 3) (binary + (lit 1) (lit 2)))"},
      {"-$[1 + 2]", "unary", "(unary - (binary + (lit 1) (lit 2)))"},
      {"$[a + b].f()", "method_call", "(method (binary + (path a) (path b)) f)"},
      {"$[a = b] as u8", "cast", "(cast (assign (path a) (path b)) (path u8))"},
      {"$[a < b] < c", "binary", "(binary < (binary < (path a) (path b)) (path c))"},
      {"$[$[7u8]]", "lit", "(lit 7u8)"},
  };
  for (const auto& c : cases) {
    auto n = testing::numbered(c.source);
    auto e = parse_expr(n.stream);
    ASSERT_TRUE(e.ok()) << c.source << ": " << e.error().messages()[0].text;
    EXPECT_EQ(e->kind_name(), c.kind_name) << c.source;
    EXPECT_EQ(debug(*e), c.structure) << c.source;
  }
  // Written out, the last but one is a chain of comparisons.
  auto chain = parse("a < b < c");
  // The refusal is about the operators as written. With `a < b` in a group the same two
  // comparisons nest without error, as in the row above, because the group counts as one finished
  // operand.
  ASSERT_FALSE(chain.ok());
  EXPECT_EQ(chain.error().messages()[0].text, "comparison operators cannot be chained");
}

struct TreeCase {
  const char* source;
  // Has to match debug() to the space. Bodies are not spelled out: the row for `if x == S { 1 }
  // else { 2 }` shows the condition and `else (block)`, so a change inside the braces would go
  // unseen.
  const char* structure;
};

// Several rows contrast, because one order alone could pass by accident: in `1 + 2 * 3` the
// product is the right operand, in `1 * 2 + 3` the left one. `-a.b` negates the field while `-1 as
// i8` casts the negated literal, so postfix binds tighter than unary minus and `as` weaker. In the
// match row `{} -1 => {}` the block ends its arm; otherwise the minus would read as a subtraction.
const TreeCase kTrees[] = {
    // Precedence, weakest to strongest, and associativity.
    {"1 + 2 * 3", "(binary + (lit 1) (binary * (lit 2) (lit 3)))"},
    {"1 * 2 + 3", "(binary + (binary * (lit 1) (lit 2)) (lit 3))"},
    {"a - b - c", "(binary - (binary - (path a) (path b)) (path c))"},
    {"a = b = c", "(assign (path a) (assign (path b) (path c)))"},
    {"a += b * c", "(binary += (path a) (binary * (path b) (path c)))"},
    {"a || b && c", "(binary || (path a) (binary && (path b) (path c)))"},
    {"a == b && c != d", "(binary && (binary == (path a) (path b)) (binary != (path c) (path d)))"},
    {"a | b ^ c & d", "(binary | (path a) (binary ^ (path b) (binary & (path c) (path d))))"},
    {"a << b + c", "(binary << (path a) (binary + (path b) (path c)))"},
    {"a >> b", "(binary >> (path a) (path b))"},
    {"a < b", "(binary < (path a) (path b))"},
    {"a >= b", "(binary >= (path a) (path b))"},
    {"a..b + c", "(range (path a) .. (binary + (path b) (path c)))"},
    {"a..=b", "(range (path a) ..= (path b))"},
    // Operators by maximal munch over joined punctuation only: a space ends
    // one, and joined characters that make no longer operator split.
    {"a & &b", "(binary & (path a) (ref (path b)))"},
    {"a&&&b", "(binary && (path a) (ref (path b)))"},
    {"a<-b", "(binary < (path a) (unary - (path b)))"},
    {"a..-b", "(range (path a) .. (unary - (path b)))"},
    {"a < <T>::C", "(binary < (path a) (path <(path T) 0>C))"},
    {"x = a..b", "(assign (path x) (range (path a) .. (path b)))"},
    {"-a * b", "(binary * (unary - (path a)) (path b))"},
    {"-a.b", "(unary - (field (path a) b))"},
    {"!a?", "(unary ! (try (path a)))"},
    {"&mut *x", "(ref mut (unary * (path x)))"},
    {"&&x", "(ref (ref (path x)))"},
    {"a as u8 as u16", "(cast (cast (path a) (path u8)) (path u16))"},
    {"a as u8 + 1", "(binary + (cast (path a) (path u8)) (lit 1))"},
    {"-1 as i8", "(cast (unary - (lit 1)) (path i8))"},
    {"x.0.1", "(field (field (path x) 0) 1)"},
    {"a.b.c()", "(method (field (path a) b) c)"},
    {"f(a)(b)", "(call (call (path f) (path a)) (path b))"},
    {"a[1][2]", "(index (index (path a) (lit 1)) (lit 2))"},
    {"x.f().await?", "(try (await (method (path x) f)))"},
    {"a::<u8>()", "(call (path a::<(path u8)>))"},
    {"|x| x + 1", "(closure ((ident x)) (binary + (path x) (lit 1)))"},
    {"|| a = b", "(closure () (assign (path a) (path b)))"},
    {"..a || b", "(range .. (binary || (path a) (path b)))"},
    {"S { a, b: 2 }", "(struct S a b:(lit 2))"},
    {"S { 0: x }", "(struct S 0:(path x))"},
    // The scrutinee of if/while/match/for takes no struct literal.
    {"if x == S { 1 } else { 2 }", "(if (binary == (path x) (path S)) else (block))"},
    {"if let Some(x) = y && z { }", "(if (binary && (let (tstruct Some (ident x)) (path y)) (path z)))"},
    {"match S { _ => 1 }", "(match (path S) (arm _ => (lit 1)))"},
    {"for x in S { }", "(for (ident x) (path S))"},
    {"for i in 0.. { }", "(for (ident i) (range (lit 0) ..))"},
    {"while a < b { }", "(while (binary < (path a) (path b)))"},
    {"if (S { a: 1 }).a { }", "(if (field (paren (struct S a:(lit 1))) a))"},
    // Match arms: block bodies end the arm without a comma.
    {"match x { 0 => {} -1 => {} _ => 2, }",
     "(match (path x) (arm (lit (lit 0)) => (block)) (arm (lit (unary - (lit 1))) => (block)) "
     "(arm _ => (lit 2)))"},
    {"match x { A | B if c => d, }", "(match (path x) (arm (or (ident A) (ident B)) if (path c) => (path d)))"},
    {"break 'a 1", "(break 'a (lit 1))"},
    {"return a + b", "(return (binary + (path a) (path b)))"},
    {"[a; n + 1]", "(repeat (path a) (binary + (path n) (lit 1)))"},
};

TEST(ExprTrees, PrecedenceAndAssociativity) {
  for (const TreeCase& tc : kTrees) {
    auto e = parse(tc.source);
    ASSERT_TRUE(e.ok()) << tc.source << ": " << e.error().messages()[0].text;
    EXPECT_EQ(debug(*e), tc.structure) << tc.source;
  }
}

// The printed text may be spaced differently from the source, so the trees are compared instead.
// This needs the printer to keep joined punctuation joined and separate punctuation apart: `a &
// &b` and `a&&&b` are different trees.
TEST(ExprTrees, PrintsBackToTheSameTree) {
  for (const TreeCase& tc : kTrees) {
    auto e = parse(tc.source);
    ASSERT_TRUE(e.ok()) << tc.source;
    std::string printed = tokens::print(e->tokens());
    auto again = parse(printed.c_str());
    ASSERT_TRUE(again.ok()) << printed;
    EXPECT_EQ(debug(*again), debug(*e)) << printed;
  }
  // The kinds table has forms that kTrees lacks, such as async blocks, `unsafe` and `yield`.
  for (const KindCase& tc : kKinds) {
    auto e = parse(tc.source);
    ASSERT_TRUE(e.ok()) << tc.source;
    std::string printed = tokens::print(e->tokens());
    auto again = parse(printed.c_str());
    ASSERT_TRUE(again.ok()) << printed;
    EXPECT_EQ(debug(*again), debug(*e)) << printed;
  }
}

// Numbers count from 0 in source order; a group takes its number before its contents and its
// closing delimiter takes none: a 0, + 1, f 2, the parentheses 3, b 4, * 5, and the literal 3 is
// 6. `*` binds tighter than `+`, so the right operand is `f(b) * 3`, from f@2 to the end.
TEST(ExprTrees, NodesCoverTheirTokens) {
  auto n = testing::numbered("a + f(b) * 3");
  auto e = parse_expr(n.stream);
  ASSERT_TRUE(e.ok());
  EXPECT_EQ(n.at(e->first_span()), "a@0");
  EXPECT_EQ(n.at(e->last_span()), "3@6");
  const Expr& right = *e->as<ExprBinary>()->right;
  EXPECT_EQ(n.at(right.first_span()), "f@2");
  EXPECT_EQ(tokens::print(right.tokens()), "f (b) * 3");
}

struct ErrorCase {
  const char* source;
  const char* message;
  // Where the first message starts, as text@index, or `call_site` when the input ran out at the
  // top level and there is no token to point to.
  const char* at;
};

// Input that runs out inside a group, as in `S { a: }`, is reported at the group itself, {@1.
// Operators count by character, so the second `==` of `a == b == c` starts at 4: a 0, = 1, = 2, b
// 3, = 4.
TEST(ExprErrors, ReportTheOffendingToken) {
  const ErrorCase cases[] = {
      {"", "unexpected end of input, expected expression", "call_site"},
      {"1 +", "unexpected end of input, expected expression", "call_site"},
      {"a b", "unexpected token", "b@1"},
      {"a < b < c", "comparison operators cannot be chained", "<@3"},
      {"a == b == c", "comparison operators cannot be chained", "=@4"},
      {"f(a b)", "expected `,`", "b@3"},
      {"a.", "unexpected end of input, expected identifier or integer", "call_site"},
      {"a.+", "expected identifier or integer", "+@2"},
      {"if x", "unexpected end of input, expected `{`", "call_site"},
      {"if x {} else y", "expected `if` or `{`", "y@4"},
      {"'a: x", "expected one of: `loop`, `while`, `for`, `{`", "x@3"},
      {"S { a: }", "unexpected end of input, expected expression", "{@1"},
      {"match x { 1 2 }", "expected `=>`", "2@4"},
      {"..=", "unexpected end of input, expected expression after `..=`", "call_site"},
      {"let x", "unexpected end of input, expected `=`", "call_site"},
      {"x as", "unexpected end of input, expected type", "call_site"},
      {"|a", "unexpected end of input, expected `,`", "call_site"},
  };
  for (const ErrorCase& tc : cases) {
    auto n = testing::numbered(tc.source);
    ASSERT_TRUE(n.ok) << tc.source;
    auto e = parse_expr(n.stream);
    ASSERT_FALSE(e.ok()) << tc.source << " => " << debug(*e);
    // Only the first message and its start are compared; further messages, or the end of the span,
    // could change without failing this.
    const auto& m = e.error().messages()[0];
    EXPECT_EQ(m.text, tc.message) << tc.source;
    EXPECT_EQ(n.at(m.start), tc.at) << tc.source;
  }
}

// The shapes of expression nesting with the largest frames, up to the
// budget and one level beyond.
TEST(ExprErrors, NestingUpToTheBudgetParsesAndDeeperIsAnError) {
  using tokens::Delimiter;
  // The last column of a row builds the input for a given depth: testing::nested repeats the
  // prefix, so depth 3 of `-` is `---x`. The parser is passed in a lambda because parse_expr is
  // overloaded for a Cursor and for a stream, and its bare name would be ambiguous.
  testing::expect_budget_holds(
      {
        {"(e)", 2, [](size_t n) { return testing::nested_groups(Delimiter::Parenthesis, "x", n); }},
        {"[e]", 2, [](size_t n) { return testing::nested_groups(Delimiter::Bracket, "x", n); }},
        {"invisible group", 2,
          [](size_t n) { return testing::nested_groups(Delimiter::None, "x", n); }},
        {"|x| e", 2, [](size_t n) { return testing::nested("|x| ", "x", "", n); }},
        {"return e", 2, [](size_t n) { return testing::nested("return ", "x", "", n); }},
        {"-e", 1, [](size_t n) { return testing::nested("-", "x", "", n); }},
        {"&e", 1, [](size_t n) { return testing::nested("&", "x", "", n); }},
      },
      [](const TokenStream& s) { return parse_expr(s); });
}

// Left-deep chains are built in a loop, one budget unit per operator, so the
// tree they build, and its teardown, stay within the budget's depth.
TEST(ExprErrors, ChainsLongerThanTheBudgetAreAnError) {
  testing::on_core_stack([] {
    // Each link goes on at the right end, so the chain so far becomes the left or base operand: `x
    // + x + x` is (x + x) + x, one level deeper per link.
    for (const char* link : {" + x", ".f()", "?", "[0]", " as u8", ".0"}) {
      // A chain of 64 links under the limit has to parse and one link over it has to fail; the
      // counts between are left open.
      auto fits = parse_expr(testing::nested("", "x", link, Budget::kDefaultLimit - 64));
      EXPECT_TRUE(fits.ok()) << link << ": " << fits.error().messages()[0].text;
      auto longer = parse_expr(testing::nested("", "x", link, Budget::kDefaultLimit + 1));
      ASSERT_FALSE(longer.ok()) << link;
      EXPECT_EQ(longer.error().messages()[0].text, kTooDeep) << link;
    }
  });
}

}  // namespace
}  // namespace tovaran::syntax
