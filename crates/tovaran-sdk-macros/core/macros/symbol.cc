// Short symbols checked at compile time.
#include "macros/symbol.h"

#include "env_common/symbol.h"
#include "quote/template.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

using env_common::SymbolError;

// The `const` makes the compiler evaluate `Symbol::short` while it compiles the caller's crate,
// and the block then yields that constant. `allow` keeps the deprecation lint quiet inside the
// expansion.
const quote::Template kShort(R"(
  { #[allow(deprecated)] const SYMBOL: $crate_path::Symbol = $crate_path::Symbol::short($lit); SYMBOL }
)");

// This form needs the environment and has no `const`, so the symbol is made each time the
// expression runs.
const quote::Template kLong(R"(
  { $crate_path::Symbol::new($env, $lit) }
)");

// The literal's value checked as a small symbol; a literal that is no
// string has no value to check.
Result<Unit, SymbolError> check(const tokens::TokenTree& literal, std::string& value_error) {
  // The check sees the decoded value, not the source text: `"a\x62c"` counts as the three bytes
  // `abc`.
  auto value = tokens::string_value(literal.literal() ? literal.literal()->text : "");
  if (!value.ok()) {
    // A decoding failure travels through `value_error` while the result stays ok, so a caller must
    // look at `value_error` before it trusts the result.
    value_error = value.error();
    return Unit{};
  }
  auto r = env_common::Symbol::try_from_small_str(value.value());
  if (!r.ok()) return Err{r.error()};
  return Unit{};
}

// The symbol stands where an expression is expected.
tokens::TokenStream error_at(const tokens::TokenTree& literal, std::string text) {
  // The error is returned as ordinary output tokens, so the expansion itself succeeds and the
  // compiler reports the text at the literal.
  return tokens::Errors(literal.span(), std::move(text)).to_compile_error_expr();
}

}  // namespace

tokens::Expansion short_symbol(const tokens::TokenStream& crate_path,
                               const tokens::TokenTree& literal) {
  std::string value_error;
  auto checked = check(literal, value_error);
  if (!value_error.empty()) return error_at(literal, value_error);
  if (!checked.ok()) return error_at(literal, checked.error().text());
  return kShort.expand(quote::Bindings().set("crate_path", crate_path).set("lit", literal));
}

tokens::Expansion short_or_long(const tokens::TokenStream& crate_path,
                                const tokens::TokenStream& env,
                                const tokens::TokenTree& literal) {
  std::string value_error;
  auto checked = check(literal, value_error);
  if (!value_error.empty()) return error_at(literal, value_error);
  if (!checked.ok()) {
    // Only excess length leads to the run-time form. Length is judged before characters, so
    // `"bad-name-too-long"` (17 bytes) goes to `Symbol::new` despite its hyphens, while `"a-b"` is
    // short enough to be refused here for its byte 45.
    if (std::holds_alternative<SymbolError::TooLong>(checked.error().kind)) {
      return kLong.expand(
          quote::Bindings().set("crate_path", crate_path).set("env", env).set("lit", literal));
    }
    return error_at(literal, checked.error().text());
  }
  return kShort.expand(quote::Bindings().set("crate_path", crate_path).set("lit", literal));
}

}  // namespace tovaran::macros
