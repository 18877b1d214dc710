// Visibility: parsing.
#include "syntax/vis.h"

namespace tovaran::syntax {

using tokens::Delimiter;

PResult<Visibility> parse_visibility(Cursor& c) {
  Visibility vis;
  uint32_t start = c.pos();
  if (c.peek_group(Delimiter::None)) {
    // A `$vis:vis` fragment: an invisible group that holds a visibility and
    // nothing else, or nothing at all. Any other group is what follows.
    DepthGuard depth(c);
    if (depth.exceeded()) return Err{c.too_deep()};
    Cursor inner = c.enter(*c.peek()->group());
    Visibility held = TOVARAN_TRY(parse_visibility(inner));
    if (inner.eof()) {
      c.skip();
      held.slice = c.since(start);
      return held;
    }
  }
  if (!c.peek_keyword("pub")) {
    vis.slice = c.since(start);
    return vis;
  }
  c.skip();
  vis.kind = VisKind::Public;
  if (c.peek_group(Delimiter::Parenthesis)) {
    // Only `(crate)`, `(self)`, `(super)` and `(in path)` restrict; any other
    // parenthesis is what follows the visibility (a tuple field's type).
    Cursor inner = c.enter(*c.peek()->group());
    struct Word {
      std::string_view text;
      VisKind kind;
    };
    static constexpr Word kWords[] = {
        {"crate", VisKind::Crate}, {"self", VisKind::SelfScope}, {"super", VisKind::Super}};
    bool restricted = false;
    for (const Word& w : kWords) {
      if (inner.peek_keyword(w.text) && !inner.peek(1)) {
        vis.kind = w.kind;
        restricted = true;
      }
    }
    if (!restricted && inner.peek_keyword("in")) {
      inner.skip();
      vis.path = TOVARAN_TRY(parse_path(inner, PathStyle::Mod));
      TOVARAN_TRY(inner.expect_end());
      vis.kind = VisKind::Restricted;
      restricted = true;
    }
    if (restricted) c.skip();
  }
  vis.slice = c.since(start);
  return vis;
}

}  // namespace tovaran::syntax
