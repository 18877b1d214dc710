// Tuple structs as contract types.
#include "macros/derive_struct_tuple.h"

#include <vector>

#include "macros/derive_type.h"
#include "macros/doc.h"
#include "quote/template.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

// `$index` is both the member name and the value slot of a field.
const quote::Template kTupleStruct(R"(
  $( $spec )?
  impl $crate_path::TryFromVal<$crate_path::Env, $crate_path::Val> for $ident {
      type Error = $crate_path::ConversionError;
      #[inline(always)]
      fn try_from_val(env: &$crate_path::Env, val: &$crate_path::Val) -> ::core::result::Result<Self, $crate_path::ConversionError> {
          use $crate_path::{TryIntoVal, EnvBase, ConversionError, VecObject, Val};
          let vec: VecObject = ::core::convert::TryInto::try_into(*val).map_err(|_| ConversionError)?;
          let mut vals: [Val; $n] = [Val::VOID.to_val(); $n];
          env.vec_unpack_to_slice(vec, &mut vals).map_err(|_| ConversionError)?;
          ::core::result::Result::Ok(Self { $( $index: $decode ),* })
      }
  }
  impl $crate_path::TryFromVal<$crate_path::Env, $ident> for $crate_path::Val {
      type Error = $crate_path::ConversionError;
      #[inline(always)]
      fn try_from_val(env: &$crate_path::Env, val: &$ident) -> ::core::result::Result<Self, $crate_path::ConversionError> {
          use $crate_path::{TryIntoVal, EnvBase, ConversionError, Val};
          let vals: [Val; $n] = [$( $encode ),*];
          ::core::result::Result::Ok(::core::convert::Into::into(env.vec_new_from_slice(&vals).map_err(|_| ConversionError)?))
      }
  }
)");

// One field's conversions, placed at its type (see field_conversion).
const quote::Template kTupleFieldDecode(R"(
  vals[$index].try_into_val(env).map_err(|_| ConversionError)?
)");

// For field 1 this becomes `(&val.1).try_into_val(env)`. The parentheses take the reference before
// the call, and the bare error name relies on the `use` in the encoding function.
const quote::Template kTupleFieldEncode(R"(
  (&val.$index).try_into_val(env).map_err(|_| ConversionError)?
)");

}  // namespace

// Walks the fields once in declaration order, building the spec fields and both conversions, and
// then fills the template. Nothing is sorted, because the host vector is positional; sorting by
// printed name would put "10" before "2" and swap values.
tokens::Expansion derive_type_struct_tuple(const tokens::TokenStream& crate_path,
                                           const syntax::Visibility& /*vis*/,
                                           const tokens::Ident& ident,
                                           std::span<const syntax::Attribute> attrs,
                                           std::span<const syntax::Field> fields, bool exported,
                                           const std::optional<std::string>& lib) {
  // Collects the type errors of all fields so that they are reported together.
  tokens::Errors errors;
  std::vector<xdr::ScSpecUdtStructFieldV0> spec_fields;
  // The bare positions 0, 1, 2 and so on, used by the template as member names in `Self { 0: ...,
  // 1: ... }`. The template repeats them in step with the decodings, so both lists must have one
  // entry per field.
  std::vector<tokens::TokenTree> indices;
  std::vector<tokens::TokenStream> decodes, encodes;
  spec_fields.reserve(fields.size());
  indices.reserve(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    xdr::ScSpecUdtStructFieldV0 spec;
    spec.doc = docs_from_attrs(fields[i].attrs);
    // A decimal position is far below the 30-byte name bound.
    spec.name = xdr::StringM<30>::try_from(std::to_string(i)).value();
    // On an unsupported type this adds to `errors` and the loop goes on; the spec field pushed
    // next is then dropped by the return after the loop.
    spec.type_ = field_spec_type(*fields[i].ty, errors);
    spec_fields.push_back(std::move(spec));
    // The suffix is empty because Rust rejects a suffixed member such as `val.0usize`.
    indices.push_back(tokens::make_int_literal(i, ""));
    quote::Bindings b;
    // The index is the only binding that the two fragments need: they name `ConversionError`
    // without a path and take `env`, `val` and `vals` from the enclosing functions.
    b.set("index", indices.back());
    // The field's type is passed along to give the conversion its place, so that a type without
    // one is reported there.
    decodes.push_back(TOVARAN_TRY(field_conversion(kTupleFieldDecode, b, *fields[i].ty)));
    encodes.push_back(TOVARAN_TRY(field_conversion(kTupleFieldEncode, b, *fields[i].ty)));
  }
  // Must precede the spec: a struct of 41 fields with one unsupported type gives that type's
  // compile error and not the failure for too many fields.
  if (!errors.empty()) return errors.to_compile_errors();

  // Empty when the struct is not exported, and then the field bound does not apply either. An
  // exported struct passes with 40 fields and fails the whole expansion with 41.
  std::optional<tokens::TokenStream> spec = TOVARAN_TRY(udt_spec<kUdtStructFieldsMax>(
      exported, attrs, ident, lib, &xdr::ScSpecUdtStructV0::fields, std::move(spec_fields),
      "fields"));
  // An empty `spec` makes the template's optional part vanish. `n` carries the `usize` suffix, as
  // it is used for array lengths and never as a member name.
  return kTupleStruct.expand(quote::Bindings()
                                 .optional("spec", std::move(spec))
                                 .set("crate_path", crate_path)
                                 .set("ident", ident_token(ident))
                                 .set("n", tokens::make_int_literal(fields.size(), "usize"))
                                 .trees("index", std::move(indices))
                                 .list("decode", std::move(decodes))
                                 .list("encode", std::move(encodes)));
}

}  // namespace tovaran::macros
