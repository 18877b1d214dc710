// Short symbols checked at compile time: `short` for the two macros and
// `short_or_long` for client method names.
#pragma once

#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

// `literal` is a string literal token; `crate_path` the SDK's path.
[[nodiscard]] tokens::Expansion short_symbol(const tokens::TokenStream& crate_path,
                                             const tokens::TokenTree& literal);

// As short_symbol, but a name longer than a small symbol is built at run
// time with `$crate_path::Symbol::new($env, $lit)`.
[[nodiscard]] tokens::Expansion short_or_long(const tokens::TokenStream& crate_path,
                                              const tokens::TokenStream& env,
                                              const tokens::TokenTree& literal);

}  // namespace tovaran::macros
