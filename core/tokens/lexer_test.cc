// Lexer and printer: token forms, doc comments, spacing, errors, and the
// lex -> print -> lex round trip.
#include "tokens/lexer.h"

#include <gtest/gtest.h>

#include "tokens/printer.h"

namespace tovaran::tokens {
namespace {

// A compact rendering of trees: kind letters, joint marks and group shapes,
// so that spacing and structure are both visible in one string.
std::string shape(const TokenStream& s) {
  // Spaces separate siblings within one group, because `out` starts empty at each level of the
  // recursion.
  std::string out;
  for (const TokenTree& t : s) {
    if (!out.empty()) out += ' ';
    if (const Group* g = t.group()) {
      // Indexed by the numeric value of the delimiter, so the order of both arrays must follow the
      // Delimiter enum.
      const char* open[] = {"(", "{", "[", "«"};
      const char* close[] = {")", "}", "]", "»"};
      int d = static_cast<int>(g->delimiter);
      out += open[d] + shape(g->stream) + close[d];
    } else if (const Ident* i = t.ident()) {
      out += "I:" + i->printed();
    } else if (const Punct* p = t.punct()) {
      // The std::string is needed: adding a char to a string literal would move the pointer
      // instead of appending.
      out += std::string("P:") + p->ch + (p->spacing == Spacing::Joint ? "j" : "");
    } else if (const Literal* l = t.literal()) {
      out += "L:" + l->text;
    }
  }
  return out;
}

// Source and expected text. The printer's spacing test reuses this type and puts printed output in
// `shape`.
struct ShapeCase {
  const char* source;
  const char* shape;
};

// A trailing `j` marks Joint. In `a..=b` both dots have a punct right after them and are Joint,
// while `=` is followed by `b` and is Alone. `x.0.1` gives a single `0.1` literal, since a number
// takes a dot followed by a digit. `'é'` covers a char literal whose first byte also starts an
// identifier.
const ShapeCase kShapes[] = {
    {"a::b", "I:a P::j P:: I:b"},
    {"x >> y", "I:x P:>j P:> I:y"},
    {"x > > y", "I:x P:> P:> I:y"},
    {"a..=b", "I:a P:.j P:.j P:= I:b"},
    {"f::<T>()", "I:f P::j P::j P:< I:T P:> ()"},
    {"&'a mut T", "P:&j P:'j I:a I:mut I:T"},
    {"'static", "P:'j I:static"},
    {"r#type r#fn", "I:r#type I:r#fn"},
    {"_ __x", "I:_ I:__x"},
    {"'a' 'é' '\\n' '\\''", "L:'a' L:'é' L:'\\n' L:'\\''"},
    {"b'x' b\"ab\" br#\"q\"# c\"z\" cr\"z\"", "L:b'x' L:b\"ab\" L:br#\"q\"# L:c\"z\" L:cr\"z\""},
    {"r\"a\" r##\"a\"#b\"##", "L:r\"a\" L:r##\"a\"#b\"##"},
    {"0x20u8 1_000 0b1010 0o17 32usize", "L:0x20u8 L:1_000 L:0b1010 L:0o17 L:32usize"},
    {"1.5 1e10 2.5e-3f64 1f32 3.", "L:1.5 L:1e10 L:2.5e-3f64 L:1f32 L:3."},
    {"1..2", "L:1 P:.j P:. L:2"},
    {"x.0.1", "I:x P:. L:0.1"},
    {"1.max(2)", "L:1 P:. I:max (L:2)"},
    {"\"a\\\"b\" \"s\"suffix", "L:\"a\\\"b\" L:\"s\"suffix"},
    {"#[a] #![b]", "P:# [I:a] P:#j P:! [I:b]"},
    {"/// doc\nfn f() {}", "P:# [I:doc P:= L:\" doc\"] I:fn I:f () {}"},
    {"//! inner", "P:#j P:! [I:doc P:= L:\" inner\"]"},
    {"/** block \"q\" */ x", "P:# [I:doc P:= L:\" block \\\"q\\\" \"] I:x"},
    {"//// not doc\n/*** not doc */ /**/ x", "I:x"},
    {"/* a /* nested */ b */ x", "I:x"},
    {"{ [ ( ) ] }", "{[()]}"},
    {"a\u00a0", "I:a\u00a0"},  // non-ASCII bytes continue an identifier; rustc decides
};

TEST(Lexer, TokenShapes) {
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.source);
    auto r = lex(c.source);
    // Reading the value needs a successful result, so a row that does not lex ends the test and
    // prints the lexer's message.
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(shape(r.value()), c.shape);
  }
}

TEST(Lexer, EveryTokenCarriesTheGivenSpan) {
  // Checks the top level, a group itself and a token two groups down, since leaf trees and groups
  // are made at different places in the lexer.
  auto r = lex("a (b [c])", Span{7});
  ASSERT_TRUE(r.ok());
  const TokenStream& s = r.value();
  EXPECT_EQ(s[0].span(), Span{7});
  EXPECT_EQ(s[1].span(), Span{7});
  EXPECT_EQ(s[1].group()->stream[1].group()->stream[0].span(), Span{7});
  EXPECT_EQ(s[0].origin(), kNoOrigin);
}

// A null `message` marks source that must lex without error. The offset of an error is not
// compared.
struct ErrorCase {
  const char* source;
  const char* message;
};

// `r#"abc"` is unterminated because its closing quote lacks the hash. `( ]` and `)` give the same
// kind of message for different reasons: the wrong delimiter is open in the first, none in the
// second.
const ErrorCase kErrors[] = {
    {"\"abc", "unterminated double quote string"},
    {"r#\"abc\"", "unterminated raw string"},
    {"( ]", "unexpected closing delimiter `]`"},
    {"(a", "unclosed delimiter"},
    {")", "unexpected closing delimiter `)`"},
    {"/* open", "unterminated block comment"},
    {"a \\ b", "unknown start of token"},
    {"'ab", nullptr},  // a lifetime, not an error
};

TEST(Lexer, Errors) {
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.source);
    auto r = lex(c.source);
    if (!c.message) {
      EXPECT_TRUE(r.ok());
      // Skips the checks below, which read an error that a successful result does not have.
      continue;
    }
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message, c.message);
  }
}

TEST(Lexer, DeepNestingIsAnErrorNotACrash) {
  // Far more than the 256 open delimiters allowed, so lexing stops early in the run of `(`. The
  // 200 brackets below stay under the limit and must pass.
  std::string deep(100000, '(');
  deep += std::string(100000, ')');
  auto r = lex(deep);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "delimiters nested too deeply");
  std::string fine(200, '[');
  fine += std::string(200, ']');
  EXPECT_TRUE(lex(fine).ok());
}

// Printing then lexing again gives the same trees.
const char* const kCorpus[] = {
    "pub struct S<'a, T: Clone + 'a, const N: usize = 3> where T: Default { pub a: &'a T, b: [u8; N] }",
    "impl<T> Trait for S<T> { fn f(&self, x: u32) -> Result<Vec<u32>, E> { x >> 2 >= 1 } }",
    "let c = |a: u32, b| -> u32 { a + b }; c(1, 2)?.await;",
    "#[doc = \"x\"] #[cfg_attr(feature = \"y\", derive(Debug))] enum E { A = 1, B(u32), C { x: i8 } }",
    "match x { 0..=9 | 11 => {} ref mut y @ _ => y, } <T as Tr>::N; f::<Vec<u8> >();",
    "a -> b => c != d == e <= f && g || h ... i ..= j :: k += l -= m *= n /= o %= p ^= q &= r |= s <<= t >>= u",
    "x.0.1; 1..2; 1.5e3f64; 0xFFu8; b'\\x7f'; '\\u{1F600}'; r#\"raw\"#; br\"b\"; c\"c\";",
    "r#type::r#fn; 'label: loop { break 'label; } $crate::x!{} #![inner]",
};

TEST(Printer, RoundTripsThroughTheLexer) {
  for (const char* src : kCorpus) {
    SCOPED_TRACE(src);
    auto first = lex(src);
    ASSERT_TRUE(first.ok()) << first.error().message;
    // Sources cannot be compared with printed text directly, because the printer changes white
    // space: `Vec<u32>` becomes `Vec < u32 >`. So the shapes of both lexings are compared, joint
    // marks included.
    std::string printed = print(first.value());
    auto second = lex(printed);
    ASSERT_TRUE(second.ok()) << printed;
    EXPECT_EQ(shape(second.value()), shape(first.value())) << printed;
    // Printing must also be stable: output that is lexed and printed again may not change.
    EXPECT_EQ(print(second.value()), printed);
  }
}

TEST(Printer, Spacing) {
  // `>>` must stay together and `> >` apart, or lexing the output would give other joint marks;
  // `&'a` shows the same for a lifetime.
  const ShapeCase cases[] = {
      {"Vec<u32>", "Vec < u32 >"},
      {"my::sdk", "my :: sdk"},
      {"Contract", "Contract"},
      {"r#Val", "r#Val"},
      {"f(a, b)", "f (a , b)"},
      {"&'a T", "&'a T"},
      {"x >> y > > z", "x >> y > > z"},
  };
  for (const ShapeCase& c : cases) {
    auto r = lex(c.source);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(print(r.value()), c.shape);
  }
}

TEST(Printer, InvisibleGroupsPrintTheirContents) {
  // Built by hand because the lexer makes groups only for parentheses, brackets and braces, not
  // for Delimiter::None.
  TokenStreamBuilder inner;
  inner.push(make_ident("u32"));
  TokenStreamBuilder b;
  b.push(make_ident("Option"));
  b.push(make_punct('<', Spacing::Alone));
  b.push(make_group(Delimiter::None, inner.build()));
  b.push(make_punct('>', Spacing::Alone));
  EXPECT_EQ(print(b.build()), "Option < u32 >");
}

}  // namespace
}  // namespace tovaran::tokens
