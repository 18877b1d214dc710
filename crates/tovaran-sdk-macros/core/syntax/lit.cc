// Literals: classification, values and parsing.
#include "syntax/lit.h"

#include "tokens/literal.h"

namespace tovaran::syntax {

namespace {

// Turns literal tokens, and the words `true` and `false`, into a Lit that keeps its kind beside
// the token it came from. parse_lit settles the kind once; string_value and int_value test that
// kind before they decode the token's text. parse_lit_str adds the decoded value and works on a
// fork, so a rejected literal leaves the caller's cursor where it was.
LitKind kind_of(tokens::LitKind k) {
  switch (k) {
    case tokens::LitKind::Str: return LitKind::Str;
    case tokens::LitKind::ByteStr: return LitKind::ByteStr;
    case tokens::LitKind::CStr: return LitKind::CStr;
    case tokens::LitKind::Byte: return LitKind::Byte;
    case tokens::LitKind::Char: return LitKind::Char;
    case tokens::LitKind::Int: return LitKind::Int;
    case tokens::LitKind::Float: return LitKind::Float;
  }
  return LitKind::Verbatim;
}

}  // namespace

std::string Lit::text() const {
  const TokenTree& t = token();
  if (auto* l = t.literal()) return l->text;
  if (auto* i = t.ident()) return i->text;
  return {};
}

Result<std::string, std::string> Lit::string_value() const {
  // The kind test also protects the dereference below: a Bool is an identifier token, for which
  // literal() is null.
  if (kind != LitKind::Str) return Err{std::string("expected string literal")};
  return tokens::string_value(token().literal()->text);
}

Result<uint64_t, std::string> Lit::int_value(unsigned bits) const {
  if (kind != LitKind::Int) return Err{std::string("expected integer literal")};
  return tokens::int_value(token().literal()->text, bits);
}

bool peek_lit(const Cursor& c, size_t n) {
  return c.peek_literal(n) || c.peek_keyword("true", n) || c.peek_keyword("false", n);
}

PResult<Lit> parse_lit(Cursor& c) {
  if (!peek_lit(c)) return Err{c.error("expected literal")};
  uint32_t start = c.pos();
  const TokenTree& t = c.next();
  // Bool is the starting kind because peek_lit has let through only literals and the two keywords,
  // so a token with no literal part must be `true` or `false`.
  Lit lit{LitKind::Bool, c.since(start)};
  if (auto* l = t.literal()) {
    auto info = tokens::classify_literal(l->text);
    // Text that cannot be classified is kept as Verbatim instead of failing the parse.
    lit.kind = info.ok() ? kind_of(info->kind) : LitKind::Verbatim;
  }
  return lit;
}

PResult<LitStr> parse_lit_str(Cursor& c) {
  if (!c.peek_literal()) return Err{c.error("expected string literal")};
  Cursor fork = c;
  Lit lit = TOVARAN_TRY(parse_lit(fork));
  if (lit.kind != LitKind::Str) return Err{c.error("expected string literal")};
  auto value = lit.string_value();
  // Raised on `c`, which still stands before the literal, while `fork` has already moved past it.
  if (!value.ok()) return Err{c.error(value.error())};
  c = fork;
  return LitStr{std::move(lit), std::move(value).value()};
}

PResult<LitStr> parse_string_literal(const TokenStream& stream) {
  return parse_all(stream, [](Cursor& c) { return parse_lit_str(c); });
}

}  // namespace tovaran::syntax
