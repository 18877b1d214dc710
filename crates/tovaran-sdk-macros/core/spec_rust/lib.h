// The source generator of an imported contract: the embedded module, the
// trait of its functions under the client attribute, and its types.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "spec/read.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"
#include "xdr/curr/generated.h"

namespace tovaran::spec_rust {

// The variants of GenerateFromFileError in order, with the text their
// display begins with.
#define TOVARAN_SPEC_RUST_GENERATE_ERRORS(X)              \
  X(Sha256Mismatch, "sha256 does not match, expected: ") \
  X(GetSpec, "getting contract spec: ")                  \
  X(Generate, "")

enum class GenerateFromFileErrorKind : uint8_t {
#define TOVARAN_SPEC_RUST_ENUMERATOR(name, text) name,
  TOVARAN_SPEC_RUST_GENERATE_ERRORS(TOVARAN_SPEC_RUST_ENUMERATOR)
#undef TOVARAN_SPEC_RUST_ENUMERATOR
};

struct GenerateFromFileError {
  // The module's digest did not match; holds the digest of the module read.
  struct Sha256Mismatch {
    std::string digest;
    friend bool operator==(const Sha256Mismatch&, const Sha256Mismatch&) = default;
  };
  // Sha256Mismatch; GetSpec: the contract spec could not be read out of
  // the module; Generate: a name in the contract spec has no source form,
  // which fails the expansion.
  using Value = std::variant<Sha256Mismatch, spec::FromWasmError, tokens::Failure>;
  Value value;

  [[nodiscard]] GenerateFromFileErrorKind kind() const {
    return static_cast<GenerateFromFileErrorKind>(value.index());
  }
  // "sha256 does not match, expected: <digest>", "getting contract spec:
  // reading wasm" (or "parsing contract spec", "contract spec not found"),
  // or the failure's own message.
  [[nodiscard]] std::string display() const;
};

// Checks the module against `expected_sha256` when one is given (exact
// bytes, before the module is parsed), reads its contract spec and
// generates its source. The `contractfile` call of the output names `file`
// as written and the module's own digest.
[[nodiscard]] Result<tokens::TokenStream, GenerateFromFileError> generate_from_wasm(
    std::span<const uint8_t> wasm, std::string_view file,
    std::optional<std::string_view> expected_sha256);

// `pub const WASM: &[u8] = tovaran_sdk::contractfile!(file = $file, sha256
// = $sha256);` under a line of documentation, followed by
// generate_without_file.
[[nodiscard]] Result<tokens::TokenStream, tokens::Failure> generate(
    std::span<const xdr::ScSpecEntry> entries, std::string_view file, std::string_view sha256);

// `#[tovaran_sdk::contractclient(name = "Client")]` on the trait `Contract`
// of the functions, then the structs, unions, enums and error enums, each
// kind in the order of the entries; everything public in it is documented.
[[nodiscard]] Result<tokens::TokenStream, tokens::Failure> generate_without_file(
    std::span<const xdr::ScSpecEntry> entries);

}  // namespace tovaran::spec_rust
