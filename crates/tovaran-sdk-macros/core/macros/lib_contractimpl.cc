// The `contractimpl` entry: the exported wrappers of an impl block, and the
// two attributes that make the client methods and the spec entries of the
// same block.
#include "args/records.h"
#include "base/phase_clock.h"
#include "macros/derive_fn.h"
#include "macros/lib.h"
#include "macros/syntax_ext.h"
#include "quote/template.h"
#include "tokens/literal.h"
#include "tokens/printer.h"

namespace tovaran::macros {

namespace {

const quote::Template kContractImpl(R"(
  #[$crate_path::contractclient(crate_path = $crate_path_text, name = $client_name, impl_only = true)]
  #[$crate_path::contractspecfn(name = $self_type_text)]
  $impl_block
  $( $wrapper )*
)");

}  // namespace

using tokens::Expansion;
using tokens::TokenStream;

Expansion contractimpl(const TokenStream& args, const TokenStream& item) {
  auto record = args::ContractImplArgs::decode(args);
  if (!record.ok()) return record.error().to_compile_errors();
  auto parsed = syntax::parse_item_impl(item);
  if (!parsed.ok()) return parsed.error().to_compile_errors();
  note_parsed();
  const syntax::ItemImpl& block = parsed.value();

  TokenStream crate_path = record->crate_path.tokens();
  TokenStream impl_block = block.slice.tokens();
  std::string client_name = impl_client_name(*block.self_ty);

  // Without the attributes: the client and spec entries of a block whose
  // wrappers failed would only add errors of their own.
  auto block_and = [&](const tokens::Errors& errors) {
    tokens::TokenStreamBuilder out;
    out.append(impl_block).append(errors.to_compile_errors());
    return out.build();
  };

  tokens::Errors generic;
  check_not_generic(block, generic);
  if (!generic.empty()) return block_and(generic);

  std::vector<TokenStream> wrappers;
  for (const syntax::ImplItemFn* fn : impl_pub_methods(block)) {
    TokenStream call = TOVARAN_TRY(impl_call_path(block, fn->sig.ident));
    PubFn wrapper = TOVARAN_TRY(derive_pub_fn(crate_path, call, fn->attrs, fn->sig, client_name));
    if (!wrapper.ok()) return block_and(wrapper.error());
    wrappers.push_back(std::move(wrapper).value());
  }

  return kContractImpl.expand(
      quote::Bindings()
          .set("crate_path", crate_path)
          .set("crate_path_text", tokens::make_string_literal(tokens::print(crate_path)))
          .set("client_name", tokens::make_string_literal(client_name))
          .set("self_type_text",
               tokens::make_string_literal(tokens::print(block.self_ty->tokens())))
          .set("impl_block", impl_block)
          .list("wrapper", std::move(wrappers)));
}

}  // namespace tovaran::macros
