// Tests for types: every form told apart, round trips through the printer,
// and error positions.
#include "syntax/ty.h"

#include <gtest/gtest.h>

#include "syntax/expr.h"
#include "syntax/testing.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::syntax {
namespace {

// One row drives both TypeForms tests, so a new source text gets its kind, its structure and its
// print round trip checked together. `structure` must match the output of debug() to the
// character.
struct TypeCase {
  const char* source;
  TypeKind kind;
  const char* structure;
};

// Close neighbours pin the choices between forms. `(A)` is a Paren, `(A,)` is a tuple of one whose
// structure ends in `,`, and `(A, B,)` gives the same structure as `(A, B)`. `BytesN<N>` holds a
// type argument, since a lone name reads as a type, while `BytesN<32>` holds a constant. The
// number after a qualified self type counts the path segments inside the angle brackets: `<Vec<T>
// as a::B>::C::D` gives 2 for `a::B`, and `<T>::Name` gives 0.
const TypeCase kTypes[] = {
    {"u32", TypeKind::Path, "(path u32)"},
    {"::core::primitive::u32", TypeKind::Path, "(path ::core::primitive::u32)"},
    {"Vec<Vec<u8>>", TypeKind::Path, "(path Vec<(path Vec<(path u8)>)>)"},
    {"Vec::<u8>", TypeKind::Path, "(path Vec::<(path u8)>)"},
    {"Map<K, V>", TypeKind::Path, "(path Map<(path K), (path V)>)"},
    {"a::B<'a, T>::C", TypeKind::Path, "(path a::B<'a, (path T)>::C)"},
    {"BytesN<32>", TypeKind::Path, "(path BytesN<(const (lit 32))>)"},
    {"BytesN<-1>", TypeKind::Path, "(path BytesN<(const (unary - (lit 1)))>)"},
    {"BytesN<{ 32 }>", TypeKind::Path, "(path BytesN<(const (block))>)"},
    {"BytesN<N>", TypeKind::Path, "(path BytesN<(path N)>)"},
    {"X<true>", TypeKind::Path, "(path X<(const (lit true))>)"},
    {"Iterator<Item = u8>", TypeKind::Path, "(path Iterator<Item=(path u8)>)"},
    {"Trait<N = 3>", TypeKind::Path, "(path Trait<N=(const (lit 3))>)"},
    {"Iterator<Item: Clone + 'a>", TypeKind::Path, "(path Iterator<Item:Clone+'a>)"},
    {"X<Assoc<'a> = u8>", TypeKind::Path, "(path X<Assoc<'a>=(path u8)>)"},
    {"Fn(A, B) -> C", TypeKind::Path, "(path Fn((path A), (path B))->(path C))"},
    {"FnOnce()", TypeKind::Path, "(path FnOnce())"},
    {"<T as Trait>::Name", TypeKind::Path, "(qpath (path T) as 1 Trait::Name)"},
    {"<T>::Name", TypeKind::Path, "(qpath (path T) 0 Name)"},
    {"<Vec<T> as a::B>::C::D", TypeKind::Path, "(qpath (path Vec<(path T)>) as 2 a::B::C::D)"},
    {"Self", TypeKind::Path, "(path Self)"},
    {"crate::S", TypeKind::Path, "(path crate::S)"},
    {"r#Val", TypeKind::Path, "(path r#Val)"},
    {"()", TypeKind::Tuple, "(tuple)"},
    {"(A,)", TypeKind::Tuple, "(tuple (path A) ,)"},
    {"(A, B)", TypeKind::Tuple, "(tuple (path A) (path B))"},
    {"(A, B,)", TypeKind::Tuple, "(tuple (path A) (path B))"},
    {"(A)", TypeKind::Paren, "(paren (path A))"},
    {"&T", TypeKind::Reference, "(ref (path T))"},
    {"&'a mut T", TypeKind::Reference, "(ref 'a mut (path T))"},
    {"&&str", TypeKind::Reference, "(ref (ref (path str)))"},
    {"*const u8", TypeKind::Ptr, "(ptr const (path u8))"},
    {"*mut u8", TypeKind::Ptr, "(ptr mut (path u8))"},
    {"[u8]", TypeKind::Slice, "(slice (path u8))"},
    {"[u8; 32]", TypeKind::Array, "(array (path u8) (lit 32))"},
    {"[u8; N * 2]", TypeKind::Array, "(array (path u8) (binary * (path N) (lit 2)))"},
    {"fn()", TypeKind::BareFn, "(fn ())"},
    {"unsafe extern \"C\" fn(x: u8, _: i8, ...) -> u8", TypeKind::BareFn,
     "(fn unsafe extern \"C\" (x: (path u8), _: (path i8), ...) -> (path u8))"},
    {"for<'a> fn(&'a u8)", TypeKind::BareFn, "(fn ((ref 'a (path u8))))"},
    {"dyn Trait", TypeKind::TraitObject, "(dyn Trait)"},
    {"dyn Trait + Send + 'static", TypeKind::TraitObject, "(dyn Trait + Send + 'static)"},
    {"Trait + Send", TypeKind::TraitObject, "(bare Trait + Send)"},
    {"(Trait) + Send", TypeKind::TraitObject, "(bare (Trait) + Send)"},
    {"for<'a> Fn(&'a u8) + Send", TypeKind::TraitObject,
     "(bare for<'a> Fn((ref 'a (path u8))) + Send)"},
    {"dyn ?Sized", TypeKind::TraitObject, "(dyn ?Sized)"},
    {"impl Iterator<Item = u8> + 'a", TypeKind::ImplTrait,
     "(impl Iterator<Item=(path u8)> + 'a)"},
    {"impl Iterator<Item = u32> + use<'_>", TypeKind::ImplTrait,
     "(impl Iterator<Item=(path u32)> + use<'_>)"},
    {"impl use<'a, T, Self> + Sized", TypeKind::ImplTrait, "(impl use<'a,T,Self> + Sized)"},
    {"impl Sized + use<>", TypeKind::ImplTrait, "(impl Sized + use<>)"},
    {"impl Sized + use<'a, T,>", TypeKind::ImplTrait, "(impl Sized + use<'a,T>)"},
    {"&(impl Sized + use<>)", TypeKind::Reference, "(ref (paren (impl Sized + use<>)))"},
    {"!", TypeKind::Never, "!"},
    {"_", TypeKind::Infer, "_"},
    {"my_macro!(u8)", TypeKind::Macro, "(macro my_macro!)"},
    {"a::m![x]", TypeKind::Macro, "(macro a::m!)"},
    {"&dyn Fn() -> u8", TypeKind::Reference, "(ref (dyn Fn()->(path u8)))"},
};

class TypeForms : public ::testing::TestWithParam<TypeCase> {};

// The structure omits some contents: a block shows as `(block)`, a macro without its body, and a
// bare `fn` without its `for<'a>` lifetimes. A match here therefore says nothing about those
// parts.
TEST_P(TypeForms, ParsesToItsKindAndStructure) {
  const TypeCase& tc = GetParam();
  auto lexed = tokens::lex(tc.source);
  ASSERT_TRUE(lexed.ok()) << tc.source;
  auto ty = parse_type(lexed.value());
  ASSERT_TRUE(ty.ok()) << tc.source << ": " << ty.error().messages()[0].text;
  EXPECT_EQ(ty->kind(), tc.kind) << tc.source;
  EXPECT_EQ(debug(*ty), tc.structure) << tc.source;
}

// The printed text is compared with a second printing, not with the source, so the printer may
// space tokens its own way as long as the type read back has the same structure.
TEST_P(TypeForms, PrintsBackToTheSameType) {
  const TypeCase& tc = GetParam();
  auto ty = parse_type(tokens::lex(tc.source).value());
  ASSERT_TRUE(ty.ok());
  std::string printed = tokens::print(ty->tokens());
  auto relexed = tokens::lex(printed);
  ASSERT_TRUE(relexed.ok()) << printed;
  auto again = parse_type(relexed.value());
  ASSERT_TRUE(again.ok()) << printed;
  EXPECT_EQ(debug(*again), debug(*ty)) << printed;
  // Printing must settle after one pass: text that came from the printer prints again unchanged.
  EXPECT_EQ(tokens::print(again->tokens()), printed);
}

// The rows run as test instances named by their index, so a row inserted in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(All, TypeForms, ::testing::ValuesIn(kTypes));

// Positions count a lifetime as two tokens, the quote and the name: `&` is 0, `'a` takes 1 and 2,
// `mut` is 3, `Vec` 4, `<` 5, `u8` 6 and `>` 7.
TEST(TypeTokens, NodeKeepsTheOriginalTreesAndSpans) {
  auto n = testing::numbered("&'a mut Vec<u8>");
  auto ty = parse_type(n.stream);
  ASSERT_TRUE(ty.ok());
  EXPECT_EQ(n.at(ty->first_span()), "&@0");
  EXPECT_EQ(n.at(ty->last_span()), ">@7");
  TokenStream out = ty->tokens();
  ASSERT_EQ(out.size(), n.stream.size());
  // origin() ties each tree to the one that was passed in, which equal text alone would not show.
  // The size check above keeps both indexes in range.
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].origin(), n.stream[i].origin());
  // A nested node has a slice of its own, so the referenced type starts at `Vec` and not at the
  // `&` of the whole.
  const Type& elem = *ty->reference()->elem;
  EXPECT_EQ(n.at(elem.first_span()), "Vec@4");
}

// The turbofish colons belong to the arguments, but the colons between segments do not. In
// `Box::<u32>` the span starts at the first colon, position 1; in `a::Box<u32, u8>` the colons at
// 1 and 2 are left out and it starts at `<`, position 4.
TEST(TypeTokens, AngleBracketedArgumentsSpanFromColonsOrAngle) {
  struct Case {
    const char* source;
    const char* first;
    const char* last;
  } cases[] = {
      {"Box<u32>", "<@1", ">@3"},
      {"Box::<u32>", ":@1", ">@5"},
      {"a::Box<u32, u8>", "<@4", ">@8"},
  };
  for (const Case& tc : cases) {
    auto n = testing::numbered(tc.source);
    auto ty = parse_type(n.stream);
    ASSERT_TRUE(ty.ok()) << tc.source;
    const AngleBracketedArgs* args = ty->path()->path.segments.back().arguments.angle();
    ASSERT_NE(args, nullptr) << tc.source;
    EXPECT_EQ(n.at(args->first_span()), tc.first) << tc.source;
    EXPECT_EQ(n.at(args->last_span()), tc.last) << tc.source;
  }
}

// int_literal() accepts a bare integer literal and returns null for a block, a negated number, a
// float, a character or a name. The text stays as written, with its base prefix, underscores and
// suffix, so `0x20` is not turned into `32`.
TEST(TypeTokens, IntegerLiteralConstArgumentsOnly) {
  struct Case {
    const char* source;
    const char* literal;  // null: not an integer-literal constant argument
  } cases[] = {
      {"BytesN<32>", "32"},   {"BytesN<0x20>", "0x20"}, {"BytesN<32u8>", "32u8"},
      {"BytesN<1_024>", "1_024"}, {"BytesN<{ 32 }>", nullptr}, {"BytesN<N>", nullptr},
      {"BytesN<-1>", nullptr}, {"BytesN<1.5>", nullptr}, {"BytesN<'a'>", nullptr},
  };
  for (const Case& tc : cases) {
    auto ty = parse_type(tokens::lex(tc.source).value());
    ASSERT_TRUE(ty.ok()) << tc.source;
    const GenericArgument& arg = ty->path()->path.segments[0].arguments.angle()->args[0];
    const tokens::Literal* lit = arg.int_literal();
    if (tc.literal) {
      ASSERT_NE(lit, nullptr) << tc.source;
      EXPECT_EQ(lit->text, tc.literal);
    } else {
      EXPECT_EQ(lit, nullptr) << tc.source;
    }
  }
}

// What follows the name decides the last three kinds: `= u8` makes an associated type, `= 1` an
// associated constant and `:` a constraint. A braced `{N}` is a constant, whereas the bare `T` is
// a type.
TEST(TypeTokens, GenericArgumentKinds) {
  auto ty = parse_type(tokens::lex("X<'a, T, 3, {N}, Item = u8, K = 1, Item: Copy>").value());
  ASSERT_TRUE(ty.ok());
  const auto& args = ty->path()->path.segments[0].arguments.angle()->args;
  const GenericArgumentKind expected[] = {
      GenericArgumentKind::Lifetime,  GenericArgumentKind::Type,
      GenericArgumentKind::Const,     GenericArgumentKind::Const,
      GenericArgumentKind::AssocType, GenericArgumentKind::AssocConst,
      GenericArgumentKind::Constraint};
  // The sizes must match before the loop, which indexes `expected` by the position in `args`.
  ASSERT_EQ(args.size(), std::size(expected));
  for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(args[i].kind, expected[i]) << i;
}

// A fragment's type is the type it holds, and binds as one: a trait object
// in a fragment may stand where written out it would need parentheses.
TEST(TypeTokens, InvisibleGroupIsTheTypeItHolds) {
  // `$[...]` in a source stands for an invisible group. Nested groups unwrap fully, so
  // `$[$[$[u8]]]` is just `(path u8)`, and no Paren node appears in `&$[dyn A + B]`, although the
  // `+` stays inside the reference.
  struct Case {
    const char* source;
    TypeKind kind;
    const char* structure;
  } cases[] = {
      {"$[Vec<u8>]", TypeKind::Path, "(path Vec<(path u8)>)"},
      {"$[$[$[u8]]]", TypeKind::Path, "(path u8)"},
      {"&$[dyn A + B]", TypeKind::Reference, "(ref (dyn A + B))"},
      {"*const $[A + B]", TypeKind::Ptr, "(ptr const (bare A + B))"},
      {"fn() -> $[impl A + B]", TypeKind::BareFn, "(fn () -> (impl A + B))"},
      {"$[Vec<u8>]", TypeKind::Path, "(path Vec<(path u8)>)"},
  };
  for (const auto& c : cases) {
    auto n = testing::numbered(c.source);
    auto ty = parse_type(n.stream);
    ASSERT_TRUE(ty.ok()) << c.source << ": " << ty.error().messages()[0].text;
    EXPECT_EQ(ty->kind(), c.kind) << c.source;
    EXPECT_EQ(debug(*ty), c.structure) << c.source;
  }
}

// `at` is the token's text and position, or `call_site` when the input ended with no token left to
// point at.
struct ErrorCase {
  const char* source;
  const char* message;
  const char* at;
};

// Where the input ends decides the position. In `[u8; ]` it ends inside a group, so the error
// lands on the bracket, position 0. Angle brackets form no group, so `Vec<u8` runs off the whole
// stream and gets `call_site`. `u8 u16` fails only after a complete type, because the stream form
// of parse_type must use up every token.
TEST(TypeErrors, ReportTheOffendingToken) {
  const ErrorCase cases[] = {
      {"", "unexpected end of input, expected type", "call_site"},
      {"Vec<u8", "unexpected end of input, expected `,`", "call_site"},
      {"*u8", "expected `mut` or `const`", "u8@1"},
      {"u8 u16", "unexpected token", "u16@1"},
      {"(u8 u16)", "expected `,`", "u16@2"},
      {"[u8; ]", "unexpected end of input, expected expression", "[@0"},
      {"fn", "unexpected end of input, expected parentheses", "call_site"},
      {"a::", "unexpected end of input, expected identifier", "call_site"},
      {"a::fn", "expected identifier, found keyword `fn`", "fn@3"},
      {"<T as>::X", "expected identifier", ">@3"},
      {"&&", "unexpected end of input, expected type", "call_site"},
      {"=", "expected type", "=@0"},
  };
  for (const ErrorCase& tc : cases) {
    auto n = testing::numbered(tc.source);
    ASSERT_TRUE(n.ok) << tc.source;
    auto ty = parse_type(n.stream);
    ASSERT_FALSE(ty.ok()) << tc.source;
    const auto& m = ty.error().messages()[0];
    EXPECT_EQ(m.text, tc.message) << tc.source;
    EXPECT_EQ(n.at(m.start), tc.at) << tc.source;
  }
}

// The shapes of type nesting, up to the budget and one level beyond.
TEST(TypeErrors, NestingUpToTheBudgetParsesAndDeeperIsAnError) {
  using tokens::Delimiter;
  // Each row pairs a nesting shape with a builder that takes the depth, covering angle brackets,
  // prefix forms, delimited groups and invisible groups. The closing lambda picks the stream
  // overload of parse_type.
  testing::expect_budget_holds(
      {
        {"Option<T>", 3, [](size_t n) { return testing::nested("Option<", "u32", ">", n); }},
        {"Map<u32, T>", 3, [](size_t n) { return testing::nested("Map<u32, ", "u32", ">", n); }},
        {"&T", 1, [](size_t n) { return testing::nested("&", "u32", "", n); }},
        {"fn() -> T", 1, [](size_t n) { return testing::nested("fn() -> ", "u32", "", n); }},
        {"dyn A<Item: B<T>>", 7,
          [](size_t n) { return testing::nested("dyn A<Item: B<", "u8", ">>", n); }},
        {"(T,)", 1,
          [](size_t n) {
            // The trailing comma makes each level a tuple of one; without it the levels would be
            // parenthesized types, a different form.
            return testing::nested_groups(Delimiter::Parenthesis, "u32", n, "", ",");
          }},
        {"[T]", 1, [](size_t n) { return testing::nested_groups(Delimiter::Bracket, "u32", n); }},
        {"invisible group", 1,
          [](size_t n) { return testing::nested_groups(Delimiter::None, "u32", n); }},
      },
      [](const TokenStream& s) { return parse_type(s); });
}

}  // namespace
}  // namespace tovaran::syntax
