// The source generator of an imported contract.
#include "spec_rust/lib.h"

#include <type_traits>
#include <vector>

#include "base/sha256.h"
#include "quote/template.h"
#include "spec_rust/trait.h"
#include "spec_rust/types.h"
#include "tokens/literal.h"

namespace tovaran::spec_rust {

namespace {

using tokens::Failure;
using tokens::TokenStream;
using tokens::TokenStreamBuilder;

// Turns a contract's specification entries into Rust source tokens. From module bytes, the path is
// hash, optional digest check, decoding, then generation of the embedded module constant followed
// by the client trait and the user-defined types. Callers that already hold entries can enter at
// either later stage. The first failure ends the run and no partial output is returned.
constexpr std::string_view kErrorTexts[] = {
#define TOVARAN_SPEC_RUST_TEXT(name, text) text,
    TOVARAN_SPEC_RUST_GENERATE_ERRORS(TOVARAN_SPEC_RUST_TEXT)
#undef TOVARAN_SPEC_RUST_TEXT
};

const quote::Template kWasm(R"(
  #[doc = "The imported contract's module, byte for byte."]
  pub const WASM: &[u8] = tovaran_sdk::contractfile!(file = $file, sha256 = $sha256);
)");

const quote::Template kClient(R"(
  #[tovaran_sdk::contractclient(name = "Client")]
)");

// The entries of one kind, in section order.
struct Grouped {
  // These pointers borrow from the entries passed to `group`, which must outlive this struct.
  std::vector<const xdr::ScSpecFunctionV0*> functions;
  std::vector<const xdr::ScSpecUdtStructV0*> structs;
  std::vector<const xdr::ScSpecUdtUnionV0*> unions;
  std::vector<const xdr::ScSpecUdtEnumV0*> enums;
  std::vector<const xdr::ScSpecUdtErrorEnumV0*> error_enums;
};

Grouped group(std::span<const xdr::ScSpecEntry> entries) {
  Grouped g;
  for (const xdr::ScSpecEntry& entry : entries) {
    // A record whose type matches none of the five tests is dropped without an error.
    std::visit(
        [&g](const auto& record) {
          using T = std::decay_t<decltype(record)>;
          if constexpr (std::is_same_v<T, xdr::ScSpecFunctionV0>) g.functions.push_back(&record);
          if constexpr (std::is_same_v<T, xdr::ScSpecUdtStructV0>) g.structs.push_back(&record);
          if constexpr (std::is_same_v<T, xdr::ScSpecUdtUnionV0>) g.unions.push_back(&record);
          if constexpr (std::is_same_v<T, xdr::ScSpecUdtEnumV0>) g.enums.push_back(&record);
          if constexpr (std::is_same_v<T, xdr::ScSpecUdtErrorEnumV0>) g.error_enums.push_back(&record);
        },
        entry.value);
  }
  return g;
}

// Stops at the first record that fails; what was appended before it stays in `out`, which the
// caller then abandons by returning the error.
template <typename Record, typename Generator>
Status<Failure> append_each(const std::vector<const Record*>& records, Generator generator,
                            TokenStreamBuilder& out) {
  for (const Record* record : records) out.append(TOVARAN_TRY(generator(*record)));
  return Unit{};
}

}  // namespace

std::string GenerateFromFileError::display() const {
  // The variant's index selects the text, so the error list and the alternatives of `value` must
  // keep the same order. The details below are appended to that text.
  std::string text(kErrorTexts[value.index()]);
  // This is the digest computed from the module, not the one that was expected.
  if (const auto* m = std::get_if<Sha256Mismatch>(&value)) text += m->digest;
  if (const auto* e = std::get_if<spec::FromWasmError>(&value)) text += e->display();
  if (const auto* f = std::get_if<Failure>(&value)) text += f->message;
  return text;
}

Result<TokenStream, GenerateFromFileError> generate_from_wasm(
    std::span<const uint8_t> wasm, std::string_view file,
    std::optional<std::string_view> expected_sha256) {
  // Computed even when no digest is expected, because the generated constant carries it.
  std::string digest = sha256_hex(wasm);
  // Compared before decoding, so a wrong module reports its digest rather than a parse error. The
  // match is on exact text, letter case included.
  if (expected_sha256 && *expected_sha256 != digest) {
    return Err{GenerateFromFileError{GenerateFromFileError::Sha256Mismatch{std::move(digest)}}};
  }
  auto entries = spec::from_wasm(wasm);
  if (!entries.ok()) return Err{GenerateFromFileError{std::move(entries).error()}};
  auto generated = generate(entries.value(), file, digest);
  if (!generated.ok()) return Err{GenerateFromFileError{std::move(generated).error()}};
  return std::move(generated).value();
}

Result<TokenStream, Failure> generate(std::span<const xdr::ScSpecEntry> entries,
                                      std::string_view file, std::string_view sha256) {
  TokenStreamBuilder out;
  out.append(TOVARAN_TRY(kWasm.expand(quote::Bindings()
                                          .set("file", tokens::make_string_literal(file))
                                          .set("sha256", tokens::make_string_literal(sha256)))));
  // The same tokens as without a file, placed after the constant.
  out.append(TOVARAN_TRY(generate_without_file(entries)));
  return out.build();
}

Result<TokenStream, Failure> generate_without_file(std::span<const xdr::ScSpecEntry> entries) {
  Grouped g = group(entries);
  TokenStreamBuilder out;
  // An outer attribute applies to the item after it, so nothing may be appended between this and
  // the trait.
  out.append(TOVARAN_TRY(kClient.expand(quote::Bindings())));
  out.append(TOVARAN_TRY(generate_trait("Contract", g.functions)));
  // Output is ordered by kind, then by section order: entries enum A, struct B, struct C come out
  // as B, C, A.
  TOVARAN_TRY(append_each(g.structs, generate_struct, out));
  TOVARAN_TRY(append_each(g.unions, generate_union, out));
  TOVARAN_TRY(append_each(g.enums, generate_enum, out));
  TOVARAN_TRY(append_each(g.error_enums, generate_error_enum, out));
  return out.build();
}

}  // namespace tovaran::spec_rust
