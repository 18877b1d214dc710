// Fuzz target: the spec section reader over arbitrary bytes.

// The bytes are tried as a whole module and as bare section contents;
// entries that decode must encode back to exactly the bytes they came from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "spec/read.h"

namespace {

// Decoding accepts only the canonical form (lengths within bounds, zero
// padding), so re-encoding the entries reproduces their bytes.
void check_round_trip(std::span<const uint8_t> spec,
                      const std::vector<tovaran::xdr::ScSpecEntry>& entries) {
  std::vector<uint8_t> again;
  for (const auto& entry : entries) {
    auto bytes = tovaran::xdr::to_xdr(entry, tovaran::xdr::SPEC_XDR_LIMITS);
    if (!bytes.ok()) __builtin_trap();
    again.insert(again.end(), bytes->begin(), bytes->end());
  }
  if (!std::equal(again.begin(), again.end(), spec.begin(), spec.end())) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);

  auto raw = tovaran::spec::raw_from_wasm(input);
  auto entries = tovaran::spec::from_wasm(input);
  // The two roads must agree: a section that was found either decodes or
  // is a Parse error; otherwise both fail alike.
  if (raw.ok()) {
    if (!entries.ok() && entries.error().kind() != tovaran::spec::FromWasmErrorKind::Parse) {
      __builtin_trap();
    }
    if (entries.ok()) check_round_trip(*raw, *entries);
  } else if (entries.ok() || entries.error().kind() != raw.error().kind()) {
    __builtin_trap();
  }

  auto parsed = tovaran::spec::parse_raw(input);
  if (parsed.ok()) check_round_trip(input, *parsed);
  return 0;
}
