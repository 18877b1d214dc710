// The `contracterror` entry: an enum of integer discriminants handed to the
// error-enum writer, behind the item as parsed.
#include <algorithm>

#include "macros/derive_error_enum_int.h"
#include "macros/derive_type.h"
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

namespace {

Expansion error_dispatch(const TypeMacroInput& in) {
  if (const syntax::ItemStruct* s = in.item.as_struct()) {
    return tokens::Errors(s->struct_token, "structs are unsupported as contract errors")
        .to_compile_errors();
  }
  if (const syntax::ItemEnum* e = in.item.as_enum()) {
    // An enum without variants passes: it has no case to fail.
    bool all = std::all_of(e->variants.begin(), e->variants.end(),
                           [](const syntax::Variant& v) { return v.discriminant.has_value(); });
    if (all) {
      return derive_type_error_enum_int(in.crate_path, e->ident, e->attrs, e->variants, in.exported,
                                        in.args.lib);
    }
    return whole_item_error(in.item,
                            "enums are supported as contract errors only when all variants have "
                            "an explicit integer literal");
  }
  const syntax::ItemUnion& u = *in.item.as_union();
  return tokens::Errors(u.union_token, "unions are unsupported as contract errors")
      .to_compile_errors();
}

}  // namespace

Expansion contracterror(const TokenStream& args, const TokenStream& item) {
  return type_macro_entry(args, item, error_dispatch);
}

}  // namespace tovaran::macros
