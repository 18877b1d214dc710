// Generics and where clauses: parsing.
#include "syntax/generics.h"

#include "syntax/expr.h"
#include "syntax/ty.h"

namespace tovaran::syntax {

using tokens::Delimiter;

// Reads generic parameters and where clauses from a cursor into nodes that keep the slice of
// tokens they came from. The list and the clause are separate calls: parse_opt_generics leaves
// where_clause unset, and the item parser fills it in where its grammar puts the clause. When the
// opening `<` or `where` is absent, both succeed without moving the cursor.
bool peek_single_colon(const Cursor& c) { return c.peek_punct(":") && !c.peek_punct("::"); }

namespace {

// 'b + 'c, a trailing `+` allowed.
PResult<std::vector<Lifetime>> parse_lifetime_bounds(Cursor& c) {
  std::vector<Lifetime> bounds;
  // The lifetime test runs again after each `+`, so `'b + 'c +` ends here with two bounds, and no
  // lifetime at all gives an empty list.
  while (c.peek_lifetime()) {
    bounds.push_back(TOVARAN_TRY(parse_lifetime(c)));
    if (!c.peek_punct_exact("+")) break;
    c.skip();
  }
  return bounds;
}

PResult<std::vector<TypeParamBound>> parse_opt_bounds(Cursor& c) {
  // `T:` with nothing after the colon is legal and means no bounds.
  if (!peek_bound_start(c)) return std::vector<TypeParamBound>{};
  return parse_bounds(c);
}

PResult<WherePredicate> parse_where_predicate(Cursor& c) {
  uint32_t start = c.pos();
  WherePredicate pred;
  if (c.peek_lifetime()) {
    PredicateLifetime p;
    p.lifetime = TOVARAN_TRY(parse_lifetime(c));
    TOVARAN_TRY(c.expect_punct(":"));
    p.bounds = TOVARAN_TRY(parse_lifetime_bounds(c));
    pred.value = std::move(p);
  } else {
    PredicateType p;
    p.lifetimes = TOVARAN_TRY(parse_opt_bound_lifetimes(c));
    p.bounded_ty = TOVARAN_TRY(parse_type_ptr(c));
    if (!peek_single_colon(c)) return Err{c.error("expected `:`")};
    c.skip();
    p.bounds = TOVARAN_TRY(parse_opt_bounds(c));
    pred.value = std::move(p);
  }
  pred.slice = c.since(start);
  return pred;
}

}  // namespace

PResult<GenericParam> parse_generic_param(Cursor& c) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  GenericParam param;
  std::vector<Attribute> attrs = TOVARAN_TRY(parse_outer_attrs(c));
  // The tests made on `look` supply the expectations in its error. The identifier test comes
  // before `const`, so it must not match keywords.
  Lookahead look(c);
  if (look.lifetime()) {
    LifetimeParam p;
    p.attrs = std::move(attrs);
    p.lifetime = TOVARAN_TRY(parse_lifetime(c));
    if (peek_single_colon(c)) {
      c.skip();
      p.bounds = TOVARAN_TRY(parse_lifetime_bounds(c));
    }
    param.value = std::move(p);
  } else if (look.ident()) {
    TypeParam p;
    p.attrs = std::move(attrs);
    p.ident = *c.next().ident();
    if (peek_single_colon(c)) {
      c.skip();
      p.bounds = TOVARAN_TRY(parse_opt_bounds(c));
    }
    if (c.peek_punct_exact("=")) {
      c.skip();
      p.default_type = TOVARAN_TRY(parse_type_ptr(c));
    }
    param.value = std::move(p);
  } else if (look.keyword("const")) {
    c.skip();
    ConstParam p;
    p.attrs = std::move(attrs);
    p.ident = TOVARAN_TRY(c.expect_ident());
    TOVARAN_TRY(c.expect_punct(":"));
    p.ty = TOVARAN_TRY(parse_type_ptr(c));
    if (c.peek_punct_exact("=")) {
      c.skip();
      p.default_value = make_ptr<Expr>(TOVARAN_TRY(parse_const_argument(c)));
    }
    param.value = std::move(p);
  } else {
    return Err{look.error()};
  }
  param.slice = c.since(start);
  return param;
}

PResult<Generics> parse_opt_generics(Cursor& c) {
  Generics g;
  uint32_t start = c.pos();
  if (c.peek_punct("<")) {
    c.skip();
    // Testing for `>` both here and after a parameter accepts `<>`, `<T>` and `<T,>`; `<T U>`
    // fails at the comma.
    while (!c.peek_punct(">")) {
      g.params.push_back(TOVARAN_TRY(parse_generic_param(c)));
      if (c.peek_punct(">")) break;
      TOVARAN_TRY(c.expect_punct(","));
    }
    c.skip();
  }
  // Without `<` the slice is empty, which is what has_params() tests. `<>` gives a slice of two
  // tokens, so has_params() is true there although params is empty.
  g.slice = c.since(start);
  return g;
}

PResult<std::optional<WhereClause>> parse_opt_where_clause(Cursor& c) {
  if (!c.peek_keyword("where")) return std::optional<WhereClause>{};
  uint32_t start = c.pos();
  c.skip();
  WhereClause clause;
  // These tokens can follow a clause: a body, the end of an item, or the `=` of an associated
  // type. Testing them first allows a trailing comma and a bare `where`, which yields a clause
  // without predicates.
  while (!c.eof() && !c.peek_group(Delimiter::Brace) && !c.peek_punct_exact(";") &&
         !c.peek_punct_exact("=")) {
    clause.predicates.push_back(TOVARAN_TRY(parse_where_predicate(c)));
    if (!c.eat_punct(",")) break;
  }
  clause.slice = c.since(start);
  return std::optional<WhereClause>(std::move(clause));
}

}  // namespace tovaran::syntax
