// Items: parsing of type definitions, impl blocks, traits and functions.
#include "syntax/item.h"

namespace tovaran::syntax {

using tokens::Delimiter;

// Reads items by recursive descent over a Cursor. Attributes and visibility come first, since the
// item's kind shows only after them; a peek or a Lookahead then picks the parser for the rest,
// which receives the parts already read by move. Positions saved before a read become slices
// through since(), so slices begun at `start` include the attributes. Groups are read through an
// inner cursor while the outer one already stands behind the group. The first error travels up
// through TOVARAN_TRY and drops the unfinished item. The overloads taking a stream run the cursor
// versions through parse_all.
const std::vector<Attribute>& DeriveInput::attrs() const {
  return std::visit([](const auto& i) -> const std::vector<Attribute>& { return i.attrs; }, item);
}
// One generic lambda serves every alternative of `item`, so a new one needs members of the same
// names and types. The written return type matters: without it the lambda would return a copy, and
// the reference handed out would dangle.
const Visibility& DeriveInput::vis() const {
  return std::visit([](const auto& i) -> const Visibility& { return i.vis; }, item);
}
const tokens::Ident& DeriveInput::ident() const {
  return std::visit([](const auto& i) -> const tokens::Ident& { return i.ident; }, item);
}
const Generics& DeriveInput::generics() const {
  return std::visit([](const auto& i) -> const Generics& { return i.generics; }, item);
}
const TokenSlice& DeriveInput::slice() const {
  return std::visit([](const auto& i) -> const TokenSlice& { return i.slice; }, item);
}

namespace {

// Contextual keywords: identifiers that act as keywords before an item.
bool peek_contextual(const Cursor& c, std::string_view word, size_t n = 0) {
  // At the end of the input peek gives null, which counts as no match.
  auto* t = c.peek(n);
  return t && t->is_ident(word);
}

// ---- Fields ----

// One field, read into `f`, a fresh one in its list.
PResult<Unit> parse_field(Cursor& c, bool named, Field& f) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  f.attrs = TOVARAN_TRY(parse_outer_attrs(c));
  f.vis = TOVARAN_TRY(parse_visibility(c));
  // A tuple field has no name, so `ident` stays as it was and the type follows the visibility
  // directly.
  if (named) {
    f.ident = TOVARAN_TRY(c.expect_ident());
    TOVARAN_TRY(c.expect_punct(":"));
  }
  f.ty = TOVARAN_TRY(parse_type_ptr(c));
  f.slice = c.since(start);
  return Unit{};
}

// `{ a: A, b: B }` or `(A, B)`.
PResult<Unit> parse_fields(Cursor& c, FieldsKind kind, Fields& fields) {
  uint32_t start = c.pos();
  Delimiter d = kind == FieldsKind::Named ? Delimiter::Brace : Delimiter::Parenthesis;
  Cursor inner = TOVARAN_TRY(c.expect_group(d));
  fields.kind = kind;
  // At most one field more than the commas in the group (some may be in
  // the fields' generic arguments): the list is not grown field by field.
  if (!inner.eof()) fields.fields.reserve(count_punct(inner, ',') + 1);
  while (!inner.eof()) {
    // The new element is filled in place. The reference stays good because nothing is added to the
    // list until parse_field returns.
    TOVARAN_TRY(parse_field(inner, kind == FieldsKind::Named, fields.fields.emplace_back()));
    // The end is tested both before a field and after it, so `(A, B)` and `(A, B,)` both pass
    // while `(A B)` fails at the comma.
    if (inner.eof()) break;
    TOVARAN_TRY(inner.expect_punct(","));
  }
  // The outer cursor moved only over the group, so this slice is that one token, delimiters
  // included.
  fields.slice = c.since(start);
  return Unit{};
}

// The slice is empty but still has a position: before the `;` of a unit struct, or after the name
// of a unit variant.
Fields unit_fields(const Cursor& c) {
  Fields f;
  f.kind = FieldsKind::Unit;
  f.slice = c.since(c.pos());
  return f;
}

// ---- Type definitions ----

PResult<ItemStruct> struct_rest(Cursor& c, uint32_t start, std::vector<Attribute> attrs,
                                Visibility vis) {
  ItemStruct s;
  s.attrs = std::move(attrs);
  s.vis = std::move(vis);
  s.struct_token = TOVARAN_TRY(c.expect_keyword("struct"));
  s.ident = TOVARAN_TRY(c.expect_ident());
  s.generics = TOVARAN_TRY(parse_opt_generics(c));
  // A struct with braces or without fields has its clause here, before the body; a tuple struct
  // has it after the parentheses.
  s.generics.where_clause = TOVARAN_TRY(parse_opt_where_clause(c));
  // Once a clause was read, the parenthesis branch is closed and is not offered in the error
  // either.
  bool had_where = s.generics.where_clause.has_value();
  Lookahead look(c);
  if (!had_where) look.keyword("where");  // would have been read above; named for the message
  if (look.group(Delimiter::Brace)) {
    TOVARAN_TRY(parse_fields(c, FieldsKind::Named, s.fields));
  } else if (!had_where && look.group(Delimiter::Parenthesis)) {
    TOVARAN_TRY(parse_fields(c, FieldsKind::Unnamed, s.fields));
    // Replaces the empty result from above; nothing is lost, as this branch runs only when no
    // clause was found there.
    s.generics.where_clause = TOVARAN_TRY(parse_opt_where_clause(c));
    TOVARAN_TRY(c.expect_punct(";"));
  } else if (look.punct(";")) {
    // Taken before the skip, so the empty slice sits in front of the `;`.
    s.fields = unit_fields(c);
    c.skip();
  } else {
    return Err{look.error()};
  }
  s.slice = c.since(start);
  return s;
}

PResult<Variant> parse_variant(Cursor& c) {
  uint32_t start = c.pos();
  Variant v;
  v.attrs = TOVARAN_TRY(parse_outer_attrs(c));
  // A visibility before a variant is accepted and dropped, though an error in it still fails the
  // variant.
  TOVARAN_TRY(parse_visibility(c));
  v.ident = TOVARAN_TRY(c.expect_ident());
  if (c.peek_group(Delimiter::Brace)) {
    TOVARAN_TRY(parse_fields(c, FieldsKind::Named, v.fields));
  } else if (c.peek_group(Delimiter::Parenthesis)) {
    TOVARAN_TRY(parse_fields(c, FieldsKind::Unnamed, v.fields));
  } else {
    v.fields = unit_fields(c);
  }
  // Tested after the fields, so a variant with fields may have a discriminant as well: `A(u8) =
  // 1`.
  if (c.peek_punct_exact("=")) {
    Span eq = c.next().span();
    v.discriminant = Discriminant{eq, make_ptr<Expr>(TOVARAN_TRY(parse_expr(c)))};
  }
  v.slice = c.since(start);
  return v;
}

PResult<ItemEnum> enum_rest(Cursor& c, uint32_t start, std::vector<Attribute> attrs,
                            Visibility vis) {
  ItemEnum e;
  e.attrs = std::move(attrs);
  e.vis = std::move(vis);
  e.enum_token = TOVARAN_TRY(c.expect_keyword("enum"));
  e.ident = TOVARAN_TRY(c.expect_ident());
  e.generics = TOVARAN_TRY(parse_opt_generics(c));
  e.generics.where_clause = TOVARAN_TRY(parse_opt_where_clause(c));
  // Saved right before the group is read, so `brace` covers exactly that one token.
  uint32_t brace_at = c.pos();
  Cursor inner = TOVARAN_TRY(c.expect_group(Delimiter::Brace));
  e.brace = c.since(brace_at);
  while (!inner.eof()) {
    e.variants.push_back(TOVARAN_TRY(parse_variant(inner)));
    if (inner.eof()) break;
    TOVARAN_TRY(inner.expect_punct(","));
  }
  e.slice = c.since(start);
  return e;
}

PResult<ItemUnion> union_rest(Cursor& c, uint32_t start, std::vector<Attribute> attrs,
                              Visibility vis) {
  ItemUnion u;
  u.attrs = std::move(attrs);
  u.vis = std::move(vis);
  // `union` is an ordinary identifier elsewhere, so it is matched by its text and not through
  // expect_keyword.
  if (!peek_contextual(c, "union")) return Err{c.error("expected `union`")};
  u.union_token = c.next().span();
  u.ident = TOVARAN_TRY(c.expect_ident());
  u.generics = TOVARAN_TRY(parse_opt_generics(c));
  u.generics.where_clause = TOVARAN_TRY(parse_opt_where_clause(c));
  // Only the named form is read: a union without a brace group is an error.
  TOVARAN_TRY(parse_fields(c, FieldsKind::Named, u.fields));
  u.slice = c.since(start);
  return u;
}

// ---- Functions ----

PResult<std::optional<Abi>> parse_opt_abi(Cursor& c) {
  if (!c.peek_keyword("extern")) return std::optional<Abi>{};
  Abi abi;
  abi.extern_token = c.next().span();
  // A bare `extern` is complete and leaves `name` unset; in `extern "C"` the literal is the name.
  if (c.peek_literal()) abi.name = TOVARAN_TRY(parse_lit(c));
  return std::optional<Abi>(std::move(abi));
}

// `const` alone does not decide: `const fn f()` is a function, `const N: u8` a constant, so the
// token after it is tested too. A true answer does not promise a `fn`: `unsafe impl` also gets
// one, and parse_signature_into then reports the missing `fn`.
bool peek_signature(const Cursor& c) {
  if (c.peek_keyword("fn") || c.peek_keyword("async") || c.peek_keyword("unsafe") ||
      c.peek_keyword("extern")) {
    return true;
  }
  return c.peek_keyword("const") &&
         (c.peek_keyword("fn", 1) || c.peek_keyword("async", 1) ||
          c.peek_keyword("unsafe", 1) || c.peek_keyword("extern", 1));
}

// `&self`, `&'a mut self`, `mut self`, `self: T` (a `self::` path is no receiver).
bool peek_receiver(const Cursor& c) {
  // `n` is the index of the next token to test, and a lifetime takes two, the quote and the name.
  // For `&'a mut self` it goes 1 after `&`, 3 after `'a` and 4 after `mut`, where `self` stands.
  size_t n = 0;
  if (c.peek_punct("&")) {
    n = 1;
    if (c.peek_lifetime(n)) n += 2;
  }
  if (c.peek_keyword("mut", n)) ++n;
  return c.peek_keyword("self", n) && !c.peek_punct("::", n + 1);
}

PResult<Receiver> parse_receiver(Cursor& c, std::vector<Attribute> attrs) {
  Receiver r;
  r.attrs = std::move(attrs);
  if (c.peek_punct("&")) {
    c.skip();
    r.reference = true;
    if (c.peek_lifetime()) r.lifetime = TOVARAN_TRY(parse_lifetime(c));
  }
  r.is_mut = c.eat_keyword("mut");
  // Taken without a test, so callers must have had true from peek_receiver first.
  r.self_token = c.next().span();
  // Only a receiver without `&` may have a type. In `&self: T` the colon is left unread, and the
  // argument list then fails where it expects a comma.
  if (!r.reference && peek_single_colon(c)) {
    c.skip();
    r.ty = TOVARAN_TRY(parse_type_ptr(c));
  }
  return r;
}

// ---- Associated items ----

PResult<Unit> parse_signature_into(Cursor& c, Signature& sig);
// Declared ahead because parse_signature_into uses it before its definition, just as
// parse_impl_item does with parse_signature_into.
PResult<Unit> parse_fn_arg_into(Cursor& c, FnArg& arg);

// Shared by impl blocks, which pass true for value_required, and traits, where `const N: u8;` is
// complete without a value.
PResult<ItemConst> const_item(Cursor& c, std::vector<Attribute> attrs, Visibility vis,
                              bool defaultness, bool value_required) {
  ItemConst k;
  k.attrs = std::move(attrs);
  k.vis = std::move(vis);
  k.defaultness = defaultness;
  TOVARAN_TRY(c.expect_keyword("const"));
  // `_` is no name for expect_ident, so its identifier is built by hand with the token's span.
  if (c.peek_underscore()) {
    k.ident = tokens::Ident{"_", false, c.next().span()};
  } else {
    k.ident = TOVARAN_TRY(c.expect_ident());
  }
  k.generics = TOVARAN_TRY(parse_opt_generics(c));
  TOVARAN_TRY(c.expect_punct(":"));
  k.ty = TOVARAN_TRY(parse_type_ptr(c));
  if (value_required || c.peek_punct_exact("=")) {
    // Reached without `=` only when a value is required; this test then gives the error.
    if (!c.peek_punct_exact("=")) return Err{c.error("expected `=`")};
    c.skip();
    k.value = make_ptr<Expr>(TOVARAN_TRY(parse_expr(c)));
  }
  k.generics.where_clause = TOVARAN_TRY(parse_opt_where_clause(c));
  TOVARAN_TRY(c.expect_punct(";"));
  return k;
}

// Serves both blocks in the same way as const_item: `type A;` is complete in a trait but not in an
// impl.
PResult<ItemType> type_item(Cursor& c, std::vector<Attribute> attrs, Visibility vis,
                            bool defaultness, bool value_required) {
  ItemType t;
  t.attrs = std::move(attrs);
  t.vis = std::move(vis);
  t.defaultness = defaultness;
  TOVARAN_TRY(c.expect_keyword("type"));
  t.ident = TOVARAN_TRY(c.expect_ident());
  t.generics = TOVARAN_TRY(parse_opt_generics(c));
  if (peek_single_colon(c)) {
    c.skip();
    // The list after the colon may be empty, as in `type A: ;`.
    if (peek_bound_start(c)) t.bounds = TOVARAN_TRY(parse_bounds(c));
  }
  // The clause may stand before the `=` or after the type. The first place works because
  // parse_opt_where_clause stops at `=`.
  t.generics.where_clause = TOVARAN_TRY(parse_opt_where_clause(c));
  if (value_required || c.peek_punct_exact("=")) {
    if (!c.peek_punct_exact("=")) return Err{c.error("expected `=`")};
    c.skip();
    t.ty = TOVARAN_TRY(parse_type_ptr(c));
    // The second place is tried only if the first was empty, so an earlier clause is not
    // overwritten; a second `where` then fails at the `;`.
    if (!t.generics.where_clause) {
      t.generics.where_clause = TOVARAN_TRY(parse_opt_where_clause(c));
    }
  }
  TOVARAN_TRY(c.expect_punct(";"));
  return t;
}

// The path of an item macro call: not a keyword, other than the path roots.
bool peek_macro_path(const Cursor& c) {
  return c.peek_ident() || c.peek_punct("::") || c.peek_keyword("self") ||
         c.peek_keyword("super") || c.peek_keyword("crate");
}

// `m!(..);`, `m! { .. }`
PResult<ItemMacro> macro_item(Cursor& c, std::vector<Attribute> attrs) {
  ItemMacro m;
  m.attrs = std::move(attrs);
  m.path = TOVARAN_TRY(parse_path(c, PathStyle::Mod));
  if (!c.peek_punct_exact("!")) return Err{c.error("expected `!`")};
  c.skip();
  uint32_t body_at = c.pos();
  auto* t = c.peek();
  // An invisible group is refused too, since it has no delimiters that could enclose a macro's
  // arguments.
  if (!t || !t->group() || t->group()->delimiter == Delimiter::None) {
    return Err{c.error("expected one of: parentheses, square brackets, curly braces")};
  }
  bool brace = t->group()->delimiter == Delimiter::Brace;
  c.skip();
  // One token, the group with its delimiters; the `;` is outside.
  m.body = c.since(body_at);
  if (!brace) {
    TOVARAN_TRY(c.expect_punct(";"));
  } else {
    // Not needed after braces, but eaten when written; otherwise the block's loop would take the
    // `;` for the start of the next item.
    c.eat_punct(";");
  }
  return m;
}

// `default` before an associated item (not a macro named `default`).
bool eat_defaultness(Cursor& c) {
  if (!peek_contextual(c, "default") || c.peek_punct_exact("!", 1)) return false;
  // Some word has to follow, as in `default fn` or `default type`. In `default::m!()` the next
  // token is a colon, so `default` is left to be read as the macro's path.
  if (!c.peek(1) || !c.peek(1)->ident()) return false;
  c.skip();
  return true;
}

// One associated item, read into `item`, a fresh one in its block's list.
PResult<Unit> parse_impl_item(Cursor& c, ImplItem& item) {
  // Lives until the function returns, so what is nested inside the item is counted on top of this
  // level.
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  std::vector<Attribute> attrs = TOVARAN_TRY(parse_outer_attrs(c));
  Visibility vis = TOVARAN_TRY(parse_visibility(c));
  bool defaultness = eat_defaultness(c);
  Lookahead look(c);
  // Has to come before the `const` test, or `const fn` would be read as an associated constant.
  if (look.check(peek_signature(c), "`fn`")) {
    ImplItemFn& f = alternative<ImplItemFn>(item.value);
    f.attrs = std::move(attrs);
    f.vis = std::move(vis);
    f.defaultness = defaultness;
    TOVARAN_TRY(parse_signature_into(c, f.sig));
    // A body is required here, whereas a trait function may end in `;`.
    f.block = TOVARAN_TRY(parse_block(c));
  } else if (look.keyword("const")) {
    item.value = TOVARAN_TRY(const_item(c, std::move(attrs), std::move(vis), defaultness, true));
  } else if (look.keyword("type")) {
    item.value = TOVARAN_TRY(type_item(c, std::move(attrs), std::move(vis), defaultness, true));
  } else if (vis.kind == VisKind::Inherited && !defaultness &&
             look.check(peek_macro_path(c), "identifier")) {
    // Reached only without a visibility and without `default`, so neither is lost when only the
    // attributes are passed on.
    item.value = TOVARAN_TRY(macro_item(c, std::move(attrs)));
  } else {
    return Err{look.error()};
  }
  item.slice = c.since(start);
  return Unit{};
}

PResult<TraitItem> parse_trait_item(Cursor& c) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  std::vector<Attribute> attrs = TOVARAN_TRY(parse_outer_attrs(c));
  TraitItem item;
  // No visibility is read in a trait, so `pub fn` ends in this lookahead's error.
  Lookahead look(c);
  if (look.check(peek_signature(c), "`fn`")) {
    TraitItemFn f;
    f.attrs = std::move(attrs);
    TOVARAN_TRY(parse_signature_into(c, f.sig));
    if (c.peek_group(Delimiter::Brace)) {
      f.default_body = TOVARAN_TRY(parse_block(c));
    } else if (!c.eat_punct(";")) {
      // These tests cannot match any more; they only put both names, `;` and `{`, into the error.
      Lookahead body(c);
      body.punct(";");
      body.punct("{");
      return Err{body.error()};
    }
    item.value = std::move(f);
  } else if (look.keyword("const")) {
    // Empty visibility, no `default`, and no value required.
    item.value = TOVARAN_TRY(const_item(c, std::move(attrs), Visibility{}, false, false));
  } else if (look.keyword("type")) {
    item.value = TOVARAN_TRY(type_item(c, std::move(attrs), Visibility{}, false, false));
  } else if (look.check(peek_macro_path(c), "identifier")) {
    item.value = TOVARAN_TRY(macro_item(c, std::move(attrs)));
  } else {
    return Err{look.error()};
  }
  item.slice = c.since(start);
  return item;
}

// `impl<T>` opens generics; `impl <T as X>::Y {}` is a qualified self type.
bool peek_impl_generics(const Cursor& c) {
  // `<<` opens a qualified type inside another one, as in `impl <<T as A>::B as C>::D`, so it is
  // not a parameter list.
  if (!c.peek_punct("<") || c.peek_punct("<<")) return false;
  if (c.peek_punct(">", 1) || c.peek_punct("#", 1) || c.peek_keyword("const", 1)) return true;
  // Looks past the first name for what can follow a parameter. In `impl<'a>` the lifetime fills 1
  // and 2, and `>` at 3 gives true; in `impl <T as X>::Y` the `as` at 2 gives false.
  size_t n = 1;
  if (c.peek_lifetime(n)) {
    n += 2;
  } else if (c.peek_ident(n)) {
    n += 1;
  } else {
    return false;
  }
  return c.peek_punct(":", n) || c.peek_punct(",", n) || c.peek_punct(">", n) ||
         c.peek_punct("=", n);
}

PResult<Unit> parse_signature_into(Cursor& c, Signature& sig) {
  uint32_t start = c.pos();
  // The order is fixed. In `unsafe async fn` the `async` test has already passed when `unsafe` is
  // eaten, so the `fn` test fails on `async`.
  sig.constness = c.eat_keyword("const");
  sig.asyncness = c.eat_keyword("async");
  sig.unsafety = c.eat_keyword("unsafe");
  sig.abi = TOVARAN_TRY(parse_opt_abi(c));
  sig.fn_token = TOVARAN_TRY(c.expect_keyword("fn"));
  sig.ident = TOVARAN_TRY(c.expect_ident());
  sig.generics = TOVARAN_TRY(parse_opt_generics(c));
  uint32_t paren_at = c.pos();
  Cursor inner = TOVARAN_TRY(c.expect_group(Delimiter::Parenthesis));
  sig.paren = c.since(paren_at);
  // An upper bound, as for fields: `(a: A, m: Map<K, V>)` has two commas at this level, so three
  // places are reserved for two arguments.
  if (!inner.eof()) sig.inputs.reserve(count_punct(inner, ',') + 1);
  while (!inner.eof()) {
    if (inner.peek_punct("...")) {
      // Each dot is a token of its own, hence three. Nothing may follow them, not even a comma.
      inner.skip(3);
      sig.variadic = true;
      TOVARAN_TRY(inner.expect_end());
      break;
    }
    TOVARAN_TRY(parse_fn_arg_into(inner, sig.inputs.emplace_back()));
    if (inner.eof()) break;
    TOVARAN_TRY(inner.expect_punct(","));
  }
  if (c.peek_punct("->")) {
    c.skip(2);
    sig.output = TOVARAN_TRY(parse_type_ptr(c));
  }
  // Stands after the return type but is stored with the generics, whose own slice does not include
  // it.
  sig.generics.where_clause = TOVARAN_TRY(parse_opt_where_clause(c));
  sig.slice = c.since(start);
  return Unit{};
}

PResult<Unit> parse_fn_arg_into(Cursor& c, FnArg& arg) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  // Read before the receiver test, which looks only from the cursor's position on and would be
  // misled by a leading `#`.
  std::vector<Attribute> attrs = TOVARAN_TRY(parse_outer_attrs(c));
  if (peek_receiver(c)) {
    arg.value = TOVARAN_TRY(parse_receiver(c, std::move(attrs)));
  } else {
    PatType& typed = alternative<PatType>(arg.value);
    typed.attrs = std::move(attrs);
    typed.pat = TOVARAN_TRY(parse_pat_ptr(c));
    // A type alone is no argument: `fn f(u8)` reads `u8` as the pattern and fails here.
    if (!peek_single_colon(c)) return Err{c.error("expected `:`")};
    typed.colon_token = c.next().span();
    typed.ty = TOVARAN_TRY(parse_type_ptr(c));
  }
  arg.slice = c.since(start);
  return Unit{};
}

}  // namespace

// The work is done in place by parse_signature_into, which the item parsers call directly on their
// own node; this form is for callers that want a value.
PResult<Signature> parse_signature(Cursor& c) {
  Signature sig;
  TOVARAN_TRY(parse_signature_into(c, sig));
  return sig;
}

PResult<FnArg> parse_fn_arg(Cursor& c) {
  FnArg arg;
  TOVARAN_TRY(parse_fn_arg_into(c, arg));
  return arg;
}

PResult<ItemStruct> parse_item_struct(Cursor& c) {
  uint32_t start = c.pos();
  std::vector<Attribute> attrs = TOVARAN_TRY(parse_outer_attrs(c));
  Visibility vis = TOVARAN_TRY(parse_visibility(c));
  return struct_rest(c, start, std::move(attrs), std::move(vis));
}

PResult<ItemEnum> parse_item_enum(Cursor& c) {
  uint32_t start = c.pos();
  std::vector<Attribute> attrs = TOVARAN_TRY(parse_outer_attrs(c));
  Visibility vis = TOVARAN_TRY(parse_visibility(c));
  return enum_rest(c, start, std::move(attrs), std::move(vis));
}

PResult<ItemUnion> parse_item_union(Cursor& c) {
  uint32_t start = c.pos();
  std::vector<Attribute> attrs = TOVARAN_TRY(parse_outer_attrs(c));
  Visibility vis = TOVARAN_TRY(parse_visibility(c));
  return union_rest(c, start, std::move(attrs), std::move(vis));
}

PResult<DeriveInput> parse_derive_input(Cursor& c) {
  uint32_t start = c.pos();
  std::vector<Attribute> attrs = TOVARAN_TRY(parse_outer_attrs(c));
  Visibility vis = TOVARAN_TRY(parse_visibility(c));
  // Attributes and visibility are read once for all three kinds, then moved into the one branch
  // that runs; `start` goes along so the slice still begins before them.
  Lookahead look(c);
  if (look.keyword("struct")) {
    return DeriveInput{TOVARAN_TRY(struct_rest(c, start, std::move(attrs), std::move(vis)))};
  }
  if (look.keyword("enum")) {
    return DeriveInput{TOVARAN_TRY(enum_rest(c, start, std::move(attrs), std::move(vis)))};
  }
  // Since `union` is also a plain name, a name has to follow it before it counts as a definition.
  if (look.check(peek_contextual(c, "union") && c.peek_ident(1), "`union`")) {
    return DeriveInput{TOVARAN_TRY(union_rest(c, start, std::move(attrs), std::move(vis)))};
  }
  return Err{look.error()};
}

PResult<ItemImpl> parse_item_impl(Cursor& c) {
  uint32_t start = c.pos();
  ItemImpl impl;
  impl.attrs = TOVARAN_TRY(parse_outer_attrs(c));
  // `default` counts only before `impl` or `unsafe`; otherwise it stays unread and the `impl` test
  // fails on it.
  if (peek_contextual(c, "default") &&
      (c.peek_keyword("impl", 1) || c.peek_keyword("unsafe", 1))) {
    c.skip();
    impl.defaultness = true;
  }
  impl.unsafety = c.eat_keyword("unsafe");
  impl.impl_token = TOVARAN_TRY(c.expect_keyword("impl"));
  // Without parameters the slice is set to an empty one at this position, so `impl <T as X>::Y {}`
  // keeps its `<` for the self type.
  if (peek_impl_generics(c)) impl.generics = TOVARAN_TRY(parse_opt_generics(c));
  else impl.generics.slice = c.since(c.pos());
  // The `const` of `impl const Trait for T` is accepted but not recorded.
  if (c.peek_keyword("const") && !c.peek_group(Delimiter::Brace, 1)) c.skip();
  // `impl !Send for T`: a negative impl has to name a trait, so the `for` is required here.
  if (c.peek_punct_exact("!")) {
    c.skip();
    ImplTraitRef trait_ref;
    trait_ref.negative = true;
    trait_ref.path = TOVARAN_TRY(parse_path(c, PathStyle::Type));
    trait_ref.for_token = TOVARAN_TRY(c.expect_keyword("for"));
    impl.trait_ref = std::move(trait_ref);
    impl.self_ty = TOVARAN_TRY(parse_type_ptr(c));
  } else {
    // `impl A for B` and `impl A` begin alike, so the first part is read as a type; only a
    // following `for` shows that it was the trait.
    Type first = TOVARAN_TRY(parse_type(c));
    if (c.peek_keyword("for")) {
      // A trait is named by a plain path. In `impl &T for U` or `impl <T as X>::Y for U` the error
      // covers the whole first type.
      const TypePath* p = first.path();
      if (!p || p->qself) return Err{Errors(first.first_span(), first.last_span(), "expected a trait path")};
      ImplTraitRef trait_ref;
      trait_ref.path = p->path;
      trait_ref.for_token = c.next().span();
      impl.trait_ref = std::move(trait_ref);
      impl.self_ty = TOVARAN_TRY(parse_type_ptr(c));
    } else {
      impl.self_ty = make_ptr<Type>(std::move(first));
    }
  }
  impl.generics.where_clause = TOVARAN_TRY(parse_opt_where_clause(c));
  uint32_t brace_at = c.pos();
  Cursor inner = TOVARAN_TRY(c.expect_group(Delimiter::Brace));
  impl.brace = c.since(brace_at);
  // Inner attributes stand before the first item and join the outer ones, after them in the list,
  // so the node does not tell the two apart.
  for (Attribute& a : TOVARAN_TRY(parse_inner_attrs(inner))) impl.attrs.push_back(std::move(a));
  while (!inner.eof()) TOVARAN_TRY(parse_impl_item(inner, impl.items.emplace_back()));
  impl.slice = c.since(start);
  return impl;
}

PResult<ItemTrait> parse_item_trait(Cursor& c) {
  uint32_t start = c.pos();
  ItemTrait t;
  t.attrs = TOVARAN_TRY(parse_outer_attrs(c));
  t.vis = TOVARAN_TRY(parse_visibility(c));
  t.unsafety = c.eat_keyword("unsafe");
  // `auto` is a plain identifier and counts only directly before `trait`.
  if (peek_contextual(c, "auto") && c.peek_keyword("trait", 1)) {
    c.skip();
    t.autoness = true;
  }
  t.trait_token = TOVARAN_TRY(c.expect_keyword("trait"));
  t.ident = TOVARAN_TRY(c.expect_ident());
  t.generics = TOVARAN_TRY(parse_opt_generics(c));
  if (peek_single_colon(c)) {
    c.skip();
    // As with other bounds, nothing may follow the colon: `trait A: {}` has no supertraits.
    if (peek_bound_start(c)) t.supertraits = TOVARAN_TRY(parse_bounds(c));
  }
  t.generics.where_clause = TOVARAN_TRY(parse_opt_where_clause(c));
  uint32_t brace_at = c.pos();
  Cursor inner = TOVARAN_TRY(c.expect_group(Delimiter::Brace));
  t.brace = c.since(brace_at);
  for (Attribute& a : TOVARAN_TRY(parse_inner_attrs(inner))) t.attrs.push_back(std::move(a));
  while (!inner.eof()) t.items.push_back(TOVARAN_TRY(parse_trait_item(inner)));
  t.slice = c.since(start);
  return t;
}

PResult<HasFnsItem> parse_has_fns_item(Cursor& c) {
  // Read only to reach the keyword that decides, then dropped along with `pub`: the returned item
  // has neither, and its slice starts at `trait` or `impl`.
  TOVARAN_TRY(parse_outer_attrs(c));
  // Only the word is eaten, so the group of `pub(crate)` is left and ends in the error below.
  c.eat_keyword("pub");
  Lookahead look(c);
  if (look.keyword("trait")) return HasFnsItem{TOVARAN_TRY(parse_item_trait(c))};
  if (look.keyword("impl")) return HasFnsItem{TOVARAN_TRY(parse_item_impl(c))};
  return Err{look.error()};
}

PResult<ItemStruct> parse_item_struct(const TokenStream& stream) {
  // The lambda picks the cursor overload; the bare name has two overloads and could not be deduced
  // as a template argument.
  return parse_all(stream, [](Cursor& c) { return parse_item_struct(c); });
}

PResult<DeriveInput> parse_derive_input(const TokenStream& stream) {
  return parse_all(stream, [](Cursor& c) { return parse_derive_input(c); });
}

PResult<ItemImpl> parse_item_impl(const TokenStream& stream) {
  return parse_all(stream, [](Cursor& c) { return parse_item_impl(c); });
}

PResult<ItemTrait> parse_item_trait(const TokenStream& stream) {
  return parse_all(stream, [](Cursor& c) { return parse_item_trait(c); });
}

PResult<HasFnsItem> parse_has_fns_item(const TokenStream& stream) {
  return parse_all(stream, [](Cursor& c) { return parse_has_fns_item(c); });
}

PResult<FnArg> parse_fn_arg(const TokenStream& stream) {
  return parse_all(stream, [](Cursor& c) { return parse_fn_arg(c); });
}

}  // namespace tovaran::syntax
