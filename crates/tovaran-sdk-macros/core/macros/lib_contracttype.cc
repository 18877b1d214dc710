// The `contracttype` entry: a struct or enum handed to the writer of its
// shape, behind the item as parsed.
#include <algorithm>

#include "base/phase_clock.h"
#include "macros/derive_enum.h"
#include "macros/derive_enum_int.h"
#include "macros/derive_struct.h"
#include "macros/derive_struct_tuple.h"
#include "macros/derive_type.h"
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

namespace {

// Chooses a writer by the shape of the item and holds the frame that both type macros share.
// type_macro_entry decodes the arguments, parses the item, fills in the crate path and the export
// flag, then calls the dispatch function it was handed: contracttype passes the one here,
// contracterror its own. Whatever that returns, code or compile errors, is appended behind the
// item, whereas a failed Expansion leaves through TOVARAN_TRY without the item.
Expansion dispatch(const TypeMacroInput& in) {
  const auto& lib = in.args.lib;
  if (const syntax::ItemStruct* s = in.item.as_struct()) {
    switch (s->fields.kind) {
      case syntax::FieldsKind::Named:
        return derive_type_struct(in.crate_path, s->vis, s->ident, s->attrs, s->fields.fields,
                                  in.exported, lib);
      case syntax::FieldsKind::Unnamed:
        return derive_type_struct_tuple(in.crate_path, s->vis, s->ident, s->attrs, s->fields.fields,
                                        in.exported, lib);
      case syntax::FieldsKind::Unit:
        // A unit struct's empty field list has no tokens of its own.
        return tokens::Errors(s->fields.first_span(),
                              "unit structs are not supported as contract types")
            .to_compile_errors();
    }
  }
  if (const syntax::ItemEnum* e = in.item.as_enum()) {
    size_t with_discriminant =
        std::count_if(e->variants.begin(), e->variants.end(),
                      [](const syntax::Variant& v) { return v.discriminant.has_value(); });
    // This test must precede the next one: an enum without variants has 0 discriminants and size
    // 0, so it would match both, and it belongs to derive_type_enum. For `A = 1, B` the count is 1
    // of 2, so neither branch takes it.
    if (with_discriminant == 0) {
      return derive_type_enum(in.crate_path, e->vis, e->ident, e->attrs, e->variants, in.exported,
                              lib);
    }
    if (with_discriminant == e->variants.size()) {
      return derive_type_enum_int(in.crate_path, e->vis, e->ident, e->attrs, e->variants,
                                  in.exported, lib);
    }
    return whole_item_error(in.item,
                            "enums are supported as contract types only when all variants have "
                            "an explicit integer literal, or when all variants are unit or "
                            "single field");
  }
  // Struct and enum items have returned by now, so the union is dereferenced without a test.
  const syntax::ItemUnion& u = *in.item.as_union();
  return tokens::Errors(u.union_token, "unions are unsupported as contract types")
      .to_compile_errors();
}

}  // namespace

Expansion type_macro_entry(const TokenStream& args, const TokenStream& item,
                           Expansion (*dispatch)(const TypeMacroInput& in)) {
  auto decoded = args::ContractTypeArgs::decode(args);
  if (!decoded.ok()) return decoded.error().to_compile_errors();
  auto parsed = syntax::parse_derive_input(item);
  if (!parsed.ok()) return parsed.error().to_compile_errors();
  note_parsed();
  TypeMacroInput in{std::move(decoded).value(), {}, std::move(parsed).value()};
  in.crate_path = in.args.crate_path.tokens();
  // An explicit argument wins over visibility in both directions: `export = false` keeps a `pub`
  // type unexported.
  in.exported = in.args.export_.value_or(in.item.vis().is_public());
  // Conditional fields and variants get their errors in place of what the
  // writer would emit, behind the item as written, which the compiler then
  // configures as usual.
  tokens::Errors conditional = conditional_member_errors(in.item);
  tokens::TokenStream generated = conditional.to_compile_errors();
  if (conditional.empty()) generated = TOVARAN_TRY(dispatch(in));
  tokens::TokenStreamBuilder out;
  out.append(in.item.tokens()).append(generated);
  return out.build();
}

// The error covers the item from its first token to its last, leading attributes included.
tokens::TokenStream whole_item_error(const syntax::DeriveInput& item, std::string text) {
  return tokens::Errors(item.first_span(), item.last_span(), std::move(text)).to_compile_errors();
}

Expansion contracttype(const TokenStream& args, const TokenStream& item) {
  return type_macro_entry(args, item, dispatch);
}

}  // namespace tovaran::macros
