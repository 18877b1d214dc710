// The twelve macro entries.
#include "macros/lib.h"

#include <array>

#include "base/phase_clock.h"
#include "macros/symbol.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

using tokens::Errors;
using tokens::Expansion;
using tokens::Span;
using tokens::TokenStream;
using tokens::TokenTree;

struct MacroInfo {
  std::string_view name;
  MacroKind kind;
};

// Filled from the same list as the Macro enum, so an entry's position equals its enum value and
// the lookups below can index directly. The size is the separate constant kMacroCount: a longer
// list would not compile, a shorter one would leave nameless entries at the end.
constexpr std::array<MacroInfo, kMacroCount> kMacros = {{
#define TOVARAN_MACRO(name, kind) {#name, MacroKind::kind},
#include "macros/macros.def"
#undef TOVARAN_MACRO
}};

TokenStream path_of(std::string_view segment) {
  tokens::TokenStreamBuilder b;
  b.push(tokens::make_ident(segment));
  return b.build();
}

// The whole input as exactly one string literal (looking through invisible
// groups, which is how an interpolated literal arrives).
Result<TokenTree, Errors> one_string_literal(const TokenStream& input) {
  // Steps inward by pointer, without copying, while the stream is a single invisible group. A
  // group with a neighbour stops the walk.
  const TokenStream* s = &input;
  while (s->size() == 1 && (*s)[0].group() &&
         (*s)[0].group()->delimiter == tokens::Delimiter::None) {
    s = &(*s)[0].group()->stream;
  }
  // Also reached when the innermost group is empty. With no token to point at, the error goes to
  // the call site.
  if (s->empty()) return Err{Errors(Span::call_site(), "unexpected end of input, expected string literal")};
  const TokenTree& t = (*s)[0];
  // A token that is no literal gets an empty error, so it falls into the same rejection as a
  // literal of the wrong kind; the text is never shown.
  auto info = t.literal() ? tokens::classify_literal(t.literal()->text)
                          : Result<tokens::LitInfo, std::string>(Err{std::string()});
  if (!info.ok() || info->kind != tokens::LitKind::Str) {
    return Err{Errors(t.span(), "expected string literal")};
  }
  // Checked last, so `1 2` complains about the `1`, and `"a" "b"` about the second string.
  if (s->size() > 1) return Err{Errors((*s)[1].span(), "unexpected token")};
  return t;
}

Expansion symbol_macro(const TokenStream& input, std::string_view crate) {
  auto lit = one_string_literal(input);
  if (!lit.ok()) return lit.error().to_compile_error_expr();
  // Reached only once the literal is accepted; bad input returns above.
  note_parsed();
  return short_symbol(path_of(crate), lit.value());
}

}  // namespace

// Guards the cast: 0 to 11 are valid, 12 and up give nothing. macro_name and macro_kind index the
// table without a check of their own.
std::optional<Macro> macro_from_index(uint32_t index) {
  if (index >= kMacroCount) return std::nullopt;
  return static_cast<Macro>(index);
}

std::string_view macro_name(Macro m) { return kMacros[static_cast<size_t>(m)].name; }
MacroKind macro_kind(Macro m) { return kMacros[static_cast<size_t>(m)].kind; }

// Function-like macros find their whole input in `item`, and their `args` are dropped here.
Expansion expand(Macro m, const TokenStream& args, const TokenStream& item) {
  switch (m) {
    case Macro::internal_symbol_short:
      // `crate` resolves in the crate that calls the macro, so this entry works inside the SDK
      // itself; symbol_short names the SDK crate from outside.
      return symbol_macro(item, "crate");
    case Macro::symbol_short:
      return symbol_macro(item, "tovaran_sdk");
    case Macro::contractspecfn:
      return contractspecfn(args, item);
    case Macro::contract:
      return contract(args, item);
    case Macro::contractimpl:
      return contractimpl(args, item);
    case Macro::contractmetabuiltin:
      return contractmetabuiltin(item);
    case Macro::contractmeta:
      return contractmeta(item);
    case Macro::contracttype:
      return contracttype(args, item);
    case Macro::contracterror:
      return contracterror(args, item);
    case Macro::contractfile:
      return contractfile(item);
    case Macro::contractclient:
      return contractclient(args, item);
    case Macro::contractimport:
      return contractimport(item);
  }
  // Reached only by a value that is no enumerator, such as an unchecked cast.
  return Errors(Span::call_site(), "internal error: unknown macro").to_compile_errors();
}

}  // namespace tovaran::macros
