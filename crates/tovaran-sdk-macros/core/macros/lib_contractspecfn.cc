// The `contractspecfn` entry: the block as received, then its spec entries.
#include "args/records.h"
#include "base/phase_clock.h"
#include "macros/derive_spec_fn.h"
#include "macros/lib.h"
#include "macros/syntax_ext.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

Expansion contractspecfn(const TokenStream& args, const TokenStream& item) {
  auto record = args::ContractSpecArgs::decode(args);
  if (!record.ok()) return record.error().to_compile_errors();
  auto parsed = parse_has_fns_item(item);
  if (!parsed.ok()) return parsed.error().to_compile_errors();
  note_parsed();

  const bool export_ = record->export_.value_or(true);
  tokens::TokenStreamBuilder out;
  out.append(item);
  tokens::TokenStreamBuilder generated;
  for (const Fn& fn : has_fns_item_fns(parsed.value())) {
    FnSpec spec = TOVARAN_TRY(
        derive_fn_spec(record->name, *fn.ident, *fn.attrs, *fn.inputs, fn.output, export_));
    // The first failing function is reported alone: the functions after it
    // are not looked at, and what earlier ones made is dropped.
    if (!spec.ok()) return out.append(spec.error().to_compile_errors()).build();
    generated.append(spec.value());
  }
  return out.append(generated.build()).build();
}

}  // namespace tovaran::macros
