// Fuzz target: the spec section reader over arbitrary bytes.
//
// The first byte picks what the rest is: with bit 0 clear a whole module;
// with it set the data of a "contractspecv0" section in an otherwise valid
// module, so that most inputs get past the module walker to the decoder.
// The rest is also tried as bare section contents. Entries that decode must
// encode back to exactly the bytes they came from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "spec/read.h"
#include "wasm/test_support.h"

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
  if (size == 0) return 0;
  const std::span<const uint8_t> rest(data + 1, size - 1);
  std::string module;
  if (data[0] & 1) {
    namespace ts = tovaran::wasm::testing_support;
    module = ts::header() +
             ts::custom(std::string(tovaran::spec::kSpecSectionName),
                        std::string(reinterpret_cast<const char*>(rest.data()), rest.size()));
  }
  const std::span<const uint8_t> input =
      data[0] & 1 ? std::span(reinterpret_cast<const uint8_t*>(module.data()), module.size()) : rest;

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

  // The section built around the data is found, and it is the data.
  if (data[0] & 1) {
    if (!raw.ok() || !std::equal(raw->begin(), raw->end(), rest.begin(), rest.end())) __builtin_trap();
  }

  auto parsed = tovaran::spec::parse_raw(rest);
  if (parsed.ok()) check_round_trip(rest, *parsed);
  return 0;
}
