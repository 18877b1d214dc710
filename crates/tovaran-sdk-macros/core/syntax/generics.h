// Generics: lifetime, type and const parameters with bounds and defaults,
// and where clauses.
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "syntax/attr.h"
#include "syntax/cursor.h"
#include "syntax/path.h"

namespace tovaran::syntax {

struct LifetimeParam {
  std::vector<Attribute> attrs;
  Lifetime lifetime;
  std::vector<Lifetime> bounds;  // 'a: 'b + 'c
};

struct TypeParam {
  std::vector<Attribute> attrs;
  tokens::Ident ident;
  std::vector<TypeParamBound> bounds;
  Ptr<Type> default_type;  // null without `= T`
};

struct ConstParam {
  std::vector<Attribute> attrs;
  tokens::Ident ident;
  Ptr<Type> ty;
  Ptr<Expr> default_value;  // null without `= N`
};

enum class GenericParamKind : uint8_t { Lifetime, Type, Const };

struct GenericParam {
  std::variant<LifetimeParam, TypeParam, ConstParam> value;
  TokenSlice slice;

  GenericParamKind kind() const { return static_cast<GenericParamKind>(value.index()); }
  const LifetimeParam* lifetime() const { return std::get_if<LifetimeParam>(&value); }
  const TypeParam* type() const { return std::get_if<TypeParam>(&value); }
  const ConstParam* constant() const { return std::get_if<ConstParam>(&value); }
};

// 'a: 'b + 'c
struct PredicateLifetime {
  Lifetime lifetime;
  std::vector<Lifetime> bounds;
};

// for<'a> T: Bound + 'a
struct PredicateType {
  std::vector<Lifetime> lifetimes;
  Ptr<Type> bounded_ty;
  std::vector<TypeParamBound> bounds;
};

struct WherePredicate {
  std::variant<PredicateLifetime, PredicateType> value;
  TokenSlice slice;

  const PredicateLifetime* lifetime() const { return std::get_if<PredicateLifetime>(&value); }
  const PredicateType* type() const { return std::get_if<PredicateType>(&value); }
};

struct WhereClause {
  std::vector<WherePredicate> predicates;
  TokenSlice slice;  // from `where`
};

struct Generics {
  std::vector<GenericParam> params;
  TokenSlice slice;  // `<` to `>`; empty when there are none
  std::optional<WhereClause> where_clause;

  bool has_params() const { return !slice.empty(); }
  TokenStream tokens() const { return slice.tokens(); }
};

// `<...>` when present (the where clause is read separately, where the item
// puts it).
[[nodiscard]] PResult<Generics> parse_opt_generics(Cursor& c);
[[nodiscard]] PResult<std::optional<WhereClause>> parse_opt_where_clause(Cursor& c);
[[nodiscard]] PResult<GenericParam> parse_generic_param(Cursor& c);
// A `:` that is not the start of `::` (a bound list or a type follows).
bool peek_single_colon(const Cursor& c);

}  // namespace tovaran::syntax
