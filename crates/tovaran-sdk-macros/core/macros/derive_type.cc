// What the contract type writers share: entry header, list bound, embedding.
#include "macros/derive_type.h"

#include <vector>

#include "base/unicode.h"
#include "macros/attrs.h"
#include "macros/doc.h"
#include "macros/map_type.h"
#include "macros/wasm_attr.h"
#include "quote/template.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

// The static and its function are public for the section and for tools, and
// hidden from the documentation: the user wrote neither.
const quote::Template kSpec(R"(
  #[doc(hidden)]
  $section
  pub static $static_name: [u8; $len] = $ident::spec_xdr();
  impl $ident {
      #[doc(hidden)]
      pub const fn spec_xdr() -> [u8; $len] {
          *$bytes
      }
  }
)");

constexpr std::string_view kCfgUnsupported =
    "`cfg` on fields and variants of contract types is not supported: the contract spec of the "
    "type cannot leave them out";
constexpr std::string_view kCfgAttrUnsupported =
    "`cfg_attr` on fields and variants of contract types may add only documentation and lint "
    "levels: the contract spec of the type cannot depend on the condition";

// What a `cfg_attr` may add to a field or variant: nothing that changes
// which fields and variants there are or what the spec of one says.
bool is_doc_or_lint_level(const syntax::Attribute& attr) {
  // The path has to be one of these words alone. `#[allow(dead_code)]` passes, while an attribute
  // of any other name counts as one that could change the member.
  for (std::string_view word : {"doc", "allow", "warn", "deny", "forbid", "expect"}) {
    if (attr.path.is_ident(word)) return true;
  }
  return false;
}

// Every attribute the `cfg_attr` adds, through nested ones too, is
// documentation or a lint level. Nested `cfg_attr`s wait in a list rather
// than on the stack, so no depth of nesting can exhaust it.
bool cfg_attr_adds_only_docs_and_lints(const syntax::Attribute& cfg_attr) {
  std::vector<CfgAttr> pending;
  // If read_cfg_attr gives nothing for the outer attribute, the list stays empty and the answer is
  // true. A nested attribute it gives nothing for makes the answer false.
  if (auto read = read_cfg_attr(cfg_attr)) pending.push_back(std::move(read).value());
  while (!pending.empty()) {
    // Moved out of the list before the pop destroys the element. A reference would not do: the
    // push_back below may reallocate the list while `read.items` is still being walked.
    CfgAttr read = std::move(pending.back());
    pending.pop_back();
    for (const CfgAttr::Item& item : read.items) {
      // An item without an attribute leaves nothing to judge, so it is refused.
      if (!item.attr) return false;
      if (is_doc_or_lint_level(*item.attr)) continue;
      // `cfg_attr(a, cfg_attr(b, doc = "x"))` goes around twice: the first pass queues the inner
      // attribute, the second accepts `doc` and the emptied list gives true.
      std::optional<CfgAttr> nested = read_cfg_attr(*item.attr);
      if (!nested) return false;
      pending.push_back(std::move(nested).value());
    }
  }
  return true;
}

// Adds an error for each offending attribute and carries on, so two `cfg`s on one field are both
// reported, each over its full span. A `cfg_attr` that is not in list form gets no error from
// here.
void check_member_attrs(std::span<const syntax::Attribute> attrs, tokens::Errors& errors) {
  for (const syntax::Attribute& attr : attrs) {
    if (attr.path.is_ident("cfg")) {
      errors.add(attr.first_span(), attr.last_span(), std::string(kCfgUnsupported));
    } else if (attr.path.is_ident("cfg_attr") && attr.meta == syntax::MetaKind::List &&
               !cfg_attr_adds_only_docs_and_lints(attr)) {
      errors.add(attr.first_span(), attr.last_span(), std::string(kCfgAttrUnsupported));
    }
  }
}

void check_fields(const syntax::Fields& fields, tokens::Errors& errors) {
  for (const syntax::Field& f : fields.fields) check_member_attrs(f.attrs, errors);
}

// `subject` names the text and where it comes from.
tokens::Failure too_long(const std::string& subject, size_t bytes, size_t max) {
  return tokens::Failure{subject + " is too long for the contract spec: " + std::to_string(bytes) +
                         " bytes, max is " + std::to_string(max)};
}

}  // namespace

// Only the library and type names can fail: docs_from_attrs already cuts the doc to its bound.
Result<UdtHeader, tokens::Failure> udt_header(std::span<const syntax::Attribute> attrs,
                                              const tokens::Ident& ident,
                                              const std::optional<std::string>& lib) {
  UdtHeader h;
  h.doc = docs_from_attrs(attrs);
  // A missing library name is recorded as an empty string, so the entry cannot tell the two apart.
  std::string lib_text = lib.value_or("");
  // The bound checked is the one in the type, while the message prints kUdtLibMax. The two have to
  // change together, as do 60 and kUdtNameMax below.
  auto lib_m = xdr::StringM<80>::try_from(lib_text);
  if (!lib_m.ok()) {
    return Err{too_long("lib name `" + lib_text + "` of type `" + ident.printed() + "`",
                        lib_text.size(), kUdtLibMax)};
  }
  h.lib = std::move(lib_m).value();
  // The printed form keeps the `r#` of a raw name, which takes two of the 60 bytes. Bytes are
  // counted, not characters: 31 two-byte letters make 62 and fail.
  std::string name = ident.printed();
  auto name_m = xdr::StringM<60>::try_from(name);
  if (!name_m.ok()) return Err{too_long("type name `" + name + "`", name.size(), kUdtNameMax)};
  h.name = std::move(name_m).value();
  return h;
}

// Errors follow source order: for an enum, each variant's own attributes and then those of its
// fields. An item that is neither struct nor enum yields none.
tokens::Errors conditional_member_errors(const syntax::DeriveInput& item) {
  tokens::Errors errors;
  if (const syntax::ItemStruct* s = item.as_struct()) check_fields(s->fields, errors);
  if (const syntax::ItemEnum* e = item.as_enum()) {
    for (const syntax::Variant& v : e->variants) {
      check_member_attrs(v.attrs, errors);
      check_fields(v.fields, errors);
    }
  }
  return errors;
}

// `count` is passed in because udt_list has moved its items away by the time it knows that they do
// not fit.
tokens::Failure udt_list_too_long(const tokens::Ident& ident, std::string_view what, size_t count,
                                  size_t max) {
  return tokens::Failure{"type `" + ident.printed() + "` has too many " + std::string(what) +
                         " for the contract spec: " + std::to_string(count) + ", max is " +
                         std::to_string(max)};
}

// The returned I32 looks like a valid result, so a caller learns of the failure from `errors`
// alone and must check it before using the type in an entry.
xdr::ScSpecTypeDef field_spec_type(const syntax::Type& ty, tokens::Errors& errors) {
  auto mapped = map_type(ty, false);
  if (mapped.ok()) return std::move(mapped).value();
  errors.append(mapped.error());
  return xdr::ScSpecTypeDef(xdr::ScSpecType::I32);
}

tokens::Expansion field_conversion(const quote::Template& conversion,
                                   const quote::Bindings& bindings, const syntax::Type& ty) {
  return conversion.expand(bindings, tokens::Span::call_site_at(ty.first_span()));
}

// Upper-casing follows Unicode and may change the number of letters: `straße` ends in `STRASSE`.
std::string spec_static_name(const tokens::Ident& ident) {
  return "__SPEC_XDR_TYPE_" + unicode::to_upper(ident.printed());
}

tokens::TokenTree ident_token(const tokens::Ident& ident) { return tokens::TokenTree(ident); }

tokens::Expansion spec_embedding(const tokens::Ident& ident, const xdr::ScSpecEntry& entry) {
  auto bytes = xdr::to_xdr(entry, xdr::SPEC_XDR_LIMITS);
  if (!bytes.ok()) {
    return Err{tokens::Failure{"spec entry of type `" + ident.printed() +
                               "` cannot be encoded as XDR: " + bytes.error().display()}};
  }
  // Read before the bytes are moved into the literal below. The generated function dereferences a
  // byte string into `[u8; len]`, so any other length would not compile in the user's crate.
  size_t len = bytes.value().size();
  tokens::TokenTree static_name = TOVARAN_TRY(quote::format_ident(spec_static_name(ident)));
  // wasm_attr puts the section behind a `cfg_attr` for the wasm target family. Other targets still
  // get the static and the function, just without the section.
  return kSpec.expand(quote::Bindings()
                          .set("section", TOVARAN_TRY(wasm_attr("link_section", "contractspecv0")))
                          .set("static_name", std::move(static_name))
                          .set("len", tokens::make_int_literal(len, "usize"))
                          .set("ident", ident_token(ident))
                          .set("bytes", tokens::make_byte_string(std::move(bytes).value())));
}

}  // namespace tovaran::macros
