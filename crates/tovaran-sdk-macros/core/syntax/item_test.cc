// Tests for items: a corpus parsed, printed and re-parsed; the parts that
// callers read (fields, variants, discriminants, impl and trait items,
// signatures, receivers, visibility, generics, attributes); error positions.
#include "syntax/item.h"

#include <gtest/gtest.h>

#include "syntax/testing.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::syntax {
namespace {

// Feeds item source to the struct, derive input, impl and trait parsers and checks the nodes by
// field, by span and by printed tokens. Three source tables are printed and parsed again to show
// that no token is lost; the tests after them take one part of the grammar at a time, several with
// rows of refused input. The last tests put macro fragments, written `$[...]`, where types, paths,
// expressions and patterns stand, with ParsedItem, Picked and picked() letting one table compare
// different node types. Sources with fragments or checked positions go through testing::numbered
// instead of lexed().
TokenStream lexed(const char* s) { return tokens::lex(s).value(); }

// Our own corpus of items covering the grammar that the macros read.
const char* const kDeriveInputs[] = {
    "struct S;",
    "pub struct S { a: u32, pub(crate) b: Vec<u8>, }",
    "struct S {}",
    "pub struct P(u32, pub i64);",
    "struct E();",
    "struct W(pub (u8, u8));",
    "#[derive(Clone)] /// Docs\n pub struct G<'a, T: Clone + 'a, const N: usize = 3> where T: Default { r: &'a [T; N] }",
    "struct T<T>(T) where T: Copy;",
    "pub(crate) enum E { A, B(u32, Symbol), C { x: u32 }, }",
    "enum E { A = 1, B = 0x10u8, C = -1, D = (2), E = X + 1 }",
    "enum E {}",
    "pub union U { a: u32, b: f32 }",
    "pub(in crate::a) struct R { r#type: u8 }",
    "struct Q<T = u8, U: ?Sized + Iterator<Item = T>> { t: Box<U> }",
    "#[repr(u32)] #[cfg_attr(feature = \"x\", derive(Debug))] pub enum F { #[doc = \"a\"] A = 1 }",
    // `try` is a name in edition 2015 crates.
    "struct S { try: u8, r#try: u8 }",
    "enum E { try, r#try(u8) }",
};

// Some rows are here for a choice made on few tokens: `impl<> S` has an empty parameter list,
// while `impl<'a> <T as X>::Y` has parameters followed by a self type that itself starts with `<`.
const char* const kImpls[] = {
    "impl Contract { pub fn hello(env: Env, to: Symbol) -> Vec<Symbol> { vec![&env, to] } }",
    "impl Trait for Contract { fn a() {} fn b(&self, x: u32) -> u32 { x } }",
    "impl<T: Clone> Trait<T> for Wrapper<T> where T: Default { type Out = T; const K: u32 = 1; }",
    "unsafe impl Send for S {}",
    "impl !Sync for S {}",
    "impl dyn Trait + Send { }",
    "#[attr] impl S { #![inner] pub(crate) fn b() {} fn c() {} const K: u32 = 1; m!(); n! { } }",
    "impl S { pub const unsafe extern \"C\" fn f<'a, T>(&'a mut self, (a, b): (u8, u8), ref mut c: u8) -> impl Iterator<Item = u8> + 'a where T: Copy { } }",
    "impl S { async fn f(self: Box<Self>, mut s: u8, _: u8, S { a, .. }: S, [x, y]: [u8; 2]) {} }",
    "impl S { pub(super) fn f(self) {} pub(self) fn g(mut self) {} pub(in crate::a) fn h(&self) {} }",
    "impl<'a> <T as X>::Y { }",
    "impl<> S { fn f(r#type: u8, t @ 1..=5: u8, &x: &u8) {} }",
    "default impl<T> Trait for T {}",
    "impl S { pub fn try(try: u8) -> u8 { try } }",
    "impl S { fn iter(&self) -> impl Iterator<Item = u32> + use<'_> { } fn all<'a, T>() -> impl Sized + use<'a, T> {} }",
};

const char* const kTraits[] = {
    "pub trait T { fn f(env: Env); }",
    "trait T: Clone + Send where Self: Sized { fn a(&self) -> u32 { 1 } fn b(); const K: u32; const D: u8 = 1; type X: Copy; type Y = u8; m!(); }",
    "unsafe trait T {}",
    "auto trait T {}",
    "trait T<'a, X> { #![doc = \"inner\"] fn f<'b>(&'b self, x: &'a X) -> Result<u32, Error>; }",
};

// Both sides of a comparison go through the printer, so the spacing of a source does not count,
// just its tokens.
std::string reprint(const TokenStream& s) { return tokens::print(s); }

TEST(ItemCorpus, ParsesPrintsAndReparsesToTheSameTokens) {
  // Takes the parser as a generic parameter because the three entry points return different node
  // types; it needs ok(), error() and tokens() of the result. An ASSERT in a lambda returns from
  // the lambda alone, so the other sources are still checked after one fails.
  auto check = [](const char* source, auto parse) {
    auto item = parse(lexed(source));
    ASSERT_TRUE(item.ok()) << source << ": " << item.error().messages()[0].text;
    std::string printed = reprint(item->tokens());
    // Catches a node whose slice misses tokens at either end, such as a leading attribute or the
    // final `;`, which re-parsing alone might not show.
    EXPECT_EQ(printed, reprint(lexed(source))) << "the node covers its whole input";
    auto relexed = tokens::lex(printed);
    ASSERT_TRUE(relexed.ok()) << printed;
    auto again = parse(relexed.value());
    ASSERT_TRUE(again.ok()) << printed;
    EXPECT_EQ(reprint(again->tokens()), printed);
  };
  for (const char* s : kDeriveInputs) check(s, [](TokenStream t) { return parse_derive_input(t); });
  for (const char* s : kImpls) check(s, [](TokenStream t) { return parse_item_impl(t); });
  for (const char* s : kTraits) check(s, [](TokenStream t) { return parse_item_trait(t); });
}

TEST(ItemCorpus, NodeTokensAreTheOriginalTrees) {
  auto n = testing::numbered("pub struct S { a: u32 }");
  auto s = parse_item_struct(n.stream);
  ASSERT_TRUE(s.ok());
  TokenStream out = s->slice.tokens();
  ASSERT_EQ(out.size(), n.stream.size());
  // origin() is compared rather than text, because equal text would not tell the input's own trees
  // from copies made while parsing. The size check before it keeps the index in range.
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].origin(), n.stream[i].origin());
  EXPECT_EQ(n.at(s->struct_token), "struct@1");
  EXPECT_EQ(n.at(s->fields.fields[0].ty->first_span()), "u32@6");
}

TEST(Structs, FieldKindsAndVisibility) {
  // `struct S {}` and `struct S();` keep their kinds, Named and Unnamed, with 0 fields, so an
  // empty field list does not by itself mean a unit struct. In the fragment rows the visibility is
  // read through the groups: `$[]` holds nothing and means inherited, and `$[$[pub(in a::b)]]` is
  // unwrapped twice.
  struct Case {
    const char* source;
    FieldsKind kind;
    size_t fields;
    VisKind vis;
  } cases[] = {
      {"struct S;", FieldsKind::Unit, 0, VisKind::Inherited},
      {"pub struct S { a: u32, b: u8 }", FieldsKind::Named, 2, VisKind::Public},
      {"pub(crate) struct S {}", FieldsKind::Named, 0, VisKind::Crate},
      {"pub(self) struct S(u8);", FieldsKind::Unnamed, 1, VisKind::SelfScope},
      {"pub(super) struct S();", FieldsKind::Unnamed, 0, VisKind::Super},
      {"pub(in a::b) struct S;", FieldsKind::Unit, 0, VisKind::Restricted},
      // `$vis:vis` fragments, empty ones too.
      {"$[pub] struct S;", FieldsKind::Unit, 0, VisKind::Public},
      {"$[] struct S(u8);", FieldsKind::Unnamed, 1, VisKind::Inherited},
      {"$[pub(crate)] struct S { a: u32 }", FieldsKind::Named, 1, VisKind::Crate},
      {"$[$[pub(in a::b)]] struct S;", FieldsKind::Unit, 0, VisKind::Restricted},
  };
  for (const Case& tc : cases) {
    auto s = parse_item_struct(testing::numbered(tc.source).stream);
    ASSERT_TRUE(s.ok()) << tc.source;
    EXPECT_EQ(s->fields.kind, tc.kind) << tc.source;
    EXPECT_EQ(s->fields.fields.size(), tc.fields) << tc.source;
    EXPECT_EQ(s->vis.kind, tc.vis) << tc.source;
    // Of the visibilities in the table, is_public() holds for plain `pub` alone; `pub(crate)`,
    // `pub(super)`, `pub(self)` and `pub(in ...)` are not public by it.
    EXPECT_EQ(s->vis.is_public(), tc.vis == VisKind::Public) << tc.source;
  }
  // A unit struct's empty field list has the call site's span.
  auto unit = parse_item_struct(lexed("struct S;"));
  EXPECT_TRUE(unit->fields.first_span().is_call_site());
  // `pub (A, B)` in a tuple field is plain `pub` and a tuple type.
  auto w = parse_item_struct(lexed("struct W(pub (u8, u8));"));
  ASSERT_TRUE(w.ok());
  // Parentheses after `pub` can also open a restriction such as `(crate)` or `(in a::b)`. `(u8,
  // u8)` is none of these, so the visibility ends at `pub` and the group is left for the type.
  EXPECT_EQ(w->fields.fields[0].vis.kind, VisKind::Public);
  EXPECT_EQ(w->fields.fields[0].ty->kind(), TypeKind::Tuple);
  // A field's fragments: a visibility and a type, or a type alone.
  auto f = parse_item_struct(testing::numbered("struct F($[pub] $[u8], $[(u8, u8)]);").stream);
  ASSERT_TRUE(f.ok()) << f.error().messages()[0].text;
  EXPECT_EQ(f->fields.fields[0].vis.kind, VisKind::Public);
  EXPECT_EQ(debug(*f->fields.fields[0].ty), "(path u8)");
  // The group in the second field holds a type, so the attempt to read a visibility has to leave
  // it in place: the kind is Inherited and the whole `(u8, u8)` is still there for the type.
  EXPECT_EQ(f->fields.fields[1].vis.kind, VisKind::Inherited);
  EXPECT_EQ(f->fields.fields[1].ty->kind(), TypeKind::Tuple);
  // Raw field names keep their raw flag.
  auto r = parse_item_struct(lexed("struct R { r#type: u8 }"));
  ASSERT_TRUE(r.ok());
  // printed() gives the name with its `r#`, which it needs to be an identifier again when it is
  // written back.
  EXPECT_EQ(r->fields.fields[0].ident->printed(), "r#type");
}

TEST(Enums, VariantsAndDiscriminants) {
  auto n = testing::numbered("enum E { A, B(u32), C { x: u32 }, D = 7, F = -1, G = 0x10u8 }");
  auto d = parse_derive_input(n.stream);
  ASSERT_TRUE(d.ok());
  const ItemEnum* e = d->as_enum();
  ASSERT_NE(e, nullptr);
  // Guards the indexing below, which relies on fixed positions: A 0, B 1, C 2, D 3, F 4, G 5.
  ASSERT_EQ(e->variants.size(), 6u);
  const FieldsKind kinds[] = {FieldsKind::Unit, FieldsKind::Unnamed, FieldsKind::Named,
                              FieldsKind::Unit, FieldsKind::Unit, FieldsKind::Unit};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(e->variants[i].fields.kind, kinds[i]) << i;
  // A variant without `= value` carries no discriminant; the parser does not fill in the implied
  // number.
  EXPECT_FALSE(e->variants[0].discriminant.has_value());
  const Expr& seven = *e->variants[3].discriminant->expr;
  ASSERT_NE(seven.lit(), nullptr);
  EXPECT_EQ(seven.lit()->lit.int_value(32).value(), 7u);
  const Expr& neg = *e->variants[4].discriminant->expr;
  // A negative discriminant is no literal: `-1` is a unary node over the literal 1, so lit() is
  // null for it and code that reads values has to handle the minus itself. Its span covers both
  // tokens, 21 and 22.
  EXPECT_EQ(neg.kind(), ExprKind::Unary);
  EXPECT_EQ(n.at(neg.first_span()), "-@21");
  EXPECT_EQ(n.at(neg.last_span()), "1@22");
  // The radix and the suffix are both taken into account: 0x10u8 is 16.
  EXPECT_EQ(e->variants[5].discriminant->expr->lit()->lit.int_value(32).value(), 16u);
  // The whole item's span for errors that cover it.
  EXPECT_EQ(n.at(d->first_span()), "enum@0");
  // A group is one token, so the item ends at the braces' own number, 2, although the last token
  // inside them is number 26.
  EXPECT_EQ(n.at(d->last_span()), "{@2");
}

TEST(DeriveInputs, KindsAndOtherItemsRefused) {
  auto u = parse_derive_input(lexed("pub union U { a: u32 }"));
  ASSERT_TRUE(u.ok());
  ASSERT_NE(u->as_union(), nullptr);
  EXPECT_TRUE(u->vis().is_public());
  EXPECT_EQ(u->ident().text, "U");

  // `union {}` is refused at `union` itself, as no name follows to make it an item. The expected
  // list depends on what was read: `struct S` may still go on with `where`, braces, parentheses or
  // `;`, while after the where clause of `struct S<T> where T: X [T];` just braces or `;` are
  // left.
  struct Case {
    const char* source;
    const char* message;
    // Input missing at the end of a group points at the group: `enum E { A = }` gives {@2. `struct
    // S(u32)` without its `;` runs out at the top level and gives the call site.
    const char* at;
  } cases[] = {
      {"fn f() {}", "expected one of: `struct`, `enum`, `union`", "fn@0"},
      {"#[a] pub impl S {}", "expected one of: `struct`, `enum`, `union`", "impl@4"},
      {"union {}", "expected one of: `struct`, `enum`, `union`", "union@0"},
      {"", "unexpected end of input, expected one of: `struct`, `enum`, `union`", "call_site"},
      {"struct S { a: u32 } x", "unexpected token", "x@6"},
      {"struct S { a u32 }", "expected `:`", "u32@4"},
      {"struct S<T> where T: X [T];", "expected curly braces or `;`", "[@9"},
      {"struct S", "unexpected end of input, expected one of: `where`, curly braces, parentheses, `;`",
       "call_site"},
      {"struct fn;", "expected identifier, found keyword `fn`", "fn@1"},
      {"enum E { A B }", "expected `,`", "B@4"},
      {"enum E { A = }", "unexpected end of input, expected expression", "{@2"},
      {"struct S(u32)", "unexpected end of input, expected `;`", "call_site"},
      {"pub(crate) fn f() {}", "expected one of: `struct`, `enum`, `union`", "fn@3"},
  };
  for (const Case& tc : cases) {
    auto n = testing::numbered(tc.source);
    auto d = parse_derive_input(n.stream);
    ASSERT_FALSE(d.ok()) << tc.source;
    EXPECT_EQ(d.error().messages()[0].text, tc.message) << tc.source;
    EXPECT_EQ(n.at(d.error().messages()[0].start), tc.at) << tc.source;
  }
}

TEST(Impls, ItemsTraitAndSelfType) {
  auto impl = parse_item_impl(lexed(
      "impl Contract { pub fn a() {} pub(crate) fn b() {} fn c() {} const K: u32 = 1; type T = u8; m!(); }"));
  ASSERT_TRUE(impl.ok());
  EXPECT_FALSE(impl->trait_ref.has_value());
  // Constants, types and macro calls are kept in source order beside the functions, so an index
  // into items is the place in the block: a 0, b 1, c 2, then K, T and m!.
  ASSERT_EQ(impl->items.size(), 6u);
  const char* names[] = {"a", "b", "c"};
  const VisKind vis[] = {VisKind::Public, VisKind::Crate, VisKind::Inherited};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_NE(impl->items[i].fn(), nullptr);
    EXPECT_EQ(impl->items[i].fn()->sig.ident.text, names[i]);
    EXPECT_EQ(impl->items[i].fn()->vis.kind, vis[i]);
  }
  // fn() is null for the constant K, which is how an item that is not a function is told apart.
  EXPECT_EQ(impl->items[3].fn(), nullptr);

  auto t = parse_item_impl(lexed("impl<T> a::Trait<T> for Wrapper<T> where T: Copy {}"));
  ASSERT_TRUE(t.ok());
  // The path before `for` is the trait and the type after it is the self type. Without `for`, as
  // in the first block, what was read is the self type and trait_ref stays empty.
  ASSERT_TRUE(t->trait_ref.has_value());
  EXPECT_EQ(debug(t->trait_ref->path), "a::Trait<(path T)>");
  EXPECT_EQ(debug(*t->self_ty), "(path Wrapper<(path T)>)");
  EXPECT_EQ(t->generics.params.size(), 1u);
  ASSERT_TRUE(t->generics.where_clause.has_value());

  auto q = parse_item_impl(lexed("impl <T as X>::Y {}"));
  ASSERT_TRUE(q.ok());
  // The `<` after `impl` opens a qualified path here, not a parameter list, so the generics stay
  // empty and `<T as X>::Y` is the self type.
  EXPECT_FALSE(q->generics.has_params());
  EXPECT_EQ(q->self_ty->kind(), TypeKind::Path);
}

TEST(Signatures, QualifiersInputsAndOutput) {
  auto impl = parse_item_impl(lexed(
      "impl S { pub const async unsafe extern \"C\" fn f<T>(&'a mut self, x: u32, mut y: Vec<T>) -> Result<u32, E> where T: Copy { body } }"));
  ASSERT_TRUE(impl.ok());
  const Signature& sig = impl->items[0].fn()->sig;
  EXPECT_TRUE(sig.constness);
  EXPECT_TRUE(sig.asyncness);
  EXPECT_TRUE(sig.unsafety);
  ASSERT_TRUE(sig.abi.has_value());
  EXPECT_EQ(sig.abi->name->text(), "\"C\"");
  EXPECT_EQ(sig.generics.params.size(), 1u);
  EXPECT_TRUE(sig.generics.where_clause.has_value());
  // The receiver counts as an input: `&'a mut self` is 0, x is 1 and y is 2.
  ASSERT_EQ(sig.inputs.size(), 3u);
  ASSERT_NE(sig.inputs[0].receiver(), nullptr);
  ASSERT_NE(sig.output, nullptr);
  EXPECT_EQ(debug(*sig.output), "(path Result<(path u32), (path E)>)");
  EXPECT_EQ(tokens::print(impl->items[0].fn()->block.tokens()), "{body}");
}

TEST(Signatures, ReceiversAndPatterns) {
  // The three flags after `receiver` are compared for receivers alone. `reference` is about a
  // leading `&`, so it is false for `self: Box<Self>`, which has a written type instead. `self::X:
  // u8` begins with self but goes on with `::`, so it is a pattern with a type and no receiver.
  struct Case {
    const char* arg;
    bool receiver;
    bool reference;
    bool is_mut;
    bool typed_self;
    const char* pat;  // typed parameters: the pattern's structure
  } cases[] = {
      {"self", true, false, false, false, nullptr},
      {"mut self", true, false, true, false, nullptr},
      {"&self", true, true, false, false, nullptr},
      {"&mut self", true, true, true, false, nullptr},
      {"&'a mut self", true, true, true, false, nullptr},
      {"self: Box<Self>", true, false, false, true, nullptr},
      {"x: u32", false, false, false, false, "(ident x)"},
      {"mut x: u32", false, false, false, false, "(ident mut x)"},
      {"ref x: u32", false, false, false, false, "(ident ref x)"},
      {"r#type: u32", false, false, false, false, "(ident r#type)"},
      {"x @ 1..=5: u32", false, false, false, false, "(ident x @ (range (lit 1)..=(lit 5)))"},
      {"_: u32", false, false, false, false, "_"},
      {"(a, b): (u32, u32)", false, false, false, false, "(tuple (ident a) (ident b))"},
      {"S { a, b: c, .. }: S", false, false, false, false, "(struct S (ident a) b:(ident c) ..)"},
      {"S(a, ..): S", false, false, false, false, "(tstruct S (ident a) ..)"},
      {"&x: &u8", false, false, false, false, "(ref (ident x))"},
      {"[a, .., b]: [u8; 3]", false, false, false, false, "(slice (ident a) .. (ident b))"},
      {"self::X: u8", false, false, false, false, "(path self::X)"},
  };
  for (const Case& tc : cases) {
    auto arg = parse_fn_arg(lexed(tc.arg));
    ASSERT_TRUE(arg.ok()) << tc.arg << ": " << arg.error().messages()[0].text;
    // ASSERT, because the branch below dereferences receiver() or typed() according to this
    // answer.
    ASSERT_EQ(arg->receiver() != nullptr, tc.receiver) << tc.arg;
    if (tc.receiver) {
      EXPECT_EQ(arg->receiver()->reference, tc.reference) << tc.arg;
      EXPECT_EQ(arg->receiver()->is_mut, tc.is_mut) << tc.arg;
      EXPECT_EQ(arg->receiver()->ty != nullptr, tc.typed_self) << tc.arg;
    } else {
      // Reached for typed rows alone, where pat is set; comparing a std::string with a null const
      // char* would be undefined behaviour.
      EXPECT_EQ(debug(*arg->typed()->pat), tc.pat) << tc.arg;
    }
  }
}

TEST(Traits, ItemsWithAndWithoutBodies) {
  auto t = parse_item_trait(lexed(
      "pub unsafe trait T<X>: Clone + Send where X: Copy { fn a(&self) -> u32 { 1 } fn b(); const K: u32; type Y: Copy = u8; m!(); }"));
  ASSERT_TRUE(t.ok());
  EXPECT_TRUE(t->vis.is_public());
  EXPECT_TRUE(t->unsafety);
  EXPECT_EQ(t->supertraits.size(), 2u);
  ASSERT_EQ(t->items.size(), 5u);
  // a has a body and b ends in `;`: default_body is what tells a provided method from a required
  // one.
  EXPECT_TRUE(t->items[0].fn()->default_body.has_value());
  EXPECT_FALSE(t->items[1].fn()->default_body.has_value());
  EXPECT_EQ(t->items[2].fn(), nullptr);
}

TEST(HasFns, AttributesAndPubAreDroppedThenTraitOrImpl) {
  auto t = parse_has_fns_item(lexed("#[contractclient(name = \"C\")] pub trait T { fn f(env: Env); }"));
  ASSERT_TRUE(t.ok());
  ASSERT_NE(t->as_trait(), nullptr);
  // The attributes and the plain `pub` are read past and not stored, so the node looks as if the
  // source had neither.
  EXPECT_TRUE(t->as_trait()->attrs.empty());
  EXPECT_EQ(t->as_trait()->vis.kind, VisKind::Inherited);
  auto i = parse_has_fns_item(lexed("#[a] impl S { fn f() {} }"));
  ASSERT_TRUE(i.ok());
  ASSERT_NE(i->as_impl(), nullptr);
  EXPECT_TRUE(i->as_impl()->attrs.empty());

  // This entry point takes less than parse_item_trait: `unsafe trait` is refused, and `pub(crate)`
  // fails at its parentheses, number 1, because just the bare word is skipped. Functions in an
  // impl need a body, so `fn f();` fails at the `;`, number 6. After `pub` a macro call is no
  // longer a choice, and `identifier` drops out of the expected list.
  struct Case {
    const char* source;
    const char* message;
    const char* at;
  } cases[] = {
      {"pub(crate) trait T {}", "expected `trait` or `impl`", "(@1"},
      {"unsafe trait T {}", "expected `trait` or `impl`", "unsafe@0"},
      {"#[a] struct S;", "expected `trait` or `impl`", "struct@3"},
      {"pub", "unexpected end of input, expected `trait` or `impl`", "call_site"},
      {"trait T { fn f() }", "unexpected end of input, expected `;` or `{`", "{@2"},
      {"impl S { fn f(); }", "expected `{`", ";@6"},
      {"impl S { let x = 1; }", "expected one of: `fn`, `const`, `type`, identifier", "let@3"},
      {"impl S { pub m!(); }", "expected one of: `fn`, `const`, `type`", "m@4"},
      {"impl S { fn f(x) {} }", "unexpected end of input, expected `:`", "(@5"},
      {"impl S {} extra", "unexpected token", "extra@3"},
      {"impl &S for T {}", "expected a trait path", "&@1"},
  };
  for (const Case& tc : cases) {
    auto n = testing::numbered(tc.source);
    auto r = parse_has_fns_item(n.stream);
    ASSERT_FALSE(r.ok()) << tc.source;
    EXPECT_EQ(r.error().messages()[0].text, tc.message) << tc.source;
    EXPECT_EQ(n.at(r.error().messages()[0].start), tc.at) << tc.source;
  }
}

TEST(Attributes, ThreeMetaFormsInnerAndDocComments) {
  auto s = parse_item_struct(lexed(
      "/// Hello\n#[inline] #[derive(Clone, Copy)] #[doc = \"x\"] #[a::b = 1 + 2] #[r#type] struct S;"));
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s->attrs.size(), 6u);
  EXPECT_EQ(s->attrs[0].meta, MetaKind::NameValue);
  EXPECT_TRUE(s->attrs[0].path.is_ident("doc"));
  ASSERT_NE(s->attrs[0].value_lit(), nullptr);
  // A doc comment reads as `#[doc = ...]`, and the space after the slashes stays in the value, so
  // code that uses docs has to expect it.
  EXPECT_EQ(s->attrs[0].value_lit()->string_value().value(), " Hello");
  EXPECT_EQ(s->attrs[1].meta, MetaKind::Path);
  EXPECT_EQ(s->attrs[2].meta, MetaKind::List);
  // list_tokens() leaves out the delimiters: for `derive(Clone, Copy)` it is `Clone, Copy`.
  EXPECT_EQ(tokens::print(s->attrs[2].list_tokens()), tokens::print(lexed("Clone, Copy")));
  EXPECT_EQ(s->attrs[3].value_lit()->string_value().value(), "x");
  EXPECT_EQ(s->attrs[4].path.joined(), "a::b");
  // The value here is the expression `1 + 2`, so value_lit() is null and value holds a binary
  // node; code that wants a string has to check for that.
  EXPECT_EQ(s->attrs[4].value_lit(), nullptr);
  EXPECT_EQ(s->attrs[4].value->kind(), ExprKind::Binary);
  EXPECT_EQ(s->attrs[5].path.joined(), "r#type");

  // A `$m:meta` fragment, `#[$m]`, arrives as one invisible group in the
  // brackets, also inside `unsafe(...)` and nested.
  auto f = parse_item_struct(testing::numbered(
      "#[$[allow(unused)]] #[$[doc = \"y\"]] #[$[$[inline]]] #[unsafe($[no_mangle])] struct F;").stream);
  ASSERT_TRUE(f.ok()) << f.error().messages()[0].text;
  // The groups leave no level of their own: path and meta form read as if the contents stood
  // directly in the brackets. For the last attribute the `unsafe(...)` wrapper is looked through
  // as well, which gives `no_mangle`.
  ASSERT_EQ(f->attrs.size(), 4u);
  EXPECT_EQ(f->attrs[0].meta, MetaKind::List);
  EXPECT_TRUE(f->attrs[0].path.is_ident("allow"));
  EXPECT_EQ(tokens::print(f->attrs[0].list_tokens()), "unused");
  EXPECT_EQ(f->attrs[1].value_lit()->string_value().value(), "y");
  EXPECT_TRUE(f->attrs[2].path.is_ident("inline"));
  EXPECT_EQ(f->attrs[2].meta, MetaKind::Path);
  EXPECT_TRUE(f->attrs[3].path.is_ident("no_mangle"));
  // A fragment followed by more tokens is a `$p:path` before the rest.
  auto g = parse_item_struct(testing::numbered("#[$[allow] (x)] struct G;").stream);
  ASSERT_TRUE(g.ok());
  // Here the group holds the path alone and `(x)` follows it, so the group must not be taken for
  // the whole attribute.
  EXPECT_TRUE(g->attrs[0].path.is_ident("allow"));
  EXPECT_EQ(tokens::print(g->attrs[0].list_tokens()), "x");

  auto t = parse_item_trait(lexed("trait T { #![allow(x)] //! inner doc\n }"));
  ASSERT_TRUE(t.ok());
  // Inner attributes from the body are stored in the trait's own attrs, where style tells them
  // from those written before it.
  ASSERT_EQ(t->attrs.size(), 2u);
  EXPECT_EQ(t->attrs[0].style, AttrStyle::Inner);
  EXPECT_EQ(t->attrs[1].style, AttrStyle::Inner);

  auto n = testing::numbered("#[a b] struct S;");
  auto bad = parse_item_struct(n.stream);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().messages()[0].text, "expected `(`, `[`, `{`, `=` or the end of the attribute");
  EXPECT_EQ(n.at(bad.error().messages()[0].start), "b@3");
}

TEST(Generics, ParametersBoundsDefaultsAndWhere) {
  auto s = parse_item_struct(lexed(
      "struct S<'a: 'b + 'c, #[x] T: Clone + ?Sized = u8, const N: usize = 3, U> where 'a: 'b, for<'x> U: Fn(&'x u8), T: { }"));
  ASSERT_TRUE(s.ok());
  const auto& params = s->generics.params;
  ASSERT_EQ(params.size(), 4u);
  EXPECT_EQ(params[0].kind(), GenericParamKind::Lifetime);
  EXPECT_EQ(params[0].lifetime()->bounds.size(), 2u);
  EXPECT_EQ(params[1].kind(), GenericParamKind::Type);
  EXPECT_EQ(params[1].type()->attrs.size(), 1u);
  EXPECT_EQ(params[1].type()->bounds.size(), 2u);
  // `?Sized` is stored as an ordinary bound with the Maybe modifier, so it counts among the 2
  // bounds of T.
  EXPECT_EQ(params[1].type()->bounds[1].trait()->modifier, TraitBoundModifier::Maybe);
  EXPECT_NE(params[1].type()->default_type, nullptr);
  EXPECT_EQ(params[2].kind(), GenericParamKind::Const);
  EXPECT_EQ(params[2].constant()->default_value->kind_name(), "lit");
  // U has no bounds in the parameter list; its `Fn` bound stands in the where clause and is not
  // merged in here.
  EXPECT_EQ(params[3].type()->bounds.size(), 0u);
  ASSERT_TRUE(s->generics.where_clause.has_value());
  const auto& preds = s->generics.where_clause->predicates;
  ASSERT_EQ(preds.size(), 3u);
  EXPECT_NE(preds[0].lifetime(), nullptr);
  EXPECT_EQ(preds[1].type()->lifetimes.size(), 1u);
  // `T:` with nothing after the colon is still a predicate, with an empty bound list, so the count
  // above is 3.
  EXPECT_TRUE(preds[2].type()->bounds.empty());
  EXPECT_EQ(tokens::print(s->generics.tokens()).substr(0, 1), "<");

  auto n = testing::numbered("struct S<1>;");
  auto bad = parse_item_struct(n.stream);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().messages()[0].text, "expected one of: lifetime, identifier, `const`");
  EXPECT_EQ(n.at(bad.error().messages()[0].start), "1@3");
}

// ---- Macro fragments ----

// One item, a type definition or an impl block, as a case's picker reads it.
struct ParsedItem {
  // parse_item() sets one of the two: def for a struct, enum or union, impl for an impl block.
  // field() and sig() read through them without asking, so a row's pick has to fit its source.
  std::optional<DeriveInput> def;
  std::optional<ItemImpl> impl;

  const Field& field(size_t i = 0) const {
    const auto* s = def->as_struct();
    return s->fields.fields[i];
  }
  const Signature& sig() const { return impl->items[0].fn()->sig; }
};

// Chooses by the first token alone: `impl` goes to the impl parser and other input, empty input
// included, to the derive input parser. An impl block that starts with an attribute or `unsafe`
// would be refused there, so the rows below begin with `impl` itself.
PResult<ParsedItem> parse_item(const TokenStream& stream) {
  ParsedItem out;
  if (!stream.empty() && stream[0].is_ident("impl")) {
    out.impl = TOVARAN_TRY(parse_item_impl(stream));
  } else {
    out.def = TOVARAN_TRY(parse_derive_input(stream));
  }
  return out;
}

// What a case looks at: a node's structure and its tokens.
struct Picked {
  std::string structure;
  TokenSlice slice;
};

// One overload per node type, so that pickers of different nodes return the same type and fit one
// column of the table.
Picked picked(const Type& t) { return {debug(t), t.slice}; }
Picked picked(const Expr& e) { return {debug(e), e.slice}; }
Picked picked(const Pat& p) { return {debug(p), p.slice}; }
Picked picked(const Path& p) { return {debug(p), p.slice}; }

// Goes by the last segment of the path, so `Option<$[Vec<u8>]>` with i = 0 gives the `Vec<u8>`
// type. The type has to be a path with angle brackets and argument i has to be a type: a constant
// argument such as `32` is held in expr instead. The result refers into the tree of t.
const Type& arg_type(const Type& t, size_t i = 0) {
  return *t.path()->path.segments.back().arguments.angle()->args[i].ty;
}

// A fragment (`$[...]`, an invisible group) in each position where the
// macros read a type, an expression, a path or a pattern is read as what it
// holds: the node has the structure of the same item written out, and its
// spans are those of the first and last token inside. A type, expression
// or pattern has the group as its tokens (so it prints back in it); a path
// has the tokens inside.
TEST(InvisibleGroups, ReadAsWhatTheyHoldInEveryPosition) {
  constexpr bool kGroup = true, kInside = false;
  struct Case {
    const char* position;
    const char* source;
    // A plain function pointer; the lambdas in the rows convert to it because they capture
    // nothing.
    Picked (*pick)(const ParsedItem&);
    // Numbers count the group too: in `struct S { a: $[Vec<u8>] }` the fragment is 5, so Vec is 6
    // and the closing `>` is 9. A lifetime takes two numbers, its quote and its name, and so does
    // `::`; this is how the slice in the reference row comes to be 13.
    const char* first;
    const char* last;
    bool tokens_are_the_group = kGroup;
  } cases[] = {
      {"field type", "struct S { a: $[Vec<u8>] }",
       [](const ParsedItem& p) { return picked(*p.field().ty); }, "Vec@6", ">@9"},
      {"tuple field type", "struct S(pub $[u32]);",
       [](const ParsedItem& p) { return picked(*p.field().ty); }, "u32@5", "u32@5"},
      {"generic argument", "struct S { a: Vec<$[Address]> }",
       [](const ParsedItem& p) { return picked(arg_type(*p.field().ty)); }, "Address@8",
       "Address@8"},
      {"fragment in a fragment", "struct S { a: $[Option<$[Vec<u8>]>] }",
       [](const ParsedItem& p) { return picked(arg_type(*p.field().ty)); }, "Vec@9", ">@12"},
      {"around a fragment", "struct S { a: $[Option<$[Vec<u8>]>] }",
       [](const ParsedItem& p) { return picked(*p.field().ty); }, "Option@6", ">@13"},
      {"path type", "struct S { a: Option<$[crate::m::T]> }",
       [](const ParsedItem& p) { return picked(arg_type(*p.field().ty)); }, "crate@8", "T@14"},
      {"tuple element", "struct S { a: (u32, $[Address]) }",
       [](const ParsedItem& p) { return picked(*p.field().ty->tuple()->elems[1]); },
       "Address@9", "Address@9"},
      {"reference", "struct S<'a> { a: &'a $[[u8]] }",
       [](const ParsedItem& p) { return picked(*p.field().ty->reference()->elem); }, "[@13",
       "[@13"},
      {"array element", "struct S { a: [$[u8]; $[32]] }",
       [](const ParsedItem& p) { return picked(*p.field().ty->as<TypeArray>()->elem); },
       "u8@7", "u8@7"},
      {"array length", "struct S { a: [$[u8]; $[32]] }",
       [](const ParsedItem& p) { return picked(*p.field().ty->as<TypeArray>()->len); },
       "32@10", "32@10"},
      {"constant generic argument", "struct S { a: BytesN<$[32]> }",
       [](const ParsedItem& p) {
         // A constant argument is in expr, not in ty, and `$[32]` has to be recognised as one
         // although the parser meets a group first.
         return picked(*p.field().ty->path()->path.segments[0].arguments.angle()->args[0].expr);
       },
       "32@8", "32@8"},
      {"bound path", "struct S<T: $[a::Clone]> { t: T }",
       [](const ParsedItem& p) {
         return picked(p.def->generics().params[0].type()->bounds[0].trait()->path);
       },
       "a@6", "Clone@9", kInside},
      {"discriminant", "enum E { A = $[1], B = $[-2] }",
       [](const ParsedItem& p) { return picked(*p.def->as_enum()->variants[1].discriminant->expr); },
       "-@11", "2@12"},
      {"self type", "impl $[C] {}", [](const ParsedItem& p) { return picked(*p.impl->self_ty); },
       "C@2", "C@2"},
      {"self type path", "impl $[a::C<u8>] {}",
       [](const ParsedItem& p) { return picked(*p.impl->self_ty); }, "a@2", ">@8"},
      {"trait path", "impl $[a::Counter] for C {}",
       [](const ParsedItem& p) { return picked(p.impl->trait_ref->path); }, "a@2", "Counter@5",
       kInside},
      {"trait path from the crate root", "impl $[::a::Counter] for C {}",
       [](const ParsedItem& p) { return picked(p.impl->trait_ref->path); }, ":@2", "Counter@7",
       kInside},
      {"argument type", "impl C { fn f(x: $[u32]) -> $[Vec<u32>] {} }",
       [](const ParsedItem& p) { return picked(*p.sig().inputs[0].typed()->ty); }, "u32@9",
       "u32@9"},
      {"output type", "impl C { fn f(x: $[u32]) -> $[Vec<u32>] {} }",
       [](const ParsedItem& p) { return picked(*p.sig().output); }, "Vec@13", ">@16"},
      {"argument pattern", "impl C { fn f($[(a, b)]: (u32, u32)) {} }",
       [](const ParsedItem& p) { return picked(*p.sig().inputs[0].typed()->pat); }, "(@7",
       "(@7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.position) + ": " + c.source);
    auto n = testing::numbered(c.source);
    ASSERT_TRUE(n.ok);
    auto item = parse_item(n.stream);
    ASSERT_TRUE(item.ok()) << item.error().messages()[0].text;
    // The same tokens with the invisible groups taken out give the reference tree. This works
    // because no group in these rows changes how its surroundings bind; for `$[1 + 2] * 3` the
    // flattened form would be a different expression, and such a case needs its structure written
    // by hand.
    auto written_out = parse_item(testing::flattened(n.stream));
    ASSERT_TRUE(written_out.ok()) << written_out.error().messages()[0].text;
    Picked got = c.pick(item.value());
    EXPECT_EQ(got.structure, c.pick(written_out.value()).structure);
    // The structure is the same whether or not the group was kept, so the slice has to be asked.
    EXPECT_EQ(got.slice.is_invisible_group(), c.tokens_are_the_group)
        << tokens::print(got.slice.tokens());
    EXPECT_EQ(n.at(got.slice.first_span()), c.first);
    EXPECT_EQ(n.at(got.slice.last_span()), c.last);
  }
}

// An error inside a fragment is reported at the token inside; only an empty
// fragment, which has none, is reported at itself.
TEST(InvisibleGroups, ErrorsPointInsideTheGroup) {
  // Input that runs out inside a fragment is reported at the group, None@5: `$[]` has no token and
  // `$[1 +]` has none left where an operand is expected. An unwanted token is reported at itself:
  // in the first row struct is 0, S 1, the braces 2, a 3, the colon 4, the group 5, u32 6 and u8
  // 7. In the third row a group stands where a comma is expected, and the error names the b inside
  // it.
  struct Case {
    const char* source;
    const char* message;
    const char* at;
  } cases[] = {
      {"struct S { a: $[u32 u8] }", "unexpected token", "u8@7"},
      {"struct S { a: $[] }", "unexpected end of input, expected type", "None@5"},
      {"struct S { a: u32 $[b: u8] }", "expected `,`", "b@7"},
      {"enum E { A = $[1 +] }", "unexpected end of input, expected expression", "None@5"},
      {"impl $[&C] for D {}", "expected a trait path", "&@2"},
      {"impl C { fn f(x: $[u32 = 1]) {} }", "unexpected token", "=@10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto n = testing::numbered(c.source);
    auto item = parse_item(n.stream);
    ASSERT_FALSE(item.ok());
    EXPECT_EQ(item.error().messages()[0].text, c.message);
    EXPECT_EQ(n.at(item.error().messages()[0].start), c.at);
  }
}

// Fragments nested in fragments at a tuple field's start: a visibility, or
// a type that the visibility's reading looks into first.
TEST(Items, NestedFragmentsUpToTheBudgetParseAndDeeperIsAnError) {
  // Wraps the tokens of one field as `struct S(...);`. It works on tokens, not text, so the
  // generated groups go in as they are.
  auto tuple_struct = [](TokenStream field) {
    tokens::TokenStreamBuilder item;
    item.append(lexed("struct S"))
        .push(tokens::make_group(tokens::Delimiter::Parenthesis, std::move(field)))
        .append(lexed(";"));
    return item.build();
  };
  testing::expect_budget_holds(
      {
          {"$[$[pub]] u8", 1,
           [](size_t n) {
             tokens::TokenStreamBuilder field;
             // The n groups are around `pub` alone and `u8` follows them, so finding the
             // visibility means going down n levels.
             field.append(testing::nested_groups(tokens::Delimiter::None, "pub", n))
                 .append(lexed("u8"));
             return field.build();
           }},
          {"$[$[u8]]", 1,
           [](size_t n) { return testing::nested_groups(tokens::Delimiter::None, "u8", n); }},
      },
      [&](const TokenStream& field) { return parse_item_struct(tuple_struct(field)); });
}

TEST(Items, NestingBeyondTheBudgetIsAnError) {
  testing::on_core_stack([] {
    tokens::TokenStreamBuilder field, item;
    // The field's type is `u8` behind kMaxProductions references, deep enough to pass the limit;
    // the parser has to answer with the ordinary kTooDeep error, not run out of stack.
    field.append(lexed("a: ")).append(testing::nested("&", "u8", "", Budget::kMaxProductions));
    item.append(lexed("struct S"))
        .push(tokens::make_group(tokens::Delimiter::Brace, field.build()));
    auto s = parse_item_struct(item.build());
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().messages()[0].text, kTooDeep);
  });
}

}  // namespace
}  // namespace tovaran::syntax
