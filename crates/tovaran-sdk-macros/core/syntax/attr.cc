// Attributes: parsing.
#include "syntax/attr.h"

#include "syntax/expr.h"

namespace tovaran::syntax {

using tokens::Delimiter;

// Parses `#[...]` and `#![...]` into Attribute values and answers questions about their content.
// The two list parsers peek for the opening tokens, then parse_attr consumes them and hands a
// cursor over the bracket group to parse_meta, which fills in the path, the form and the raw list
// or value expression. The accessors test the form first, since the fields of the other forms stay
// at their defaults.
const tokens::Group* Attribute::list_group() const {
  return meta == MetaKind::List ? list[0].group() : nullptr;
}

TokenStream Attribute::list_tokens() const {
  auto* g = list_group();
  return g ? g->stream : TokenStream();
}

const Lit* Attribute::value_lit() const {
  if (meta != MetaKind::NameValue || !value) return nullptr;
  auto* lit = value->lit();
  return lit ? &lit->lit : nullptr;
}

bool peek_outer_attr(const Cursor& c) {
  return c.peek_punct("#") && c.peek_group(Delimiter::Bracket, 1);
}

bool peek_inner_attr(const Cursor& c) {
  return c.peek_punct("#") && c.peek_punct_exact("!", 1) && c.peek_group(Delimiter::Bracket, 2);
}

namespace {

// The bracket group's content: `path`, `path(...)`, `path = expr`; also
// `unsafe(path ...)`, and any of these as the one invisible group that a
// declarative macro's `$m:meta` fragment arrives in (`#[$m]`).
PResult<Unit> parse_meta(Cursor& inner, Attribute& attr) {
  if (const tokens::TokenTree* t = inner.peek();
      t && t->group() && t->group()->delimiter == Delimiter::None && !inner.peek(1)) {
    // Each wrapping group recurses once, so it claims budget: groups nested too deep become a
    // parse error.
    DepthGuard depth(inner);
    if (depth.exceeded()) return Err{inner.too_deep()};
    Cursor wrapped = inner.enter(*inner.next().group());
    TOVARAN_TRY(parse_meta(wrapped, attr));
    return wrapped.expect_end();
  }
  if (inner.peek_keyword("unsafe") && inner.peek_group(Delimiter::Parenthesis, 1)) {
    inner.skip();
    Cursor wrapped = inner.enter(*inner.next().group());
    TOVARAN_TRY(parse_meta(wrapped, attr));
    return wrapped.expect_end();
  }
  TOVARAN_TRY(parse_path_into(inner, PathStyle::Mod, attr.path));
  if (inner.eof()) {
    attr.meta = MetaKind::Path;
    return Unit{};
  }
  auto* t = inner.peek();
  if (t->group() && t->group()->delimiter != Delimiter::None) {
    uint32_t at = inner.pos();
    inner.skip();
    attr.meta = MetaKind::List;
    // A slice of exactly the one group token, which list_group reads back as `list[0]`.
    attr.list = inner.since(at);
    return inner.expect_end();
  }
  // Exact, so that `==` falls through to the error below.
  if (inner.peek_punct_exact("=")) {
    inner.skip();
    attr.meta = MetaKind::NameValue;
    attr.value = make_ptr<Expr>(TOVARAN_TRY(parse_expr(inner)));
    return inner.expect_end();
  }
  return Err{inner.error("expected `(`, `[`, `{`, `=` or the end of the attribute")};
}

PResult<Attribute> parse_attr(Cursor& c, AttrStyle style) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  Attribute attr;
  attr.style = style;
  // Relies on the caller having peeked the same style: `#!` is two tokens, `#` one, and the
  // bracket group must follow.
  c.skip(style == AttrStyle::Inner ? 2 : 1);
  Cursor inner = c.enter(*c.next().group());
  TOVARAN_TRY(parse_meta(inner, attr));
  // c now stands past the bracket group, so `#[inline]` gives a slice of two tokens.
  attr.slice = c.since(start);
  return attr;
}

}  // namespace

PResult<std::vector<Attribute>> parse_outer_attrs(Cursor& c) {
  std::vector<Attribute> attrs;
  while (peek_outer_attr(c)) attrs.push_back(TOVARAN_TRY(parse_attr(c, AttrStyle::Outer)));
  return attrs;
}

PResult<std::vector<Attribute>> parse_inner_attrs(Cursor& c) {
  std::vector<Attribute> attrs;
  while (peek_inner_attr(c)) attrs.push_back(TOVARAN_TRY(parse_attr(c, AttrStyle::Inner)));
  return attrs;
}

}  // namespace tovaran::syntax
