// The trait generator.
#include "spec_rust/trait.h"

#include <optional>
#include <string>
#include <vector>

#include "quote/template.h"
#include "spec_rust/types.h"
#include "tokens/printer.h"

namespace tovaran::spec_rust {

namespace {

using tokens::Failure;
using tokens::TokenStream;
using tokens::TokenTree;

// Turns function entries into one trait by nesting two templates: signature() expands this one for
// each function, and generate_trait() puts the results into kTrait. The first name or type that
// fails ends the whole expansion. The comma after `Env` stands outside the repetition, so a
// function without inputs gives `fn init(env: tovaran_sdk::Env, )`.
const quote::Template kSignature(R"(
  $doc
  fn $fn(env: tovaran_sdk::Env, $( $arg_name: $arg_type ),*) $( -> $output )?
)");

const quote::Template kTrait(R"(
  #[doc = "The functions of the imported contract."]
  pub trait $name {
      $( $signature; )*
  }
)");

Result<TokenStream, Failure> signature(const xdr::ScSpecFunctionV0& function) {
  TokenTree fn = TOVARAN_TRY(name_ident(Name::FunctionName, function.name.deref()));
  std::vector<TokenStream> arg_names, arg_types;
  // Both lists grow in the same pass, because the template pairs them by position.
  for (const xdr::ScSpecFunctionInputV0& input : function.inputs) {
    arg_names.push_back(TokenStream({TOVARAN_TRY(name_ident(Name::FunctionInput, input.name))}));
    arg_types.push_back(TOVARAN_TRY(generate_type_ident(input.type_)));
  }
  // Stays empty for a function without an output, and the template then leaves out the arrow as
  // well.
  std::optional<TokenStream> output;
  if (auto type = function.outputs.to_option()) output = TOVARAN_TRY(generate_type_ident(*type));
  // Printing the checked identifier keeps a raw prefix, as in `r#type`.
  TokenStream doc =
      TOVARAN_TRY(doc_attr("The contract function `" + tokens::print(fn) + "`."));
  return kSignature.expand(quote::Bindings()
                               .set("doc", std::move(doc))
                               .set("fn", fn)
                               .list("arg_name", std::move(arg_names))
                               .list("arg_type", std::move(arg_types))
                               .optional("output", std::move(output)));
}

}  // namespace

// The trait's name is checked first, so a bad one fails even without functions. The pointers must
// not be null.
Result<TokenStream, Failure> generate_trait(std::string_view name,
                                            std::span<const xdr::ScSpecFunctionV0* const> functions) {
  TokenTree trait_name = TOVARAN_TRY(ident_from_text(std::string(name)));
  std::vector<TokenStream> signatures;
  signatures.reserve(functions.size());
  for (const xdr::ScSpecFunctionV0* function : functions) {
    signatures.push_back(TOVARAN_TRY(signature(*function)));
  }
  return kTrait.expand(
      quote::Bindings().set("name", trait_name).list("signature", std::move(signatures)));
}

}  // namespace tovaran::spec_rust
