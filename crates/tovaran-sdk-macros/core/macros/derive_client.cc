// The generated client of a contract.
#include "macros/derive_client.h"

#include <optional>
#include <string>
#include <vector>

#include "macros/attrs.h"
#include "macros/symbol.h"
#include "quote/template.h"
#include "syntax/ident.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

const quote::Template kClientType(R"(
  #[doc = $doc]
  pub struct $name<'a> {
      /// The environment the contract is called in.
      pub env: $crate_path::Env,
      /// The address of the contract.
      pub address: $crate_path::Address,
      #[doc(hidden)]
      _phantom: ::core::marker::PhantomData<&'a ()>,
  }
  impl<'a> $name<'a> {
      /// A client calling the contract at `address` in `env`.
      pub fn new(env: &$crate_path::Env, address: &$crate_path::Address) -> Self {
          Self {
              env: ::core::clone::Clone::clone(env),
              address: ::core::clone::Clone::clone(address),
              _phantom: ::core::marker::PhantomData,
          }
      }
  }
)");

// The list may be empty, as when every function is skipped, and the result is then an empty impl
// block.
const quote::Template kClientImpl(R"(
  impl<'a> $name<'a> {
      $( $methods )*
  }
)");

// Only the plain method imports `Not`: its twin has no use for it. A
// function without doc comments of its own (a trait impl's, say) gets a
// generated one, so that a crate that documents its items stays documented.
// The conversions of the arguments and the call that converts the result
// carry the span of their types (`$arg_into_val`, `$invoke`), where the
// compiler reports a type that has no conversion.
const quote::Template kMethodPair(R"(
  $( $attr )*
  $( #[doc = $doc] )?
  #[allow(clippy::too_many_arguments)]
  pub fn $fn(&self, $( $arg ),*) -> $output {
      use ::core::ops::Not;
      use $crate_path::{IntoVal, FromVal};
      let res = self.env.$invoke(&self.address, &$symbol, $crate_path::vec![&self.env, $( $arg_into_val ),*],);
      res
  }
  $( $attr )*
  $( #[doc = $try_doc] )?
  #[allow(clippy::too_many_arguments)]
  pub fn $try_fn(&self, $( $arg ),*) -> $try_output {
      use $crate_path::{IntoVal, FromVal};
      let res = self.env.$try_invoke(&self.address, &$symbol, $crate_path::vec![&self.env, $( $arg_into_val ),*],);
      res
  }
)");

// `self` is resolved by hygiene, like a local: it keeps the call site's
// span, which sees the method's receiver even where the type's span comes
// from a `macro_rules!` fragment.
const quote::Template kArgIntoVal(
    "<_ as $crate_path::IntoVal<$crate_path::Env, $crate_path::Val>>::into_val($arg_name, &$self.env)");

// What the symbol of a long name is built with at run time.
const quote::Template kSelfEnv("&self.env");

// Searching backwards from position 0 can match at the start alone, so this is a prefix test:
// `__init` matches, `_init` and `a__b` do not.
bool begins_with_two_underscores(const tokens::Ident& ident) {
  return ident.printed().rfind("__", 0) == 0;
}

// The method pair of one function, or nothing when one of its arguments is
// no simple name (the errors go to `errors`).
Result<std::optional<tokens::TokenStream>, tokens::Failure> method_pair(
    const tokens::TokenStream& crate_path, const tokens::TokenStream& self_env, const Fn& fn,
    tokens::Errors& errors) {
  const std::vector<syntax::FnArg>& inputs = *fn.inputs;
  size_t first = !inputs.empty() && is_env_arg(inputs.front()) ? 1 : 0;

  std::vector<tokens::TokenStream> args;
  std::vector<tokens::TokenStream> arg_into_vals;
  for (size_t i = first; i < inputs.size(); ++i) {
    auto name = fn_arg_ident(inputs[i]);
    if (!name.ok()) {
      errors.append(name.error());
      continue;
    }
    const syntax::PatType* typed = inputs[i].typed();
    arg_into_vals.push_back(TOVARAN_TRY(kArgIntoVal.expand(
        quote::Bindings()
            .set("crate_path", crate_path)
            .set("arg_name", tokens::TokenTree(name.value()))
            .set("self", tokens::make_ident("self")),
        typed && typed->ty ? tokens::Span::call_site_at(typed->ty->first_span())
                           : tokens::Span::call_site())));
    args.push_back(fn_arg_make_ref(inputs[i]));
  }
  // Once any function has failed, no method is emitted: only the errors of
  // the later functions still matter.
  if (!errors.empty()) return std::optional<tokens::TokenStream>();

  const tokens::Ident& ident = *fn.ident;
  tokens::TokenStream symbol = TOVARAN_TRY(short_or_long(
      crate_path, self_env, tokens::make_string_literal(ident.printed(), ident.span)));
  tokens::TokenTree try_fn = TOVARAN_TRY(quote::format_ident("try_" + ident.text, ident.span));

  tokens::TokenStream output = fn.output_type();
  const tokens::Span output_span =
      fn.output && !output.empty() ? tokens::Span::call_site_at(output[0].span())
                                     : tokens::Span::call_site();
  std::optional<tokens::TokenStream> doc, try_doc;
  bool documented = false;
  for (const syntax::Attribute& a : *fn.attrs) documented = documented || a.path.is_ident("doc");
  if (!documented) {
    std::string called = "Calls the contract function `" + ident.printed() + "`";
    doc = tokens::TokenStream({tokens::make_string_literal(" " + called + ".")});
    try_doc = tokens::TokenStream(
        {tokens::make_string_literal(" " + called + ", with its failures as values.")});
  }
  tokens::TokenStream pair =
      TOVARAN_TRY(kMethodPair.expand(quote::Bindings()
                                         .set("crate_path", crate_path)
                                         .list("attr", attrs_for(*fn.attrs, AttrTarget::ClientMethod))
                                         .optional("doc", std::move(doc))
                                         .optional("try_doc", std::move(try_doc))
                                         .set("fn", tokens::TokenTree(ident))
                                         .set("try_fn", std::move(try_fn))
                                         .list("arg", std::move(args))
                                         .list("arg_into_val", std::move(arg_into_vals))
                                         .set("invoke", tokens::make_ident("invoke_contract", output_span))
                                         .set("try_invoke",
                                              tokens::make_ident("try_invoke_contract", output_span))
                                         .set("symbol", std::move(symbol))
                                         .set("output", std::move(output))
                                         .set("try_output", fn.try_output(crate_path))));
  return std::optional<tokens::TokenStream>(std::move(pair));
}

}  // namespace

tokens::Expansion derive_client_type(const tokens::TokenStream& crate_path,
                                     std::string_view type_text, std::string_view client_name) {
  // quote_string puts the type's text in quotes inside the sentence, and make_string_literal below
  // turns the whole sentence into the literal that the doc attribute needs.
  std::string doc = std::string(client_name) + " is a client for calling the contract defined in " +
                    tokens::quote_string(type_text) + ".";
  tokens::TokenTree name = TOVARAN_TRY(syntax::ident_from_name(client_name));
  return kClientType.expand(quote::Bindings()
                                .set("crate_path", crate_path)
                                .set("doc", tokens::make_string_literal(doc))
                                .set("name", std::move(name)));
}

tokens::Expansion derive_client_impl(const tokens::TokenStream& crate_path,
                                     std::string_view client_name, std::span<const Fn> fns) {
  // The template has no placeholders, so it is expanded once and shared by all functions.
  tokens::TokenStream self_env = TOVARAN_TRY(kSelfEnv.expand(quote::Bindings()));
  tokens::Errors errors;
  std::vector<tokens::TokenStream> methods;
  for (const Fn& fn : fns) {
    // The skip comes before method_pair, so the arguments of such a function are not examined and
    // cannot add errors.
    if (begins_with_two_underscores(*fn.ident)) continue;
    // The error list is shared across calls. If the second of three functions has a bad argument,
    // the first has already given its pair, the second and third give none, and the third is still
    // checked for errors of its own.
    auto pair = TOVARAN_TRY(method_pair(crate_path, self_env, fn, errors));
    if (pair) methods.push_back(std::move(*pair));
  }
  // This drops the pairs collected before the first error, so the caller gets the errors and no
  // partial impl.
  if (!errors.empty()) return errors.to_compile_errors();

  tokens::TokenTree name = TOVARAN_TRY(syntax::ident_from_name(client_name));
  return kClientImpl.expand(
      quote::Bindings().set("name", std::move(name)).list("methods", std::move(methods)));
}

}  // namespace tovaran::macros
