// Types: every type form of the served language, told apart by kind.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "syntax/cursor.h"
#include "syntax/lit.h"
#include "syntax/path.h"

namespace tovaran::syntax {

struct Expr;

struct TypeArray {
  Ptr<Type> elem;
  Ptr<Expr> len;
};

struct BareFnArg {
  std::optional<tokens::Ident> name;  // `x: T` or `_: T`; absent for a bare `T`
  Ptr<Type> ty;
  TokenSlice slice;
};

struct TypeBareFn {
  std::vector<Lifetime> lifetimes;  // for<'a>
  bool unsafety = false;
  bool has_abi = false;            // `extern`
  std::optional<Lit> abi_name;     // the "C" of `extern "C"`
  std::vector<BareFnArg> inputs;
  bool variadic = false;
  Ptr<Type> output;  // null without `->`
};

struct TypeImplTrait {
  std::vector<TypeParamBound> bounds;
};

struct TypeInfer {};

struct TypeMacro {
  Path path;
  tokens::Delimiter delimiter = tokens::Delimiter::Parenthesis;
  TokenSlice body;  // the delimited group
};

struct TypeNever {};

struct TypeParen {
  Ptr<Type> elem;
};

struct TypePath {
  std::optional<QSelf> qself;
  Path path;
};

struct TypePtr {
  bool is_mut = false;  // *mut, else *const
  Ptr<Type> elem;
};

struct TypeReference {
  std::optional<Lifetime> lifetime;
  bool is_mut = false;
  Ptr<Type> elem;
};

struct TypeSlice {
  Ptr<Type> elem;
};

struct TypeTraitObject {
  bool dyn = false;
  std::vector<TypeParamBound> bounds;
};

struct TypeTuple {
  std::vector<Ptr<Type>> elems;
  bool trailing_comma = false;  // (A,)
};

enum class TypeKind : uint8_t {
#define TOVARAN_TYPE_KIND(name, node) name,
#include "syntax/type_kind.def"
#undef TOVARAN_TYPE_KIND
};

// A type from a macro fragment (`$t:ty`) is read as the type its invisible
// group holds: its node is that type's, while its tokens are the group, so
// that the type printed back keeps its group and no precedence around it
// can change. Its spans are those of the tokens inside (TokenSlice).
struct Type {
  std::variant<TypeArray, TypeBareFn, TypeImplTrait, TypeInfer, TypeMacro, TypeNever,
               TypeParen, TypePath, TypePtr, TypeReference, TypeSlice, TypeTraitObject, TypeTuple>
      value;
  TokenSlice slice;

  TypeKind kind() const { return static_cast<TypeKind>(value.index()); }
  template <typename T>
  const T* as() const {
    return std::get_if<T>(&value);
  }
  const TypePath* path() const { return as<TypePath>(); }
  const TypeTuple* tuple() const { return as<TypeTuple>(); }
  const TypeReference* reference() const { return as<TypeReference>(); }

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

std::string_view type_kind_name(TypeKind k);

// A type; `A + B` is a trait object.
[[nodiscard]] PResult<Type> parse_type(Cursor& c);
// A type where a following `+` belongs to the context (`&T`, `x as T`,
// `fn() -> T`): a bare trait object needs parentheses here.
[[nodiscard]] PResult<Type> parse_type_no_plus(Cursor& c);
// The same, built in place behind the pointer a node keeps it by.
[[nodiscard]] PResult<Ptr<Type>> parse_type_ptr(Cursor& c);
[[nodiscard]] PResult<Ptr<Type>> parse_type_no_plus_ptr(Cursor& c);
bool peek_type_start(const Cursor& c);

// A whole stream as one type.
[[nodiscard]] PResult<Type> parse_type(const TokenStream& stream);

// A structural description for tests and debugging: `(ref mut (path Vec<(path u8)>))`.
std::string debug(const Type& ty);

}  // namespace tovaran::syntax
