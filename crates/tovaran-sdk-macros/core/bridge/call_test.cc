// One call across the bridge: the timing flag puts the core's four figures
// in front of the answer, for expansions and failures alike, and leaves the
// answer itself as it is.
#include "bridge/call.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bridge/wire.h"
#include "tokens/lexer.h"

namespace tovaran::bridge {
namespace {

// Sends whole calls through `run_call` and judges them by the bytes that come back. One test runs
// each case twice, with and without `kWantTimings`, and compares the two answers; the other hands
// over bare headers that must be refused while the input is decoded.
tokens::TokenStream ts(const char* src) { return tokens::lex(src).value(); }

constexpr uint32_t kSymbolShort = 1;
constexpr uint32_t kContractType = 7;

TEST(Call, TimingsComeBeforeAnUnchangedAnswer) {
  struct Case {
    const char* name;
    uint32_t macro;
    std::vector<tokens::TokenStream> streams;
    CallStatus status;
  };
  // A compile error still counts as `kOk`, since the expansion yields an output to encode; only
  // the unknown macro index 99 gives `kFailed`.
  const Case cases[] = {
      {"an expansion", kContractType, {ts(""), ts("pub struct P { pub x: u32 }")}, kOk},
      {"a compile error", kSymbolShort, {ts("\"far_too_long\"")}, kOk},
      {"a failure", 99, {ts("x")}, kFailed},
  };
  for (const Case& c : cases) {
    CallResult plain = run_call(c.macro, encode_input(c.streams, kTextRuns));
    CallResult timed = run_call(c.macro, encode_input(c.streams, kTextRuns | kWantTimings));
    EXPECT_EQ(plain.status, c.status) << c.name;
    EXPECT_EQ(timed.status, c.status) << c.name;
    // Four figures of 8 bytes make the 32. The sizes must match before the comparison below skips
    // that prefix.
    ASSERT_EQ(timed.bytes.size(), plain.bytes.size() + 32) << c.name;
    EXPECT_TRUE(std::equal(plain.bytes.begin(), plain.bytes.end(), timed.bytes.begin() + 32)) << c.name;
  }
}

TEST(Call, UnknownFlagsAndBadCountsFail) {
  // 0 and 3 are bad counts; the other two hold a good count, 1 or 2, beside an unknown flag, bit
  // 11 or 31.
  for (uint32_t head : {0u, 3u, 1u | (1u << 11), 2u | (1u << 31)}) {
    std::vector<uint8_t> input = {static_cast<uint8_t>(head), static_cast<uint8_t>(head >> 8),
                                  static_cast<uint8_t>(head >> 16), static_cast<uint8_t>(head >> 24),
                                  0, 0, 0, 0};
    CallResult r = run_call(kSymbolShort, input);
    EXPECT_EQ(r.status, kFailed) << head;
    EXPECT_EQ(std::string(r.bytes.begin(), r.bytes.end()),
              "internal error: bad macro input: bad stream count");
  }
}

}  // namespace
}  // namespace tovaran::bridge
