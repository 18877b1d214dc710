// Patterns: what function parameters, closure parameters, `let` and match
// arms bind.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "syntax/attr.h"
#include "syntax/cursor.h"
#include "syntax/path.h"

namespace tovaran::syntax {

struct Pat;

// The member of a struct pattern field, a field access or a struct literal
// field: a name or an index.
struct Member {
  tokens::Ident ident;  // when named
  uint32_t index = 0;   // when unnamed
  bool named = true;
  Span span;
};

struct PatConst {
  TokenSlice block;  // the brace group
};

struct PatIdent {
  bool by_ref = false;
  bool is_mut = false;
  tokens::Ident ident;  // a raw identifier keeps its raw flag
  Ptr<Pat> subpat;      // `@ p`; null when absent
};

struct PatLit {
  Ptr<Expr> expr;  // a literal or a negated literal
};

struct PatMacro {
  Path path;
  TokenSlice body;  // the delimited group
};

struct PatOr {
  bool leading_vert = false;
  std::vector<Ptr<Pat>> cases;
};

struct PatParen {
  Ptr<Pat> pat;
};

struct PatPath {
  std::optional<QSelf> qself;
  Path path;
};

struct PatRange {
  Ptr<Expr> start;  // null for `..=b`
  Ptr<Expr> end;    // null for `a..`
  bool inclusive = false;  // `..=` or `...`
};

struct PatReference {
  bool is_mut = false;
  Ptr<Pat> pat;
};

struct PatRest {};

struct PatSlice {
  std::vector<Ptr<Pat>> elems;
};

// `a`, `a: p`, `0: p` in a struct pattern.
struct FieldPat {
  std::vector<Attribute> attrs;
  Member member;
  bool shorthand = false;    // `a` alone (`ref mut a` too)
  Ptr<Pat> pat;
  TokenSlice slice;
};

struct PatStruct {
  std::optional<QSelf> qself;
  Path path;
  std::vector<FieldPat> fields;
  bool rest = false;  // `..`
};

struct PatTuple {
  std::vector<Ptr<Pat>> elems;
};

struct PatTupleStruct {
  std::optional<QSelf> qself;
  Path path;
  std::vector<Ptr<Pat>> elems;
};

struct PatWild {};

enum class PatKind : uint8_t {
#define TOVARAN_PAT_KIND(name, node) name,
#include "syntax/pat_kind.def"
#undef TOVARAN_PAT_KIND
};

struct Pat {
  std::variant<PatConst, PatIdent, PatLit, PatMacro, PatOr, PatParen, PatPath, PatRange,
               PatReference, PatRest, PatSlice, PatStruct, PatTuple, PatTupleStruct, PatWild>
      value;
  TokenSlice slice;

  PatKind kind() const { return static_cast<PatKind>(value.index()); }
  template <typename T>
  const T* as() const {
    return std::get_if<T>(&value);
  }
  const PatIdent* ident() const { return as<PatIdent>(); }

  TokenStream tokens() const { return slice.tokens(); }
  Span first_span() const { return slice.first_span(); }
  Span last_span() const { return slice.last_span(); }
};

std::string_view pat_kind_name(PatKind k);

// One pattern without a top-level `|` (function and closure parameters).
[[nodiscard]] PResult<Pat> parse_pat(Cursor& c);
// The same, built in place behind the pointer a node keeps it by.
[[nodiscard]] PResult<Ptr<Pat>> parse_pat_ptr(Cursor& c);
// `|`-separated alternatives with an optional leading `|` (match arms,
// `let` in conditions); a single alternative is not wrapped.
[[nodiscard]] PResult<Pat> parse_pat_multi(Cursor& c);

std::string debug(const Pat& pat);

}  // namespace tovaran::syntax
