// The type source generator: user-defined type entries back to annotated
// type definitions, and spec type descriptors back to source types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"
#include "xdr/curr/generated.h"

namespace tovaran::spec_rust {

// The names of spec entries that become identifiers, each with how its bytes
// become text: Strict names must be UTF-8, Lossy ones replace every invalid
// sequence with U+FFFD (which no identifier allows, so they fail one step
// later). X(name, conversion).
#define TOVARAN_SPEC_RUST_NAMES(X) \
  X(TypeName, Strict)              \
  X(StructLib, Strict)             \
  X(Lib, Lossy)                    \
  X(StructField, Strict)           \
  X(UnionCase, Lossy)              \
  X(EnumCase, Strict)              \
  X(UdtReference, Strict)          \
  X(FunctionName, Strict)          \
  X(FunctionInput, Strict)

enum class Name : uint8_t {
#define TOVARAN_SPEC_RUST_ENUMERATOR(name, conversion) name,
  TOVARAN_SPEC_RUST_NAMES(TOVARAN_SPEC_RUST_ENUMERATOR)
#undef TOVARAN_SPEC_RUST_ENUMERATOR
};

// Spec type descriptors nested deeper than this are refused rather than
// followed; a decoded section never gets near it (its depth budget is 500
// for the whole entry).
inline constexpr size_t kMaxTypeNesting = 500;

// Whether names of this kind are read lossily.
[[nodiscard]] bool is_lossy(Name kind);

// The text of a strict name; bytes that are not UTF-8 fail with the XDR
// error's debug form in the message.
[[nodiscard]] Result<std::string, tokens::Failure> strict_text(Result<std::string, xdr::Error> text);

// The text made an identifier at the call site: `r#x` gives the raw
// identifier `x`; text that is no identifier, a keyword included, fails.
[[nodiscard]] Result<tokens::TokenTree, tokens::Failure> ident_from_text(const std::string& text);

template <uint32_t N>
[[nodiscard]] Result<std::string, tokens::Failure> name_text(Name kind,
                                                             const xdr::StringM<N>& name) {
  if (is_lossy(kind)) return name.to_utf8_string_lossy();
  return strict_text(name.to_utf8_string());
}

template <uint32_t N>
[[nodiscard]] Result<tokens::TokenTree, tokens::Failure> name_ident(Name kind,
                                                                    const xdr::StringM<N>& name) {
  auto text = name_text(kind, name);
  if (!text.ok()) return Err{std::move(text).error()};
  return ident_from_text(text.value());
}

// `#[doc = "<text>"]`: a line naming what the import wrote, so that it
// builds under `#![deny(missing_docs)]`. The entries' own doc strings are
// not written into the source.
[[nodiscard]] Result<tokens::TokenStream, tokens::Failure> doc_attr(std::string_view text);

// The source type a descriptor stands for, every SDK type behind the fixed
// path `tovaran_sdk` and `Option` and `Result` behind their absolute paths
// (the importing module may have names of its own for them): `u32`,
// `::core::option::Option<bool>`, `(u32,)`,
// `tovaran_sdk::Map<tovaran_sdk::Symbol, tovaran_sdk::Vec<u32> >`, a
// user-defined type by its name.
[[nodiscard]] Result<tokens::TokenStream, tokens::Failure> generate_type_ident(
    const xdr::ScSpecTypeDef& type);

// `generate_type_ident` appending to `out`, so that a caller writing many
// types copies none of them.
[[nodiscard]] Status<tokens::Failure> write_type(const xdr::ScSpecTypeDef& type,
                                                 tokens::TokenStreamBuilder& out);

// One definition per entry under `contracttype(export = false)` (error
// enums under `contracterror`), or, when the entry names a library, an
// alias of the type of the same name in that library: `pub type` for
// unions, enums and error enums, a private `type` for structs. A struct
// whose field names all read as unsigned numbers (or that has no fields) is
// written as a tuple struct. The definition, its named fields and its cases
// carry a line of documentation (doc_attr); the fields of a tuple struct, which
// the compiler asks no documentation of, carry none; a private alias
// neither.
[[nodiscard]] Result<tokens::TokenStream, tokens::Failure> generate_struct(
    const xdr::ScSpecUdtStructV0& entry);
[[nodiscard]] Result<tokens::TokenStream, tokens::Failure> generate_union(
    const xdr::ScSpecUdtUnionV0& entry);
[[nodiscard]] Result<tokens::TokenStream, tokens::Failure> generate_enum(
    const xdr::ScSpecUdtEnumV0& entry);
[[nodiscard]] Result<tokens::TokenStream, tokens::Failure> generate_error_enum(
    const xdr::ScSpecUdtErrorEnumV0& entry);

}  // namespace tovaran::spec_rust
