// Syntax helpers shared by the function-level generators.
#include "macros/syntax_ext.h"

#include "quote/template.h"
#include "tokens/printer.h"

namespace tovaran::macros {

namespace {

using tokens::TokenStream;
using tokens::TokenStreamBuilder;
using tokens::TokenTree;

// The first `Result` is the value the client hands back; the final two `>`
// stay apart.
const quote::Template kTryOutput(R"(
  ::core::result::Result<::core::result::Result<$t, $t_error>, ::core::result::Result<$e, $crate_path::InvokeError> >
)");
// The conversion error of the value, with the span of its type: a type that
// has no conversion is reported there. `>>` closes `TryFromVal<..>` and the
// qualified path at once.
const quote::Template kConversionError(
    "<$t as $crate_path::TryFromVal<$crate_path::Env, $crate_path::Val>>::Error");

const quote::Template kUnit("()");
const quote::Template kCrateError("$crate_path::Error");

// The templates above are constant and well formed, so expanding them does
// not fail; an empty stream would only stand in for a broken template.
TokenStream expand_or_empty(const quote::Template& t, const quote::Bindings& b,
                            tokens::Span span = tokens::Span::call_site()) {
  auto out = t.expand(b, span);
  return out.ok() ? std::move(out).value() : TokenStream();
}

TokenStream unit_tokens() { return expand_or_empty(kUnit, quote::Bindings()); }

// A typed argument's identifier pattern (`x`, `mut x`, `ref x`, `x @ p`).
const tokens::Ident* simple_arg_ident(const syntax::FnArg& arg) {
  // A receiver has no typed form and a pattern such as `(a, b)` is no identifier; both give null,
  // which fn_arg_ident turns into its error.
  const syntax::PatType* typed = arg.typed();
  if (!typed || !typed->pat) return nullptr;
  const syntax::PatIdent* id = typed->pat->ident();
  // The pointer leads into `arg`, so it must not outlive the argument.
  return id ? &id->ident : nullptr;
}

// Compares the identity of the underlying token storage, not its contents: the `first` and `last`
// positions of two slices can be compared only when both index the same storage.
bool same_stream(const syntax::TokenSlice& a, const syntax::TokenSlice& b) {
  return &a.stream.trees() == &b.stream.trees();
}

}  // namespace

TokenStream Fn::output_type() const {
  if (!output) return unit_tokens();
  if (auto unpacked = unpack_result(*output)) return unpacked->first->tokens();
  return output->tokens();
}

// A declared `Result<T, E>` supplies both types. With `u32` the value type is `u32` and the error
// `$crate_path::Error`; with no output the value type is `()` and the error the same default.
TokenStream Fn::try_output(const TokenStream& crate_path) const {
  auto unpacked = output ? unpack_result(*output) : std::nullopt;
  TokenStream t = unpacked ? unpacked->first->tokens() : output ? output->tokens() : unit_tokens();
  TokenStream e = unpacked ? unpacked->second->tokens()
                           : expand_or_empty(kCrateError, quote::Bindings().set("crate_path", crate_path));
  // An empty stream has no first token to take a span from, hence the fallback.
  const tokens::Span t_span = t.empty() ? tokens::Span::call_site() : t[0].span();
  // Built while `t` still holds its tokens, since the bindings below move `t` away; `t_span` has
  // to be read before that move too.
  TokenStream t_error = expand_or_empty(
      kConversionError, quote::Bindings().set("t", t).set("crate_path", crate_path), t_span);
  return expand_or_empty(kTryOutput,
                         quote::Bindings()
                             .set("t", std::move(t))
                             .set("t_error", std::move(t_error))
                             .set("e", std::move(e))
                             .set("crate_path", crate_path),
                         tokens::Span::call_site_at(t_span));
}

Result<syntax::HasFnsItem, tokens::Errors> parse_has_fns_item(const TokenStream& item) {
  return syntax::parse_has_fns_item(item);
}

std::string has_fns_item_name(const syntax::HasFnsItem& item) {
  if (const auto* t = item.as_trait()) return t->ident.printed();
  const syntax::ItemImpl* block = item.as_impl();
  return block && block->self_ty ? tokens::print(block->self_ty->tokens()) : std::string();
}

// Each Fn holds pointers into `item`, so the item must stay alive and unchanged for as long as the
// list is used. Only `output` can be null, for a function that declares no return type.
std::vector<Fn> has_fns_item_fns(const syntax::HasFnsItem& item) {
  std::vector<Fn> fns;
  auto add = [&](const syntax::Signature& sig, const std::vector<syntax::Attribute>& attrs) {
    fns.push_back(Fn{&sig.ident, &attrs, &sig.inputs, sig.output.get(), &sig.generics});
  };
  if (const auto* block = item.as_impl()) {
    for (const syntax::ImplItemFn* f : impl_pub_methods(*block)) add(f->sig, f->attrs);
  } else if (const auto* def = item.as_trait()) {
    for (const syntax::TraitItemFn* f : trait_methods(*def)) add(f->sig, f->attrs);
  }
  return fns;
}

std::vector<const syntax::ImplItemFn*> impl_pub_methods(const syntax::ItemImpl& block) {
  // Rust allows no `pub` on the methods of a trait impl, so visibility is asked only of an
  // inherent impl; otherwise a trait impl would export nothing.
  const bool trait_impl = block.trait_ref.has_value();
  std::vector<const syntax::ImplItemFn*> fns;
  for (const syntax::ImplItem& item : block.items) {
    const syntax::ImplItemFn* f = item.fn();
    // Associated constants and types give a null `fn()` and are skipped.
    if (f && (trait_impl || f->vis.is_public())) fns.push_back(f);
  }
  return fns;
}

std::vector<const syntax::TraitItemFn*> trait_methods(const syntax::ItemTrait& def) {
  std::vector<const syntax::TraitItemFn*> fns;
  for (const syntax::TraitItem& item : def.items) {
    if (const syntax::TraitItemFn* f = item.fn()) fns.push_back(f);
  }
  return fns;
}

Result<tokens::Ident, tokens::Errors> fn_arg_ident(const syntax::FnArg& arg) {
  if (const tokens::Ident* ident = simple_arg_ident(arg)) return *ident;
  return Err{tokens::Errors(
      arg.first_span(), "argument in this form is not supported, use simple named arguments only")};
}

TokenStream fn_arg_make_ref(const syntax::FnArg& arg) {
  const syntax::PatType* typed = arg.typed();
  // A receiver has no type to put behind `&` and is returned as it stands.
  if (!typed || !typed->ty) return arg.tokens();
  // `mut x`, `ref x` and `x @ p` bind the contract's own parameter; the
  // client's parameter is the name alone, which its body only passes on
  // (kept, `mut` would be unused and `p`'s bindings too).
  const syntax::PatIdent* id = typed->pat ? typed->pat->ident() : nullptr;
  // A pattern that is no identifier, such as `(a, b)`, counts as bare too and is kept whole; only
  // an identifier with `ref`, `mut` or a subpattern is cut down to its name.
  const bool bare_name = !id || (!id->by_ref && !id->is_mut && !id->subpat);
  const bool reference = typed->ty->reference() != nullptr;
  if (bare_name && reference) return arg.tokens();
  const syntax::TokenSlice& ty = typed->ty->slice;
  TokenStreamBuilder b;
  // Attributes, pattern and colon are the argument's tokens before its type.
  if (bare_name && same_stream(arg.slice, ty) && arg.slice.first <= ty.first &&
      ty.first <= arg.slice.last) {
    b.append(arg.slice.stream.slice(arg.slice.first, ty.first));
  } else {
    // Without a usable common range the front is put together from the parsed parts. For `mut x:
    // u32` that gives `x`, then a colon with the original colon's span.
    for (const syntax::Attribute& a : typed->attrs) b.append(a.tokens());
    if (bare_name) {
      b.append(typed->pat->tokens());
    } else {
      b.push(TokenTree(id->ident));
    }
    b.push(tokens::make_punct(':', tokens::Spacing::Alone, typed->colon_token));
  }
  // `mut x: &u32` also gets here, because its pattern had to be reduced; it becomes `x: &u32`
  // without a second `&`.
  if (!reference) b.push(tokens::make_punct('&', tokens::Spacing::Alone));
  b.append(ty.tokens());
  return b.build();
}

// Both pointers are borrowed from `ty` and are valid only while it lives.
std::optional<std::pair<const syntax::Type*, const syntax::Type*>> unpack_result(
    const syntax::Type& ty) {
  const syntax::TypePath* p = ty.path();
  if (!p || p->path.segments.empty()) return std::nullopt;
  // Only the last segment is compared, so `core::result::Result<T, E>` matches as well. The match
  // is by name: a type alias called something else is treated as a plain type.
  const syntax::PathSegment& last = p->path.segments.back();
  if (last.ident.printed() != "Result") return std::nullopt;
  const syntax::AngleBracketedArgs* angle = last.arguments.angle();
  // An alias such as `Result<u32>` with a single argument is not unpacked, so callers treat it as
  // an ordinary type.
  if (!angle || angle->args.size() != 2) return std::nullopt;
  // Two arguments are not enough: a lifetime or a constant among them means there is no (T, E)
  // pair to hand back.
  for (const syntax::GenericArgument& a : angle->args) {
    if (a.kind != syntax::GenericArgumentKind::Type || !a.ty) return std::nullopt;
  }
  return std::make_pair(angle->args[0].ty.get(), angle->args[1].ty.get());
}

// `by_reference` may be null and is written only when the answer is true, so a caller must not
// read it after false.
bool is_env_arg(const syntax::FnArg& arg, bool* by_reference) {
  const syntax::PatType* typed = arg.typed();
  if (!typed || !typed->ty) return false;
  const syntax::Type* ty = typed->ty.get();
  bool reference = false;
  if (const auto* r = ty->reference()) {
    // Only one reference is removed. `&Env` matches, but `&&Env` leaves a reference here, which
    // has no path, and the answer is false.
    ty = r->elem.get();
    reference = true;
  }
  const syntax::TypePath* p = ty ? ty->path() : nullptr;
  if (!p || p->path.segments.empty() || p->path.segments.back().ident.printed() != "Env") {
    return false;
  }
  if (by_reference) *by_reference = reference;
  return true;
}

void check_not_generic(const syntax::Generics& generics, tokens::Errors& errors) {
  for (const syntax::GenericParam& p : generics.params) {
    // Lifetimes are allowed, so `<'a>` adds nothing, while `<'a, T>` is reported for `T`.
    if (p.kind() == syntax::GenericParamKind::Lifetime) continue;
    errors.add(generics.slice.first_span(), generics.slice.last_span(),
               "contract functions and their impl blocks cannot be generic");
    // One error covers the whole list, so `<T, U>` is reported once and not for each parameter.
    return;
  }
}

void check_not_generic(const syntax::ItemImpl& block, tokens::Errors& errors) {
  // The block's own list comes first, which keeps the errors in source order: `impl<T> C<T> { pub
  // fn f<U>() {} }` adds two, the block's and then the method's.
  check_not_generic(block.generics, errors);
  for (const syntax::ImplItemFn* fn : impl_pub_methods(block)) {
    check_not_generic(fn->sig.generics, errors);
  }
}

void check_not_generic(const syntax::HasFnsItem& item, tokens::Errors& errors) {
  if (const auto* block = item.as_impl()) {
    check_not_generic(*block, errors);
    // The impl overload has already gone through the methods; falling through to the loop below
    // would report each generic method twice.
    return;
  }
  if (const auto* t = item.as_trait()) check_not_generic(t->generics, errors);
  // `generics` can be dereferenced without a test because has_fns_item_fns sets it from the
  // address of the signature's own member.
  for (const Fn& fn : has_fns_item_fns(item)) check_not_generic(*fn.generics, errors);
}

}  // namespace tovaran::macros
