// Exported function wrappers.
#include "macros/derive_fn.h"

#include <vector>

#include "macros/attrs.h"
#include "macros/map_type.h"
#include "macros/syntax_ext.h"
#include "macros/wasm_attr.h"
#include "quote/template.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

// The conversions of the arguments and the result are templates of their
// own: each is expanded with the span of its type, so that a type without
// a conversion is reported there. The SDK's path keeps its spans.
const quote::Template kWrapper(R"(
  #[doc(hidden)]
  $( $attr )*
  pub mod $module {
      use super::*;
      #[deprecated(note = $note)]
      #[allow(clippy::too_many_arguments)]
      pub fn invoke_raw(env: $crate_path::Env, $( $arg: $crate_path::Val ),*) -> $crate_path::Val {
          $into_val(
              #[allow(deprecated)]
              &$call($env_call $( $arg_from_val ),*),
              &env
          )
      }
      #[deprecated(note = $note)]
      $export_attr
      #[allow(clippy::too_many_arguments)]
      pub extern "C" fn invoke_raw_extern(env: $crate_path::Env, $( $arg: $crate_path::Val ),*) -> $crate_path::Val {
          #[allow(deprecated)]
          invoke_raw(env, $( $arg ),*)
      }
      use super::*;
  }
)");

const quote::Template kArgFromVal(R"(
  <_ as $crate_path::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as $crate_path::TryFromValForContractFn<$crate_path::Env, $crate_path::Val>>::try_from_val_for_contract_fn(&$env, &$arg))
)");
const quote::Template kResultIntoVal(
    "<_ as $crate_path::IntoVal<$crate_path::Env, $crate_path::Val>>::into_val");

const quote::Template kCallPath("<$self_ty>::$method");
const quote::Template kTraitCallPath("<$self_ty as $trait_path>::$method");
const quote::Template kEnvByRef("&env,");
const quote::Template kEnvByValue("::core::clone::Clone::clone(&env),");

tokens::TokenStreamBuilder& push_path_sep(tokens::TokenStreamBuilder& b) {
  return b.push(tokens::make_punct(':', tokens::Spacing::Joint))
      .push(tokens::make_punct(':', tokens::Spacing::Alone));
}

// How a path that starts with a plain name is written in the wrapper.
enum class PlainStart : uint8_t {
  // `super::` in front: the name is an item of the impl block's module.
  FromParent,
  // As it stands: the wrapper's `use super::*;` brings the block's module's
  // names, and the extern prelude an extern crate's (`other_crate::Trait`,
  // which `super::` would not reach).
  AsWritten,
};

// The wrapper module sits one level below the impl block. A path from the
// crate root, from an extern crate or from a `macro_rules!` crate
// (`crate::`, `::`, `$crate::`) reaches the item from there as it is;
// `self::x` becomes `super::x`; `super::x` gets `super::` in front; a path
// that starts with a plain name as `plain` says. The segments are the
// parsed ones, so a path that arrived in an invisible group is rebuilt from
// what the group holds.
tokens::TokenStream reach_from_wrapper(const syntax::Path& path, PlainStart plain) {
  tokens::TokenStreamBuilder b;
  if (path.segments.empty()) return path.tokens();
  const tokens::Ident& first = path.segments.front().ident;
  const bool keyword = !first.raw && !path.leading_colon;
  size_t from = 0;
  if (path.leading_colon) {
    // The user's own `::`: how it resolves is the user's edition's business.
    if (path.slice.size() >= 2 && path.slice[0].is_punct(':') && path.slice[1].is_punct(':')) {
      b.push(path.slice[0]).push(path.slice[1]);
    } else {
      push_path_sep(b);
    }
  } else if (keyword && (first.text == "crate" || first.text == "$crate")) {
  } else if (keyword && first.text == "self" && path.segments.size() > 1) {
    push_path_sep(b.push(tokens::make_ident("super", first.span)));
    from = 1;
  } else if (plain == PlainStart::FromParent || (keyword && first.text == "super")) {
    push_path_sep(b.push(tokens::make_ident("super")));
  }
  for (size_t i = from; i < path.segments.size(); ++i) {
    if (i > from) push_path_sep(b);
    b.append(path.segments[i].slice.tokens());
  }
  return b.build();
}

// A self type that is no plain path (a reference, a tuple, a qualified
// path) gets `super::` in front of its tokens: such blocks do not make
// callable contracts, and the compiler says so at the type.
tokens::TokenStream self_type_from_wrapper(const syntax::Type& self_ty) {
  const syntax::TypePath* p = self_ty.path();
  if (p && !p->qself) return reach_from_wrapper(p->path, PlainStart::FromParent);
  tokens::TokenStreamBuilder b;
  push_path_sep(b.push(tokens::make_ident("super")));
  return b.append(self_ty.tokens()).build();
}

}  // namespace

// printed() keeps a raw prefix, so `r#Contract` gives `r#ContractClient`. Generic arguments of the
// last segment are dropped.
std::string impl_client_name(const syntax::Type& self_ty) {
  const syntax::TypePath* p = self_ty.path();
  if (!p || p->path.segments.empty()) return "Client";
  return p->path.segments.back().ident.printed() + "Client";
}

tokens::Expansion impl_call_path(const syntax::ItemImpl& block, const tokens::Ident& method) {
  quote::Bindings b;
  b.set("self_ty", self_type_from_wrapper(*block.self_ty)).set("method", tokens::TokenTree(method));
  if (!block.trait_ref) return kCallPath.expand(b);
  return kTraitCallPath.expand(
      b.set("trait_path", reach_from_wrapper(block.trait_ref->path, PlainStart::AsWritten)));
}

Result<PubFn, tokens::Failure> derive_pub_fn(const tokens::TokenStream& crate_path,
                                             const tokens::TokenStream& call,
                                             std::span<const syntax::Attribute> attrs,
                                             const syntax::Signature& sig,
                                             std::string_view client_name) {
  const tokens::Ident& ident = sig.ident;
  std::span<const syntax::FnArg> inputs = sig.inputs;
  bool env_by_ref = false;
  bool has_env = !inputs.empty() && is_env_arg(inputs.front(), &env_by_ref);
  std::span<const syntax::FnArg> wrapped = has_env ? inputs.subspan(1) : inputs;
  std::string name = ident.printed();

  tokens::Errors errors;
  std::vector<tokens::TokenTree> args;
  std::vector<tokens::TokenStream> arg_from_vals;
  args.reserve(wrapped.size());
  const tokens::TokenTree env = tokens::make_ident("env");
  for (size_t i = 0; i < wrapped.size(); ++i) {
    const syntax::FnArg& arg = wrapped[i];
    args.push_back(tokens::make_ident("arg_" + std::to_string(i)));
    if (arg.receiver()) {
      errors.add(arg.first_span(), "self argument not supported");
      continue;
    }
    const syntax::Type& ty = *arg.typed()->ty;
    if (auto mapped = map_type(ty, name == kCheckAuth && i == 0); !mapped.ok()) {
      errors.append(mapped.error());
      continue;
    }
    arg_from_vals.push_back(TOVARAN_TRY(kArgFromVal.expand(
        quote::Bindings().set("crate_path", crate_path).set("env", env).set("arg", args.back()),
        tokens::Span::call_site_at(ty.first_span()))));
  }
  if (!errors.empty()) return PubFn(Err{std::move(errors)});

  tokens::TokenTree module = TOVARAN_TRY(quote::format_ident("__" + name, ident.span));
  std::string note =
      "use `" + std::string(client_name) + "::new(&env, &contract_id)." + name + "` instead";
  tokens::TokenStream env_call;
  if (has_env) {
    env_call = TOVARAN_TRY((env_by_ref ? kEnvByRef : kEnvByValue).expand(quote::Bindings()));
  }
  tokens::TokenStream into_val = TOVARAN_TRY(
      kResultIntoVal.expand(quote::Bindings().set("crate_path", crate_path),
                            sig.output ? tokens::Span::call_site_at(sig.output->first_span())
                                       : tokens::Span::call_site()));

  tokens::TokenStream out = TOVARAN_TRY(
      kWrapper.expand(quote::Bindings()
                          .set("crate_path", crate_path)
                          .list("attr", attrs_for(attrs, AttrTarget::WrapperModule))
                          .set("module", std::move(module))
                          .set("note", tokens::make_string_literal(note))
                          .set("export_attr", TOVARAN_TRY(wasm_attr("export_name", name)))
                          .trees("arg", std::move(args))
                          .list("arg_from_val", std::move(arg_from_vals))
                          .set("into_val", std::move(into_val))
                          .set("call", call)
                          .set("env_call", std::move(env_call))));
  return PubFn(std::move(out));
}

}  // namespace tovaran::macros
