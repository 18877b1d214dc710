// Error enums as contract errors: every variant carries an integer
// discriminant, the error code; conversions to and from the SDK's `Error`
// and `InvokeError`, and through `Error` to and from `Val`.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "syntax/item.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

// Discriminants are read as for integer enums; their problems are the
// whole output as compile errors. An enum without variants is accepted. The
// spec entry (emitted only when `exported`) fails the expansion beyond its
// bounds.
[[nodiscard]] tokens::Expansion derive_type_error_enum_int(
    const tokens::TokenStream& crate_path, const tokens::Ident& ident,
    std::span<const syntax::Attribute> attrs, std::span<const syntax::Variant> variants,
    bool exported, const std::optional<std::string>& lib);

}  // namespace tovaran::macros
