// Literals: literal tokens and `true`/`false`, classified by kind, with
// their values on request.
#pragma once

#include <cstdint>
#include <string>

#include "syntax/cursor.h"

namespace tovaran::syntax {

enum class LitKind : uint8_t {
#define TOVARAN_LIT_KIND(name) name,
#include "syntax/lit_kind.def"
#undef TOVARAN_LIT_KIND
};

struct Lit {
  LitKind kind = LitKind::Verbatim;
  TokenSlice slice;  // the one token

  const TokenTree& token() const { return slice[0]; }
  // The literal's source text (`true`/`false` for booleans).
  std::string text() const;
  Span span() const { return slice.first_span(); }
  TokenStream tokens() const { return slice.tokens(); }

  bool bool_value() const { return kind == LitKind::Bool && token().is_ident("true"); }
  // String literals (normal or raw) only.
  [[nodiscard]] Result<std::string, std::string> string_value() const;
  // Integer literals only: the value in its base, suffix ignored, checked to
  // fit in `bits` bits ("number too large to fit in target type").
  [[nodiscard]] Result<uint64_t, std::string> int_value(unsigned bits) const;
};

// A literal token, or the identifiers `true` and `false`.
bool peek_lit(const Cursor& c, size_t n = 0);
[[nodiscard]] PResult<Lit> parse_lit(Cursor& c);

// A string literal (normal or raw) with its value, escapes resolved.
struct LitStr {
  Lit lit;
  std::string value;

  Span span() const { return lit.span(); }
  TokenStream tokens() const { return lit.tokens(); }
};

[[nodiscard]] PResult<LitStr> parse_lit_str(Cursor& c);
// Exactly one string literal and nothing else.
[[nodiscard]] PResult<LitStr> parse_string_literal(const TokenStream& stream);

}  // namespace tovaran::syntax
