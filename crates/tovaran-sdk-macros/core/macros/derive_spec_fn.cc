// Function spec entries: one function's entry, encoded and embedded.
#include "macros/derive_spec_fn.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "macros/attrs.h"
#include "macros/doc.h"
#include "macros/map_type.h"
#include "macros/syntax_ext.h"
#include "macros/wasm_attr.h"
#include "quote/template.h"
#include "tokens/literal.h"
#include "xdr/curr/scval_conversions.h"

namespace tovaran::macros {

namespace {

using tokens::Errors;
using tokens::TokenStream;
using xdr::ScSpecFunctionInputV0;
using xdr::ScSpecType;
using xdr::ScSpecTypeDef;

// The function's conditions, doc comments and lint levels go on both the
// static and the constant function, so both exist under the same
// conditions. Both are internal to the contract's spec: hidden from its
// documentation.
const quote::Template kSpecFn(R"(
  #[doc(hidden)]
  #[allow(non_snake_case)]
  #[allow(non_upper_case_globals)]
  $( $attr )*
  $( $section )?
  pub static $static_name: [u8; $len] = $ty::$fn_name();
  impl $ty {
      #[doc(hidden)]
      #[allow(non_snake_case)]
      $( $attr )*
      pub const fn $fn_name() -> [u8; $len] {
          *$bytes
      }
  }
)");

using ArgName = xdr::StringM<30>;
using Inputs = xdr::VecM<ScSpecFunctionInputV0, 10>;

// The bound applies after a leading environment argument has been dropped. The same 10, used as a
// zero-based index into the arguments as written, points at the eleventh one.
constexpr size_t kMaxInputs = Inputs::max_len();
constexpr size_t kMaxArgName = ArgName::max_len();
constexpr size_t kMaxFnName = xdr::StringM<32>::max_len();

// The input of an argument in error: the entry is still built and encoded
// (a too-deep type must fail the expansion either way), but only the
// errors are emitted.
ScSpecFunctionInputV0 placeholder_input(std::string_view name) {
  // A name that does not fit is left at its default and raises no error here; the caller has
  // already recorded one by the time it asks for a placeholder.
  ScSpecFunctionInputV0 in;
  if (auto n = ArgName::try_from(name); n.ok()) in.name = std::move(n).value();
  in.type_ = ScSpecTypeDef(ScSpecType::I32);
  return in;
}

// Turns one written argument into a spec input and records what is wrong with it in errors. It
// returns an input in either case, so the caller's loop goes on and later arguments are checked
// too.
ScSpecFunctionInputV0 spec_input(const syntax::FnArg& arg, bool allow_hash, Errors& errors) {
  const syntax::PatType* typed = arg.typed();
  if (!typed) {
    errors.add(arg.first_span(), "self argument not supported");
    return placeholder_input("");
  }
  std::string name;
  // A pattern that binds no single identifier leaves name empty but does not return, so the type
  // below is still checked and an argument such as _: Foo<u8> yields two errors.
  if (const syntax::PatIdent* id = typed->pat ? typed->pat->ident() : nullptr) {
    name = id->ident.printed();
  } else {
    errors.add(arg.first_span(), "argument not supported");
  }
  auto mapped = map_type(*typed->ty, allow_hash);
  // Returning here skips the length check, so an argument with a bad type and a 31-character name
  // reports just the type.
  if (!mapped.ok()) {
    errors.append(mapped.error());
    return placeholder_input("arg");
  }
  ScSpecFunctionInputV0 in;
  in.type_ = std::move(mapped).value();
  if (auto n = ArgName::try_from(name); n.ok()) {
    in.name = std::move(n).value();
  } else {
    errors.add(arg.first_span(),
               "argument name too long, max length " + std::to_string(kMaxArgName) + " characters");
  }
  return in;
}

}  // namespace

// The outer result fails when the entry cannot be encoded or a name cannot be formed; the inner
// one carries the errors found in the function. Placeholders stand in for bad parts so that all
// steps run, and the errors are looked at after encoding and naming, which lets a failure there
// win over them.
Result<FnSpec, tokens::Failure> derive_fn_spec(const syntax::Type& ty, const tokens::Ident& ident,
                                               std::span<const syntax::Attribute> attrs,
                                               std::span<const syntax::FnArg> inputs,
                                               const syntax::Type* output, bool export_) {
  Errors errors;
  const std::string fn_text = ident.printed();

  // The environment argument is the contract's business, not the caller's.
  const size_t first = !inputs.empty() && is_env_arg(inputs.front()) ? 1 : 0;
  std::vector<ScSpecFunctionInputV0> spec_inputs;
  // The subtraction cannot wrap: first is 1 just when inputs has at least one element.
  spec_inputs.reserve(inputs.size() - first);
  for (size_t i = first; i < inputs.size(); ++i) {
    // For __check_auth(env, payload, sigs) first is 1, so payload may be a hash and sigs may not.
    const bool allow_hash = fn_text == kCheckAuth && i == first;
    spec_inputs.push_back(spec_input(inputs[i], allow_hash, errors));
  }

  std::vector<ScSpecTypeDef> outputs;
  if (output) {
    auto mapped = map_type(*output, true);
    if (mapped.ok()) {
      outputs.push_back(std::move(mapped).value());
    } else {
      errors.append(mapped.error());
      outputs.emplace_back(ScSpecType::I32);
    }
  }

  xdr::ScSpecFunctionV0 fn;
  fn.doc = docs_from_attrs(attrs);
  // The size reported on failure counts bytes, so a non-ASCII letter takes more than one of the
  // 32.
  if (auto name = xdr::ScSymbol::try_from(fn_text); name.ok()) {
    fn.name = std::move(name).value();
  } else {
    errors.add(ident.span, "contract function name is too long: " + std::to_string(fn_text.size()) +
                               ", max is " + std::to_string(kMaxFnName));
  }
  // More than 10 spec inputs means more than 10 written arguments, so index 10 below exists. With
  // env followed by a0 to a10 it is a9.
  if (auto bounded = Inputs::try_from(std::move(spec_inputs)); bounded.ok()) {
    fn.inputs = std::move(bounded).value();
  } else {
    // The eleventh argument as written, the environment counted.
    errors.add(inputs[kMaxInputs].first_span(),
               "contract function has too many parameters, max count " +
                   std::to_string(kMaxInputs) + " parameters");
  }
  // This needs no error branch: outputs holds zero or one type, which fits the bound of one.
  if (auto bounded = xdr::VecM<ScSpecTypeDef, 1>::try_from(std::move(outputs)); bounded.ok()) {
    fn.outputs = std::move(bounded).value();
  }

  auto encoded = xdr::to_xdr(xdr::ScSpecEntry(std::move(fn)), xdr::SPEC_XDR_LIMITS);
  if (!encoded.ok()) {
    return Err{tokens::Failure{"the spec entry of contract function `" + fn_text +
                               "` cannot be encoded: " + encoded.error().debug()}};
  }
  // Upper-casing can make two names meet: get and Get share one static name but keep separate
  // constant functions.
  tokens::TokenTree static_name =
      TOVARAN_TRY(quote::format_ident("__SPEC_XDR_FN_" + unicode::to_upper(fn_text)));
  tokens::TokenTree fn_name = TOVARAN_TRY(quote::format_ident("spec_xdr_" + fn_text));

  if (!errors.empty()) return FnSpec(Err{std::move(errors)});

  std::vector<uint8_t> bytes = std::move(encoded).value();
  // Read before bytes is moved into the literal below. The two array types and the literal must
  // agree on this length.
  const uint64_t len = bytes.size();
  // Built even when export_ is false and then left out of the bindings; the static is still
  // emitted, without a section.
  TokenStream section = TOVARAN_TRY(wasm_attr("link_section", "contractspecv0"));
  TokenStream out =
      TOVARAN_TRY(kSpecFn.expand(quote::Bindings()
                                     .list("attr", attrs_for(attrs, AttrTarget::SpecItem))
                                     .optional("section", export_ ? std::optional(section)
                                                                  : std::nullopt)
                                     .set("static_name", std::move(static_name))
                                     .set("fn_name", std::move(fn_name))
                                     .set("len", tokens::make_int_literal(len, "usize"))
                                     .set("ty", ty.tokens())
                                     .set("bytes", tokens::make_byte_string(std::move(bytes)))));
  return FnSpec(std::move(out));
}

}  // namespace tovaran::macros
