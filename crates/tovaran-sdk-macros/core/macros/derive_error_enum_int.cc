// Error enums as contract errors.
#include "macros/derive_error_enum_int.h"

#include <vector>

#include "macros/derive_enum_int.h"
#include "macros/derive_type.h"
#include "quote/template.h"

namespace tovaran::macros {

namespace {

// A code that is no case value, and an error of another type, come back
// unchanged as the failure. The two decoders wrap their match in `Ok`: for
// an enum without variants the match has only its diverging arm, so the
// `Ok` is unreachable, which is as intended and no fault of the user's.
const quote::Template kErrorEnum(R"(
  $( $spec )?
  const _: () = { fn assert_copy(v: $enum) -> impl ::core::marker::Copy { v } };
  impl ::core::convert::TryFrom<$crate_path::Error> for $enum {
      type Error = $crate_path::Error;
      #[inline(always)]
      #[allow(unreachable_code)]
      fn try_from(error: $crate_path::Error) -> ::core::result::Result<Self, $crate_path::Error> {
          if error.is_type($crate_path::xdr::ScErrorType::Contract) {
              let discriminant = error.get_code();
              ::core::result::Result::Ok(match discriminant {
                  $( $decode_arm, )*
                  _ => return ::core::result::Result::Err(error),
              })
          } else {
              ::core::result::Result::Err(error)
          }
      }
  }
  impl ::core::convert::TryFrom<&$crate_path::Error> for $enum {
      type Error = $crate_path::Error;
      #[inline(always)]
      fn try_from(error: &$crate_path::Error) -> ::core::result::Result<Self, $crate_path::Error> {
          <_ as ::core::convert::TryFrom<$crate_path::Error>>::try_from(*error)
      }
  }
  impl ::core::convert::From<$enum> for $crate_path::Error {
      #[inline(always)]
      fn from(val: $enum) -> $crate_path::Error {
          match val {
              $( $error_arm, )*
          }
      }
  }
  impl ::core::convert::From<&$enum> for $crate_path::Error {
      #[inline(always)]
      fn from(val: &$enum) -> $crate_path::Error {
          <_ as ::core::convert::From<$enum>>::from(*val)
      }
  }
  impl ::core::convert::TryFrom<$crate_path::InvokeError> for $enum {
      type Error = $crate_path::InvokeError;
      #[inline(always)]
      #[allow(unreachable_code)]
      fn try_from(error: $crate_path::InvokeError) -> ::core::result::Result<Self, $crate_path::InvokeError> {
          match error {
              $crate_path::InvokeError::Abort => ::core::result::Result::Err(error),
              $crate_path::InvokeError::Contract(code) => ::core::result::Result::Ok(match code {
                  $( $decode_arm, )*
                  _ => return ::core::result::Result::Err(error),
              }),
          }
      }
  }
  impl ::core::convert::TryFrom<&$crate_path::InvokeError> for $enum {
      type Error = $crate_path::InvokeError;
      #[inline(always)]
      fn try_from(error: &$crate_path::InvokeError) -> ::core::result::Result<Self, $crate_path::InvokeError> {
          <_ as ::core::convert::TryFrom<$crate_path::InvokeError>>::try_from(*error)
      }
  }
  impl ::core::convert::From<$enum> for $crate_path::InvokeError {
      #[inline(always)]
      fn from(val: $enum) -> $crate_path::InvokeError {
          match val {
              $( $invoke_arm, )*
          }
      }
  }
  impl ::core::convert::From<&$enum> for $crate_path::InvokeError {
      #[inline(always)]
      fn from(val: &$enum) -> $crate_path::InvokeError {
          <_ as ::core::convert::From<$enum>>::from(*val)
      }
  }
  impl $crate_path::TryFromVal<$crate_path::Env, $crate_path::Val> for $enum {
      type Error = $crate_path::ConversionError;
      #[inline(always)]
      fn try_from_val(env: &$crate_path::Env, val: &$crate_path::Val) -> ::core::result::Result<Self, $crate_path::ConversionError> {
          use $crate_path::TryIntoVal;
          let error: $crate_path::Error = val.try_into_val(env)?;
          ::core::convert::TryInto::try_into(error).map_err(|_| $crate_path::ConversionError)
      }
  }
  impl $crate_path::TryFromVal<$crate_path::Env, $enum> for $crate_path::Val {
      type Error = $crate_path::ConversionError;
      #[inline(always)]
      fn try_from_val(env: &$crate_path::Env, val: &$enum) -> ::core::result::Result<Self, $crate_path::ConversionError> {
          let error: $crate_path::Error = ::core::convert::Into::into(val);
          ::core::result::Result::Ok(::core::convert::Into::into(error))
      }
  }
)");

// Encodes one variant as a contract error: for `A = 7` in enum `E` the arm calls
// `from_contract_error(7u32)`. It ends without a comma because the repetition in `kErrorEnum` adds
// one after each arm.
const quote::Template kErrorArm(R"(
  $enum::$variant => $crate_path::Error::from_contract_error($value)
)");

// Same bindings as `kErrorArm`, but the code goes into `InvokeError::Contract`. That is the
// variant whose code the decoder in `kErrorEnum` matches on, so an encoded value decodes back to
// its own variant. `Abort` has no arm here, since no variant of the user's enum stands for it.
const quote::Template kInvokeArm(R"(
  $enum::$variant => $crate_path::InvokeError::Contract($value)
)");

}  // namespace

// Works in three stages: a loop that turns each variant into a spec case and three arms, a stop if
// any discriminant was bad, and then the spec entry and the full template. With no variants the
// loop does nothing and the template is filled with empty lists.
tokens::Expansion derive_type_error_enum_int(const tokens::TokenStream& crate_path,
                                             const tokens::Ident& ident,
                                             std::span<const syntax::Attribute> attrs,
                                             std::span<const syntax::Variant> variants,
                                             bool exported, const std::optional<std::string>& lib) {
  // Shared by all turns of the loop, so that one expansion reports every bad discriminant and not
  // just the first.
  tokens::Errors errors;
  std::vector<xdr::ScSpecUdtErrorEnumCaseV0> cases;
  // The three lists grow together, one arm per variant in declaration order. They are separate
  // because each is placed in a different `match` of the template.
  std::vector<tokens::TokenStream> decode_arms, error_arms, invoke_arms;
  cases.reserve(variants.size());
  for (const syntax::Variant& v : variants) {
    // A bad discriminant does not end the loop: the problem is added to `errors` and the value
    // becomes 0. For `A = -1, B = 2` the arms of `A` are built with 0 and those of `B` with 2, and
    // both are dropped at the check after the loop.
    auto spec = int_case<xdr::ScSpecUdtErrorEnumCaseV0>(v, errors);
    // One set of bindings serves all three arm templates, so decoding and encoding cannot disagree
    // on a variant's code. The code is the value already read for the spec; reading the
    // discriminant again would report its problem twice.
    quote::Bindings b = int_arm_bindings(crate_path, ident, v, spec.value);
    // The same arm that integer enums use, from a plain `u32` to `Self::Variant`. It fits here
    // because the template matches on the bare code in both decoders.
    decode_arms.push_back(TOVARAN_TRY(kIntDecodeArm.expand(b)));
    error_arms.push_back(TOVARAN_TRY(kErrorArm.expand(b)));
    invoke_arms.push_back(TOVARAN_TRY(kInvokeArm.expand(b)));
    // Has to come after `spec.value` was read for the bindings, as the case is moved from here.
    cases.push_back(std::move(spec));
  }
  // Must stand before the spec and the template are built, since the placeholder 0 of a bad
  // discriminant would otherwise end up in both. It also means that discriminant errors are
  // reported ahead of a case count that is too high.
  if (!errors.empty()) return errors.to_compile_errors();

  // Now the entry for the whole enum, not the `spec` of one case in the loop. It is empty when
  // `exported` is false, and the optional part at the head of `kErrorEnum` then yields nothing.
  // The member pointer tells the shared helper which field of this record takes the cases.
  std::optional<tokens::TokenStream> spec = TOVARAN_TRY(udt_spec<kUdtCasesMax>(
      exported, attrs, ident, lib, &xdr::ScSpecUdtErrorEnumV0::cases, std::move(cases), "cases"));
  // The template uses `decode_arm` twice, for `Error` and for `InvokeError`, so a single list
  // keeps the two decoders alike; the other two lists are used once each. `crate_path` and `enum`
  // are bound again because the bindings in the loop belonged to single arms.
  return kErrorEnum.expand(quote::Bindings()
                               .optional("spec", std::move(spec))
                               .set("crate_path", crate_path)
                               .set("enum", ident_token(ident))
                               .list("decode_arm", std::move(decode_arms))
                               .list("error_arm", std::move(error_arms))
                               .list("invoke_arm", std::move(invoke_arms)));
}

}  // namespace tovaran::macros
