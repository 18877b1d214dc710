// Types: parsing and description.
#include "syntax/ty.h"

#include "syntax/attr.h"
#include "syntax/expr.h"

namespace tovaran::syntax {

using tokens::Delimiter;

// Reads a type from a token cursor into the Type variant, and prints a Type as a bracketed
// description. parse_type_into chooses the form from the next tokens and passes the longer forms
// to helpers, which come back to it for element types. The flag `allow_plus` travels along and
// says whether a `+` after a bound belongs to this type or to whatever surrounds it. The list in
// type_kind.def is expanded twice: here to check at compile time that TypeKind and the variant's
// alternatives agree in position, and below for the names.
#define TOVARAN_TYPE_KIND(name, node)                                                     \
  static_assert(std::is_same_v<std::variant_alternative_t<static_cast<size_t>(TypeKind::name), \
                                                          decltype(Type::value)>,          \
                               node>);
#include "syntax/type_kind.def"
#undef TOVARAN_TYPE_KIND

std::string_view type_kind_name(TypeKind k) {
  // The names stand in the order of the .def list and are looked up by the enumerator's value, so
  // the list must keep the order of TypeKind.
  static constexpr std::string_view kNames[] = {
#define TOVARAN_TYPE_KIND(name, node) #name,
#include "syntax/type_kind.def"
#undef TOVARAN_TYPE_KIND
  };
  return kNames[static_cast<size_t>(k)];
}

namespace {

bool peek_bare_fn(const Cursor& c) {
  // `unsafe` and `extern` can come before `fn`, as in `unsafe extern "C" fn()`, so all three words
  // lead to parse_bare_fn.
  return c.peek_keyword("fn") || c.peek_keyword("unsafe") || c.peek_keyword("extern");
}

// `+ B + C` after a first bound, when the context allows it.
PResult<Unit> parse_more_bounds(Cursor& c, std::vector<TypeParamBound>& bounds) {
  while (c.peek_punct_exact("+")) {
    c.skip();
    // The `+` is already consumed here, so a trailing one is accepted and dropped.
    if (!peek_bound_start(c)) break;
    bounds.push_back(TOVARAN_TRY(parse_type_param_bound(c)));
  }
  return Unit{};
}

PResult<std::vector<TypeParamBound>> parse_bounds_in(Cursor& c, bool allow_plus) {
  std::vector<TypeParamBound> bounds;
  bounds.push_back(TOVARAN_TRY(parse_type_param_bound(c)));
  // Without plus the list stops after one bound: in `&dyn A + B` the `+ B` stays unread for the
  // caller.
  if (allow_plus) TOVARAN_TRY(parse_more_bounds(c, bounds));
  return bounds;
}

// fn(A, b: B, ...) -> C, after any `for<..>`.
PResult<TypeBareFn> parse_bare_fn(Cursor& c, std::vector<Lifetime> lifetimes) {
  TypeBareFn f;
  f.lifetimes = std::move(lifetimes);
  // The order is fixed: `unsafe`, then `extern` with its optional name, then `fn`.
  f.unsafety = c.eat_keyword("unsafe");
  if (c.eat_keyword("extern")) {
    f.has_abi = true;
    // `extern fn()` is valid without a name: `has_abi` is then true and `abi_name` stays empty.
    if (c.peek_literal()) f.abi_name = TOVARAN_TRY(parse_lit(c));
  }
  TOVARAN_TRY(c.expect_keyword("fn"));
  Cursor inner = TOVARAN_TRY(c.expect_group(Delimiter::Parenthesis));
  while (!inner.eof()) {
    // Attributes are read and not kept. `start` is taken after them, so they are not in the
    // argument's slice either.
    TOVARAN_TRY(parse_outer_attrs(inner));
    if (inner.peek_punct("...")) {
      inner.skip(3);
      f.variadic = true;
      // Leaves the loop with the cursor just after the dots; the expect_end below then makes sure
      // that nothing follows them.
      break;
    }
    uint32_t start = inner.pos();
    BareFnArg arg;
    // A name is an identifier or `_` before a single colon. The `::` test keeps `a::B` from being
    // read as an argument named `a`.
    if ((inner.peek_ident() || inner.peek_underscore()) && inner.peek_punct(":", 1) &&
        !inner.peek_punct("::", 1)) {
      // `_` does not pass as an identifier here, so one is made with its text and span. Both reads
      // must come before the skip.
      arg.name = inner.peek_ident() ? *inner.peek()->ident()
                                    : tokens::Ident{"_", false, inner.peek()->span()};
      inner.skip(2);
    }
    arg.ty = TOVARAN_TRY(parse_type_ptr(inner));
    arg.slice = inner.since(start);
    f.inputs.push_back(std::move(arg));
    if (inner.eof()) break;
    TOVARAN_TRY(inner.expect_punct(","));
  }
  TOVARAN_TRY(inner.expect_end());
  if (c.peek_punct("->")) {
    c.skip(2);
    // A `+` after the return type is not part of it and is left to the caller.
    f.output = TOVARAN_TRY(parse_type_no_plus_ptr(c));
  }
  return f;
}

// `(`...`)`: unit, tuple, parenthesised type, or `(Trait) + Send`.
PResult<Type> parse_paren_type(Cursor& c, bool allow_plus, uint32_t start) {
  const TokenTree& group = c.next();
  Cursor inner = c.enter(*group.group());
  Type out;
  if (inner.eof()) {
    out.value = TypeTuple{};
    out.slice = c.since(start);
    return out;
  }
  // Inside the parentheses a `+` cannot be confused with one outside, so it is allowed whatever
  // `allow_plus` says.
  Ptr<Type> first = TOVARAN_TRY(parse_type_ptr(inner));
  if (inner.eof()) {
    const TypePath* p = first->path();
    // `(A) + Send` can be known for a trait object only once the `+` is seen, so the path already
    // read as a type is turned into a bound. A qualified path such as `<T>::X` names no trait and
    // stays a parenthesised type.
    if (allow_plus && c.peek_punct_exact("+") && p && !p->qself) {
      TypeTraitObject obj;
      // The path is copied because `first` still owns it. The slice is taken before any `+` is
      // read, so it covers just `(A)`.
      TraitBound bound{true, TraitBoundModifier::None, {}, p->path, c.since(start)};
      obj.bounds.push_back(TypeParamBound{std::move(bound), c.since(start)});
      TOVARAN_TRY(parse_more_bounds(c, obj.bounds));
      out.value = std::move(obj);
    } else {
      out.value = TypeParen{std::move(first)};
    }
    out.slice = c.since(start);
    return out;
  }
  TypeTuple tuple;
  tuple.elems.push_back(std::move(first));
  while (true) {
    // One element has been read and more tokens follow, so a comma is due: `(A B)` fails here.
    TOVARAN_TRY(inner.expect_punct(","));
    if (inner.eof()) {
      // The flag is set for the one-element tuple `(A,)` alone, where the comma tells it from
      // `(A)`. For `(A, B,)` it stays false.
      tuple.trailing_comma = tuple.elems.size() == 1;
      break;
    }
    tuple.elems.push_back(TOVARAN_TRY(parse_type_ptr(inner)));
    if (inner.eof()) break;
  }
  out.value = std::move(tuple);
  out.slice = c.since(start);
  return out;
}

// `[T]` or `[T; N]`
PResult<Type> parse_bracket_type(Cursor& c, uint32_t start) {
  Cursor inner = c.enter(*c.next().group());
  Ptr<Type> elem = TOVARAN_TRY(parse_type_ptr(inner));
  Type out;
  // Nothing after the element means a slice type; otherwise `;` and a length must follow and fill
  // the rest of the brackets.
  if (inner.eof()) {
    out.value = TypeSlice{std::move(elem)};
  } else {
    TOVARAN_TRY(inner.expect_punct(";"));
    Ptr<Expr> len = make_ptr<Expr>(TOVARAN_TRY(parse_expr(inner)));
    TOVARAN_TRY(inner.expect_end());
    out.value = TypeArray{std::move(elem), std::move(len)};
  }
  out.slice = c.since(start);
  return out;
}

// A path type, a macro in type position, or a bare trait object, read into
// `out` as a path type first.
PResult<Unit> parse_path_type(Cursor& c, bool allow_plus, uint32_t start, Type& out) {
  // `read` refers into `out.value`, so it dangles once another alternative is assigned. Both
  // branches below move the path out before they do that.
  TypePath& read = out.value.emplace<TypePath>();
  TOVARAN_TRY(parse_qpath_into(c, PathStyle::Type, read.qself, read.path));
  // The `!` counts only with a group right after it, as in `m!(..)`. The null check on peek(1)
  // covers a `!` at the end of the input.
  if (!read.qself && c.peek_punct_exact("!") && c.peek(1) && c.peek(1)->group()) {
    Path path = std::move(read.path);
    c.skip();
    uint32_t body_at = c.pos();
    Delimiter d = c.next().group()->delimiter;
    // The body's slice starts at the group, after the `!`, and must be taken once the group has
    // been consumed.
    out.value = TypeMacro{std::move(path), d, c.since(body_at)};
  } else if (!read.qself && allow_plus && c.peek_punct_exact("+")) {
    TypeTraitObject obj;
    // Taken before the `+`, so that in `A + Send` the first bound covers just `A`.
    TokenSlice bound_slice = c.since(start);
    TraitBound bound{false, TraitBoundModifier::None, {}, std::move(read.path), bound_slice};
    obj.bounds.push_back(TypeParamBound{std::move(bound), bound_slice});
    TOVARAN_TRY(parse_more_bounds(c, obj.bounds));
    out.value = std::move(obj);
  }
  // Set again for all three outcomes, since the macro body or further bounds may have been read
  // since.
  out.slice = c.since(start);
  return Unit{};
}

// A type read into `out` (a default one), so that it is built where it is
// kept, usually behind its Ptr.
PResult<Unit> parse_type_into(Cursor& c, bool allow_plus, Type& out) {
  DepthGuard depth(c);
  if (depth.exceeded()) return Err{c.too_deep()};
  uint32_t start = c.pos();
  // Most types are paths starting with a plain name, which none of the
  // other forms starts with: those are told at once.
  if (c.peek_ident()) return parse_path_type(c, allow_plus, start, out);
  // The node is a finished argument by the time this body runs, so the slice reaches to the last
  // token of the type.
  auto done = [&](auto node) -> PResult<Unit> {
    out.value = std::move(node);
    out.slice = c.since(start);
    return Unit{};
  };
  // For helpers that return a whole Type and have already set its slice from the `start` they were
  // given.
  auto take = [&](PResult<Type> t) -> PResult<Unit> {
    if (!t.ok()) return Err{std::move(t).error()};
    out = std::move(t).value();
    return Unit{};
  };
  if (c.peek_group(Delimiter::None)) {
    // A fragment: the type inside, whose tokens are the whole group.
    Cursor inner = c.enter(*c.next().group());
    // The group marks where the type ends, so bounds may go on inside it even where `allow_plus`
    // is false: `&$t` with `dyn A + B` in the fragment takes both bounds.
    TOVARAN_TRY(parse_type_into(inner, true, out));
    TOVARAN_TRY(inner.expect_end());
    // Overwrites the slice of the inner call, which covered only the tokens inside the group.
    out.slice = c.since(start);
    return Unit{};
  }
  if (c.peek_group(Delimiter::Parenthesis)) return take(parse_paren_type(c, allow_plus, start));
  if (c.peek_group(Delimiter::Bracket)) return take(parse_bracket_type(c, start));
  if (c.peek_punct_exact("!")) {
    c.skip();
    return done(TypeNever{});
  }
  if (c.peek_underscore()) {
    c.skip();
    return done(TypeInfer{});
  }
  if (c.peek_punct("*")) {
    c.skip();
    // A raw pointer must say `mut` or `const`; plain `*T` is an error.
    Lookahead look(c);
    bool is_mut = false;
    if (look.keyword("mut")) {
      is_mut = true;
    } else if (!look.keyword("const")) {
      return Err{look.error()};
    }
    // Steps over whichever of the two keywords was found.
    c.skip();
    Ptr<Type> elem = TOVARAN_TRY(parse_type_no_plus_ptr(c));
    return done(TypePtr{is_mut, std::move(elem)});
  }
  if (c.peek_punct("&")) {
    // Takes one `&` at a time, so `&&T` becomes a reference to a reference through the recursive
    // call below.
    c.skip();
    TypeReference ref;
    if (c.peek_lifetime()) ref.lifetime = TOVARAN_TRY(parse_lifetime(c));
    ref.is_mut = c.eat_keyword("mut");
    // No plus: `&A + B` is read as `&A`, and the caller decides about the rest.
    ref.elem = TOVARAN_TRY(parse_type_no_plus_ptr(c));
    return done(std::move(ref));
  }
  if (peek_bare_fn(c)) return done(TOVARAN_TRY(parse_bare_fn(c, {})));
  // `for<'a>` can introduce a function pointer or a trait, so the lifetimes are read first and go
  // to whichever follows.
  if (c.peek_keyword("for")) {
    std::vector<Lifetime> lifetimes = TOVARAN_TRY(parse_opt_bound_lifetimes(c));
    if (peek_bare_fn(c)) return done(TOVARAN_TRY(parse_bare_fn(c, std::move(lifetimes))));
    // for<'a> Trait<'a> + ...: a bare trait object.
    TraitBound bound;
    bound.lifetimes = std::move(lifetimes);
    bound.path = TOVARAN_TRY(parse_path(c, PathStyle::Type));
    bound.slice = c.since(start);
    TypeTraitObject obj;
    obj.bounds.push_back(TypeParamBound{std::move(bound), c.since(start)});
    if (allow_plus) TOVARAN_TRY(parse_more_bounds(c, obj.bounds));
    return done(std::move(obj));
  }
  if (c.eat_keyword("impl")) {
    return done(TypeImplTrait{TOVARAN_TRY(parse_bounds_in(c, allow_plus))});
  }
  if (c.eat_keyword("dyn")) {
    return done(TypeTraitObject{true, TOVARAN_TRY(parse_bounds_in(c, allow_plus))});
  }
  // The `?` is only peeked at, because parse_trait_bound consumes it to set the modifier.
  if (c.peek_punct("?")) {
    return done(TypeTraitObject{false, TOVARAN_TRY(parse_bounds_in(c, allow_plus))});
  }
  // Plain names were handled at the top; what is left are starts such as `<`, `::`, `crate` or
  // `Self`.
  if (peek_path_start(c, PathStyle::Type)) return parse_path_type(c, allow_plus, start, out);
  return Err{c.error("expected type")};
}

PResult<Ptr<Type>> parse_type_ptr_impl(Cursor& c, bool allow_plus) {
  // The node is filled in place while this function is its sole owner, and is dropped if the parse
  // fails.
  auto ty = std::make_shared<Type>();
  TOVARAN_TRY(parse_type_into(c, allow_plus, *ty));
  return Ptr<Type>(std::move(ty));
}

PResult<Type> parse_type_impl(Cursor& c, bool allow_plus) {
  Type ty;
  TOVARAN_TRY(parse_type_into(c, allow_plus, ty));
  return ty;
}

}  // namespace

// Must be kept in step with the forms parse_type_into accepts. An invisible group counts without a
// look at what it holds, so true does not promise that the parse succeeds.
bool peek_type_start(const Cursor& c) {
  return c.peek_group(Delimiter::Parenthesis) || c.peek_group(Delimiter::Bracket) ||
         c.peek_group(Delimiter::None) || c.peek_punct_exact("!") || c.peek_underscore() ||
         c.peek_punct("*") || c.peek_punct("&") || peek_bare_fn(c) || c.peek_keyword("for") ||
         c.peek_keyword("impl") || c.peek_keyword("dyn") || c.peek_punct("?") ||
         peek_path_start(c, PathStyle::Type);
}

PResult<Type> parse_type(Cursor& c) { return parse_type_impl(c, true); }

// The no-plus forms serve places where a following `+` belongs to the outside, such as the type
// after `&`, `*const` or `->`.
PResult<Type> parse_type_no_plus(Cursor& c) { return parse_type_impl(c, false); }

PResult<Ptr<Type>> parse_type_ptr(Cursor& c) { return parse_type_ptr_impl(c, true); }

PResult<Ptr<Type>> parse_type_no_plus_ptr(Cursor& c) { return parse_type_ptr_impl(c, false); }

PResult<Type> parse_type(const TokenStream& stream) {
  // The lambda selects the cursor overload, since parse_type is also the name of this function.
  return parse_all(stream, [](Cursor& c) { return parse_type(c); });
}

// ---- Description ----

namespace {

std::string debug_bounds(const std::vector<TypeParamBound>& bounds) {
  std::string out;
  for (size_t i = 0; i < bounds.size(); ++i) {
    if (i) out += " + ";
    out += debug(bounds[i]);
  }
  return out;
}

// Has one overload for each alternative of the variant; std::visit does not compile if an
// alternative has no match here.
struct TypeDebug {
  std::string operator()(const TypeArray& t) const {
    return "(array " + debug(*t.elem) + " " + debug(*t.len) + ")";
  }
  std::string operator()(const TypeBareFn& t) const {
    std::string out = "(fn";
    if (t.unsafety) out += " unsafe";
    // An unnamed ABI prints the keyword alone: `extern fn()` gives `(fn extern ())`.
    if (t.has_abi) out += " extern" + (t.abi_name ? " " + t.abi_name->text() : "");
    out += " (";
    for (size_t i = 0; i < t.inputs.size(); ++i) {
      if (i) out += ", ";
      if (t.inputs[i].name) out += t.inputs[i].name->printed() + ": ";
      out += debug(*t.inputs[i].ty);
    }
    // The separator is left out when the dots stand alone, so `fn(...)` gives `(fn (...))`.
    if (t.variadic) out += t.inputs.empty() ? "..." : ", ...";
    out += ")";
    if (t.output) out += " -> " + debug(*t.output);
    return out + ")";
  }
  std::string operator()(const TypeImplTrait& t) const {
    return "(impl " + debug_bounds(t.bounds) + ")";
  }
  std::string operator()(const TypeInfer&) const { return "_"; }
  // Only the macro's path is shown, not its delimiter or body.
  std::string operator()(const TypeMacro& t) const { return "(macro " + debug(t.path) + "!)"; }
  std::string operator()(const TypeNever&) const { return "!"; }
  std::string operator()(const TypeParen& t) const { return "(paren " + debug(*t.elem) + ")"; }
  std::string operator()(const TypePath& t) const {
    if (!t.qself) return "(path " + debug(t.path) + ")";
    // The number is the count of leading segments that belong to the trait: `<T as a::B>::X`
    // prints as `(qpath (path T) as 2 a::B::X)`, and `<T>::X` as `(qpath (path T) 0 X)`.
    return "(qpath " + debug(*t.qself->ty) + (t.qself->has_as ? " as " : " ") +
           std::to_string(t.qself->position) + " " + debug(t.path) + ")";
  }
  std::string operator()(const TypePtr& t) const {
    return std::string("(ptr ") + (t.is_mut ? "mut " : "const ") + debug(*t.elem) + ")";
  }
  std::string operator()(const TypeReference& t) const {
    // `&'a mut T` prints as `(ref 'a mut (path T))`.
    std::string out = "(ref ";
    if (t.lifetime) out += "'" + t.lifetime->ident.text + " ";
    if (t.is_mut) out += "mut ";
    return out + debug(*t.elem) + ")";
  }
  std::string operator()(const TypeSlice& t) const { return "(slice " + debug(*t.elem) + ")"; }
  std::string operator()(const TypeTraitObject& t) const {
    // `bare` marks a trait object written without `dyn`, such as `A + Send`.
    return std::string(t.dyn ? "(dyn " : "(bare ") + debug_bounds(t.bounds) + ")";
  }
  std::string operator()(const TypeTuple& t) const {
    std::string out = "(tuple";
    for (auto& e : t.elems) out += " " + debug(*e);
    // Keeps `(A,)` recognisable as `(tuple (path A) ,)`; the unit type prints as `(tuple)`.
    if (t.trailing_comma) out += " ,";
    return out + ")";
  }
};

}  // namespace

std::string debug(const Type& ty) { return std::visit(TypeDebug{}, ty.value); }

}  // namespace tovaran::syntax
