// Patterns: parsing and description.
#include "syntax/pat.h"

#include "syntax/expr.h"
#include "tokens/literal.h"

namespace tovaran::syntax {

using tokens::Delimiter;

// Reads patterns from a token cursor into Pat nodes and prints such nodes as a parenthesised debug
// text. parse_pat_into picks the form from the next tokens; parse_pat and parse_pat_ptr differ in
// where the node is stored, and parse_pat_multi adds `|` alternatives on top. Nested patterns come
// back in through these functions, and the depth guards at their entry bound the recursion. The
// assertions below tie the order of pat_kind.def to the variant's alternatives, because
// Pat::kind() casts the variant index straight to PatKind.
#define TOVARAN_PAT_KIND(name, node)                                                       \
  static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(PatKind::name), \
                                                          decltype(Pat::value)>,           \
                               node>);
#include "syntax/pat_kind.def"
#undef TOVARAN_PAT_KIND

// The table and the enum are generated from the same .def list, so a kind's number is its index
// here. There is no range check: `k` must be a real enumerator.
std::string_view pat_kind_name(PatKind k) {
  static constexpr std::string_view kNames[] = {
#define TOVARAN_PAT_KIND(name, node) #name,
#include "syntax/pat_kind.def"
#undef TOVARAN_PAT_KIND
  };
  return kNames[static_cast<size_t>(k)];
}

namespace {

Ptr<Pat> boxed(Pat p) { return make_ptr<Pat>(std::move(p)); }

bool peek_range_op(const Cursor& c) {
  std::string_view op = c.peek_operator();
  return op == "..=" || op == "..." || op == "..";
}

// Decides whether `..` has an end after it. A `-` counts only with a literal right behind it, as
// in `0..-1`.
bool peek_range_end(const Cursor& c) {
  return peek_lit(c) || (c.peek_punct("-") && c.peek_literal(1)) ||
         peek_path_start(c, PathStyle::Expr);
}

// After a literal or path start: `..=end`, `...end`, `..end` or `..`.
PResult<PatRange> parse_range_rest(Cursor& c, Ptr<Expr> start) {
  PatRange range;
  range.start = std::move(start);
  std::string_view op = c.peek_operator();
  // The operator's length doubles as the number of punctuation tokens to skip: 2 for `..`, 3 for
  // `..=` and `...`. Callers must have seen a range operator already.
  c.skip(op.size());
  range.inclusive = op != "..";
  // An inclusive range must have an end, so `1..=` fails inside parse_const_argument. For `..` the
  // end is optional: `0..10` reads one, `5..` leaves it null.
  if (range.inclusive || peek_range_end(c)) {
    range.end = make_ptr<Expr>(TOVARAN_TRY(parse_const_argument(c)));
  }
  return range;
}

// `(p, q)`, `[p, q]`, `S(p, q)`: comma-separated, trailing comma allowed.
PResult<std::vector<Ptr<Pat>>> parse_pat_list(Cursor& inner, bool* trailing_comma) {
  // Elements go through parse_pat_multi, which is what allows `Some(A | B)` where a bare `A | B`
  // is refused by parse_pat.
  return parse_comma_separated<Pat>(inner, [](Cursor& c) { return parse_pat_multi(c); }, trailing_comma);
}

PResult<PatIdent> parse_pat_ident(Cursor& c) {
  PatIdent p;
  p.by_ref = c.eat_keyword("ref");
  p.is_mut = c.eat_keyword("mut");
  // `self` is taken before expect_ident is asked, so that `mut self` reads as an ordinary binding.
  if (c.peek_keyword("self")) {
    p.ident = *c.next().ident();
  } else {
    p.ident = TOVARAN_TRY(c.expect_ident());
  }
  if (c.peek_punct_exact("@")) {
    c.skip();
    p.subpat = TOVARAN_TRY(parse_pat_ptr(c));
  }
  return p;
}

PResult<FieldPat> parse_field_pat(Cursor& c) {
  uint32_t start = c.pos();
  FieldPat f;
  f.attrs = TOVARAN_TRY(parse_outer_attrs(c));
  // `a::b` also has a `:` at offset 1, so the double colon has to be ruled out before the token is
  // taken as a member name.
  bool single_colon_next = c.peek_punct(":", 1) && !c.peek_punct("::", 1);
  if ((c.peek_literal() || c.peek_any_ident()) && single_colon_next) {
    const TokenTree& t = c.next();
    f.member.span = t.span();
    if (t.ident()) {
      f.member.ident = *t.ident();
    } else {
      // Any literal can get this far, so this conversion is also what rejects a member such as
      // `"s": x`, or an index that does not fit in 32 bits.
      auto index = tokens::int_value(t.literal()->text, 32);
      if (!index.ok()) return Err{Errors(t.span(), "expected identifier or integer")};
      f.member.named = false;
      f.member.index = static_cast<uint32_t>(index.value());
    }
    c.skip();
    f.pat = boxed(TOVARAN_TRY(parse_pat_multi(c)));
  } else {
    uint32_t pat_start = c.pos();
    PatIdent ident = TOVARAN_TRY(parse_pat_ident(c));
    // In the shorthand form the binding also names the field: `ref mut a` matches field `a`, with
    // the modifiers kept in the pattern alone.
    f.member.ident = ident.ident;
    f.member.span = ident.ident.span;
    f.shorthand = true;
    f.pat = boxed(Pat{std::move(ident), c.since(pat_start)});
  }
  f.slice = c.since(start);
  return f;
}

// The next token must be the brace group, since it is entered without a check; parse_path_pat
// tests for it before calling.
PResult<PatStruct> parse_pat_struct_body(Cursor& c, std::optional<QSelf> qself, Path path) {
  PatStruct s{std::move(qself), std::move(path), {}, false};
  Cursor inner = c.enter(*c.next().group());
  while (!inner.eof()) {
    TOVARAN_TRY(parse_outer_attrs(inner));
    if (inner.peek_punct_exact("..")) {
      inner.skip(2);
      s.rest = true;
      // `..` has to close the list, so even a comma after it is an error.
      TOVARAN_TRY(inner.expect_end());
      break;
    }
    s.fields.push_back(TOVARAN_TRY(parse_field_pat(inner)));
    // Ending here makes the comma after the last field optional; with `S { a, }` the comma is
    // consumed and the loop condition ends the list instead.
    if (inner.eof()) break;
    TOVARAN_TRY(inner.expect_punct(","));
  }
  return s;
}

// A name alone that binds (`x`, `self`, `x @ p`): what follows it cannot
// make it a longer path, a macro call, a tuple struct, a struct or a range.
bool peek_binding_name(const Cursor& c) {
  if (!c.peek_ident() && !c.peek_keyword("self")) return false;
  auto* next = c.peek(1);
  // With nothing after it the name binds; with a group after it, as in `S(..)` or `S { .. }`, it
  // does not.
  if (!next || next->group()) return !next;
  auto* p = next->punct();
  // A lone `:` does not disqualify the name, so `x` in the parameter `x: u8` still binds. Any `.`
  // does, which sends `lo..` down the path route where ranges are handled.
  return !p || (p->ch != '!' && p->ch != '.' && !c.peek_punct("::", 1));
}

// Patterns that start with a path: identifiers, paths, tuple structs,
// structs, macros and ranges.
PResult<Unit> parse_path_pat(Cursor& c, uint32_t start, Pat& out) {
  // Read as a path, the name would claim a path's budget; when that is
  // refused, the long way reports it.
  if (peek_binding_name(c) && c.budget().admits(Budget::kNestCost)) {
    // `ident` refers into out.value, so nothing may assign out.value while it is in use. The
    // subpattern is built in a node of its own and leaves the reference valid.
    PatIdent& ident = out.value.emplace<PatIdent>();
    ident.ident = *c.next().ident();
    if (c.peek_punct_exact("@")) {
      c.skip();
      ident.subpat = TOVARAN_TRY(parse_pat_ptr(c));
    }
    out.slice = c.since(start);
    return Unit{};
  }
  auto [qself, path] = TOVARAN_TRY(parse_qpath(c, PathStyle::Expr));
  // True for one bare segment, such as `x`; false for `a::B`, `::x` or a segment with generic
  // arguments. Only a plain path can become a binding further down.
  bool plain = !qself && !path.leading_colon && path.segments.size() == 1 &&
               path.segments[0].arguments.is_none();
  if (!qself && c.peek_punct_exact("!") && c.peek(1) && c.peek(1)->group()) {
    c.skip();
    // Taken after the `!` has been skipped, so the body slice holds the delimited group alone.
    uint32_t body_at = c.pos();
    c.skip();
    out.value = PatMacro{std::move(path), c.since(body_at)};
  } else if (c.peek_group(Delimiter::Parenthesis)) {
    Cursor inner = c.enter(*c.next().group());
    std::vector<Ptr<Pat>> elems = TOVARAN_TRY(parse_pat_list(inner, nullptr));
    out.value = PatTupleStruct{std::move(qself), std::move(path), std::move(elems)};
  } else if (c.peek_group(Delimiter::Brace)) {
    out.value = TOVARAN_TRY(parse_pat_struct_body(c, std::move(qself), std::move(path)));
  } else if (peek_range_op(c)) {
    // `path` is copied, not moved: the initialisers run left to right, and path.slice is still
    // read after the ExprPath has been built.
    Expr start_expr{ExprPath{std::move(qself), path}, {}, path.slice};
    out.value = TOVARAN_TRY(parse_range_rest(c, make_ptr<Expr>(std::move(start_expr))));
  } else if (plain && (path.segments[0].ident.raw || !is_keyword(path.segments[0].ident.text) ||
                        path.segments[0].ident.text == "self")) {
    // A lone name binds; whether it names a unit struct or constant
    // instead is for the compiler to decide.
    PatIdent ident;
    ident.ident = path.segments[0].ident;
    if (c.peek_punct_exact("@")) {
      c.skip();
      ident.subpat = TOVARAN_TRY(parse_pat_ptr(c));
    }
    out.value = std::move(ident);
  } else {
    out.value = PatPath{std::move(qself), std::move(path)};
  }
  out.slice = c.since(start);
  return Unit{};
}

// A pattern read into `out` (a default one), built where it is kept.
PResult<Unit> parse_pat_into(Cursor& c, Pat& out) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  // A plain name starts none of the other forms.
  if (c.peek_ident()) return parse_path_pat(c, start, out);
  // Stores a finished node and closes its slice. The node must be read completely before the call,
  // because the slice ends wherever the cursor stands at that moment.
  auto done = [&](auto node) -> PResult<Unit> {
    out.value = std::move(node);
    out.slice = c.since(start);
    return Unit{};
  };
  // A group with no visible delimiters is looked through: the result is the inner pattern, not a
  // wrapper node. It must hold exactly one pattern, and `|` is allowed inside it.
  if (c.peek_group(Delimiter::None)) {
    Cursor inner = c.enter(*c.next().group());
    out = TOVARAN_TRY(parse_pat_multi(inner));
    TOVARAN_TRY(inner.expect_end());
    // Replaces the slice of the inner tokens, which came along with the assignment above, by one
    // that covers the group itself.
    out.slice = c.since(start);
    return Unit{};
  }
  if (c.peek_underscore()) {
    c.skip();
    return done(PatWild{});
  }
  if (c.peek_punct_exact("..=")) {
    return done(TOVARAN_TRY(parse_range_rest(c, nullptr)));
  }
  if (c.peek_punct_exact("..")) {
    c.skip(2);
    return done(PatRest{});
  }
  if (c.peek_punct("&")) {
    // One `&` is taken at a time, so `&&x` becomes a reference to a reference through the
    // recursive call.
    c.skip();
    bool is_mut = c.eat_keyword("mut");
    return done(PatReference{is_mut, TOVARAN_TRY(parse_pat_ptr(c))});
  }
  if (c.peek_group(Delimiter::Parenthesis)) {
    Cursor inner = c.enter(*c.next().group());
    bool trailing = false;
    std::vector<Ptr<Pat>> elems = TOVARAN_TRY(parse_pat_list(inner, &trailing));
    // Only a single element without a trailing comma is a parenthesised pattern. `(a,)` and `(..)`
    // stay tuples, and so does the empty `()`.
    if (elems.size() == 1 && !trailing && elems[0]->kind() != PatKind::Rest) {
      return done(PatParen{std::move(elems[0])});
    }
    return done(PatTuple{std::move(elems)});
  }
  if (c.peek_group(Delimiter::Bracket)) {
    Cursor inner = c.enter(*c.next().group());
    return done(PatSlice{TOVARAN_TRY(parse_pat_list(inner, nullptr))});
  }
  // `const` counts only with a brace group right after it. The node keeps the slice of that group,
  // without the keyword.
  if (c.peek_keyword("const") && c.peek_group(Delimiter::Brace, 1)) {
    c.skip();
    uint32_t at = c.pos();
    c.skip();
    return done(PatConst{c.since(at)});
  }
  if (peek_lit(c) || (c.peek_punct("-") && c.peek_literal(1))) {
    Ptr<Expr> lit = make_ptr<Expr>(TOVARAN_TRY(parse_const_argument(c)));
    // The literal has to be read before its role is known: `1` alone is a literal pattern, while
    // in `1..=5` it becomes the range's start.
    if (peek_range_op(c)) return done(TOVARAN_TRY(parse_range_rest(c, std::move(lit))));
    return done(PatLit{std::move(lit)});
  }
  if (c.peek_keyword("ref") || c.peek_keyword("mut")) {
    return done(TOVARAN_TRY(parse_pat_ident(c)));
  }
  // Reached by path starts that peek_ident passes over, such as `<T as X>::C`.
  if (peek_path_start(c, PathStyle::Expr)) return parse_path_pat(c, start, out);
  return Err{c.error("expected pattern")};
}

}  // namespace

PResult<Pat> parse_pat(Cursor& c) {
  Pat pat;
  TOVARAN_TRY(parse_pat_into(c, pat));
  return pat;
}

PResult<Ptr<Pat>> parse_pat_ptr(Cursor& c) {
  // The node is filled through this pointer and handed over as a Ptr<Pat> only on success; on
  // failure it is released with the local.
  auto pat = std::make_shared<Pat>();
  TOVARAN_TRY(parse_pat_into(c, *pat));
  return Ptr<Pat>(std::move(pat));
}

PResult<Pat> parse_pat_multi(Cursor& c) {
  // This guard comes on top of the one in parse_pat_into, so each nesting through a list, as in
  // `((x))`, uses two levels, whereas `&&x` uses one per `&`.
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  bool leading = false;
  if (c.peek_punct_exact("|")) {
    c.skip();
    leading = true;
  }
  Pat first = TOVARAN_TRY(parse_pat(c));
  // A leading `|` forces the PatOr form even for one alternative: `| A` gives a single case with
  // leading_vert set, while `A` is returned bare.
  if (!leading && !c.peek_punct_exact("|")) return first;
  PatOr alt;
  alt.leading_vert = leading;
  alt.cases.push_back(boxed(std::move(first)));
  while (c.peek_punct_exact("|")) {
    c.skip();
    alt.cases.push_back(TOVARAN_TRY(parse_pat_ptr(c)));
  }
  return Pat{std::move(alt), c.since(start)};
}

// ---- Description ----

namespace {

// `head` brings the opening parenthesis that is closed here. Each element adds its own leading
// space, so an empty tuple prints as `(tuple)`.
std::string debug_list(std::string head, const std::vector<Ptr<Pat>>& elems) {
  for (auto& e : elems) head += " " + debug(*e);
  return head + ")";
}

std::string debug_qpath(const std::optional<QSelf>& qself, const Path& path) {
  if (!qself) return debug(path);
  // The self type's position is printed as a number: `<T as X>::C` gives `<(path T) as 1>X::C`.
  return "<" + debug(*qself->ty) + (qself->has_as ? " as " : " ") +
         std::to_string(qself->position) + ">" + debug(path);
}

// Visitor behind debug(const Pat&). std::visit needs an overload for each alternative of
// Pat::value, so a new pattern kind does not compile until it is given one here.
struct PatDebug {
  std::string operator()(const PatConst&) const { return "(const)"; }
  std::string operator()(const PatIdent& p) const {
    std::string out = "(ident ";
    if (p.by_ref) out += "ref ";
    if (p.is_mut) out += "mut ";
    out += p.ident.printed();
    if (p.subpat) out += " @ " + debug(*p.subpat);
    return out + ")";
  }
  std::string operator()(const PatLit& p) const { return "(lit " + debug(*p.expr) + ")"; }
  std::string operator()(const PatMacro& p) const { return "(macro " + debug(p.path) + "!)"; }
  std::string operator()(const PatOr& p) const { return debug_list("(or", p.cases); }
  std::string operator()(const PatParen& p) const { return "(paren " + debug(*p.pat) + ")"; }
  std::string operator()(const PatPath& p) const {
    return "(path " + debug_qpath(p.qself, p.path) + ")";
  }
  std::string operator()(const PatRange& p) const {
    // Absent ends print as nothing, and `...` prints as `..=` because the node records only that
    // the range is inclusive.
    return "(range " + (p.start ? debug(*p.start) : std::string()) +
           (p.inclusive ? "..=" : "..") + (p.end ? debug(*p.end) : std::string()) + ")";
  }
  std::string operator()(const PatReference& p) const {
    return std::string("(ref ") + (p.is_mut ? "mut " : "") + debug(*p.pat) + ")";
  }
  std::string operator()(const PatRest&) const { return ".."; }
  std::string operator()(const PatSlice& p) const { return debug_list("(slice", p.elems); }
  std::string operator()(const PatStruct& p) const {
    std::string out = "(struct " + debug_qpath(p.qself, p.path);
    for (auto& f : p.fields) {
      std::string member =
          f.member.named ? f.member.ident.printed() : std::to_string(f.member.index);
      // A shorthand field prints its pattern alone, since that already contains the name: `ref b`
      // gives `(ident ref b)`, while `c: 1` gives `c:(lit (lit 1))`.
      out += f.shorthand ? " " + debug(*f.pat) : " " + member + ":" + debug(*f.pat);
    }
    if (p.rest) out += " ..";
    return out + ")";
  }
  std::string operator()(const PatTuple& p) const { return debug_list("(tuple", p.elems); }
  std::string operator()(const PatTupleStruct& p) const {
    return debug_list("(tstruct " + debug_qpath(p.qself, p.path), p.elems);
  }
  std::string operator()(const PatWild&) const { return "_"; }
};

}  // namespace

std::string debug(const Pat& pat) { return std::visit(PatDebug{}, pat.value); }

}  // namespace tovaran::syntax
