// Fuzz target of the XDR decoder: arbitrary bytes read as a spec section must
// never crash, and every entry that decodes must encode back to exactly the
// bytes it came from and decode from them again to an equal entry.
//
// The first three bytes are the budgets, small ones included: the depth
// (0xFE: the spec depth, 0xFF: the largest), then the length as u16
// little-endian (0xFFFF: the spec length).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "xdr/curr/generated_codec.h"

namespace {

using namespace tovaran::xdr;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// The text conversions of a string holding the input: the lossy text is
// always UTF-8, equals the input when the input is UTF-8, and the valid
// prefix that a failure reports is itself UTF-8.
void check_text_conversions(std::span<const uint8_t> input) {
  auto string = StringM<UINT32_MAX>::try_from(std::vector<uint8_t>(input.begin(), input.end()));
  check(string.ok());
  const std::string lossy = string->to_utf8_string_lossy();
  check(!detail::check_utf8(std::span(reinterpret_cast<const uint8_t*>(lossy.data()), lossy.size())));
  auto text = string->to_utf8_string();
  if (text.ok()) {
    check(lossy == *text);
    return;
  }
  const Utf8Error* bad = text.error().utf8_error();
  check(bad != nullptr && bad->valid_up_to < input.size());
  check(!detail::check_utf8(input.first(bad->valid_up_to)));
  check(!bad->error_len || bad->valid_up_to + *bad->error_len <= input.size());
}

Limits budgets(const uint8_t* data) {
  const uint32_t depth = data[0] == 0xFE ? SPEC_XDR_LIMITS.depth
                         : data[0] == 0xFF ? UINT32_MAX
                                           : data[0];
  const size_t len = size_t{data[1]} | size_t{data[2]} << 8;
  return {depth, len == 0xFFFF ? SPEC_XDR_LIMITS.len : len};
}

// One entry read back from its own encoding, with nothing left over.
void check_decodes_again(const ScSpecEntry& entry, const std::vector<uint8_t>& bytes,
                         Limits limits) {
  Limited<SliceReader> limited(SliceReader(bytes), limits);
  auto again = read_xdr<ScSpecEntry>(limited);
  check(again.ok());
  check(*again == entry);
  check(limited.inner().remaining() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const Limits limits = budgets(data);
  const std::span<const uint8_t> input(data + 3, size - 3);
  Limited<SliceReader> limited(SliceReader(input), limits);
  auto entries = read_xdr_iter<ScSpecEntry>(limited);

  std::vector<uint8_t> reencoded;
  while (auto next = entries.next()) {
    if (!next->ok()) break;
    const ScSpecEntry& entry = next->value();
    // Reading spent at least what writing needs: the iterator holds one
    // depth unit more around each entry than the encoder does.
    auto bytes = to_xdr(entry, limits);
    check(bytes.ok());
    check_decodes_again(entry, *bytes, limits);
    reencoded.insert(reencoded.end(), bytes->begin(), bytes->end());
    const ScSpecEntry copy = entry;
    check(copy == entry);
  }
  // The decoded entries are a prefix of the input, byte for byte, and the
  // length budget was charged at least for all of them.
  check(reencoded.size() <= input.size());
  check(std::equal(reencoded.begin(), reencoded.end(), input.begin()));
  check(limits.len - entries.limits().len >= reencoded.size());
  check(entries.limits().depth == limits.depth);
  check(limited.limits() == limits);

  check_text_conversions(input.first(std::min<size_t>(input.size(), 64)));
  return 0;
}
