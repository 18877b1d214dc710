// Visibility: none, `pub`, `pub(crate)`, `pub(self)`, `pub(super)`,
// `pub(in path)`.
#pragma once

#include "syntax/cursor.h"
#include "syntax/path.h"

namespace tovaran::syntax {

enum class VisKind : uint8_t {
  Inherited,   // nothing written
  Public,      // pub
  Crate,       // pub(crate)
  SelfScope,   // pub(self)
  Super,       // pub(super)
  Restricted,  // pub(in path)
};

struct Visibility {
  VisKind kind = VisKind::Inherited;
  Path path;  // Restricted: the path after `in`
  TokenSlice slice;  // empty when inherited, unless an empty fragment's group

  // Plain `pub`, without a restriction.
  bool is_public() const { return kind == VisKind::Public; }
  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
};

// Always succeeds when nothing is written; `pub (A, B)` in a tuple field is
// plain `pub` followed by a type. A `$vis:vis` fragment, in its invisible
// group, is read as the visibility it holds.
[[nodiscard]] PResult<Visibility> parse_visibility(Cursor& c);

}  // namespace tovaran::syntax
