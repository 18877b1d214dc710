// What `contracttype`, `contracterror` and their five writers share: the
// entry steps around the dispatch, the bounded header and list of a type's
// spec entry, and the embedding of the encoded entry as a static in the
// "contractspecv0" section.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "args/records.h"
#include "base/result.h"
#include "quote/template.h"
#include "syntax/attr.h"
#include "syntax/item.h"
#include "syntax/ty.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"
#include "xdr/curr/generated.h"

namespace tovaran::macros {

// The steps `contracttype` and `contracterror` share around their
// dispatch (defined with the `contracttype` entry).
struct TypeMacroInput {
  args::ContractTypeArgs args;
  tokens::TokenStream crate_path;
  syntax::DeriveInput item;
  bool exported = false;  // the `export` argument, else whether the item is plain `pub`
};

// Decodes the arguments and parses the item, whose failures are the whole
// output (compile errors, the item not re-emitted); then the item as parsed
// followed by what `dispatch` generates for it, or by the errors of
// conditional_member_errors when there are any.
[[nodiscard]] tokens::Expansion type_macro_entry(
    const tokens::TokenStream& args, const tokens::TokenStream& item,
    tokens::Expansion (*dispatch)(const TypeMacroInput& in));

// A type's spec entry is fixed when the macro expands, so a field or variant
// the compiler may still remove cannot be described: one error at each
// `#[cfg]` on a field or variant (and on a field of a variant), and at each
// `#[cfg_attr]` there that could add anything but documentation or lint
// levels.
[[nodiscard]] tokens::Errors conditional_member_errors(const syntax::DeriveInput& item);

// A compile error over the whole item: from its first token to its last.
[[nodiscard]] tokens::TokenStream whole_item_error(const syntax::DeriveInput& item,
                                                   std::string text);

// Spec bounds of a user-defined type entry.
inline constexpr uint32_t kUdtLibMax = 80;
inline constexpr uint32_t kUdtNameMax = 60;
inline constexpr uint32_t kUdtStructFieldsMax = 40;
inline constexpr uint32_t kUdtCasesMax = 50;

// The fields every type entry record starts with, in their order.
struct UdtHeader {
  xdr::StringM<1024> doc;
  xdr::StringM<80> lib;
  xdr::StringM<60> name;
};

// The doc of the item's attributes, then the library name and the type
// name, checked in that order: the first that is over its bound fails the
// expansion.
[[nodiscard]] Result<UdtHeader, tokens::Failure> udt_header(
    std::span<const syntax::Attribute> attrs, const tokens::Ident& ident,
    const std::optional<std::string>& lib);

// The entry's list of fields or cases; over N elements fails the expansion.
// `what` names the elements in the message ("fields", "cases").
template <typename T, uint32_t N>
[[nodiscard]] Result<xdr::VecM<T, N>, tokens::Failure> udt_list(std::vector<T> items,
                                                                const tokens::Ident& ident,
                                                                std::string_view what);

// Encodes the entry under SPEC_XDR_LIMITS and emits the public static
// `__SPEC_XDR_TYPE_<NAME>` and `<ident>::spec_xdr()` holding its bytes. An
// encoding failure, or a name that makes no identifier (a raw `r#` type
// name), fails the expansion.
[[nodiscard]] tokens::Expansion spec_embedding(const tokens::Ident& ident,
                                               const xdr::ScSpecEntry& entry);

// The spec static of a type's entry when `exported`, else nothing: the
// header, then `items` as the record's bounded `list` of fields or cases,
// embedded. The first step that fails fails the expansion, in that order.
// N is the list bound, which must be the record's.
template <uint32_t N, typename Record, typename T>
[[nodiscard]] Result<std::optional<tokens::TokenStream>, tokens::Failure> udt_spec(
    bool exported, std::span<const syntax::Attribute> attrs, const tokens::Ident& ident,
    const std::optional<std::string>& lib, xdr::VecM<T, N> Record::*list, std::vector<T> items,
    std::string_view what);

// The spec type of a field. A type with no spec form appends its problems
// to `errors` and stands as I32, so that the other fields are still checked.
[[nodiscard]] xdr::ScSpecTypeDef field_spec_type(const syntax::Type& ty, tokens::Errors& errors);

// A field's conversion expression: `conversion` expanded with its tokens
// placed at the field's type, resolving names as the call site does. rustc
// then reports a type that has no conversion at that type, once for each
// expression, and the names in the expression resolve as in the rest of
// the output in every edition, also for a type written through a macro.
[[nodiscard]] tokens::Expansion field_conversion(const quote::Template& conversion,
                                                 const quote::Bindings& bindings,
                                                 const syntax::Type& ty);

// "__SPEC_XDR_TYPE_" followed by the upper-cased name text.
[[nodiscard]] std::string spec_static_name(const tokens::Ident& ident);

// An input identifier as an output token, keeping its span.
[[nodiscard]] tokens::TokenTree ident_token(const tokens::Ident& ident);

// ---- implementation of the template ----

[[nodiscard]] tokens::Failure udt_list_too_long(const tokens::Ident& ident, std::string_view what,
                                                size_t count, size_t max);

template <typename T, uint32_t N>
Result<xdr::VecM<T, N>, tokens::Failure> udt_list(std::vector<T> items, const tokens::Ident& ident,
                                                  std::string_view what) {
  size_t count = items.size();
  auto list = xdr::VecM<T, N>::try_from(std::move(items));
  if (!list.ok()) return Err{udt_list_too_long(ident, what, count, N)};
  return std::move(list).value();
}

template <uint32_t N, typename Record, typename T>
Result<std::optional<tokens::TokenStream>, tokens::Failure> udt_spec(
    bool exported, std::span<const syntax::Attribute> attrs, const tokens::Ident& ident,
    const std::optional<std::string>& lib, xdr::VecM<T, N> Record::*list, std::vector<T> items,
    std::string_view what) {
  if (!exported) return std::optional<tokens::TokenStream>();
  UdtHeader header = TOVARAN_TRY(udt_header(attrs, ident, lib));
  Record record;
  record.doc = std::move(header.doc);
  record.lib = std::move(header.lib);
  record.name = std::move(header.name);
  record.*list = TOVARAN_TRY((udt_list<T, N>(std::move(items), ident, what)));
  return std::optional<tokens::TokenStream>(
      TOVARAN_TRY(spec_embedding(ident, xdr::ScSpecEntry(std::move(record)))));
}

}  // namespace tovaran::macros
