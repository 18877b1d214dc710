// Paths, generic arguments and trait bounds: parsing and description.
#include "syntax/path.h"

#include "syntax/expr.h"
#include "syntax/ty.h"

namespace tovaran::syntax {

using tokens::Delimiter;

// Reads paths, generic arguments and trait bounds from a token cursor, and prints the resulting
// nodes as short text. The productions are mutually recursive: a segment reads its arguments, an
// argument reads a type, and a type can be a path again, so the recursive entries take a
// DepthGuard and fail with an error once the nesting goes too deep. A production notes the cursor
// position first and takes its slice from there when it is done, so a slice has to be set after
// the last token is consumed. The `_into` forms fill a node the caller holds, and the value forms
// wrap them.
bool Path::is_ident(std::string_view name) const {
  // The size test comes before `segments[0]`, so an empty path is simply false. For the name `a`,
  // the paths `::a`, `a::b`, `a<T>` and `r#a` do not match.
  return !leading_colon && segments.size() == 1 && segments[0].arguments.is_none() &&
         !segments[0].ident.raw && segments[0].ident.text == name;
}

// A leading `::` is left out as well, so `::a::b<T>` gives `a::b`. A path without segments gives
// an empty string.
std::string Path::joined() const {
  std::string out;
  for (size_t i = 0; i < segments.size(); ++i) {
    if (i) out += "::";
    out += segments[i].ident.printed();
  }
  return out;
}

const tokens::Literal* GenericArgument::int_literal() const {
  // `N = 3` also fills `expr`, but its kind is AssocConst, so it gives null here.
  if (kind != GenericArgumentKind::Const || !expr) return nullptr;
  const ExprLit* lit = expr->lit();
  if (!lit || lit->lit.kind != LitKind::Int) return nullptr;
  return lit->lit.token().literal();
}

namespace {

// `$crate` reaches us either as one identifier or as `$` before `crate`.
bool peek_dollar_crate(const Cursor& c, size_t n = 0) {
  auto* t = c.peek(n);
  if (!t) return false;
  if (t->is_ident("$crate")) return true;
  // The two-token form takes positions n and n + 1.
  return t->is_punct('$') && c.peek_keyword("crate", n + 1);
}

bool peek_segment(const Cursor& c, PathStyle style, size_t n = 0) {
  // In Mod style a keyword such as `type` passes; the other styles take plain identifiers and just
  // the four keywords that can stand in a path.
  if (style == PathStyle::Mod) return c.peek_any_ident(n) || peek_dollar_crate(c, n);
  return c.peek_ident(n) || c.peek_keyword("self", n) || c.peek_keyword("Self", n) ||
         c.peek_keyword("super", n) || c.peek_keyword("crate", n) || peek_dollar_crate(c, n);
}

// The segment's identifier, read into `ident` (the segment being built in
// its path: no copy of the identifier's text beyond the one from the token).
PResult<Unit> parse_segment_ident(Cursor& c, PathStyle style, tokens::Ident& ident) {
  // This has to be tested first: the two-token form starts with a `$` punctuation, which the
  // identifier reads below could not take.
  if (peek_dollar_crate(c)) {
    const TokenTree& first = c.next();
    if (first.ident()) {
      ident = *first.ident();
      return Unit{};
    }
    // The identifier comes from the `crate` token, then gets the text of the one-token form and
    // the span of the `$`, so later code sees one spelling for both.
    ident = *c.next().ident();
    ident.text = "$crate";
    ident.span = first.span();
    return Unit{};
  }
  if (peek_segment(c, style)) {
    ident = *c.next().ident();
    return Unit{};
  }
  if (style == PathStyle::Mod) return Err{c.error("expected identifier")};
  ident = TOVARAN_TRY(c.expect_ident());
  return Unit{};
}

// A `<` that opens generic arguments in a type path (not `<=` or `<<=`).
bool peek_type_args_open(const Cursor& c) {
  if (!c.peek_punct("<")) return false;
  // peek_punct looks at the first character alone, so the whole operator is checked too. `<<`
  // stays accepted, because `Vec<<T as Trait>::X>` opens its arguments that way.
  std::string_view op = c.peek_operator();
  return op != "<=" && op != "<<=";
}

// `(A, B) -> C`
PResult<ParenthesizedArgs> parse_parenthesized_args(Cursor& c) {
  uint32_t start = c.pos();
  Cursor inner = TOVARAN_TRY(c.expect_group(Delimiter::Parenthesis));
  ParenthesizedArgs args;
  // Testing for the end both here and after an input allows `()` and a trailing comma, as in `(A,
  // B,)`.
  while (!inner.eof()) {
    args.inputs.push_back(TOVARAN_TRY(parse_type_ptr(inner)));
    if (inner.eof()) break;
    TOVARAN_TRY(inner.expect_punct(","));
  }
  if (c.peek_punct("->")) {
    c.skip(2);
    // Without plus, so that in `Fn() -> A + Send` the `+ Send` is left for the bound list around
    // it.
    args.output = TOVARAN_TRY(parse_type_no_plus_ptr(c));
  }
  args.slice = c.since(start);
  return args;
}

// One segment, appended to `segments`: it is built where it is kept.
PResult<Unit> parse_segment(Cursor& c, PathStyle style, std::vector<PathSegment>& segments) {
  uint32_t start = c.pos();
  // The reference stays valid while the arguments are parsed, because nested paths append to their
  // own vectors and not to this one.
  PathSegment& seg = segments.emplace_back();
  TOVARAN_TRY(parse_segment_ident(c, style, seg.ident));
  if (style != PathStyle::Mod) {
    // `::` is two punctuation tokens, so the `<` of `f::<T>` is at offset 2. The `::` is not
    // consumed here: the argument parser takes it and records it in `colon2`.
    bool turbofish = c.peek_punct("::") && c.peek_punct("<", 2);
    if (turbofish || (style == PathStyle::Type && peek_type_args_open(c))) {
      TOVARAN_TRY(parse_angle_bracketed_args_into(
          c, seg.arguments.value.emplace<AngleBracketedArgs>()));
    } else if (style == PathStyle::Type && c.peek_group(Delimiter::Parenthesis)) {
      seg.arguments.value = TOVARAN_TRY(parse_parenthesized_args(c));
    }
  }
  seg.slice = c.since(start);
  return Unit{};
}

// Segments after the start, each introduced by `::`.
PResult<Unit> parse_rest_segments(Cursor& c, PathStyle style, Path& path) {
  // A turbofish never gets this far in Type and Expr style, since parse_segment has already taken
  // its `::`. In Mod style `a::<T>` ends in the error below.
  while (c.peek_punct("::")) {
    if (!peek_segment(c, style, 2)) {
      // `a::` followed by something else: report it at that token.
      c.skip(2);
      tokens::Ident ident;
      TOVARAN_TRY(parse_segment_ident(c, style, ident));
    }
    c.skip(2);
    TOVARAN_TRY(parse_segment(c, style, path.segments));
  }
  return Unit{};
}

// A constant generic argument: a literal, a negated literal or a block,
// also as a fragment (`BytesN<$n>`); a fragment that starts otherwise is
// read as a type, as a name written there is.
bool peek_const_argument(const Cursor& c) {
  // Just this copy looks inside the invisible groups. The caller's cursor still stands before the
  // group when the argument is then parsed.
  Cursor at = inside_invisible_groups(c);
  return peek_lit(at) || at.peek_group(Delimiter::Brace) ||
         (at.peek_punct("-") && at.peek_literal(1));
}

// Tells the six kinds apart in a fixed order: lifetime, constant, then whatever reads as a type. A
// bare name `N` is therefore a Type argument even where a constant is meant.
PResult<GenericArgument> parse_generic_argument(Cursor& c) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  GenericArgument arg;
  if (c.peek_lifetime()) {
    arg.kind = GenericArgumentKind::Lifetime;
    arg.lifetime = TOVARAN_TRY(parse_lifetime(c));
  } else if (peek_const_argument(c)) {
    arg.kind = GenericArgumentKind::Const;
    arg.expr = make_ptr<Expr>(TOVARAN_TRY(parse_const_argument(c)));
  } else {
    // `Item = T`, `Item<'a> = T`, `N = 3` or `Item: Bound` read as a type
    // first, then recognised by what follows: no backtracking, so nested
    // arguments are read once.
    Ptr<Type> ty = TOVARAN_TRY(parse_type_ptr(c));
    const TypePath* p = ty->path();
    // What may stand before `=` or `:` is one plain name, with angle arguments at most: `Item` and
    // `Item<'a>` pass, while `a::Item`, `::Item` and `Fn(A)` do not.
    bool single = p && !p->qself && !p->path.leading_colon && p->path.segments.size() == 1 &&
                  !p->path.segments[0].arguments.paren();
    bool eq = c.peek_punct_exact("=");
    // The second test keeps a `::` from being taken for the colon of a constraint.
    bool colon = c.peek_punct(":") && !c.peek_punct("::");
    if (single && (eq || colon)) {
      const PathSegment& seg = p->path.segments[0];
      arg.ident = seg.ident;
      // The generics are copied, since `seg` is reached through a const pointer into the type just
      // read.
      if (auto* a = seg.arguments.angle()) arg.generics = make_ptr<AngleBracketedArgs>(*a);
      c.skip();
      if (colon) {
        arg.kind = GenericArgumentKind::Constraint;
        // parse_bounds wants at least one bound, so `Item:` with nothing after it is an error.
        arg.bounds = TOVARAN_TRY(parse_bounds(c));
      } else if (peek_const_argument(c)) {
        arg.kind = GenericArgumentKind::AssocConst;
        arg.expr = make_ptr<Expr>(TOVARAN_TRY(parse_const_argument(c)));
      } else {
        arg.kind = GenericArgumentKind::AssocType;
        arg.ty = TOVARAN_TRY(parse_type_ptr(c));
      }
    } else {
      // `a::B = T` also lands here with its `=` unread, and the caller then fails where it expects
      // a comma.
      arg.kind = GenericArgumentKind::Type;
      arg.ty = std::move(ty);
    }
  }
  arg.slice = c.since(start);
  return arg;
}

// The `<` is required as well, because parse_precise_capture skips both tokens without checking
// them.
bool peek_precise_capture(const Cursor& c) { return c.peek_keyword("use") && c.peek_punct("<", 1); }

// `use<'a, T, Self>`, a trailing comma allowed; the parameters are kept in
// their two kinds, their order only in the tokens.
PResult<PreciseCapture> parse_precise_capture(Cursor& c) {
  uint32_t start = c.pos();
  PreciseCapture capture;
  c.skip(2);  // use <
  // `use<>` is accepted with both lists empty. At the end of the input no test below matches, so
  // an unclosed list is an error and not an endless loop.
  while (!c.peek_punct(">")) {
    Lookahead look(c);
    if (look.lifetime()) {
      capture.lifetimes.push_back(TOVARAN_TRY(parse_lifetime(c)));
    } else if (look.ident() || look.keyword("Self")) {
      capture.names.push_back(*c.next().ident());
    } else {
      return Err{look.error()};
    }
    if (c.peek_punct(">")) break;
    TOVARAN_TRY(c.expect_punct(","));
  }
  c.skip();  // >
  capture.slice = c.since(start);
  return capture;
}

PResult<TraitBound> parse_trait_bound(Cursor& c) {
  uint32_t start = c.pos();
  TraitBound bound;
  // `~const` sets no field of the bound; it remains visible in the slice, which starts before it.
  if (c.peek_punct("~") && c.peek_keyword("const", 1)) c.skip(2);
  // The `?` is read before any `for<..>`, so `?for<'a> A<'a>` parses and `for<'a> ?A<'a>` does
  // not.
  if (c.eat_punct("?")) bound.modifier = TraitBoundModifier::Maybe;
  bound.lifetimes = TOVARAN_TRY(parse_opt_bound_lifetimes(c));
  bound.path = TOVARAN_TRY(parse_path(c, PathStyle::Type));
  bound.slice = c.since(start);
  return bound;
}

}  // namespace

bool peek_path_start(const Cursor& c, PathStyle style) {
  Cursor at = inside_invisible_groups(c);
  if (at.peek_punct("::")) return true;
  // `<` opens the qualified form `<T as Trait>::X`, which parse_qpath_into reads; Mod style has no
  // such form.
  if (style != PathStyle::Mod && at.peek_punct("<")) return true;
  return peek_segment(at, style);
}

PResult<Unit> parse_path_into(Cursor& c, PathStyle style, Path& path) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  if (c.peek_group(Delimiter::None)) {
    // A fragment (`$p:path`) is the whole path, tokens and all: the
    // compiler continues no fragment with more segments.
    Cursor inner = c.enter(*c.next().group());
    // The inner call sets `path.slice` to the tokens inside the group. Returning before the
    // assignment at the end keeps it that way.
    TOVARAN_TRY(parse_path_into(inner, style, path));
    return inner.expect_end();
  }
  if (c.peek_punct("::")) {
    c.skip(2);
    // The leading `::` is kept as a flag and not as an empty segment, so `::a` has one segment.
    path.leading_colon = true;
  }
  // The first segment is mandatory, so a path that parsed has at least one.
  TOVARAN_TRY(parse_segment(c, style, path.segments));
  TOVARAN_TRY(parse_rest_segments(c, style, path));
  path.slice = c.since(start);
  return Unit{};
}

PResult<Path> parse_path(Cursor& c, PathStyle style) {
  Path path;
  TOVARAN_TRY(parse_path_into(c, style, path));
  return path;
}

PResult<Unit> parse_qpath_into(Cursor& c, PathStyle style, std::optional<QSelf>& qself,
                               Path& path) {
  // `qself` is left untouched on this route, which is how a caller tells a plain path from a
  // qualified one.
  if (style == PathStyle::Mod || !c.peek_punct("<")) return parse_path_into(c, style, path);
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  c.skip();  // <
  QSelf& q = qself.emplace();
  q.ty = TOVARAN_TRY(parse_type_ptr(c));
  if (c.eat_keyword("as")) {
    q.has_as = true;
    Path trait_path = TOVARAN_TRY(parse_path(c, PathStyle::Type));
    // The trait's segments become the front of the path. For `<T as a::B>::X` the position is 2
    // and the segments end up as a, B, X; for `<T>::X` the position stays 0. A leading `::` here
    // is the trait's own.
    path.leading_colon = trait_path.leading_colon;
    path.segments = std::move(trait_path.segments);
    q.position = path.segments.size();
  }
  TOVARAN_TRY(c.expect_punct(">"));
  // Taken before the `::` is read, so that this slice ends at the `>`.
  q.slice = c.since(start);
  // At least one segment must follow: `<T as Trait>` alone is not a path.
  TOVARAN_TRY(c.expect_punct("::"));
  TOVARAN_TRY(parse_segment(c, style, path.segments));
  TOVARAN_TRY(parse_rest_segments(c, style, path));
  // Starts at the `<`, so the path's slice covers the qualified self too.
  path.slice = c.since(start);
  return Unit{};
}

PResult<std::pair<std::optional<QSelf>, Path>> parse_qpath(Cursor& c, PathStyle style) {
  std::pair<std::optional<QSelf>, Path> out;
  TOVARAN_TRY(parse_qpath_into(c, style, out.first, out.second));
  return out;
}

PResult<Unit> parse_angle_bracketed_args_into(Cursor& c, AngleBracketedArgs& args) {
  uint32_t start = c.pos();
  if (c.peek_punct("::")) {
    c.skip(2);
    args.colon2 = true;
  }
  TOVARAN_TRY(c.expect_punct("<"));
  // Just one `>` is looked at and consumed, so in `Vec<Vec<u8>>` the inner list takes the first
  // and the outer list the second. `<>` and a trailing comma are accepted.
  while (!c.peek_punct(">")) {
    args.args.push_back(TOVARAN_TRY(parse_generic_argument(c)));
    if (c.peek_punct(">")) break;
    TOVARAN_TRY(c.expect_punct(","));
  }
  c.skip();  // >
  args.slice = c.since(start);
  return Unit{};
}

PResult<AngleBracketedArgs> parse_angle_bracketed_args(Cursor& c) {
  AngleBracketedArgs args;
  TOVARAN_TRY(parse_angle_bracketed_args_into(c, args));
  return args;
}

// Has to list what parse_type_param_bound can start with. The bound loops rely on it to tell a
// trailing `+` from one with another bound after it.
bool peek_bound_start(const Cursor& c) {
  return c.peek_lifetime() || peek_precise_capture(c) || c.peek_punct("?") || c.peek_punct("~") ||
         c.peek_group(Delimiter::Parenthesis) || c.peek_keyword("for") ||
         peek_path_start(c, PathStyle::Type);
}

PResult<TypeParamBound> parse_type_param_bound(Cursor& c) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  TypeParamBound bound;
  if (c.peek_lifetime()) {
    bound.value = TOVARAN_TRY(parse_lifetime(c));
  } else if (peek_precise_capture(c)) {
    bound.value = TOVARAN_TRY(parse_precise_capture(c));
  } else if (c.peek_group(Delimiter::Parenthesis)) {
    Cursor inner = c.enter(*c.next().group());
    // Only a trait bound may stand in parentheses: `(?Sized)` parses, `('a)` is an error.
    TraitBound trait = TOVARAN_TRY(parse_trait_bound(inner));
    TOVARAN_TRY(inner.expect_end());
    trait.paren = true;
    // Replaces the slice of the inner bound, which left out the parentheses.
    trait.slice = c.since(start);
    bound.value = std::move(trait);
  } else {
    bound.value = TOVARAN_TRY(parse_trait_bound(c));
  }
  bound.slice = c.since(start);
  return bound;
}

PResult<std::vector<TypeParamBound>> parse_bounds(Cursor& c) {
  std::vector<TypeParamBound> bounds;
  bounds.push_back(TOVARAN_TRY(parse_type_param_bound(c)));
  // The exact match leaves `+=` alone. In `T: A + = B` the lone `+` is consumed and the list ends
  // with one bound.
  while (c.peek_punct_exact("+")) {
    c.skip();
    if (!peek_bound_start(c)) break;
    bounds.push_back(TOVARAN_TRY(parse_type_param_bound(c)));
  }
  return bounds;
}

PResult<std::vector<Lifetime>> parse_opt_bound_lifetimes(Cursor& c) {
  std::vector<Lifetime> lifetimes;
  // Both a missing `for` and `for<>` give an empty list, so callers cannot tell them apart by the
  // result.
  if (!c.eat_keyword("for")) return lifetimes;
  TOVARAN_TRY(c.expect_punct("<"));
  while (!c.peek_punct(">")) {
    lifetimes.push_back(TOVARAN_TRY(parse_lifetime(c)));
    if (c.peek_punct(">")) break;
    TOVARAN_TRY(c.expect_punct(","));
  }
  c.skip();
  return lifetimes;
}

PResult<Path> parse_path(const TokenStream& stream) {
  // The lambda picks the cursor overload of parse_path and fixes the style.
  return parse_all(stream, [](Cursor& c) { return parse_path(c, PathStyle::Type); });
}

PResult<Path> parse_mod_path(const TokenStream& stream) {
  return parse_all(stream, [](Cursor& c) { return parse_path(c, PathStyle::Mod); });
}

Path make_ident_path(const tokens::Ident& ident) {
  // Spans and tokens are read from slices, so a path made by hand needs a stream of its own. The
  // segment and the path both cover its one token.
  TokenStream stream(std::vector<TokenTree>{TokenTree(ident)});
  Path path;
  path.segments.push_back(PathSegment{ident, PathArguments{}, whole(stream)});
  path.slice = whole(stream);
  return path;
}

// ---- Description ----

namespace {

// Declared ahead because arguments and argument lists print each other.
std::string debug_args(const AngleBracketedArgs& args);

std::string debug_arg(const GenericArgument& arg) {
  auto generics = [&] { return arg.generics ? debug_args(*arg.generics) : std::string(); };
  switch (arg.kind) {
    case GenericArgumentKind::Lifetime: return "'" + arg.lifetime.ident.text;
    case GenericArgumentKind::Type: return debug(*arg.ty);
    case GenericArgumentKind::Const: return "(const " + debug(*arg.expr) + ")";
    case GenericArgumentKind::AssocType:
      return arg.ident.printed() + generics() + "=" + debug(*arg.ty);
    case GenericArgumentKind::AssocConst:
      return arg.ident.printed() + generics() + "=(const " + debug(*arg.expr) + ")";
    case GenericArgumentKind::Constraint: {
      std::string out = arg.ident.printed() + generics() + ":";
      for (size_t i = 0; i < arg.bounds.size(); ++i) {
        if (i) out += "+";
        out += debug(arg.bounds[i]);
      }
      return out;
    }
  }
  // Reached just for a kind outside the enumeration.
  return "?";
}

// Types print in their own notation, so `::<'a, T>` gives `::<'a, (path T)>`.
std::string debug_args(const AngleBracketedArgs& args) {
  std::string out = args.colon2 ? "::<" : "<";
  for (size_t i = 0; i < args.args.size(); ++i) {
    if (i) out += ", ";
    out += debug_arg(args.args[i]);
  }
  return out + ">";
}

}  // namespace

std::string debug(const TypeParamBound& bound) {
  if (auto* l = bound.lifetime()) return "'" + l->ident.text;
  if (auto* capture = bound.capture()) {
    std::string out = "use<";
    for (const Lifetime& l : capture->lifetimes) out += "'" + l.ident.text + ",";
    for (const tokens::Ident& name : capture->names) out += name.printed() + ",";
    // An entry adds a comma after itself, so the last one is dropped; for `use<>` the last
    // character is `<` and stays. Lifetimes come first whatever the source order: `use<T, 'a>`
    // prints as `use<'a,T>`.
    if (out.back() == ',') out.pop_back();
    return out + ">";
  }
  // Of the three alternatives two are handled above, so this pointer is not null.
  const TraitBound& t = *bound.trait();
  std::string out;
  if (!t.lifetimes.empty()) {
    out += "for<";
    for (size_t i = 0; i < t.lifetimes.size(); ++i) out += (i ? ", '" : "'") + t.lifetimes[i].ident.text;
    out += "> ";
  }
  if (t.modifier == TraitBoundModifier::Maybe) out += "?";
  out += debug(t.path);
  return t.paren ? "(" + out + ")" : out;
}

std::string debug(const Path& path) {
  std::string out = path.leading_colon ? "::" : "";
  for (size_t i = 0; i < path.segments.size(); ++i) {
    const PathSegment& seg = path.segments[i];
    if (i) out += "::";
    out += seg.ident.printed();
    // A segment holds one kind of arguments at most, so at most one of these two branches adds
    // text. `Fn(A) -> B` prints as `Fn((path A))->(path B)`.
    if (auto* a = seg.arguments.angle()) out += debug_args(*a);
    if (auto* p = seg.arguments.paren()) {
      out += "(";
      for (size_t j = 0; j < p->inputs.size(); ++j) {
        if (j) out += ", ";
        out += debug(*p->inputs[j]);
      }
      out += ")";
      if (p->output) out += "->" + debug(*p->output);
    }
  }
  return out;
}

}  // namespace tovaran::syntax
