// The spec section reader.
#include "spec/read.h"

#include "xdr/curr/generated_codec.h"

namespace tovaran::spec {
namespace {

// Locates the specification section in a module, copies its bytes and decodes them into entries.
// from_wasm runs raw_from_wasm and then parse_raw, and wraps a failure of either in a
// FromWasmError. Both tables come from one macro list and are indexed by the variant's position,
// so the list must keep the order of FromWasmError::Value.
constexpr std::string_view kNames[] = {
#define TOVARAN_SPEC_NAME(name, text) #name,
    TOVARAN_SPEC_FROM_WASM_ERRORS(TOVARAN_SPEC_NAME)
#undef TOVARAN_SPEC_NAME
};

constexpr std::string_view kTexts[] = {
#define TOVARAN_SPEC_TEXT(name, text) text,
    TOVARAN_SPEC_FROM_WASM_ERRORS(TOVARAN_SPEC_TEXT)
#undef TOVARAN_SPEC_TEXT
};

}  // namespace

std::string_view FromWasmError::display() const { return kTexts[value.index()]; }

std::string FromWasmError::debug() const {
  std::string out(kNames[value.index()]);
  // At most one of these two pointers is set; with SpecNotFound neither is, and the bare name
  // remains.
  if (const auto* read = read_error()) out += "(" + read->to_string() + ")";
  if (const auto* parse = parse_error()) out += "(" + parse->debug() + ")";
  return out;
}

Result<std::vector<uint8_t>, FromWasmError> raw_from_wasm(std::span<const uint8_t> wasm) {
  wasm::Parser parser(wasm);
  while (auto item = parser.next()) {
    if (!item->ok()) return Err{FromWasmError{std::move(*item).error()}};
    const wasm::Payload& payload = item->value();
    if (payload.kind == wasm::PayloadKind::CustomSection && payload.name == kSpecSectionName) {
      return std::vector<uint8_t>(payload.data.begin(), payload.data.end());
    }
  }
  return Err{FromWasmError{SpecNotFound{}}};
}

Result<std::vector<xdr::ScSpecEntry>, xdr::Error> parse_raw(std::span<const uint8_t> spec) {
  xdr::SliceReader reader(spec);
  // One limiter serves the whole loop. A new one per entry would renew the length budget each
  // time.
  xdr::Limited<xdr::SliceReader&> limited(reader, xdr::SPEC_XDR_LIMITS);
  auto entries_in = xdr::read_xdr_iter<xdr::ScSpecEntry>(limited);
  std::vector<xdr::ScSpecEntry> entries;
  while (auto entry = entries_in.next()) {
    // Entries decoded before the failure are dropped with the vector.
    if (!entry->ok()) return Err{std::move(*entry).error()};
    entries.push_back(std::move(*entry).value());
  }
  return entries;
}

Result<std::vector<xdr::ScSpecEntry>, FromWasmError> from_wasm(std::span<const uint8_t> wasm) {
  const std::vector<uint8_t> raw = TOVARAN_TRY(raw_from_wasm(wasm));
  auto entries = parse_raw(raw);
  if (!entries.ok()) return Err{FromWasmError{std::move(entries).error()}};
  return std::move(entries).value();
}

}  // namespace tovaran::spec
