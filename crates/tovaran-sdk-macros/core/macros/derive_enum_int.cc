// Integer enums as contract types.
#include "macros/derive_enum_int.h"

#include <vector>

#include "macros/derive_type.h"
#include "quote/template.h"
#include "syntax/expr.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

// Builds the Rust code that converts an enum with integer discriminants to and from a Val holding
// a u32. derive_type_enum_int makes a spec case for each variant and uses that case's number in
// both match arms, so spec, decoder and encoder agree. Bad discriminants are collected over the
// whole loop and replace the output. In the template, assert_copy is never called; it exists so
// that the Rust compiler rejects an enum that is not Copy.
const quote::Template kIntEnum(R"(
  $( $spec )?
  const _: () = { fn assert_copy(v: $enum) -> impl ::core::marker::Copy { v } };
  impl $crate_path::TryFromVal<$crate_path::Env, $crate_path::Val> for $enum {
      type Error = $crate_path::ConversionError;
      #[inline(always)]
      fn try_from_val(env: &$crate_path::Env, val: &$crate_path::Val) -> ::core::result::Result<Self, $crate_path::ConversionError> {
          use $crate_path::TryIntoVal;
          let discriminant: u32 = val.try_into_val(env)?;
          ::core::result::Result::Ok(match discriminant {
              $( $decode_arm, )*
              _ => ::core::result::Result::Err($crate_path::ConversionError {})?,
          })
      }
  }
  impl $crate_path::TryFromVal<$crate_path::Env, $enum> for $crate_path::Val {
      type Error = $crate_path::ConversionError;
      #[inline(always)]
      fn try_from_val(env: &$crate_path::Env, val: &$enum) -> ::core::result::Result<Self, $crate_path::ConversionError> {
          ::core::result::Result::Ok(match val {
              $( $encode_arm, )*
          })
      }
  }
)");

// Writes the number itself instead of casting the enum: for `A = 3` the arm yields
// Into::into(3u32). The suffix fixes the source type of the conversion.
const quote::Template kEncodeArm(R"(
  $enum::$variant => ::core::convert::Into::into($value)
)");

constexpr std::string_view kUnsupported = "unsupported discriminant value on enum variant";
constexpr std::string_view kNotU32 =
    "unsupported discriminant value on enum variant, must be parseable as u32";

}  // namespace

// For `A = 3` this gives `3u32 => Self::A`. A number that no variant has falls to the `_` arm of
// kIntEnum and becomes a ConversionError.
const quote::Template kIntDecodeArm(R"(
  $value => Self::$variant
)");

// Returns 0 on failure, which is also a valid discriminant, so a caller has to look at `errors`
// and not at the result to tell the two apart.
uint32_t int_case_value(const syntax::Variant& variant, tokens::Errors& errors) {
  if (!variant.discriminant) {
    // The entries hand over only enums whose variants all have one.
    errors.add(variant.ident.span, std::string(kUnsupported));
    return 0;
  }
  const syntax::Expr& expr = *variant.discriminant->expr;
  const syntax::ExprLit* lit = expr.lit();
  // Expressions are not evaluated: `1 + 2` is refused because it is not a literal. The null test
  // must come first, as `lit` is dereferenced right after it.
  if (!lit || lit->lit.kind != syntax::LitKind::Int) {
    errors.add(expr.first_span(), expr.last_span(), std::string(kUnsupported));
    return 0;
  }
  auto value = lit->lit.int_value(32);
  // The literal has to fit 32 bits: 4294967295 is accepted, 4294967296 is not. Only the literal is
  // marked in this error.
  if (!value.ok()) {
    errors.add(lit->lit.span(), std::string(kNotU32));
    return 0;
  }
  return static_cast<uint32_t>(value.value());
}

// A name over 60 bytes gives an empty name, and no error is added here.
xdr::StringM<60> int_case_name(std::string_view name_text) {
  auto name = xdr::StringM<60>::try_from(name_text);
  return name.ok() ? std::move(name).value() : xdr::StringM<60>();
}

tokens::TokenTree int_case_literal(uint32_t value) {
  return tokens::make_int_literal(value, "u32");
}

quote::Bindings int_arm_bindings(const tokens::TokenStream& crate_path,
                                 const tokens::Ident& enum_ident, const syntax::Variant& variant,
                                 uint32_t value) {
  return quote::Bindings()
      .set("crate_path", crate_path)
      .set("enum", ident_token(enum_ident))
      .set("variant", ident_token(variant.ident))
      .set("value", int_case_literal(value));
}

tokens::Expansion derive_type_enum_int(const tokens::TokenStream& crate_path,
                                       const syntax::Visibility& /*vis*/,
                                       const tokens::Ident& ident,
                                       std::span<const syntax::Attribute> attrs,
                                       std::span<const syntax::Variant> variants, bool exported,
                                       const std::optional<std::string>& lib) {
  tokens::Errors errors;
  std::vector<xdr::ScSpecUdtEnumCaseV0> cases;
  std::vector<tokens::TokenStream> decode_arms, encode_arms;
  cases.reserve(variants.size());
  for (const syntax::Variant& v : variants) {
    auto spec = int_case<xdr::ScSpecUdtEnumCaseV0>(v, errors);
    // `spec.value` is read here, before `spec` is moved into `cases` at the end of the loop body.
    quote::Bindings b = int_arm_bindings(crate_path, ident, v, spec.value);
    decode_arms.push_back(TOVARAN_TRY(kIntDecodeArm.expand(b)));
    encode_arms.push_back(TOVARAN_TRY(kEncodeArm.expand(b)));
    cases.push_back(std::move(spec));
  }
  // Checked after the loop so that all bad variants show up together, and before the spec because
  // a failed case may carry a 0 that nobody wrote.
  if (!errors.empty()) return errors.to_compile_errors();

  std::optional<tokens::TokenStream> spec = TOVARAN_TRY(udt_spec<kUdtCasesMax>(
      exported, attrs, ident, lib, &xdr::ScSpecUdtEnumV0::cases, std::move(cases), "cases"));
  return kIntEnum.expand(quote::Bindings()
                             .optional("spec", std::move(spec))
                             .set("crate_path", crate_path)
                             .set("enum", ident_token(ident))
                             .list("decode_arm", std::move(decode_arms))
                             .list("encode_arm", std::move(encode_arms)));
}

}  // namespace tovaran::macros
