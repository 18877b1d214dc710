// Tuple structs as contract types: conversions to and from a host vector of
// the field values in field order, and the struct's spec entry with fields
// named by their positions.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "syntax/item.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

// Field types without a spec type are the whole output as compile errors;
// the spec entry (emitted only when `exported`) fails the expansion beyond
// its bounds.
[[nodiscard]] tokens::Expansion derive_type_struct_tuple(
    const tokens::TokenStream& crate_path, const syntax::Visibility& vis,
    const tokens::Ident& ident, std::span<const syntax::Attribute> attrs,
    std::span<const syntax::Field> fields, bool exported, const std::optional<std::string>& lib);

}  // namespace tovaran::macros
