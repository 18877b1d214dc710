// The trait generator: the function entries of an imported contract as one
// trait of method signatures.
#pragma once

#include <span>
#include <string_view>

#include "base/result.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"
#include "xdr/curr/generated.h"

namespace tovaran::spec_rust {

// `pub trait $name { fn f(env: tovaran_sdk::Env, a: u32) -> u64; ... }`: one
// signature per function in the order given, each with the environment
// first, its inputs in order and `-> $output` only when it has an output.
// The trait and every signature carry documentation: a function's own, else
// a line naming it. A function or input name that is not UTF-8 or no
// identifier fails.
[[nodiscard]] Result<tokens::TokenStream, tokens::Failure> generate_trait(
    std::string_view name, std::span<const xdr::ScSpecFunctionV0* const> functions);

}  // namespace tovaran::spec_rust
