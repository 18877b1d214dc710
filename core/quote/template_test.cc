// Token templates: interpolation, the three repetition forms, flags,
// spans and origins, and the errors of malformed templates.
#include "quote/template.h"

#include <gtest/gtest.h>

#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::quote {
namespace {

using tokens::Span;
using tokens::TokenStream;

// Lexes test source into a stream for use as a binding. The check is an EXPECT because gtest's
// ASSERT macros expand to a plain `return;`, which a function with a result cannot hold; sources
// passed here have to lex.
TokenStream ts(const char* src, Span span = Span::call_site()) {
  auto r = tokens::lex(src, span);
  EXPECT_TRUE(r.ok());
  return r.value();
}

// Lexes each item on its own, so one list element may hold several tokens and the vector's length
// is the number of repetitions it drives.
std::vector<TokenStream> list(std::initializer_list<const char*> items) {
  std::vector<TokenStream> out;
  for (const char* i : items) out.push_back(ts(i));
  return out;
}

// Folds both outcomes into one string, so that a table row can expect either printed tokens or an
// error. The `error: ` prefix is added here; the `internal error: ` after it in the expectations
// comes from the template's own message.
std::string expand(const char* tmpl, const Bindings& b) {
  auto r = Template(tmpl).expand(b);
  if (!r.ok()) return "error: " + r.error().message;
  return tokens::print(r.value());
}

// One expansion: `printed` holds the printer's output, or the message behind `error: ` when the
// template must fail.
struct Case {
  const char* name;
  const char* tmpl;
  Bindings bindings;
  const char* printed;
};

TEST(Template, Expands) {
  // The printer chooses its own spacing, so the expected text differs from the template in white
  // space. A separator inside the parentheses follows each element: `$( $x; )*` over a, b gives `a
  // ; b ;`. One between `)` and `*` goes between elements: `$( $x ),*` over a, b, c gives `a , b ,
  // c`. A flag switches its `$( ... )?` on or off and leaves no token of its own.
  const Case cases[] = {
      {"scalar", "let x: $ty = $crate_path::Val::VOID;",
       Bindings().set("ty", ts("Vec<u32>")).set("crate_path", ts("tovaran_sdk")),
       "let x : Vec < u32 > = tovaran_sdk :: Val :: VOID ;"},
      {"inside groups", "fn f() { g($a) }", Bindings().set("a", ts("1")), "fn f () {g (1)}"},
      {"star, none between", "[$( $x; )*]", Bindings().list("x", list({"a", "b"})), "[a ; b ;]"},
      {"comma between, none after", "[$( $x ),*]", Bindings().list("x", list({"a", "b", "c"})),
       "[a , b , c]"},
      {"comma, one element", "[$( $x ),*]", Bindings().list("x", list({"a"})), "[a]"},
      {"comma, no element", "($( $x ),*)", Bindings().list("x", {}), "()"},
      {"two lists in step, a scalar repeated",
       "$( $k: $p::$v, )*",
       Bindings().list("k", list({"a", "b"})).list("v", list({"X", "Y"})).set("p", ts("m")),
       "a : m :: X , b : m :: Y ,"},
      {"optional present", "$( use super::$t )?;", Bindings().optional("t", ts("MyTrait")),
       "use super :: MyTrait ;"},
      {"optional absent leaves the lone semicolon", "$( use super::$t )?;",
       Bindings().optional("t", std::nullopt), ";"},
      {"flag on", "$( $export #[cfg_attr(x)] )? static S: u8 = 0;", Bindings().flag("export", true),
       "# [cfg_attr (x)] static S : u8 = 0 ;"},
      {"flag off", "$( $export #[cfg_attr(x)] )? static S: u8 = 0;",
       Bindings().flag("export", false), "static S : u8 = 0 ;"},
      {"joined and separate closing angles", "Result<Result<$t>, $e> >",
       Bindings().set("t", ts("u32")).set("e", ts("E")), "Result < Result < u32 >, E > >"},
      {"unbound variable", "f($nope)", Bindings(),
       "error: internal error: template variable `$nope` is not bound"},
      {"repetition without a list", "$( $x )*", Bindings().set("x", ts("a")),
       "error: internal error: template repetition names no list"},
      {"lists of different lengths", "$( $a $b )*",
       Bindings().list("a", list({"1"})).list("b", list({"1", "2"})),
       "error: internal error: template lists of a repetition differ in length"},
      {"list outside a repetition", "$x", Bindings().list("x", list({"a"})),
       "error: internal error: template list `$x` used outside a repetition"},
      {"repetition without an operator", "$( a )", Bindings(),
       "error: internal error: malformed template: a repetition must end in `*` or `?`"},
      {"text that does not lex", "\"open", Bindings(),
       "error: internal error: template does not lex: unterminated double quote string"},
  };
  for (const Case& c : cases) {
    // Names the failing row in gtest's output; as the check is an EXPECT, the remaining rows still
    // run.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(expand(c.tmpl, c.bindings), c.printed);
  }
}

TEST(Template, JoinedPairStaysJoined) {
  // The stream is a, >, >, b, >, >, c. The first pair sits at 1 and 2, where only its first half
  // is Joint; the spaced pair sits at 4 and 5, with both Alone.
  auto r = Template("a >> b > > c").expand(Bindings());
  ASSERT_TRUE(r.ok());
  const TokenStream& s = r.value();
  EXPECT_EQ(s[1].punct()->spacing, tokens::Spacing::Joint);
  EXPECT_EQ(s[2].punct()->spacing, tokens::Spacing::Alone);
  EXPECT_EQ(s[4].punct()->spacing, tokens::Spacing::Alone);
  EXPECT_EQ(s[5].punct()->spacing, tokens::Spacing::Alone);
}

TEST(Template, SpansAndOrigins) {
  // An interpolated input tree keeps its span and origin; template tokens
  // take the expansion's span.
  tokens::TokenStreamBuilder b;
  // Span 9 and origin 8 differ from the expansion's span 4 below, so an overwritten value would
  // show up.
  b.push(tokens::TokenTree(tokens::Ident{"input", false, Span{9}}, 8));
  auto r = Template("{ f($x) }").expand(Bindings().set("x", b.build()), Span{4});
  ASSERT_TRUE(r.ok());
  const auto& brace = r.value()[0];
  EXPECT_EQ(brace.span(), Span{4});
  const auto& f = brace.group()->stream[0];
  EXPECT_EQ(f.span(), Span{4});
  // Goes down through the braces and then the parentheses after `f`, which shows that
  // interpolation inside nested groups keeps the input tree as well.
  const auto& x = brace.group()->stream[1].group()->stream[0];
  EXPECT_EQ(x.span(), Span{9});
  EXPECT_EQ(x.origin(), 8u);
}

TEST(FormatIdent, ValidatesIdentifiers) {
  // `raw` is compared only in rows with `ok` set; in the others it is a filler. `_` is refused
  // here although the lexer turns it into an identifier token, and `r#self` is refused because
  // Rust has no raw form of `self`.
  struct {
    const char* text;
    bool ok;
    bool raw;
  } cases[] = {
      {"ContractClient", true, false}, {"_x", true, false},   {"r#type", true, true},
      {"über", true, false},           {"", false, false},    {"1x", false, false},
      {"a-b", false, false},           {"a b", false, false}, {"r#self", false, false},
      {"_", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = format_ident(c.text);
    // An ASSERT, since the code below reads the identifier out of `r` and needs a result that
    // matches the row.
    ASSERT_EQ(r.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(r->ident()->raw, c.raw);
    }
  }
}

}  // namespace
}  // namespace tovaran::quote
