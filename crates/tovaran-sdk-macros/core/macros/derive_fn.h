// Exported function wrappers: for one contract method the hidden module
// `__<method>` with `invoke_raw` and the exported `invoke_raw_extern`, and
// the names an impl block gives its wrappers.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "syntax/item.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

// The last segment of a path self type followed by "Client"; "Client" for
// any other self type.
[[nodiscard]] std::string impl_client_name(const syntax::Type& self_ty);

// How a wrapper module, one level below the impl block, calls `method`:
// `<super::$self_ty>::$method` for an inherent impl and `<super::$self_ty as
// $trait>::$method` for a trait impl, whatever the trait's path. A path from
// the crate root, an extern crate or a `macro_rules!` crate (`crate::`, `::`,
// `$crate::`) stays as it is, `self::` becomes `super::` and `super::` gets
// another; a trait path that starts with a plain name stays as written (the
// wrapper's glob import of its parent and the extern prelude reach it). The
// paths are built from their parsed segments.
[[nodiscard]] tokens::Expansion impl_call_path(const syntax::ItemImpl& block,
                                               const tokens::Ident& method);

// The wrapper module of one method, or that method's errors in parameter
// order: receivers, and argument types that do not map to spec types.
using PubFn = Result<tokens::TokenStream, tokens::Errors>;

// The module carries the method's attributes that suit it (attrs_for). A
// method name that makes no module name (a raw identifier) fails the
// expansion. The conversions of each argument and of the result carry the
// span of its type, where the compiler reports a type that has none.
[[nodiscard]] Result<PubFn, tokens::Failure> derive_pub_fn(
    const tokens::TokenStream& crate_path, const tokens::TokenStream& call,
    std::span<const syntax::Attribute> attrs, const syntax::Signature& sig,
    std::string_view client_name);

}  // namespace tovaran::macros
