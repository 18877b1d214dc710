// Named-field structs as contract types.
#include "macros/derive_struct.h"

#include <algorithm>
#include <vector>

#include "macros/derive_type.h"
#include "macros/doc.h"
#include "quote/template.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

// The decoding impl names the plain `ConversionError` before the field
// initialisers and the crate's path inside them.
const quote::Template kStruct(R"(
  $( $spec )?
  impl $crate_path::TryFromVal<$crate_path::Env, $crate_path::Val> for $ident {
      type Error = $crate_path::ConversionError;
      fn try_from_val(env: &$crate_path::Env, val: &$crate_path::Val) -> ::core::result::Result<Self, $crate_path::ConversionError> {
          use $crate_path::{TryIntoVal, EnvBase, ConversionError, Val, MapObject};
          const KEYS: [&'static str; $n] = [$( $key ),*];
          let mut vals: [Val; $n] = [Val::VOID.to_val(); $n];
          let map: MapObject = ::core::convert::TryInto::try_into(val).map_err(|_| ConversionError)?;
          env.map_unpack_to_slice(map, &KEYS, &mut vals).map_err(|_| ConversionError)?;
          ::core::result::Result::Ok(Self {
              $( $field: $decode, )*
          })
      }
  }
  impl $crate_path::TryFromVal<$crate_path::Env, $ident> for $crate_path::Val {
      type Error = $crate_path::ConversionError;
      fn try_from_val(env: &$crate_path::Env, val: &$ident) -> ::core::result::Result<Self, $crate_path::ConversionError> {
          use $crate_path::{TryIntoVal, EnvBase, ConversionError, Val};
          const KEYS: [&'static str; $n] = [$( $key ),*];
          let vals: [Val; $n] = [$( $encode ),*];
          ::core::result::Result::Ok(::core::convert::Into::into(env.map_new_from_slices(&KEYS, &vals).map_err(|_| ConversionError)?))
      }
  }
)");

// One field's conversions, placed at its type (see field_conversion): a
// type without them is reported there, once each way.
const quote::Template kNamedFieldDecode(R"(
  vals[$index].try_into_val(env).map_err(|_| $crate_path::ConversionError)?
)");

// The parentheses make the method call act on a reference to the field; without them the `&` would
// borrow the result of the call instead. The bare `ConversionError` resolves through the `use` at
// the top of the encoding function, so this fragment only works inside that body.
const quote::Template kNamedFieldEncode(R"(
  (&val.$field).try_into_val(env).map_err(|_| ConversionError)?
)");

}  // namespace

// Sorts the fields once, then builds the spec fields, keys, members and conversions in a single
// pass over that order, so position i means the same field in each list. For `{ b: u32, a: i64 }`
// the keys are "a", "b" and the decoder reads `a` from `vals[0]` and `b` from `vals[1]`.
tokens::Expansion derive_type_struct(const tokens::TokenStream& crate_path,
                                     const syntax::Visibility& /*vis*/, const tokens::Ident& ident,
                                     std::span<const syntax::Attribute> attrs,
                                     std::span<const syntax::Field> fields, bool exported,
                                     const std::optional<std::string>& lib) {
  // A field without a name cannot reach this writer from the entry; should
  // one come, it sorts first under an empty name and gets no member.
  struct Named {
    // Points into the caller's `fields`, which must outlive this call's use of `sorted`; sorting
    // moves these small records and not the fields.
    const syntax::Field* field;
    // The printed form, so a raw identifier keeps its `r#`. The same string is the sort key, the
    // map key and the spec name.
    std::string name;
  };
  std::vector<Named> sorted;
  sorted.reserve(fields.size());
  for (const syntax::Field& f : fields) {
    sorted.push_back({&f, f.ident ? f.ident->printed() : std::string()});
  }
  // Strings compare as unsigned bytes, with a prefix before the longer name: "a", "ab", "abc".
  // Equal names keep their order of declaration.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Named& a, const Named& b) { return a.name < b.name; });

  // Gathers the problems of all fields, so that one expansion reports them together instead of
  // stopping at the first.
  tokens::Errors errors;
  std::vector<xdr::ScSpecUdtStructFieldV0> spec_fields;
  std::vector<tokens::TokenTree> keys, members;
  std::vector<tokens::TokenStream> decodes, encodes;
  spec_fields.reserve(sorted.size());
  for (size_t i = 0; i < sorted.size(); ++i) {
    const Named& n = sorted[i];
    xdr::ScSpecUdtStructFieldV0 spec;
    spec.doc = docs_from_attrs(n.field->attrs);
    // The bound counts bytes, not characters: 30 fit and 31 do not. The name is checked before the
    // type, which fixes the order of a field's errors.
    if (auto name = xdr::StringM<30>::try_from(n.name); name.ok()) {
      spec.name = std::move(name).value();
    } else {
      // The identifier is present on this branch, because an unnamed field has an empty name and
      // that fits the bound.
      errors.add(n.field->ident->span,
                 "struct field name is too long: " + std::to_string(n.name.size()) + ", max is " +
                     std::to_string(kStructFieldNameMax));
    }
    spec.type_ = field_spec_type(*n.field->ty, errors);
    // Pushed even after an error; the early return below keeps such an entry from reaching the
    // spec.
    spec_fields.push_back(std::move(spec));
    if (!n.field->ident) {
      errors.add(n.field->slice.first_span(), "struct field has no name");
      continue;
    }
    keys.push_back(tokens::make_string_literal(n.name));
    members.push_back(ident_token(*n.field->ident));
    quote::Bindings b;
    // The index is the sorted position, not the declared one, and has no suffix, giving `vals[0]`.
    b.set("crate_path", crate_path)
        .set("index", tokens::make_int_literal(i, ""))
        .set("field", members.back());
    decodes.push_back(TOVARAN_TRY(field_conversion(kNamedFieldDecode, b, *n.field->ty)));
    encodes.push_back(TOVARAN_TRY(field_conversion(kNamedFieldEncode, b, *n.field->ty)));
  }
  // Comes before the spec is built, so field errors win over the field count bound. They are
  // returned as a successful expansion whose tokens are the compile errors.
  if (!errors.empty()) return errors.to_compile_errors();

  std::optional<tokens::TokenStream> spec = TOVARAN_TRY(udt_spec<kUdtStructFieldsMax>(
      exported, attrs, ident, lib, &xdr::ScSpecUdtStructV0::fields, std::move(spec_fields),
      "fields"));
  // `n` may be taken from `sorted` because a field skipped in the loop has left an error and
  // returned above, so the key, member and conversion lists all have this length.
  return kStruct.expand(quote::Bindings()
                            .optional("spec", std::move(spec))
                            .set("crate_path", crate_path)
                            .set("ident", ident_token(ident))
                            .set("n", tokens::make_int_literal(sorted.size(), "usize"))
                            .trees("key", std::move(keys))
                            .trees("field", std::move(members))
                            .list("decode", std::move(decodes))
                            .list("encode", std::move(encodes)));
}

}  // namespace tovaran::macros
