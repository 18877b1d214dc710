// The `contractmeta` entry: one encoded meta entry as a static in the
// "contractmetav0" section.
#include "args/records.h"
#include "base/phase_clock.h"
#include "macros/lib.h"
#include "macros/wasm_attr.h"
#include "quote/template.h"
#include "tokens/literal.h"
#include "xdr/curr/generated.h"

namespace tovaran::macros {

using tokens::Errors;
using tokens::Expansion;
using tokens::Span;
using tokens::TokenStream;

namespace {

// Turns a key and a value into one XDR-encoded meta entry and emits it as a hidden byte-array
// static in a link section. Decoding, the two string conversions, the encoding and the section
// attribute run in that order, and the first to fail ends the expansion with its error.
const quote::Template kMeta(R"(
  #[doc(hidden)]
  $section
  static $name: [u8; $len] = *$bytes;
)");

// "__CONTRACT_KEY_" and every byte of the key as two lowercase hex digits.
std::string static_name(std::string_view key) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name = "__CONTRACT_KEY_";
  // Hex digits make any key usable in an identifier and give different keys different names: "ab"
  // becomes __CONTRACT_KEY_6162. The unsigned type matters, since a negative char would index kHex
  // out of range.
  for (unsigned char b : key) {
    name.push_back(kHex[b >> 4]);
    name.push_back(kHex[b & 15]);
  }
  return name;
}

TokenStream error(const xdr::Error& e) { return Errors(Span::call_site(), e.display()).to_compile_errors(); }

}  // namespace

Expansion contractmeta(const TokenStream& input) {
  auto args = args::MetadataArgs::decode(input);
  if (!args.ok()) return args.error().to_compile_errors();
  note_parsed();
  auto key = xdr::StringM<UINT32_MAX>::try_from(std::string_view(args->key));
  if (!key.ok()) return error(key.error());
  auto val = xdr::StringM<UINT32_MAX>::try_from(std::string_view(args->val));
  if (!val.ok()) return error(val.error());
  xdr::ScMetaEntry entry(xdr::ScMetaV0{std::move(key).value(), std::move(val).value()});
  auto bytes = xdr::to_xdr(entry, xdr::SPEC_XDR_LIMITS);
  if (!bytes.ok()) return error(bytes.error());
  // Read before the bytes are moved into the literal below; it must equal their count, because the
  // template copies the byte string into a [u8; $len].
  size_t len = bytes->size();
  auto section = wasm_attr("link_section", "contractmetav0");
  if (!section.ok()) return section;
  return kMeta.expand(quote::Bindings()
                          .set("section", std::move(section).value())
                          .set("name", tokens::make_ident(static_name(args->key)))
                          .set("len", tokens::make_int_literal(len, "usize"))
                          .set("bytes", tokens::make_byte_string(std::move(bytes).value())));
}

}  // namespace tovaran::macros
