// Integer enums as contract types: every variant carries an integer
// discriminant, and a value travels as the 32-bit unsigned `Val` of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "macros/doc.h"
#include "quote/template.h"
#include "syntax/item.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"
#include "xdr/curr/generated.h"

namespace tovaran::macros {

// Discriminant problems of all variants are collected in variant order and
// are then the whole output as compile errors; the spec entry (emitted only
// when `exported`) fails the expansion beyond its bounds.
[[nodiscard]] tokens::Expansion derive_type_enum_int(const tokens::TokenStream& crate_path,
                                                     const syntax::Visibility& vis,
                                                     const tokens::Ident& ident,
                                                     std::span<const syntax::Attribute> attrs,
                                                     std::span<const syntax::Variant> variants,
                                                     bool exported,
                                                     const std::optional<std::string>& lib);

// The rules integer enums and error enums share.

// The variant's case value: its discriminant when that is one integer
// literal (any base, suffix ignored) of at most 32 unsigned bits. Otherwise
// the problem is appended to `errors` and the value is 0.
[[nodiscard]] uint32_t int_case_value(const syntax::Variant& variant, tokens::Errors& errors);

// The spec name of a case: the name text, or empty when it is over 60 bytes
// (which is no error).
[[nodiscard]] xdr::StringM<60> int_case_name(std::string_view name_text);

// `7u32`: a case value as it stands in the generated arms.
[[nodiscard]] tokens::TokenTree int_case_literal(uint32_t value);

// The spec case of a variant in either record (`ScSpecUdtEnumCaseV0`,
// `ScSpecUdtErrorEnumCaseV0`): its doc, name and value as above.
template <typename Case>
[[nodiscard]] Case int_case(const syntax::Variant& variant, tokens::Errors& errors) {
  Case spec;
  spec.doc = docs_from_attrs(variant.attrs);
  spec.name = int_case_name(variant.ident.printed());
  spec.value = int_case_value(variant, errors);
  return spec;
}

// What the arms of one case bind: `crate_path`, `enum`, `variant`, `value`.
[[nodiscard]] quote::Bindings int_arm_bindings(const tokens::TokenStream& crate_path,
                                               const tokens::Ident& enum_ident,
                                               const syntax::Variant& variant, uint32_t value);

// The arm that turns a case value back into its variant, over those bindings.
extern const quote::Template kIntDecodeArm;

}  // namespace tovaran::macros
