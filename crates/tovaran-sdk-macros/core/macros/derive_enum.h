// Unions as contract types: enums of unit and tuple variants, converted to
// and from a host vector of the case symbol followed by the case's values,
// with the union's spec entry.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"
#include "syntax/item.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"
#include "xdr/curr/generated.h"

namespace tovaran::macros {

inline constexpr size_t kUnionCaseNameMax = 32;
inline constexpr size_t kUnionCaseValuesMax = 12;

// What one variant contributes: its spec case and its arms of the decoding
// and encoding matches.
struct UnionVariant {
  xdr::ScSpecUdtUnionCaseV0 spec_case;
  tokens::TokenStream decode_arm;
  tokens::TokenStream encode_arm;
};

// Every problem of every variant is collected in variant order and is then
// the whole output as compile errors; the spec entry (emitted only when
// `exported`) fails the expansion beyond its bounds.
[[nodiscard]] tokens::Expansion derive_type_enum(const tokens::TokenStream& crate_path,
                                                 const syntax::Visibility& vis,
                                                 const tokens::Ident& ident,
                                                 std::span<const syntax::Attribute> attrs,
                                                 std::span<const syntax::Variant> variants,
                                                 bool exported,
                                                 const std::optional<std::string>& lib);

// A unit variant. `index` and `case_name` are its position and name literals.
[[nodiscard]] Result<UnionVariant, tokens::Failure> map_empty_variant(
    const tokens::TokenStream& crate_path, const tokens::Ident& enum_ident,
    const tokens::TokenTree& index, const tokens::TokenTree& case_name, std::string_view name_text,
    const tokens::Ident& variant_ident, std::span<const syntax::Attribute> attrs);

// Any other variant: its field types are mapped in order, and their errors
// (and a count above 12) appended to `errors`.
[[nodiscard]] Result<UnionVariant, tokens::Failure> map_tuple_variant(
    const tokens::TokenStream& crate_path, const tokens::Ident& enum_ident,
    const tokens::TokenTree& index, const tokens::TokenTree& case_name, std::string_view name_text,
    const tokens::Ident& variant_ident, std::span<const syntax::Attribute> attrs,
    const syntax::Fields& fields, tokens::Errors& errors);

}  // namespace tovaran::macros
