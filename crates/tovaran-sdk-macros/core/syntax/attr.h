// Attributes: `#[path]`, `#[path(tokens)]`, `#[path = expr]` and their
// inner forms `#![..]`; doc comments arrive as `#[doc = "..."]`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "syntax/cursor.h"
#include "syntax/path.h"

namespace tovaran::syntax {

struct Expr;
struct Lit;

enum class AttrStyle : uint8_t { Outer, Inner };

// The three forms of an attribute's content.
enum class MetaKind : uint8_t {
  Path,       // #[inline]
  List,       // #[derive(Clone)], with the group's tokens kept raw
  NameValue,  // #[doc = "text"]
};

struct Attribute {
  AttrStyle style = AttrStyle::Outer;
  Path path;
  MetaKind meta = MetaKind::Path;
  TokenSlice list;  // List: the delimited group (one token)
  Ptr<Expr> value;  // NameValue
  TokenSlice slice;  // `#` through the bracket group

  // List: the group and the tokens inside it.
  const tokens::Group* list_group() const;
  TokenStream list_tokens() const;
  // NameValue whose value is a literal (looking through invisible groups).
  const Lit* value_lit() const;

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

[[nodiscard]] PResult<std::vector<Attribute>> parse_outer_attrs(Cursor& c);
[[nodiscard]] PResult<std::vector<Attribute>> parse_inner_attrs(Cursor& c);
bool peek_outer_attr(const Cursor& c);
bool peek_inner_attr(const Cursor& c);

}  // namespace tovaran::syntax
