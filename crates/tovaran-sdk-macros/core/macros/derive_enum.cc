// Unions as contract types.
#include "macros/derive_enum.h"

#include <vector>

#include "macros/derive_type.h"
#include "macros/doc.h"
#include "quote/template.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

// Builds the Rust code that converts an enum to and from a host Val. derive_type_enum walks the
// variants once; map_empty_variant or map_tuple_variant gives each a spec case and two match arms,
// and kUnion joins them. The generated decoder looks the symbol up in CASES and matches on its
// position, so names and arms must be listed in the same variant order: with variants A and B,
// symbol B is found at 1 and takes the arm numbered 1. Problems in the input gather in one Errors
// and stop the output before the spec is built, while a failed template expansion returns at once.
const quote::Template kUnion(R"(
  $( $spec )?
  impl $crate_path::TryFromVal<$crate_path::Env, $crate_path::Val> for $enum {
      type Error = $crate_path::ConversionError;
      #[inline(always)]
      fn try_from_val(env: &$crate_path::Env, val: &$crate_path::Val) -> ::core::result::Result<Self, $crate_path::ConversionError> {
          use $crate_path::{EnvBase, TryIntoVal, TryFromVal};
          const CASES: &'static [&'static str] = &[$( $case_name ),*];
          let vec: $crate_path::Vec<$crate_path::Val> = val.try_into_val(env)?;
          let mut iter = vec.try_iter();
          let discriminant: $crate_path::Symbol = ::core::iter::Iterator::next(&mut iter).ok_or($crate_path::ConversionError)??.try_into_val(env).map_err(|_| $crate_path::ConversionError)?;
          ::core::result::Result::Ok(match <u32 as ::core::convert::From<_>>::from(env.symbol_index_in_strs(discriminant.to_symbol_val(), CASES)?) as usize {
              $( $decode_arm, )*
              _ => ::core::result::Result::Err($crate_path::ConversionError {})?,
          })
      }
  }
  impl $crate_path::TryFromVal<$crate_path::Env, $enum> for $crate_path::Val {
      type Error = $crate_path::ConversionError;
      #[inline(always)]
      fn try_from_val(env: &$crate_path::Env, val: &$enum) -> ::core::result::Result<Self, $crate_path::ConversionError> {
          use $crate_path::{TryIntoVal, TryFromVal};
          match val {
              $( $encode_arm, )*
          }
      }
  }
)");

// The symbol has already been taken from the iterator, so its length counts only what follows. A
// unit case therefore accepts a vector of exactly one element; without the check, [A, 5] would
// decode as A and the 5 would be silently dropped.
const quote::Template kEmptyDecodeArm(R"(
  $index => {
      if ::core::iter::ExactSizeIterator::len(&iter) > 0 {
          return ::core::result::Result::Err($crate_path::ConversionError);
      }
      Self::$variant
  }
)");

// The trailing commas matter: they make a one-element tuple, which converts to a vector holding
// the symbol. Plain parentheses would leave a bare symbol Val, which the decoder could not read as
// a vector.
const quote::Template kEmptyEncodeArm(R"(
  $enum::$variant => {
      let tup: ($crate_path::Val,) = ($crate_path::Symbol::try_from_val(env, &$case_name)?.to_val(),);
      tup.try_into_val(env).map_err(::core::convert::Into::into)
  }
)");

// More elements than the case has values fail before any value is read;
// fewer fail at the `next` that finds nothing.
const quote::Template kTupleDecodeArm(R"(
  $index => {
      if ::core::iter::ExactSizeIterator::len(&iter) > $count {
          return ::core::result::Result::Err($crate_path::ConversionError);
      }
      Self::$variant($( $next_value, )*)
  }
)");

// One value's conversions, placed at its type (see field_conversion).
const quote::Template kNextValue(R"(
  ::core::iter::Iterator::next(&mut iter).ok_or($crate_path::ConversionError)??.try_into_val(env)?
)");

// Applied to one name bound by the pattern in kTupleEncodeArm, such as value0. The `?` leaves the
// generated function at the first value that fails to convert, so no tuple is built from the rest.
const quote::Template kEncodeValue(R"(
  $binding.try_into_val(env)?
)");

// Repeated once per value, since the tuple type in kTupleEncodeArm has to spell out each element:
// two values give (Val, Val, Val), the first being the symbol.
const quote::Template kValType(R"(
  $crate_path::Val
)");

// The symbol goes first because the decoder reads it before any value. The repetitions for
// binding, type and conversion must have equal length and follow field order, or the tuple would
// not match its type or the values would change places. `ref` borrows the fields, as the enum is
// only borrowed here.
const quote::Template kTupleEncodeArm(R"(
  $enum::$variant($( ref $binding, )*) => {
      let tup: ($crate_path::Val, $( $val_type, )*) = ($crate_path::Symbol::try_from_val(env, &$case_name)?.to_val(), $( $encode_value, )*);
      tup.try_into_val(env).map_err(::core::convert::Into::into)
  }
)");

// Sets the names that the arm templates have in common. A template may leave some unused:
// kEmptyDecodeArm, for one, needs neither `enum` nor `case_name`.
quote::Bindings arm_bindings(const tokens::TokenStream& crate_path, const tokens::Ident& enum_ident,
                             const tokens::TokenTree& index, const tokens::TokenTree& case_name,
                             const tokens::Ident& variant_ident) {
  quote::Bindings b;
  b.set("crate_path", crate_path)
      .set("enum", ident_token(enum_ident))
      .set("index", index)
      .set("case_name", case_name)
      .set("variant", ident_token(variant_ident));
  return b;
}

// The case name; a name over the bound has already been reported, and the
// case goes on without one.
xdr::StringM<60> case_name_m(std::string_view name_text) {
  // The 60 is the capacity of the spec field, not the accepted length: a 40-byte name fits here
  // although derive_type_enum has already reported it against kUnionCaseNameMax.
  auto name = xdr::StringM<60>::try_from(name_text);
  return name.ok() ? std::move(name).value() : xdr::StringM<60>();
}

}  // namespace

Result<UnionVariant, tokens::Failure> map_empty_variant(
    const tokens::TokenStream& crate_path, const tokens::Ident& enum_ident,
    const tokens::TokenTree& index, const tokens::TokenTree& case_name, std::string_view name_text,
    const tokens::Ident& variant_ident, std::span<const syntax::Attribute> attrs) {
  xdr::ScSpecUdtUnionCaseVoidV0 spec;
  spec.doc = docs_from_attrs(attrs);
  spec.name = case_name_m(name_text);
  quote::Bindings b = arm_bindings(crate_path, enum_ident, index, case_name, variant_ident);
  tokens::TokenStream decode = TOVARAN_TRY(kEmptyDecodeArm.expand(b));
  tokens::TokenStream encode = TOVARAN_TRY(kEmptyEncodeArm.expand(b));
  return UnionVariant{xdr::ScSpecUdtUnionCaseV0(std::move(spec)), std::move(decode),
                      std::move(encode)};
}

Result<UnionVariant, tokens::Failure> map_tuple_variant(
    const tokens::TokenStream& crate_path, const tokens::Ident& enum_ident,
    const tokens::TokenTree& index, const tokens::TokenTree& case_name, std::string_view name_text,
    const tokens::Ident& variant_ident, std::span<const syntax::Attribute> attrs,
    const syntax::Fields& fields, tokens::Errors& errors) {
  std::vector<xdr::ScSpecTypeDef> types;
  types.reserve(fields.fields.size());
  for (const syntax::Field& f : fields.fields) {
    types.push_back(field_spec_type(*f.ty, errors));
  }
  // Taken before `types` is moved from below. The arms need the number of declared fields even
  // when there are too many for the spec.
  size_t count = types.size();
  xdr::ScSpecUdtUnionCaseTupleV0 spec;
  spec.doc = docs_from_attrs(attrs);
  spec.name = case_name_m(name_text);
  // Thirteen values fail here and leave `value_types` empty. Mapping still goes on, so that
  // problems in later variants are reported in the same run; derive_type_enum then discards this
  // case.
  if (auto list = xdr::VecM<xdr::ScSpecTypeDef, 12>::try_from(std::move(types)); list.ok()) {
    spec.value_types = std::move(list).value();
  } else {
    errors.add(fields.first_span(), "enum variant name " + variant_ident.printed() +
                                        " has too many tuple values, max " +
                                        std::to_string(kUnionCaseValuesMax) + " supported");
  }

  quote::Bindings base = arm_bindings(crate_path, enum_ident, index, case_name, variant_ident);
  tokens::TokenStream val_type = TOVARAN_TRY(kValType.expand(base));
  std::vector<tokens::TokenStream> bindings, next_values, encode_values;
  bindings.reserve(count);
  next_values.reserve(count);
  encode_values.reserve(count);
  for (size_t j = 0; j < count; ++j) {
    tokens::TokenStreamBuilder binding;
    bindings.push_back(binding.push(tokens::make_ident("value" + std::to_string(j))).build());
    const syntax::Type& ty = *fields.fields[j].ty;
    // A fresh copy for each value, because `binding` is a single name here (value0, then value1),
    // while the arm templates below take the whole list under that same name.
    quote::Bindings value = base;
    value.set("binding", bindings.back());
    next_values.push_back(TOVARAN_TRY(field_conversion(kNextValue, value, ty)));
    encode_values.push_back(TOVARAN_TRY(field_conversion(kEncodeValue, value, ty)));
  }
  quote::Bindings b = base;
  // With two values `count` is 2: three elements left after the symbol are refused by the length
  // check, while a single one passes it and fails at the second `next`. Each list holds `count`
  // entries, which keeps the repetitions in step, and the same bindings serve both arms.
  b.set("count", tokens::make_int_literal(count, "usize"))
      .list("next_value", std::move(next_values))
      .list("val_type", std::vector<tokens::TokenStream>(count, val_type))
      .list("binding", std::move(bindings))
      .list("encode_value", std::move(encode_values));
  tokens::TokenStream decode = TOVARAN_TRY(kTupleDecodeArm.expand(b));
  tokens::TokenStream encode = TOVARAN_TRY(kTupleEncodeArm.expand(b));
  return UnionVariant{xdr::ScSpecUdtUnionCaseV0(std::move(spec)), std::move(decode),
                      std::move(encode)};
}

tokens::Expansion derive_type_enum(const tokens::TokenStream& crate_path,
                                   const syntax::Visibility& /*vis*/, const tokens::Ident& ident,
                                   std::span<const syntax::Attribute> attrs,
                                   std::span<const syntax::Variant> variants, bool exported,
                                   const std::optional<std::string>& lib) {
  tokens::Errors errors;
  // With no variants the loop below does nothing, so this error alone ends the function before
  // kUnion could be expanded with empty lists.
  if (variants.empty()) {
    errors.add(ident.span, "enum " + ident.printed() + " must have variants");
  }
  std::vector<xdr::ScSpecUdtUnionCaseV0> cases;
  std::vector<tokens::TokenStream> case_names, decode_arms, encode_arms;
  cases.reserve(variants.size());
  for (size_t i = 0; i < variants.size(); ++i) {
    const syntax::Variant& v = variants[i];
    std::string name_text = v.ident.printed();
    tokens::TokenTree case_name = tokens::make_string_literal(name_text);
    tokens::TokenTree index = tokens::make_int_literal(i, "");
    // The length is in bytes: 32 passes and 33 is reported. This has to run before the variant is
    // mapped, since case_name_m falls back to an empty name without adding an error.
    if (name_text.size() > kUnionCaseNameMax) {
      errors.add(v.ident.span, "enum field name is too long: " + std::to_string(name_text.size()) +
                                   ", max is " + std::to_string(kUnionCaseNameMax));
    }
    // These shapes are reported but not skipped. Both still go through map_tuple_variant, so
    // errors in the types of named fields follow this one, and an empty tuple is mapped with a
    // count of 0.
    if (v.fields.kind == syntax::FieldsKind::Named) {
      errors.add(v.fields.first_span(),
                 "enum variant " + name_text + " has unsupported named fields");
    } else if (v.fields.kind == syntax::FieldsKind::Unnamed && v.fields.empty()) {
      errors.add(v.fields.first_span(),
                 "enum variant " + name_text + " is unsupported 0-element tuple");
    }
    auto mapped = v.fields.kind == syntax::FieldsKind::Unit
                      ? map_empty_variant(crate_path, ident, index, case_name, name_text, v.ident,
                                          v.attrs)
                      : map_tuple_variant(crate_path, ident, index, case_name, name_text, v.ident,
                                          v.attrs, v.fields, errors);
    UnionVariant out = TOVARAN_TRY(std::move(mapped));
    cases.push_back(std::move(out.spec_case));
    tokens::TokenStreamBuilder name_stream;
    case_names.push_back(name_stream.push(case_name).build());
    decode_arms.push_back(std::move(out.decode_arm));
    encode_arms.push_back(std::move(out.encode_arm));
  }
  // Must stay ahead of the spec: once an error was added, `cases` may hold empty names or lack
  // value types, and none of that may reach the output.
  if (!errors.empty()) return errors.to_compile_errors();

  // The result is optional, and `$( $spec )?` in kUnion emits nothing when it holds no value; the
  // conversions are generated either way.
  std::optional<tokens::TokenStream> spec = TOVARAN_TRY(udt_spec<kUdtCasesMax>(
      exported, attrs, ident, lib, &xdr::ScSpecUdtUnionV0::cases, std::move(cases), "cases"));
  return kUnion.expand(quote::Bindings()
                           .optional("spec", std::move(spec))
                           .set("crate_path", crate_path)
                           .set("enum", ident_token(ident))
                           .list("case_name", std::move(case_names))
                           .list("decode_arm", std::move(decode_arms))
                           .list("encode_arm", std::move(encode_arms)));
}

}  // namespace tovaran::macros
