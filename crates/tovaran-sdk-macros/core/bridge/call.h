// One macro call across the bridge: the input bytes decoded, the macro run,
// its answer encoded, and the phase timings when the caller asks for them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tovaran::bridge {

enum CallStatus : int32_t {
  kOk = 0,
  kFailed = 1,
};

struct CallResult {
  CallStatus status;
  // The encoded output stream, or the failure's message; behind the four
  // timings when the input asked for them.
  std::vector<uint8_t> bytes;
};

// Internal faults become failures; only an allocation failing while one is
// reported can still throw, and the C ABI's entry catches that.
CallResult run_call(uint32_t macro_index, std::span<const uint8_t> input);

}  // namespace tovaran::bridge
