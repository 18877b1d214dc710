// Function spec entries: the encoded `FunctionV0` entry of one function.
#pragma once

#include <span>

#include "base/result.h"
#include "syntax/item.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

// The static `__SPEC_XDR_FN_<NAME>` and the constant function
// `<ty>::spec_xdr_<name>` of one function, or all of that function's
// errors in the order found: receivers, argument patterns, argument and
// result types, argument and function names, the argument count.
using FnSpec = Result<tokens::TokenStream, tokens::Errors>;

// `output` is null when the function declares no return type. `export_`
// places the static in the spec section. Both items carry the function's
// conditions, doc comments and lint levels (attrs_for). The expansion fails when the entry
// nests too deep to encode, and when the function name makes no identifier
// (a raw identifier), even if errors were found.
[[nodiscard]] Result<FnSpec, tokens::Failure> derive_fn_spec(
    const syntax::Type& ty, const tokens::Ident& ident, std::span<const syntax::Attribute> attrs,
    std::span<const syntax::FnArg> inputs, const syntax::Type* output, bool export_);

}  // namespace tovaran::macros
