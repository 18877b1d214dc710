// The generated client of a contract: the client type with its constructor,
// and one method pair per contract function that calls it by its symbol.
#pragma once

#include <span>
#include <string_view>

#include "macros/syntax_ext.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

// The struct `<client_name><'a>` holding `env`, `address` and a hidden
// phantom, documented as a client of `type_text`, and its `new`; the fields
// and `new` carry doc comments of their own. A client name that is no
// identifier fails the expansion.
[[nodiscard]] tokens::Expansion derive_client_type(const tokens::TokenStream& crate_path,
                                                   std::string_view type_text,
                                                   std::string_view client_name);

// `impl<'a> <client_name><'a> { ... }` with, for every function whose name
// does not begin with `__`, a method calling the contract and its `try_`
// twin, both with the function's attributes that suit a function calling
// it (attrs_for), and a generated doc comment when it has none. Arguments
// that are no simple names are reported, over all functions, as the whole
// output; only then is the client name checked.
[[nodiscard]] tokens::Expansion derive_client_impl(const tokens::TokenStream& crate_path,
                                                   std::string_view client_name,
                                                   std::span<const Fn> fns);

}  // namespace tovaran::macros
