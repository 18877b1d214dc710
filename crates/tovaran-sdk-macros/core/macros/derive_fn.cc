// Exported function wrappers.
#include "macros/derive_fn.h"

#include <vector>

#include "macros/map_type.h"
#include "macros/syntax_ext.h"
#include "quote/template.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

// The lone `;` after the optional trait import is part of the shape: the
// body reads the same with and without a trait.
const quote::Template kWrapper(R"(
  #[doc(hidden)]
  $( $attr )*
  pub mod $module {
      use super::*;
      #[deprecated(note = $note)]
      pub fn invoke_raw(env: $crate_path::Env, $( $arg: $crate_path::Val ),*) -> $crate_path::Val {
          $( use super::$trait_name )?;
          <_ as $crate_path::IntoVal<$crate_path::Env, $crate_path::Val>>::into_val(
              #[allow(deprecated)]
              &$call($env_call $( <_ as $crate_path::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as $crate_path::TryFromValForContractFn<$crate_path::Env, $crate_path::Val>>::try_from_val_for_contract_fn(&env, &$arg)) ),*),
              &env
          )
      }
      #[deprecated(note = $note)]
      #[cfg_attr(target_family = "wasm", export_name = $export_name)]
      pub extern "C" fn invoke_raw_extern(env: $crate_path::Env, $( $arg: $crate_path::Val ),*) -> $crate_path::Val {
          #[allow(deprecated)]
          invoke_raw(env, $( $arg ),*)
      }
      use super::*;
  }
)");

// The self type stands inside the angle brackets, so generic arguments stay valid: `Contract<u8>`
// gives `<super::Contract<u8>>::add`.
const quote::Template kCallPath("<super::$self_ty>::$method");
const quote::Template kRootedCallPath("<$self_ty>::$method");
// The comma belongs to the fragment because kWrapper puts `$env_call` directly before the argument
// list. A method without an environment then gets `()` and no stray comma.
const quote::Template kEnvByRef("&env,");
// The wrapper borrows `env` again to convert the result, so a method that takes it by value gets a
// clone; passing `env` itself would move it.
const quote::Template kEnvByValue("env.clone(),");

}  // namespace

// The name ends up behind `use super::` in the wrapper, which is why a longer path or one with
// arguments gives none.
std::optional<tokens::Ident> impl_trait_name(const syntax::ItemImpl& block) {
  if (!block.trait_ref) return std::nullopt;
  const syntax::Path& path = block.trait_ref->path;
  if (path.leading_colon || path.segments.size() != 1 || !path.segments[0].arguments.is_none()) {
    return std::nullopt;
  }
  return path.segments[0].ident;
}

// printed() keeps a raw prefix, so `r#Contract` gives `r#ContractClient`. Generic arguments of the
// last segment are dropped.
std::string impl_client_name(const syntax::Type& self_ty) {
  const syntax::TypePath* p = self_ty.path();
  if (!p || p->path.segments.empty()) return "Client";
  return p->path.segments.back().ident.printed() + "Client";
}

// The wrapper module sits one level below the impl block. A path from the
// crate root or from an extern crate (`crate::`, `::`) reaches the type from
// there as it is; `self::x` becomes `super::x`; any other path, `super::`
// included, gets `super::` in front.
tokens::Expansion impl_call_path(const syntax::Type& self_ty, const tokens::Ident& method) {
  tokens::TokenStream ty = self_ty.tokens();
  const quote::Template* call = &kCallPath;
  // With a qualified type such as `<A as B>::Contract` the tokens begin with `<`, not with the
  // path's first segment, so neither special case applies and the default template is used.
  if (const syntax::TypePath* p = self_ty.path(); p && !p->qself && !p->path.segments.empty()) {
    const tokens::Ident& first = p->path.segments.front().ident;
    if (p->path.leading_colon || (!first.raw && first.text == "crate")) {
      call = &kRootedCallPath;
    } else if (!first.raw && first.text == "self" && ty.size() > 3 && ty[1].is_punct(':') &&
               ty[2].is_punct(':')) {
      // `self`, `:` and `:` are three trees. Dropping them turns `self::app::Contract` into
      // `app::Contract`, and kCallPath then puts `super::` in front.
      ty = ty.slice(3, ty.size());
    }
  }
  return call->expand(
      quote::Bindings().set("self_ty", std::move(ty)).set("method", tokens::TokenTree(method)));
}

// The outer result fails when a template or the module name cannot be built; the inner one carries
// the errors found in the method's parameters.
Result<PubFn, tokens::Failure> derive_pub_fn(const tokens::TokenStream& crate_path,
                                             const tokens::TokenStream& call,
                                             const tokens::Ident& ident,
                                             std::span<const syntax::Attribute> attrs,
                                             std::span<const syntax::FnArg> inputs,
                                             const std::optional<tokens::Ident>& trait_name,
                                             std::string_view client_name) {
  bool env_by_ref = false;
  bool has_env = !inputs.empty() && is_env_arg(inputs.front(), &env_by_ref);
  // Without the environment, index 0 is the first real argument, both for the `arg_0` name and for
  // the `__check_auth` allowance below.
  std::span<const syntax::FnArg> wrapped = has_env ? inputs.subspan(1) : inputs;
  std::string name = ident.printed();

  tokens::Errors errors;
  std::vector<tokens::TokenTree> args;
  args.reserve(wrapped.size());
  for (size_t i = 0; i < wrapped.size(); ++i) {
    const syntax::FnArg& arg = wrapped[i];
    // The mapped type itself is not used: map_type runs here for its errors. The loop goes on
    // after an error so that one pass reports them all.
    if (arg.receiver()) {
      errors.add(arg.first_span(), "self argument not supported");
    } else if (auto mapped = map_type(*arg.typed()->ty, name == kCheckAuth && i == 0);
               !mapped.ok()) {
      errors.append(mapped.error());
    }
    args.push_back(tokens::make_ident("arg_" + std::to_string(i)));
  }
  if (!errors.empty()) return PubFn(Err{std::move(errors)});

  // The name includes a raw prefix, so `r#type` would give `__r#type`, which is no identifier, and
  // the failure returns from here.
  tokens::TokenTree module = TOVARAN_TRY(quote::format_ident("__" + name, ident.span));
  std::string note =
      "use `" + std::string(client_name) + "::new(&env, &contract_id)." + name + "` instead";
  tokens::TokenStream env_call;
  if (has_env) {
    env_call = TOVARAN_TRY((env_by_ref ? kEnvByRef : kEnvByValue).expand(quote::Bindings()));
  }
  // An empty optional drops the `use` line from the template and leaves its `;`.
  std::optional<tokens::TokenStream> trait;
  if (trait_name) {
    tokens::TokenStreamBuilder b;
    trait = b.push(tokens::TokenTree(*trait_name)).build();
  }
  // The method's attributes are repeated on the module, so a `#[cfg]` that removes the method also
  // removes the wrapper calling it.
  std::vector<tokens::TokenStream> attr_tokens;
  attr_tokens.reserve(attrs.size());
  for (const syntax::Attribute& a : attrs) attr_tokens.push_back(a.tokens());

  tokens::TokenStream out =
      TOVARAN_TRY(kWrapper.expand(quote::Bindings()
                                      .set("crate_path", crate_path)
                                      .list("attr", std::move(attr_tokens))
                                      .set("module", std::move(module))
                                      .set("note", tokens::make_string_literal(note))
                                      .set("export_name", tokens::make_string_literal(name))
                                      .trees("arg", std::move(args))
                                      .optional("trait_name", std::move(trait))
                                      .set("call", call)
                                      .set("env_call", std::move(env_call))));
  return PubFn(std::move(out));
}

}  // namespace tovaran::macros
