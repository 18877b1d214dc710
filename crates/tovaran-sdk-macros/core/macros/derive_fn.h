// Exported function wrappers: for one contract method the hidden module
// `__<method>` with `invoke_raw` and the exported `invoke_raw_extern`, and
// the names an impl block gives its wrappers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "syntax/item.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

// The implemented trait when it is named by one plain identifier (no `::`
// before it, no generic arguments); none for an inherent impl.
[[nodiscard]] std::optional<tokens::Ident> impl_trait_name(const syntax::ItemImpl& block);

// The last segment of a path self type followed by "Client"; "Client" for
// any other self type.
[[nodiscard]] std::string impl_client_name(const syntax::Type& self_ty);

// `<super::$self_ty>::$method`: how a wrapper module reaches its method;
// `<$self_ty>::$method` for a self type beginning with `crate::` or `::`,
// and `self::` becomes `super::`.
[[nodiscard]] tokens::Expansion impl_call_path(const syntax::Type& self_ty,
                                               const tokens::Ident& method);

// The wrapper module of one method, or that method's errors in parameter
// order: receivers, and argument types that do not map to spec types.
using PubFn = Result<tokens::TokenStream, tokens::Errors>;

// A method name that makes no module name (a raw identifier) fails the
// expansion.
[[nodiscard]] Result<PubFn, tokens::Failure> derive_pub_fn(
    const tokens::TokenStream& crate_path, const tokens::TokenStream& call,
    const tokens::Ident& ident, std::span<const syntax::Attribute> attrs,
    std::span<const syntax::FnArg> inputs, const std::optional<tokens::Ident>& trait_name,
    std::string_view client_name);

}  // namespace tovaran::macros
