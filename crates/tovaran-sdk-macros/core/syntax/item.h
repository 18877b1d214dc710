// Items: structs, enums, unions, impl blocks and trait definitions with
// their fields, variants, functions and associated items.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "syntax/attr.h"
#include "syntax/cursor.h"
#include "syntax/expr.h"
#include "syntax/generics.h"
#include "syntax/pat.h"
#include "syntax/path.h"
#include "syntax/ty.h"
#include "syntax/vis.h"

namespace tovaran::syntax {

// ---- Fields and variants ----

struct Field {
  std::vector<Attribute> attrs;
  Visibility vis;
  std::optional<tokens::Ident> ident;  // absent in a tuple struct
  Ptr<Type> ty;
  TokenSlice slice;

  // The source trees under slice are handed back as they were read, not rebuilt from the parsed
  // members, so a change to attrs, vis or ty does not show up here. The other nodes that have a
  // slice work the same way.
  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

// The brackets decide the kind, not the number of fields: `struct S {}` is Named and `struct E();`
// is Unnamed, both with an empty list.
enum class FieldsKind : uint8_t { Named, Unnamed, Unit };

struct Fields {
  FieldsKind kind = FieldsKind::Unit;
  std::vector<Field> fields;
  TokenSlice slice;  // the brace or parenthesis group; empty for Unit

  // True for `S;`, `S {}` and `S()` alike, so code that has to tell these forms apart must look at
  // kind.
  bool empty() const { return fields.empty(); }
  // For Unit the slice is empty and the result is the call site's span, so an error placed here
  // does not point into the item.
  Span first_span() const { return slice.first_span(); }
};

struct Discriminant {
  Span eq_token;
  // Kept as syntax and not evaluated: `= -1` is a unary expression over the literal 1, and `= X +
  // 1` is accepted as well.
  Ptr<Expr> expr;
};

struct Variant {
  std::vector<Attribute> attrs;
  tokens::Ident ident;
  Fields fields;
  std::optional<Discriminant> discriminant;
  TokenSlice slice;

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

// ---- Type definitions ----

struct ItemStruct {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span struct_token;
  tokens::Ident ident;
  Generics generics;
  Fields fields;
  TokenSlice slice;

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

struct ItemEnum {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span enum_token;
  tokens::Ident ident;
  Generics generics;
  std::vector<Variant> variants;
  TokenSlice brace;  // the variants' group
  TokenSlice slice;

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  // An enum ends with its variants' group, which is a single tree, so this is the span of brace.
  Span last_span() const { return slice.last_span(); }
};

struct ItemUnion {
  std::vector<Attribute> attrs;
  Visibility vis;
  Span union_token;
  tokens::Ident ident;
  Generics generics;
  Fields fields;  // always Named
  TokenSlice slice;

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

// The item of a type macro: a struct, enum or union definition.
struct DeriveInput {
  std::variant<ItemStruct, ItemEnum, ItemUnion> item;

  // Exactly one of as_struct, as_enum and as_union is non-null. The pointer leads into item, so it
  // must not outlive this object.
  const ItemStruct* as_struct() const { return std::get_if<ItemStruct>(&item); }
  const ItemEnum* as_enum() const { return std::get_if<ItemEnum>(&item); }
  const ItemUnion* as_union() const { return std::get_if<ItemUnion>(&item); }
  // These accessors give the parts that the three kinds have in common, so a caller need not ask
  // which kind is held.
  const std::vector<Attribute>& attrs() const;
  const Visibility& vis() const;
  const tokens::Ident& ident() const;
  const Generics& generics() const;
  const TokenSlice& slice() const;
  TokenStream tokens() const { return slice().tokens(); }
  Span first_span() const { return slice().first_span(); }
  Span last_span() const { return slice().last_span(); }
};

// ---- Functions ----

// `self`, `mut self`, `&self`, `&'a mut self`, `self: T`.
struct Receiver {
  std::vector<Attribute> attrs;
  bool reference = false;
  std::optional<Lifetime> lifetime;
  // Set for both `mut self` and `&mut self`; reference tells the two apart.
  bool is_mut = false;
  Span self_token;
  // `self: Box<Self>` sets this and leaves reference false, because the reference flag describes
  // the short `&self` form and not the written type.
  Ptr<Type> ty;  // `self: T`; null otherwise
};

struct PatType {
  std::vector<Attribute> attrs;
  Ptr<Pat> pat;
  Span colon_token;
  Ptr<Type> ty;
};

// Exactly one of receiver() and typed() is non-null. A leading `self` does not settle which:
// `self::X: u8` is a typed parameter with a path pattern.
struct FnArg {
  std::variant<Receiver, PatType> value;
  TokenSlice slice;

  const Receiver* receiver() const { return std::get_if<Receiver>(&value); }
  const PatType* typed() const { return std::get_if<PatType>(&value); }
  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

struct Abi {
  Span extern_token;
  // The literal as written, so its text includes the quotes.
  std::optional<Lit> name;  // "C"
};

struct Signature {
  bool constness = false;
  bool asyncness = false;
  bool unsafety = false;
  std::optional<Abi> abi;
  Span fn_token;
  tokens::Ident ident;
  Generics generics;  // its where clause follows the output
  // The receiver, if there is one, is the first entry and counts towards the size.
  std::vector<FnArg> inputs;
  TokenSlice paren;  // the parameter list's group
  bool variadic = false;
  Ptr<Type> output;  // null without `->`
  TokenSlice slice;

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

// ---- Associated items ----

struct ImplItemFn {
  std::vector<Attribute> attrs;
  Visibility vis;
  bool defaultness = false;
  Signature sig;
  // Required here, unlike in a trait: `fn f();` inside an impl block is refused with "expected
  // `{`".
  Block block;
};

// Shared by impl blocks and traits, which is why value may be null although an impl constant is
// written with one.
struct ItemConst {
  std::vector<Attribute> attrs;
  Visibility vis;
  bool defaultness = false;
  tokens::Ident ident;  // may be `_`
  Generics generics;
  Ptr<Type> ty;
  Ptr<Expr> value;  // null for a trait constant without default
};

struct ItemType {
  std::vector<Attribute> attrs;
  Visibility vis;
  bool defaultness = false;
  tokens::Ident ident;
  Generics generics;
  std::vector<TypeParamBound> bounds;  // trait items: `type X: Bound;`
  Ptr<Type> ty;                        // null for a trait type without default
};

// Has no visibility, and `pub m!();` in an impl block is refused rather than read with the `pub`
// dropped.
struct ItemMacro {
  std::vector<Attribute> attrs;
  Path path;
  TokenSlice body;  // the delimited group
};

struct ImplItem {
  std::variant<ImplItemFn, ItemConst, ItemType, ItemMacro> value;
  TokenSlice slice;

  TokenStream tokens() const { return slice.tokens(); }
  // Null for a constant, type or macro item, so a walk over an impl block's functions must test it
  // for each item.
  const ImplItemFn* fn() const { return std::get_if<ImplItemFn>(&value); }
};

struct TraitItemFn {
  std::vector<Attribute> attrs;
  Signature sig;
  // Empty for `fn f();`. An empty body `{}` is still a body and sets it.
  std::optional<Block> default_body;
};

struct TraitItem {
  std::variant<TraitItemFn, ItemConst, ItemType, ItemMacro> value;
  TokenSlice slice;

  TokenStream tokens() const { return slice.tokens(); }
  const TraitItemFn* fn() const { return std::get_if<TraitItemFn>(&value); }
};

// ---- Impl blocks and traits ----

struct ImplTraitRef {
  bool negative = false;  // impl !Trait for T
  Path path;
  Span for_token;
};

struct ItemImpl {
  std::vector<Attribute> attrs;  // outer, then the inner ones of the body
  bool defaultness = false;
  bool unsafety = false;
  Span impl_token;
  Generics generics;
  // Empty for an inherent block such as `impl S {}`.
  std::optional<ImplTraitRef> trait_ref;
  // The type that receives the items: with `impl Trait for T` it is T, after the `for`, and
  // without a trait it is the type right after `impl` and its generics.
  Ptr<Type> self_ty;
  std::vector<ImplItem> items;
  TokenSlice brace;
  TokenSlice slice;

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

struct ItemTrait {
  std::vector<Attribute> attrs;
  Visibility vis;
  bool unsafety = false;
  bool autoness = false;
  Span trait_token;
  tokens::Ident ident;
  Generics generics;
  std::vector<TypeParamBound> supertraits;
  std::vector<TraitItem> items;
  TokenSlice brace;
  TokenSlice slice;

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

// A trait definition or an impl block read for its functions: leading
// outer attributes and a `pub` keyword are read and dropped first.
struct HasFnsItem {
  // Because of that, attrs is free of outer attributes, and a trait's vis is Inherited even when
  // the source says `pub`. Callers that need either must use parse_item_trait or parse_item_impl.
  std::variant<ItemTrait, ItemImpl> item;

  const ItemTrait* as_trait() const { return std::get_if<ItemTrait>(&item); }
  const ItemImpl* as_impl() const { return std::get_if<ItemImpl>(&item); }
};

// ---- Productions ----

[[nodiscard]] PResult<ItemStruct> parse_item_struct(Cursor& c);
[[nodiscard]] PResult<ItemEnum> parse_item_enum(Cursor& c);
[[nodiscard]] PResult<ItemUnion> parse_item_union(Cursor& c);
[[nodiscard]] PResult<DeriveInput> parse_derive_input(Cursor& c);
[[nodiscard]] PResult<ItemImpl> parse_item_impl(Cursor& c);
[[nodiscard]] PResult<ItemTrait> parse_item_trait(Cursor& c);
[[nodiscard]] PResult<HasFnsItem> parse_has_fns_item(Cursor& c);
[[nodiscard]] PResult<Signature> parse_signature(Cursor& c);
[[nodiscard]] PResult<FnArg> parse_fn_arg(Cursor& c);

// Whole streams.
[[nodiscard]] PResult<ItemStruct> parse_item_struct(const TokenStream& stream);
// The stream must hold the item and nothing else: in `struct S { a: u32 } x` the item is complete,
// yet the call fails with "unexpected token" at `x`.
[[nodiscard]] PResult<DeriveInput> parse_derive_input(const TokenStream& stream);
[[nodiscard]] PResult<ItemImpl> parse_item_impl(const TokenStream& stream);
[[nodiscard]] PResult<ItemTrait> parse_item_trait(const TokenStream& stream);
[[nodiscard]] PResult<HasFnsItem> parse_has_fns_item(const TokenStream& stream);
[[nodiscard]] PResult<FnArg> parse_fn_arg(const TokenStream& stream);

}  // namespace tovaran::syntax
