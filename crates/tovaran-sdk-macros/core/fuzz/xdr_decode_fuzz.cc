// Fuzz target of the XDR decoder: arbitrary bytes read as a spec section must
// never crash, and every entry that decodes must encode back to exactly the
// bytes it came from.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  Limited<SliceReader> limited(SliceReader(input), SPEC_XDR_LIMITS);
  auto entries = read_xdr_iter<ScSpecEntry>(limited);

  std::vector<uint8_t> reencoded;
  while (auto next = entries.next()) {
    if (!next->ok()) break;
    const ScSpecEntry& entry = next->value();
    auto bytes = to_xdr(entry, SPEC_XDR_LIMITS);
    check(bytes.ok());
    reencoded.insert(reencoded.end(), bytes->begin(), bytes->end());
    const ScSpecEntry copy = entry;
    check(copy == entry);
  }
  // The decoded entries are a prefix of the input, byte for byte, and the
  // length budget was charged at least for all of them.
  check(reencoded.size() <= size);
  check(std::equal(reencoded.begin(), reencoded.end(), input.begin()));
  check(SPEC_XDR_LIMITS.len - entries.limits().len >= reencoded.size());
  check(entries.limits().depth == SPEC_XDR_LIMITS.depth);
  check(limited.limits() == SPEC_XDR_LIMITS);

  check_text_conversions(input.first(std::min<size_t>(size, 64)));
  return 0;
}
