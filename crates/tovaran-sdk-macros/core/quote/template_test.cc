// Token templates: interpolation, the three repetition forms, nested lists,
// flags, spans and origins, and the errors of malformed templates.
#include "quote/template.h"

#include <gtest/gtest.h>

#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/printer.h"

namespace tovaran::quote {
namespace {

using tokens::Span;
using tokens::Spacing;
using tokens::TokenStream;
using tokens::TokenTree;

// Templates and bindings go in, printed Rust tokens come out, and most tests compare the two as
// rows of a table. The local expand folds success and failure into one string, so error messages
// are checked the same way as output. ts and list lex the snippets that get bound; a snippet that
// does not lex is recorded as a test failure and becomes an empty stream, so the test runs on.
// What printed text does not show, such as spacing, spans and origins, is read from the stream
// that Template::expand returns. format_ident is tested apart from templates, at the end.
TokenStream ts(const char* src, Span span = Span::call_site()) {
  auto r = tokens::lex(src, span);
  EXPECT_TRUE(r.ok()) << src;
  return r.ok() ? r.value() : TokenStream();
}

// Each string is lexed into a stream of its own, so the list grows by one element per string, not
// per token: {"a b", "c::d"} gives two elements, and a comma repetition puts one comma between
// them.
std::vector<TokenStream> list(std::initializer_list<const char*> items) {
  std::vector<TokenStream> out;
  for (const char* i : items) out.push_back(ts(i));
  return out;
}

// The "error: " prefix is added here and is not part of the library's message. It lets a row
// expect a failure simply by giving such a string as its printed text.
std::string expand(const char* tmpl, const Bindings& b) {
  auto r = Template(tmpl).expand(b);
  if (!r.ok()) return "error: " + r.error().message;
  return tokens::print(r.value());
}

// A row pairs a template and its bindings with the expected text. That text follows the printer's
// layout, not the template's: `g($a)` with `1` bound is expected as `g (1)`. The setters return a
// reference to the Bindings they were called on, so a chained value is copied into the row.
struct Case {
  const char* name;
  const char* tmpl;
  Bindings bindings;
  const char* printed;
};

// A mismatch does not end the loop, so one run reports every failing row, each under its own name
// from the trace.
void run(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(expand(c.tmpl, c.bindings), c.printed);
  }
}

// In the last row the layout of the template decides the joining: `>,` is written without a gap
// and prints as `>,`, while `> >` is written apart and stays apart. The row that binds `a` twice
// fixes the lookup rule: `y`, bound second, wins over `x`.
TEST(Template, Interpolates) {
  run({
      {"scalars", "let x: $ty = $crate_path::Val::VOID;",
       Bindings().set("ty", ts("Vec<u32>")).set("crate_path", ts("tovaran_sdk")),
       "let x : Vec < u32 > = tovaran_sdk :: Val :: VOID ;"},
      {"a path value", "$p::Symbol", Bindings().set("p", ts("my::sdk")), "my :: sdk :: Symbol"},
      {"inside groups", "fn f() { g($a) }", Bindings().set("a", ts("1")), "fn f () {g (1)}"},
      {"a single tree", "[$t]", Bindings().set("t", tokens::make_ident("x")), "[x]"},
      {"an empty stream", "f($e)", Bindings().set("e", TokenStream()), "f ()"},
      {"the same name twice", "$a + $a", Bindings().set("a", ts("x")), "x + x"},
      {"a raw name", "$r#type", Bindings().set("r#type", ts("u8")), "u8"},
      {"a name bound twice takes the later value", "$a", Bindings().set("a", ts("x")).set("a", ts("y")),
       "y"},
      {"template without variables", "impl X {}", Bindings(), "impl X {}"},
      {"joined and separate closing angles", "Result<Result<$t>, $e> >",
       Bindings().set("t", ts("u32")).set("e", ts("E")), "Result < Result < u32 >, E > >"},
  });
}

// A separator written after the closing parenthesis stands only between elements, so three
// elements give two commas, while one written inside the body follows each element. In the nested
// row the outer repetition steps through A, B and C as `f` steps through {1, 2}, {} and {3}, so B
// still prints its brackets, but empty. A plain list inside an inner repetition does not advance
// with the outer one: `b` gives `1 , 2` for x and again for y.
TEST(Template, Repeats) {
  run({
      {"star: nothing between", "[$( $x; )*]", Bindings().list("x", list({"a", "b"})), "[a ; b ;]"},
      {"star: no element", "[$( $x; )*]", Bindings().list("x", {}), "[]"},
      {"comma between, none after", "[$( $x ),*]", Bindings().list("x", list({"a", "b", "c"})),
       "[a , b , c]"},
      {"comma, one element", "[$( $x ),*]", Bindings().list("x", list({"a"})), "[a]"},
      {"comma, no element", "($( $x ),*)", Bindings().list("x", {}), "()"},
      {"another separator", "$( $x );*", Bindings().list("x", list({"a", "b"})), "a ; b"},
      {"separator after a punct", "f(&env, $( &$arg ),*)", Bindings().list("arg", list({"a", "b"})),
       "f (& env , & a , & b)"},
      {"two lists in step, a scalar repeated", "$( $k: $p::$v, )*",
       Bindings().list("k", list({"a", "b"})).list("v", list({"X", "Y"})).set("p", ts("m")),
       "a : m :: X , b : m :: Y ,"},
      {"a list inside a group inside the repetition", "$( f($x) )*",
       Bindings().list("x", list({"1", "2"})), "f (1) f (2)"},
      {"streams as elements", "$( $x ),*", Bindings().list("x", list({"a b", "c::d"})), "a b , c :: d"},
      {"nested lists", "$( $name: [$( $f ),*] );*",
       Bindings()
           .list("name", list({"A", "B", "C"}))
           .nested("f", {list({"1", "2"}), {}, list({"3"})}),
       "A : [1 , 2] ; B : [] ; C : [3]"},
      {"a plain list in an inner repetition runs whole each time", "$( $a { $( $b ),* } )*",
       Bindings().list("a", list({"x", "y"})).list("b", list({"1", "2"})),
       "x {1 , 2} y {1 , 2}"},
      {"several lists at each depth", "$( $k $t: [$( $f = $v ),*] );*",
       Bindings()
           .list("k", list({"A", "B"}))
           .list("t", list({"u8", "u32"}))
           .nested("f", {list({"a", "b"}), list({"c"})})
           .nested("v", {list({"1", "2"}), list({"3"})}),
       "A u8 : [a = 1 , b = 2] ; B u32 : [c = 3]"},
      {"an outer element again after the inner repetition", "$( $a [$( $b ),*] $a );*",
       Bindings().list("a", list({"x", "y"})).nested("b", {list({"1", "2"}), {}}),
       "x [1 , 2] x ; y [] y"},
      {"a repetition in a group in a repetition", "$( $a: ($( $b ),*) ),*",
       Bindings().list("a", list({"x", "y"})).nested("b", {list({"1", "2"}), list({"3"})}),
       "x : (1 , 2) , y : (3)"},
      {"a list of single trees beside a list of streams", "$( $k = $v );*",
       Bindings()
           .trees("k", {tokens::make_ident("a"), tokens::make_ident("b")})
           .list("v", list({"1", "f(2)"})),
       "a = 1 ; b = f (2)"},
  });
}

// Only the group itself disappears when a condition fails: the `;` written after `$( use super::$t
// )?` is still emitted. All conditions are joined by "and", so a true flag beside an absent
// optional prints nothing. Inside a repetition the flag is not a list and does not count towards
// its length; `x` alone drives the two steps, and the flag is tested on both.
TEST(Template, OptionalsAndFlags) {
  // Both flag rows use this template. `$export` prints nothing itself and only decides whether the
  // attribute before `static` appears.
  const char* kExported = "$( $export #[cfg_attr(x)] )? static S: u8 = 0;";
  run({
      {"optional present", "$( use super::$t )?;", Bindings().optional("t", ts("MyTrait")),
       "use super :: MyTrait ;"},
      {"optional absent leaves the lone semicolon", "$( use super::$t )?;",
       Bindings().optional("t", std::nullopt), ";"},
      {"optional outside a condition", "f($o) g($n)",
       Bindings().optional("o", ts("1")).optional("n", std::nullopt), "f (1) g ()"},
      {"flag on", kExported, Bindings().flag("export", true), "# [cfg_attr (x)] static S : u8 = 0 ;"},
      {"flag off", kExported, Bindings().flag("export", false), "static S : u8 = 0 ;"},
      {"all conditions must hold", "$( $f $o )?",
       Bindings().flag("f", true).optional("o", std::nullopt), ""},
      {"a scalar beside the condition", "$( $f $x )?", Bindings().flag("f", true).set("x", ts("y")), "y"},
      {"a condition inside a repetition", "$( $x $( $f ! )? ),*",
       Bindings().list("x", list({"a", "b"})).flag("f", true), "a ! , b !"},
  });
}

// The first rows fail on the bindings, the later ones on the template text. Several malformed
// templates name `$a` with nothing bound, yet report the malformed text, so that error comes
// before the check for unbound names. With `nested` one level deep, the single repetition step
// leaves `x` standing for the inner list {a}, hence the same message as for a list outside any
// repetition. In `f("open)` the quote is at byte 2, after `f` and `(`.
TEST(Template, Errors) {
  run({
      {"unbound variable", "f($nope)", Bindings(),
       "error: internal error: template variable `$nope` is not bound"},
      {"unbound in a part that does not stand", "$( $f $typo )?", Bindings().flag("f", false),
       "error: internal error: template variable `$typo` is not bound"},
      {"repetition without a list", "$( $x )*", Bindings().set("x", ts("a")),
       "error: internal error: template repetition over `$x` names no list"},
      {"lists of different lengths", "$( $a $b )*",
       Bindings().list("a", list({"1"})).list("b", list({"1", "2"})),
       "error: internal error: template lists `$a` (1) and `$b` (2) of one repetition differ in "
       "length"},
      {"list outside a repetition", "$x", Bindings().list("x", list({"a"})),
       "error: internal error: template list `$x` is used outside a repetition over it"},
      {"nested list one level deep only", "$( $x )*", Bindings().nested("x", {list({"a"})}),
       "error: internal error: template list `$x` is used outside a repetition over it"},
      {"condition without optional or flag", "$( $x )?", Bindings().set("x", ts("a")),
       "error: internal error: template `$( ... )?` over `$x` names no optional value or flag"},
      {"repetition without an operator", "$( $a )", Bindings(),
       "error: internal error: malformed template: a repetition must end in `*`, `?` or a "
       "separator and `*`"},
      {"condition with a separator", "$( $a ),?", Bindings(),
       "error: internal error: malformed template: `?` takes no separator"},
      {"condition without a variable", "$( #[cfg(x)] )?", Bindings(),
       "error: internal error: malformed template: `$( ... )?` names no variable: bind a flag or "
       "an optional to decide it"},
      {"repetition without a variable", "$( a )*", Bindings(),
       "error: internal error: malformed template: `$( ... )*` names no variable to repeat over"},
      {"a lone dollar", "f(a $, $;)", Bindings(),
       "error: internal error: malformed template: `$` must be followed by a name or `(`"},
      {"text that does not lex", "f(\"open)", Bindings(),
       "error: internal error: template does not lex: unterminated double quote string (at byte "
       "2)"},
  });
}

TEST(Template, ErrorOfABadTemplateRepeatsOnEveryExpansion) {
  // Construction succeeds even for text that does not lex; the failure only shows in the result of
  // expand. Expanding twice proves that the stored message is not used up by the first call.
  Template bad("{ $x");
  for (int i = 0; i < 2; ++i) {
    auto r = bad.expand(Bindings().set("x", ts("1")));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message,
              "internal error: template does not lex: unclosed delimiter: `{` (at byte 0)");
  }
}

TEST(Template, Spacing) {
  // The bound `&y` begins with the same character that precedes `$x`, which is the case where
  // joining by mistake would change the meaning of the code.
  auto r = Template("a >> b > > c; &$x; $p::$q").expand(
      Bindings().set("x", ts("&y")).set("p", ts("m")).set("q", ts("n")));
  ASSERT_TRUE(r.ok());
  // The indices below count top-level trees, and each operator character is a punct of its own: a
  // is 0, `>>` is 1 and 2, b is 3, `> >` is 4 and 5, c is 6, `;` is 7, the template's `&` is 8 and
  // the bound one is 9.
  const TokenStream& s = r.value();
  // `>>` is one joined pair, `> >` two tokens.
  EXPECT_EQ(s[1].punct()->spacing, Spacing::Joint);
  // The second half of `>>` is followed by a space, so it is Alone although it closes a joined
  // pair.
  EXPECT_EQ(s[2].punct()->spacing, Spacing::Alone);
  EXPECT_EQ(s[4].punct()->spacing, Spacing::Alone);
  EXPECT_EQ(s[5].punct()->spacing, Spacing::Alone);
  // A punct before an interpolation does not join what comes in: `& &y`,
  // not `&&y`; and `::` before a variable ends alone.
  EXPECT_EQ(s[8].punct()->spacing, Spacing::Alone);
  EXPECT_EQ(tokens::print(s), "a >> b > > c ; & & y ; m :: n");
  // Printing must lose no spacing that matters: lexing the printed text and printing it again has
  // to give the same text.
  auto relexed = tokens::lex(tokens::print(s));
  ASSERT_TRUE(relexed.ok());
  EXPECT_EQ(tokens::print(relexed.value()), tokens::print(s));
}

// Collects every tree, groups' contents included, in pre-order.
void flatten(const TokenStream& s, std::vector<TokenTree>& out) {
  for (const TokenTree& t : s) {
    out.push_back(t);
    // A group is one tree that includes its delimiters, so it is listed once, just before its
    // contents, and the brackets get no entries of their own.
    if (t.group()) flatten(t.group()->stream, out);
  }
}

TEST(Template, SpansAndOrigins) {
  // An interpolated input tree keeps its span and origin; every template
  // token, inside groups too, takes the expansion's span.
  tokens::TokenStreamBuilder b;
  // Span 9 and origin 8 mark this tree as input. The list elements get spans 5 and 6 and the
  // expansion gets 4, so a span taken from the wrong source shows up as a wrong number.
  b.push(TokenTree(tokens::Ident{"input", false, Span{9}}, 8));
  const Template t("#[allow(x)] { f($x) [g(h)] } $( $l ),*");
  auto r = t.expand(Bindings().set("x", b.build()).list("l", {ts("i", Span{5}), ts("j", Span{6})}),
                    Span{4});
  ASSERT_TRUE(r.ok());
  std::vector<TokenTree> all;
  flatten(r.value(), all);
  std::string seen;
  for (const TokenTree& tree : all) {
    // Groups are shortened to "G" because printing one would repeat the contents that flatten
    // lists after it.
    std::string text = tree.group() ? "G" : tokens::print(tree);
    if (text == "input") {
      EXPECT_EQ(tree.span(), Span{9});
      EXPECT_EQ(tree.origin(), 8u);
    } else if (text == "i" || text == "j") {
      EXPECT_EQ(tree.span(), Span{text == "i" ? 5u : 6u});
    } else {
      // The comma between `i` and `j` lands here too: a separator belongs to the template, not to
      // the elements it parts, and so has span 4.
      EXPECT_EQ(tree.span(), Span{4}) << text;
      EXPECT_EQ(tree.origin(), tokens::kNoOrigin) << text;
    }
    seen += text + " ";
  }
  // Pins the order and proves that each branch above was reached. `#[allow(x)]` reads as `#`, G
  // for the brackets, `allow`, G for the parentheses, then `x`.
  EXPECT_EQ(seen, "# G allow G x G f G input G g G h i , j ");

  // Without a span the template's tokens are at the call site.
  auto plain = t.expand(Bindings().set("x", b.build()).list("l", {}));
  ASSERT_TRUE(plain.ok());
  all.clear();
  flatten(plain.value(), all);
  for (const TokenTree& tree : all) {
    // The bound input tree has an origin and is skipped, since it keeps its own span. The list is
    // empty here, so it adds nothing.
    if (tree.origin() == tokens::kNoOrigin) {
      EXPECT_TRUE(tree.span().is_call_site());
    }
  }
}

TEST(Template, LargeListsExpandInOnePass) {
  std::vector<TokenStream> items;
  for (int i = 0; i < 100000; ++i) items.push_back(TokenStream(std::vector<TokenTree>{tokens::make_int_literal(i, "")}));
  auto r = Template("[$( $x ),*]").expand(Bindings().list("x", std::move(items)));
  ASSERT_TRUE(r.ok());
  // The 100,000 elements are parted by 99,999 commas, which makes 199,999 trees inside the one
  // bracket group.
  EXPECT_EQ(r.value()[0].group()->stream.size(), 199999u);
}

// Each row gives a text, whether it is accepted, and whether the result is raw. The `ü` literal is
// split before "ber" because a hex escape takes every hex digit that follows, and `b` and `e` are
// hex digits.
TEST(FormatIdent, ValidatesIdentifiers) {
  struct {
    const char* text;
    bool ok;
    bool raw;
  } cases[] = {
      {"ContractClient", true, false},
      {"__SPEC_XDR_FN_HELLO", true, false},
      {"_x", true, false},
      {"x1_", true, false},
      {"_", true, false},
      {"fn", true, false},  // keywords are identifiers to the compiler
      {"r#type", true, true},
      {"\xc3\xbc" "ber", true, false},
      {"", false, false},
      {"1x", false, false},
      {"a-b", false, false},
      {"a b", false, false},
      {" a", false, false},
      {"r#", false, false},
      {"r#self", false, false},
      {"r#_", false, false},
      {"r#1", false, false},
      {"a::b", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = format_ident(c.text, Span{2});
    // This must stop the test on a mismatch, because the branches below read the value or the
    // error according to the expected outcome, and only one of them exists.
    ASSERT_EQ(r.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(r->ident()->raw, c.raw);
      EXPECT_EQ(r->span(), Span{2});
      // Printing must give back the exact input, so `r#type` needs its prefix restored from the
      // raw mark.
      EXPECT_EQ(tokens::print(r.value()), c.text);
    } else {
      EXPECT_EQ(r.error().message, "`" + std::string(c.text) + "` is not a valid identifier");
    }
  }
}

}  // namespace
}  // namespace tovaran::quote
