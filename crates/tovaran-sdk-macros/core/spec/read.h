// The contract specification of a compiled contract module, read and decoded.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "wasm/reader.h"
#include "xdr/curr/generated.h"

namespace tovaran::spec {

// The name of the custom section that holds the specification.
inline constexpr std::string_view kSpecSectionName = "contractspecv0";

// The variants of FromWasmError in order, with their display texts. The
// texts are fixed: they never carry the held error's own message.
#define TOVARAN_SPEC_FROM_WASM_ERRORS(X) \
  X(Read, "reading wasm")                \
  X(Parse, "parsing contract spec")      \
  X(NotFound, "contract spec not found")

enum class FromWasmErrorKind : uint8_t {
#define TOVARAN_SPEC_ENUMERATOR(name, text) name,
  TOVARAN_SPEC_FROM_WASM_ERRORS(TOVARAN_SPEC_ENUMERATOR)
#undef TOVARAN_SPEC_ENUMERATOR
};

// The module holds no specification section.
struct SpecNotFound {
  friend bool operator==(SpecNotFound, SpecNotFound) = default;
};

struct FromWasmError {
  // Read: the module walker rejected a payload met before the section.
  // Parse: the first entry of the section that failed to decode.
  // NotFound: the walk ended without the section.
  using Value = std::variant<wasm::ReadError, xdr::Error, SpecNotFound>;
  Value value;

  [[nodiscard]] FromWasmErrorKind kind() const {
    return static_cast<FromWasmErrorKind>(value.index());
  }
  [[nodiscard]] const wasm::ReadError* read_error() const {
    return std::get_if<wasm::ReadError>(&value);
  }
  [[nodiscard]] const xdr::Error* parse_error() const { return std::get_if<xdr::Error>(&value); }

  // "reading wasm", "parsing contract spec" or "contract spec not found".
  [[nodiscard]] std::string_view display() const;
  // The variant name with the held error, for diagnosing: Read(...),
  // Parse(Invalid), NotFound.
  [[nodiscard]] std::string debug() const;

  friend bool operator==(const FromWasmError&, const FromWasmError&) = default;
};

// A copy of the data of the first custom section named exactly
// "contractspecv0". The walk stops there: nothing after the section is
// looked at. A malformed payload before it is Read; no such section is
// NotFound.
[[nodiscard]] Result<std::vector<uint8_t>, FromWasmError> raw_from_wasm(
    std::span<const uint8_t> wasm);

// The entries of section bytes, decoded one after another under
// SPEC_XDR_LIMITS (the length budget spent by all entries together) up to
// the exact end of the bytes, or the first decoding error.
[[nodiscard]] Result<std::vector<xdr::ScSpecEntry>, xdr::Error> parse_raw(
    std::span<const uint8_t> spec);

// raw_from_wasm then parse_raw: all entries of the module, or one error.
[[nodiscard]] Result<std::vector<xdr::ScSpecEntry>, FromWasmError> from_wasm(
    std::span<const uint8_t> wasm);

}  // namespace tovaran::spec
