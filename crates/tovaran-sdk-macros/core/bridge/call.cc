// One macro call across the bridge.
#include "bridge/call.h"

#include <exception>
#include <string>
#include <string_view>

#include "base/phase_clock.h"
#include "bridge/wire.h"
#include "macros/lib.h"

namespace tovaran::bridge {

namespace {

struct Timings {
  uint64_t decode = 0, parse = 0, generate = 0, encode = 0;
};

// The answer, behind the timings when they were asked for. The encoding's
// own time is known only once it is done, so it is measured up to here.
CallResult finish(CallStatus status, std::vector<uint8_t> payload, bool timed, Timings t,
                  uint64_t encode_start) {
  if (!timed) return {status, std::move(payload)};
  std::vector<uint8_t> bytes(32);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  t.encode = now_ns() - encode_start;
  const uint64_t figures[4] = {t.decode, t.parse, t.generate, t.encode};
  for (int f = 0; f < 4; ++f) {
    for (int b = 0; b < 8; ++b) bytes[8 * f + b] = static_cast<uint8_t>(figures[f] >> (8 * b));
  }
  return {status, std::move(bytes)};
}

std::vector<uint8_t> text_bytes(std::string_view s) { return {s.begin(), s.end()}; }

CallResult expand_timed(uint32_t macro_index, std::span<const uint8_t> input, bool timed) {
  PhaseClock clock;
  Timings t;
  uint64_t start = timed ? now_ns() : 0;
  auto call = decode_call(input);
  if (!call.ok()) {
    return finish(kFailed, text_bytes("internal error: bad macro input: " + call.error()), timed, t,
                  start);
  }
  auto macro = macros::macro_from_index(macro_index);
  if (!macro) return finish(kFailed, text_bytes("internal error: unknown macro index"), timed, t, start);
  const auto& s = call->streams;
  tokens::TokenStream args = s.size() == 2 ? s[0] : tokens::TokenStream();
  const tokens::TokenStream& item = s.back();
  uint64_t expand_start = timed ? now_ns() : 0;
  if (timed) t.decode = expand_start - start;
  tokens::Expansion result = macros::expand(*macro, args, item);
  uint64_t encode_start = timed ? now_ns() : 0;
  if (timed) {
    uint64_t parsed = clock.parsed_at() ? clock.parsed_at() : expand_start;
    t.parse = parsed - expand_start;
    t.generate = encode_start - parsed;
  }
  if (!result.ok()) return finish(kFailed, text_bytes(result.error().message), timed, t, encode_start);
  return finish(kOk, encode_output(result.value(), call->flags & kTextRuns), timed, t, encode_start);
}

}  // namespace

CallResult run_call(uint32_t macro_index, std::span<const uint8_t> input) {
  // The timing flag is read before anything can fail, so that even a failed
  // call is answered in the format its caller expects.
  const bool timed = input.size() >= 4 && (input[1] & (kWantTimings >> 8));
  try {
    return expand_timed(macro_index, input, timed);
  } catch (const std::exception& e) {
    return finish(kFailed, text_bytes(std::string("internal error: ") + e.what()), timed, {},
                  timed ? now_ns() : 0);
  }
}

}  // namespace tovaran::bridge
