// Paths: `a::b::<T>`, `Vec<u32>`, `Fn(A) -> B`, qualified `<T as Trait>::X`,
// their generic arguments, and trait bounds (which are paths with modifiers).
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "syntax/cursor.h"

namespace tovaran::syntax {

struct Type;
struct Expr;
struct GenericArgument;

// Where a path is written decides what may follow a segment:
// - Type: `Vec<T>`, `Vec::<T>`, `Fn(A) -> B`;
// - Expr: only the turbofish `f::<T>` (a bare `<` is a comparison);
// - Mod: no arguments at all (attribute paths, `pub(in a::b)`, argument
//   keys); any identifier, keywords included, may be a segment.
enum class PathStyle : uint8_t { Type, Expr, Mod };

// `<A, 'b, N = 3>` or `::<A>`; the slice runs from the `::`, when written,
// or the `<`, to the `>`.
struct AngleBracketedArgs {
  bool colon2 = false;
  std::vector<GenericArgument> args;
  TokenSlice slice;

  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
  TokenStream tokens() const { return slice.tokens(); }
};

// `(A, B) -> C` of `Fn(A, B) -> C`.
struct ParenthesizedArgs {
  std::vector<Ptr<Type>> inputs;
  Ptr<Type> output;  // null without `->`
  TokenSlice slice;  // the parentheses through the output type
};

enum class PathArgumentsKind : uint8_t { None, AngleBracketed, Parenthesized };

struct PathArguments {
  std::variant<std::monostate, AngleBracketedArgs, ParenthesizedArgs> value;

  PathArgumentsKind kind() const { return static_cast<PathArgumentsKind>(value.index()); }
  bool is_none() const { return value.index() == 0; }
  const AngleBracketedArgs* angle() const { return std::get_if<AngleBracketedArgs>(&value); }
  const ParenthesizedArgs* paren() const { return std::get_if<ParenthesizedArgs>(&value); }
};

struct PathSegment {
  tokens::Ident ident;
  PathArguments arguments;
  TokenSlice slice;
};

// A path from a macro fragment (`$p:path`) is the path its invisible group
// holds, and its tokens are those inside: a path has no precedence that the
// group would keep, and its tokens are then always its own (a leading `::`
// is `slice[0]` and `slice[1]`). A type or an expression that is a path
// keeps the group as its tokens (Type, Expr).
struct Path {
  bool leading_colon = false;
  std::vector<PathSegment> segments;
  // The path's tokens; for a qualified path the whole `<T as Trait>::X`.
  TokenSlice slice;

  // One segment without arguments and no leading `::`, named `name`.
  bool is_ident(std::string_view name) const;
  // The segment identifiers joined with "::" (arguments left out).
  std::string joined() const;
  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

// The `<T as Trait>` of `<T as Trait>::X`: the path holds Trait's segments
// followed by the rest; the first `position` of them belong to the trait.
struct QSelf {
  Ptr<Type> ty;
  size_t position = 0;
  bool has_as = false;
  TokenSlice slice;  // `<` to `>`
};

enum class TraitBoundModifier : uint8_t { None, Maybe /* ?Sized */ };

// `Trait`, `?Sized`, `for<'a> Fn(&'a u8)`, `(Trait)`.
struct TraitBound {
  bool paren = false;
  TraitBoundModifier modifier = TraitBoundModifier::None;
  std::vector<Lifetime> lifetimes;  // for<'a, 'b>
  Path path;
  TokenSlice slice;
};

// `use<'a, T>` of `impl Trait + use<'a, T>`: the generic parameters an
// opaque type captures, lifetimes and names (`Self` among them).
struct PreciseCapture {
  std::vector<Lifetime> lifetimes;
  std::vector<tokens::Ident> names;
  TokenSlice slice;  // `use` to `>`
};

struct TypeParamBound {
  std::variant<TraitBound, Lifetime, PreciseCapture> value;
  TokenSlice slice;

  const TraitBound* trait() const { return std::get_if<TraitBound>(&value); }
  const Lifetime* lifetime() const { return std::get_if<Lifetime>(&value); }
  const PreciseCapture* capture() const { return std::get_if<PreciseCapture>(&value); }
};

enum class GenericArgumentKind : uint8_t {
  Lifetime,    // 'a
  Type,        // T
  Const,       // 3, -3, { N + 1 }
  AssocType,   // Item = T, Item<'a> = T
  AssocConst,  // N = 3
  Constraint,  // Item: Bound
};

struct GenericArgument {
  GenericArgumentKind kind = GenericArgumentKind::Type;
  Lifetime lifetime;                  // Lifetime
  Ptr<Type> ty;                       // Type, AssocType
  Ptr<Expr> expr;                     // Const, AssocConst
  tokens::Ident ident;                // AssocType, AssocConst, Constraint
  Ptr<AngleBracketedArgs> generics;   // AssocType, AssocConst, Constraint (may be null)
  std::vector<TypeParamBound> bounds;  // Constraint
  TokenSlice slice;

  // For a constant argument written as one integer literal (`32`, `0x20`,
  // `32u8`; not `-1` or `{ 32 }`): that literal token.
  const tokens::Literal* int_literal() const;
  Span first_span() const { return slice.first_span(); }
  TokenStream tokens() const { return slice.tokens(); }
};

[[nodiscard]] PResult<Path> parse_path(Cursor& c, PathStyle style);
// A path that may start with a qualified self.
[[nodiscard]] PResult<std::pair<std::optional<QSelf>, Path>> parse_qpath(Cursor& c,
                                                                         PathStyle style);
[[nodiscard]] PResult<AngleBracketedArgs> parse_angle_bracketed_args(Cursor& c);
// The same productions building into a node the caller holds (a default
// one), so that a path is not moved from level to level of the parse. On
// failure the node is partly built and is to be dropped.
[[nodiscard]] PResult<Unit> parse_path_into(Cursor& c, PathStyle style, Path& path);
[[nodiscard]] PResult<Unit> parse_qpath_into(Cursor& c, PathStyle style,
                                             std::optional<QSelf>& qself, Path& path);
[[nodiscard]] PResult<Unit> parse_angle_bracketed_args_into(Cursor& c, AngleBracketedArgs& args);
// Whether a path of this style can start here.
bool peek_path_start(const Cursor& c, PathStyle style);

[[nodiscard]] PResult<TypeParamBound> parse_type_param_bound(Cursor& c);
// `A + B + 'c`; a trailing `+` is accepted when nothing bound-like follows.
[[nodiscard]] PResult<std::vector<TypeParamBound>> parse_bounds(Cursor& c);
bool peek_bound_start(const Cursor& c);
// `for<'a, 'b>`, when present.
[[nodiscard]] PResult<std::vector<Lifetime>> parse_opt_bound_lifetimes(Cursor& c);

// A whole stream as a path in type style (`my::sdk`, `a::B<C>`).
[[nodiscard]] PResult<Path> parse_path(const TokenStream& stream);
// A whole stream as a path in module style (`a::b`, keywords allowed).
[[nodiscard]] PResult<Path> parse_mod_path(const TokenStream& stream);

// A one-segment path made of `ident` (used for default paths).
Path make_ident_path(const tokens::Ident& ident);

// A structural description for tests and debugging: `(path a (seg b <T>))`.
std::string debug(const Path& path);
std::string debug(const TypeParamBound& bound);

}  // namespace tovaran::syntax
