// Lexer and printer: token forms, doc comments, spacing, errors, and the
// lex -> print -> lex round trip.
#include "tokens/lexer.h"

#include <span>

#include <gtest/gtest.h>

#include "tokens/printer.h"

namespace tovaran::tokens {
namespace {

// A compact rendering of trees: kind letters, joint marks and group shapes,
// so that spacing and structure are both visible in one string.
std::string shape(const TokenStream& s) {
  // Recurses into groups, so their contents show in place: `1.max(2)` gives `L:1 P:. I:max (L:2)`.
  // Spans are left out.
  std::string out;
  for (const TokenTree& t : s) {
    if (!out.empty()) out += ' ';
    if (const Group* g = t.group()) {
      // Indexed by the enum value, so both arrays must keep the order of Delimiter's enumerators,
      // or groups show the wrong marks.
      const char* open[] = {"(", "{", "[", "«"};
      const char* close[] = {")", "}", "]", "»"};
      int d = static_cast<int>(g->delimiter);
      out += open[d] + shape(g->stream) + close[d];
    } else if (const Ident* i = t.ident()) {
      out += "I:" + i->printed();
    } else if (const Punct* p = t.punct()) {
      // The `j` marks Joint: `a::b` gives `P::j` for the first colon and `P::` for the second,
      // which has a name after it.
      out += std::string("P:") + p->ch + (p->spacing == Spacing::Joint ? "j" : "");
    } else if (const Literal* l = t.literal()) {
      out += "L:" + l->text;
    }
  }
  return out;
}

// A source and the text expected from it. The printer tests reuse the type, with printed text in
// `shape` instead of the tree form.
struct ShapeCase {
  const char* source;
  const char* shape;
};

// A string split after a hex escape, as in the U+2028 row, stops the next letter from being read
// as one more hex digit.
const ShapeCase kShapes[] = {
    // Punctuation: joint only when another punct follows at once.
    {"a::b", "I:a P::j P:: I:b"},
    {"x >> y", "I:x P:>j P:> I:y"},
    {"x > > y", "I:x P:> P:> I:y"},
    {"a..=b", "I:a P:.j P:.j P:= I:b"},
    {"f::<T>()", "I:f P::j P::j P:< I:T P:> ()"},
    {"a+=b; c->d", "I:a P:+j P:= I:b P:; I:c P:-j P:> I:d"},
    {"a? ?", "I:a P:? P:?"},
    {"$crate", "P:$ I:crate"},
    // A comment between two puncts is white space.
    {"a+//c\n=b", "I:a P:+ P:= I:b"},
    {"a+/*c*/=b", "I:a P:+ P:= I:b"},
    // An apostrophe starts a lifetime or a character, never a joint pair.
    {"&'a mut T", "P:& P:'j I:a I:mut I:T"},
    {"x='a'", "I:x P:= L:'a'"},
    {"'static 'r#a '_", "P:'j I:static P:'j I:r#a P:'j I:_"},
    {"'outer: loop", "P:'j I:outer P:: I:loop"},
    // Reserved prefixes split into their tokens.
    {"foo\"s\" try_r#type 'a#b", "I:foo L:\"s\" I:try_r P:# I:type P:'j I:a P:# I:b"},
    // Identifiers.
    {"r#type r#fn", "I:r#type I:r#fn"},
    {"_ __x x1", "I:_ I:__x I:x1"},
    {"\xc3\xa9t\xc3\xa9 \xd0\x9f\xd1\x80\xd0\xb8", "I:\xc3\xa9t\xc3\xa9 I:\xd0\x9f\xd1\x80\xd0\xb8"},
    {"a\xe2\x80\xa8" "b", "I:a I:b"},  // U+2028 is white space
    // Characters and strings.
    {"'a' '\xc3\xa9' '\\n' '\\'' '\"'", "L:'a' L:'\xc3\xa9' L:'\\n' L:'\\'' L:'\"'"},
    {"b'x' b'\\'' b\"ab\" br#\"q\"# c\"z\" cr\"z\"", "L:b'x' L:b'\\'' L:b\"ab\" L:br#\"q\"# L:c\"z\" L:cr\"z\""},
    {"r\"a\" r##\"a\"#b\"##", "L:r\"a\" L:r##\"a\"#b\"##"},
    {"r#\"a\"## x", "L:r#\"a\"# P:# I:x"},  // the extra `#` is a token of its own
    {"\"a\\\"b\" \"s\"suffix 'c'u8", "L:\"a\\\"b\" L:\"s\"suffix L:'c'u8"},
    {"\"line\nbreak\"", "L:\"line\nbreak\""},
    // Numbers, with the edge cases of dots and exponents.
    {"0x20u8 1_000 0b1010 0o17 32usize 1_u8", "L:0x20u8 L:1_000 L:0b1010 L:0o17 L:32usize L:1_u8"},
    {"0x1f32 0xE3", "L:0x1f32 L:0xE3"},  // hexadecimal digits take the `f` and `E`
    {"1.5 1e10 2.5e-3f64 1f32 3. 1E+3 1e_3 1.0_f32", "L:1.5 L:1e10 L:2.5e-3f64 L:1f32 L:3. L:1E+3 L:1e_3 L:1.0_f32"},
    {"1..2", "L:1 P:.j P:. L:2"},
    {"1..=2", "L:1 P:.j P:.j P:= L:2"},
    {"x.0.1", "I:x P:. L:0.1"},
    {"1.max(2)", "L:1 P:. I:max (L:2)"},
    {"1.e3", "L:1 P:. I:e3"},
    {"1._x", "L:1 P:. I:_x"},
    {"1.0.x", "L:1.0 P:. I:x"},
    // Attributes and doc comments: both marks of a doc attribute stand alone.
    {"#[a] #![b]", "P:# [I:a] P:#j P:! [I:b]"},
    {"/// doc\nfn f() {}", "P:# [I:doc P:= L:\" doc\"] I:fn I:f () {}"},
    {"//! inner", "P:# P:! [I:doc P:= L:\" inner\"]"},
    {"///", "P:# [I:doc P:= L:\"\"]"},
    {"/// a \"q\" \\ 'x'\tz", "P:# [I:doc P:= L:\" a \\\"q\\\" \\\\ \\'x\\'\\tz\"]"},
    {"/** block\n line */ x", "P:# [I:doc P:= L:\" block\\n line \"] I:x"},
    {"/*! inner */", "P:# P:! [I:doc P:= L:\" inner \"]"},
    {"/// crlf\r\nx", "P:# [I:doc P:= L:\" crlf\"] I:x"},
    {"/// e\xcc\x81\x7f", "P:# [I:doc P:= L:\" e\\u{301}\\u{7f}\"]"},  // combining mark, DEL
    {"//// not doc\n/*** not doc */ /**/ /***/ x", "I:x"},
    {"/* a /* nested */ b */ x", "I:x"},
    {"/** a /* nested */ b */", "P:# [I:doc P:= L:\" a /* nested */ b \"]"},
    {"{ [ ( ) ] }", "{[()]}"},
    {"", ""},
};

TEST(Lexer, TokenShapes) {
  // The trace names the source, as the rows have no names. A failed lex ends the test at that row,
  // since there is no value to compare, while a wrong shape lets later rows run.
  for (const ShapeCase& c : kShapes) {
    SCOPED_TRACE(c.source);
    auto r = lex(c.source);
    ASSERT_TRUE(r.ok()) << r.error().message;
    EXPECT_EQ(shape(r.value()), c.shape);
  }
}

TEST(Lexer, EveryTokenCarriesTheGivenSpan) {
  auto r = lex("a (b [c]) 'l /// d", Span{7});
  ASSERT_TRUE(r.ok());
  // A work list instead of recursion. The pointers refer into r, which must stay unchanged until
  // the loop ends.
  std::vector<const TokenStream*> todo{&r.value()};
  size_t seen = 0;
  while (!todo.empty()) {
    const TokenStream* s = todo.back();
    todo.pop_back();
    for (const TokenTree& t : *s) {
      ++seen;
      EXPECT_EQ(t.span(), Span{7});
      EXPECT_EQ(t.origin(), kNoOrigin);
      if (t.group()) todo.push_back(&t.group()->stream);
    }
  }
  // The 12 trees are `a`, the parenthesis group, `b`, the bracket group, `c`, the apostrophe and
  // `l`, then the `#`, group, `doc`, `=` and literal of the doc comment. The count shows that the
  // walk reached the nested ones.
  EXPECT_EQ(seen, 12u);
}

// A source that must fail with exactly this message at this byte offset. A null message marks a
// source that must lex, and its offset is not read.
struct ErrorCase {
  const char* source;
  const char* message;
  size_t offset;
};

// An error inside a literal or comment is given at the start of that token. A mismatched closer is
// reported where it stands, an unclosed opener where it opened.
const ErrorCase kErrors[] = {
    {"x \"abc", "unterminated double quote string", 2},
    {"b\"abc", "unterminated double quote byte string", 0},
    {"r#\"abc\"", "unterminated raw string", 0},
    {"r##x", "found invalid character; only `#` is allowed in raw string delimitation", 0},
    {"'a", nullptr, 0},  // a lifetime
    {"'ab'", "character literal may only contain one codepoint", 0},
    {"''", "empty character literal", 0},
    {"'''", "character constant must be escaped: `\\'`", 0},
    {"'\t'", "character constant must be escaped: `\\t`", 0},
    {"'\\u{D800}'", "invalid unicode character escape: must not be a surrogate", 0},
    {"'1a", "lifetimes cannot start with a number", 0},
    {"\"\\q\"", "unknown character escape: `q`", 0},
    {"\"\\x80\"", "out of range hex escape: must be a character code 0x00 to 0x7F", 0},
    {"b\"\xc3\xa9\"", "non-ASCII character in byte string literal", 0},
    {"c\"a\\0\"", "null characters in C string literals are not supported", 0},
    {"\"bare\rcr\"", "bare CR not allowed in literal, use \\r instead", 0},
    {"0x", "no valid digits found for number", 0},
    {"0b102", "invalid digit for a base 2 literal", 0},
    {"0o8", "invalid digit for a base 8 literal", 0},
    {"1e", "expected at least one digit in exponent", 0},
    {"1em", "expected at least one digit in exponent", 0},
    {"2.0e+", "expected at least one digit in exponent", 0},
    {"0x1.5", "hexadecimal float literal is not supported", 0},
    {"0b1e3", "binary float literal is not supported", 0},
    {"r#crate", "`crate` cannot be a raw identifier", 0},
    {"r#_", "`_` cannot be a raw identifier", 0},
    {"( ]", "mismatched closing delimiter: `]`, expected `)`", 2},
    {"a )", "unexpected closing delimiter: `)`", 2},
    {"x (a [b]", "unclosed delimiter: `(`", 2},
    {"/* open", "unterminated block comment", 0},
    {"/* a /* b */", "unterminated block comment", 0},
    {"///a\rb", "bare CR not allowed in doc comment", 0},
    {"a \\ b", "unknown start of token: \\", 2},
    {"a `b`", "unknown start of token: `", 2},
    {"a\xc2\xa0" "b", "unknown start of token: U+00A0", 1},  // no-break space
    {"\xf0\x9f\x98\x80", "unknown start of token: U+1F600", 0},
    {"ok \xff", "source is not valid UTF-8", 3},
};

TEST(Lexer, Errors) {
  for (const ErrorCase& c : kErrors) {
    SCOPED_TRACE(c.source);
    auto r = lex(c.source);
    if (!c.message) {
      EXPECT_TRUE(r.ok());
      continue;
    }
    // shape() runs only when the assertion fails, which is when r does hold a value.
    ASSERT_FALSE(r.ok()) << shape(r.value());
    EXPECT_EQ(r.error().message, c.message);
    EXPECT_EQ(r.error().offset, c.offset);
  }
}

TEST(Lexer, NestingIsBoundedNotACrash) {
  auto nested = [](size_t depth, char open, char close) {
    return std::string(depth, open) + std::string(depth, close);
  };
  // Tests both sides of the limit: 256 levels pass and 257 fail, which pins the comparison in
  // run().
  EXPECT_TRUE(lex(nested(kMaxLexNesting, '[', ']')).ok());
  auto over = lex(nested(kMaxLexNesting + 1, '{', '}'));
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().message, "delimiters nested too deeply (more than 256 levels)");
  // A lexer that recursed per level could run out of stack here. The opener that fails is the
  // 257th, at byte 256, so the offset equals the limit.
  auto deep = lex(nested(1000000, '(', ')'));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error().offset, kMaxLexNesting);
}

TEST(Lexer, IdentifierLength) {
  // Lengths are in bytes, not characters: `été!` gives 2 + 1 + 2 = 5. A leading digit or empty
  // text gives 0.
  EXPECT_EQ(identifier_length("abc def"), 3u);
  EXPECT_EQ(identifier_length("_1+"), 2u);
  EXPECT_EQ(identifier_length("1a"), 0u);
  EXPECT_EQ(identifier_length("\xc3\xa9t\xc3\xa9!"), 5u);
  EXPECT_EQ(identifier_length(""), 0u);
}

// Printing then lexing again gives the same trees.
const char* const kCorpus[] = {
    "pub struct S<'a, T: Clone + 'a, const N: usize = 3> where T: Default { pub a: &'a T, b: [u8; N] }",
    "impl<T> Trait for S<T> { fn f(&self, x: u32) -> Result<Vec<u32>, E> { x >> 2 >= 1 } }",
    "let c = |a: u32, b| -> u32 { a + b }; c(1, 2)?.await; || (); move |x| x",
    "#[doc = \"x\"] #[cfg_attr(feature = \"y\", derive(Debug))] enum E { A = 1, B(u32), C { x: i8 } }",
    "match x { 0..=9 | 11 => {} ref mut y @ _ => y, } <T as Tr>::N; f::<Vec<u8> >(); a..; ..b; ..",
    "a -> b => c != d == e <= f && g || h ... i ..= j :: k += l -= m *= n /= o %= p ^= q &= r |= s <<= t >>= u",
    "x.0.1; 1..2; 1.5e3f64; 0xFFu8; b'\\x7f'; '\\u{1F600}'; r#\"raw\"#; br\"b\"; c\"c\"; 1.; 2.0.max(1.); -1i8",
    "r#type::r#fn; 'label: loop { break 'label; } $crate::x!{} #![inner] x = 'c'; &&'a T; &'a &'b u8",
    "/// outer doc\n//! inner doc\n/** block \"doc\" */ /*! inner block */ fn f() {}",
    "a / *b; c /= d; x/ /y; p*/ q",
    "::core::compile_error! { \"msg\" } my::sdk::Val <T>::f :: std ::x; a: ::b",
    "\"esc \\\" \\\\ \\n \\u{e9}\" \"multi\nline\" r##\"has \"# inside\"## 'a 'b' b'c' 12_345_u64",
    "fn \xc3\xa9t\xc3\xa9() -> \xd0\x9f { } x = y/ /* c */ z",
    "[[[[(((({{{{}}}}))))]]]] ()[]{}",
};

// Compact text, as the bridge's text runs print it.
void print_compact(TokenPrinter& p, const TokenStream& s) {
  // Recurses once per group level, which suits the short sources here but not very deep trees.
  for (const TokenTree& t : s) {
    if (const Group* g = t.group()) {
      p.open(g->delimiter);
      print_compact(p, g->stream);
      p.close(g->delimiter);
    } else {
      p.leaf(t);
    }
  }
}
std::string compact(const TokenStream& s) {
  TokenPrinter p(TokenPrinter::Layout::kCompact);
  print_compact(p, s);
  return p.take();
}
std::string spaced(const TokenStream& s) { return print(s); }

using Layout = std::string (*)(const TokenStream&);

TEST(Printer, RoundTripsThroughTheLexer) {
  for (Layout layout : {spaced, compact}) {
    for (const char* src : kCorpus) {
      SCOPED_TRACE(src);
      auto first = lex(src);
      ASSERT_TRUE(first.ok()) << first.error().message;
      std::string printed = layout(first.value());
      auto second = lex(printed);
      ASSERT_TRUE(second.ok()) << printed << ": " << second.error().message;
      // Compares trees, not source text, because printing changes the white space. The shape
      // includes the Joint marks, so a space wrongly added or dropped between two puncts shows up.
      EXPECT_EQ(shape(second.value()), shape(first.value())) << printed;
      // Printing must also be stable: the second text equals the first.
      EXPECT_EQ(layout(second.value()), printed);
    }
  }
}

// An ASSERT in a helper returns from the helper only, so a source that fails to lex skips the
// remaining rows of its table.
void expect_layout(Layout layout, std::span<const ShapeCase> cases) {
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.source);
    auto r = lex(c.source);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(layout(r.value()), c.shape);
  }
}

TEST(Printer, Spacing) {
  // A Joint punct is glued to what follows, so `f::<T>` keeps `::<` in one piece, while `> >`
  // stays apart because the first is Alone. Group contents get no padding inside the delimiters.
  const ShapeCase cases[] = {
      {"Vec<u32>", "Vec < u32 >"},
      {"my::sdk", "my :: sdk"},
      {"f::<T>", "f ::< T >"},
      {"Contract", "Contract"},
      {"r#Val", "r#Val"},
      {"f(a, b)", "f (a , b)"},
      {"&'a T", "& 'a T"},
      {"x >> y > > z", "x >> y > > z"},
      {"#[doc = \"d\"]", "# [doc = \"d\"]"},
      {"( a )", "(a)"},
  };
  expect_layout(spaced, cases);
}

// Compact text drops the spaces the lexer does without, and keeps those
// that stop two tokens from lexing as one or as others.
TEST(Printer, CompactText) {
  // The spaces that remain show what gluing would change: `r #x` would become a raw identifier, `0
  // .1` a float, `/ /` and `/ *` the start of a comment, and the first of `> >` would turn Joint.
  const ShapeCase cases[] = {
      {"Vec<u32>", "Vec<u32>"},
      {"f(a, b) -> u8 { x }", "f(a,b)->u8{x}"},
      {"#[doc = \"d\"]", "#[doc=\"d\"]"},
      {"x >> y > > z", "x>>y> >z"},
      {"a b 1 u8 \"s\" x", "a b 1 u8 \"s\" x"},
      {"r #x; b 'x'; b \"x\"", "r #x;b 'x';b \"x\""},
      {"x.0 .1; 1 .max(2); 1 .. 2", "x.0 .1;1 .max(2);1 ..2"},
      {"& 'a T; <'a>", "& 'a T; < 'a>"},
      {"# \"x\"; # [a]", "# \"x\"; #[a]"},
      {"a / / b; c / * d", "a/ /b;c/ *d"},
      {"(a) b [c] 1 {d}", "(a)b[c]1{d}"},
  };
  expect_layout(compact, cases);
}

// Trees a generator builds need not be what the lexer makes; the printer
// still must not write text that lexes as something else.
TEST(Printer, GeneratedTrees) {
  // A None group prints as its contents alone, with no marks around `u32`. The lexer makes no such
  // group, so the tree is built by hand.
  TokenStreamBuilder inner;
  inner.push(make_ident("u32"));
  TokenStreamBuilder b;
  b.push(make_ident("Option"));
  b.push(make_punct('<', Spacing::Alone));
  b.push(make_group(Delimiter::None, inner.build()));
  b.push(make_punct('>', Spacing::Alone));
  EXPECT_EQ(print(b.build()), "Option < u32 >");

  TokenStreamBuilder slash;
  slash.push(make_ident("a"));
  slash.push(make_punct('/', Spacing::Joint));
  slash.push(make_punct('/', Spacing::Joint));
  slash.push(make_punct('*', Spacing::Alone));
  slash.push(make_ident("b"));
  std::string text = print(slash.build());
  EXPECT_EQ(text, "a / / * b");
  auto back = lex(text);
  ASSERT_TRUE(back.ok());
  // The spaces make each punct Alone on the way back. The expected shape is therefore written out
  // and not taken from the input.
  EXPECT_EQ(shape(back.value()), "I:a P:/ P:/ P:* I:b");

  EXPECT_EQ(print(make_raw_ident("type")), "r#type");
  EXPECT_EQ(print(make_group(Delimiter::Bracket, TokenStream())), "[]");
}

TEST(Printer, DeepTreesDoNotExhaustTheStack) {
  // Each round wraps the last result in one more group, giving 200000 levels. The lexer could not
  // supply this tree, as it stops at 256.
  TokenStream s;
  for (int i = 0; i < 200000; ++i) {
    s = TokenStream(std::vector<TokenTree>{make_group(Delimiter::Parenthesis, s)});
  }
  std::string text = print(s);
  // One opener and one closer per level: 2 * 200000 = 400000 characters, with no spaces.
  EXPECT_EQ(text.size(), 400000u);
  EXPECT_EQ(text.substr(0, 3), "(((");
  // Releasing the tree is recursive in the token model, so it is unwound
  // here level by level.
  while (!s.empty()) {
    // Take the inner stream out before replacing s, since it belongs to a group that s holds. The
    // loop ends at the innermost group, whose stream is empty.
    TokenStream inner = s[0].group()->stream;
    s = inner;
  }
}

}  // namespace
}  // namespace tovaran::tokens
