// The `contract` entry: the struct as received, then its client type.
#include "args/records.h"
#include "base/phase_clock.h"
#include "macros/derive_client.h"
#include "macros/lib.h"
#include "syntax/item.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

// Arguments are decoded before the item is parsed, so when both are wrong only the argument errors
// are reported, without the item.
Expansion contract(const TokenStream& args, const TokenStream& item) {
  auto record = args::ContractArgs::decode(args);
  if (!record.ok()) return record.error().to_compile_errors();
  auto parsed = syntax::parse_item_struct(item);
  if (!parsed.ok()) return parsed.error().to_compile_errors();
  note_parsed();

  std::string type_text = parsed->ident.printed();
  // The client's name is the struct's with a suffix: `Token` gives `TokenClient`.
  TokenStream client =
      TOVARAN_TRY(derive_client_type(record->crate_path.tokens(), type_text, type_text + "Client"));
  tokens::TokenStreamBuilder out;
  // The struct is passed on from the tokens received, not rebuilt from the parse.
  out.append(item).append(client);
  return out.build();
}

}  // namespace tovaran::macros
