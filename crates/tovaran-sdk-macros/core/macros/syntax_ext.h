// Syntax helpers shared by the function-level generators: a trait or impl
// block as a list of functions, the exported methods of an impl block, and
// the argument and return-type helpers of the client.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "syntax/item.h"
#include "tokens/diagnostic.h"

namespace tovaran::macros {

// One function of a HasFnsItem, borrowed from it.
struct Fn {
  const tokens::Ident* ident;
  const std::vector<syntax::Attribute>* attrs;  // outer attributes, doc comments included
  const std::vector<syntax::FnArg>* inputs;     // as declared, a receiver included
  const syntax::Type* output;                   // null when none is declared
  const syntax::Generics* generics;

  // `()` when none is declared; T for a `Result<T, E>`; else the type.
  tokens::TokenStream output_type() const;
  // Result<Result<$t, <$t as $crate_path::TryFromVal<$crate_path::Env,
  // $crate_path::Val>>::Error>, Result<$e, $crate_path::InvokeError> >
  tokens::TokenStream try_output(const tokens::TokenStream& crate_path) const;
};

// Parses a trait definition or an impl block: outer attributes and a
// leading `pub` are dropped; anything else fails naming `trait` and `impl`.
[[nodiscard]] Result<syntax::HasFnsItem, tokens::Errors> parse_has_fns_item(
    const tokens::TokenStream& item);

// The trait's identifier, or the impl block's self type printed as text.
std::string has_fns_item_name(const syntax::HasFnsItem& item);
// The functions of the item in source order: impl_pub_methods of an impl
// block, trait_methods of a trait.
std::vector<Fn> has_fns_item_fns(const syntax::HasFnsItem& item);

// The function items of an impl block: all of them for a trait impl, only
// the plain `pub` ones for an inherent impl.
std::vector<const syntax::ImplItemFn*> impl_pub_methods(const syntax::ItemImpl& block);
std::vector<const syntax::TraitItemFn*> trait_methods(const syntax::ItemTrait& def);

// The identifier of a simple named argument; otherwise the error "argument
// in this form is not supported, use simple named arguments only".
[[nodiscard]] Result<tokens::Ident, tokens::Errors> fn_arg_ident(const syntax::FnArg& arg);
// The argument with its type behind `&` unless it already is a reference,
// and with a name pattern reduced to the name (`mut x: u32` gives `x: &u32`).
tokens::TokenStream fn_arg_make_ref(const syntax::FnArg& arg);
// (T, E) of a `Result<T, E>` type (last segment `Result`, two type arguments).
std::optional<std::pair<const syntax::Type*, const syntax::Type*>> unpack_result(
    const syntax::Type& ty);

// Whether a first argument is the contract environment: a typed argument
// whose type, behind at most one reference, is a path ending in `Env`.
// `by_reference` tells whether that reference was there.
bool is_env_arg(const syntax::FnArg& arg, bool* by_reference = nullptr);

// Adds the error of generic parameters other than lifetimes, spanning the
// parameter list: a contract function is exported once, for no type in
// particular, and so is every function of a contract impl block or client
// trait.
void check_not_generic(const syntax::Generics& generics, tokens::Errors& errors);
// check_not_generic for the block itself and each of its impl_pub_methods,
// in source order.
void check_not_generic(const syntax::ItemImpl& block, tokens::Errors& errors);
// The same for a trait or an impl block and each function of
// has_fns_item_fns.
void check_not_generic(const syntax::HasFnsItem& item, tokens::Errors& errors);

}  // namespace tovaran::macros
