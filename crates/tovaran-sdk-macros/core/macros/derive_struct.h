// Named-field structs as contract types: conversions to and from a host map
// keyed by the field names, and the struct's spec entry.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "syntax/item.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

inline constexpr size_t kStructFieldNameMax = 30;

// Fields are handled in byte order of their names (stable), so the `KEYS`
// table, the value slots and the spec fields agree position by position.
// Problems of the fields are the whole output as compile errors; the spec
// entry (emitted only when `exported`) fails the expansion beyond its bounds.
[[nodiscard]] tokens::Expansion derive_type_struct(
    const tokens::TokenStream& crate_path, const syntax::Visibility& vis,
    const tokens::Ident& ident, std::span<const syntax::Attribute> attrs,
    std::span<const syntax::Field> fields, bool exported, const std::optional<std::string>& lib);

}  // namespace tovaran::macros
