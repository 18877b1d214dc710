// The `contractclient` entry: the trait or impl block as received, the
// client type unless `impl_only`, then the client's methods.
#include "args/records.h"
#include "base/phase_clock.h"
#include "macros/derive_client.h"
#include "macros/lib.h"
#include "macros/syntax_ext.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

// Emits the annotated block exactly as received, then a client type, then the client's methods,
// which are made from the functions of the parsed block. Bad arguments or an unparsable block make
// the errors the whole output, while a generic block is kept and its errors stand behind it.
Expansion contractclient(const TokenStream& args, const TokenStream& item) {
  auto record = args::ContractClientArgs::decode(args);
  if (!record.ok()) return record.error().to_compile_errors();
  auto parsed = parse_has_fns_item(item);
  if (!parsed.ok()) return parsed.error().to_compile_errors();
  note_parsed();

  tokens::Errors generic;
  check_not_generic(parsed.value(), generic);
  if (!generic.empty()) {
    tokens::TokenStreamBuilder out;
    return out.append(item).append(generic.to_compile_errors()).build();
  }

  TokenStream crate_path = record->crate_path.tokens();
  std::vector<Fn> fns = has_fns_item_fns(parsed.value());
  tokens::TokenStreamBuilder out;
  out.append(item);
  // The attribute that contractimpl emits sets impl_only = true, so a block coming from there gets
  // the methods without a client type.
  if (!record->impl_only) {
    out.append(TOVARAN_TRY(
        derive_client_type(crate_path, has_fns_item_name(parsed.value()), record->name)));
  }
  out.append(TOVARAN_TRY(derive_client_impl(crate_path, record->name, fns)));
  return out.build();
}

}  // namespace tovaran::macros
