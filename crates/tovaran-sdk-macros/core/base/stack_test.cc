// The thread runner: the body gets the stack it asks for, and a thread that
// cannot be started is an error, not a crash.
#include "base/stack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace tovaran::stack {
namespace {

// Recursion that needs about `levels` × 64 KiB of stack.
__attribute__((noinline)) uint32_t descend(uint32_t levels) {
  volatile uint8_t frame[64 * 1024];
  std::memset(const_cast<uint8_t*>(frame), static_cast<int>(levels), sizeof frame);
  return levels == 0 ? frame[0] : frame[levels % sizeof frame] + descend(levels - 1);
}

TEST(Stack, TheBodyRunsOnAStackFarLargerThanTheCallers) {
  // 256 MiB of recursion: 32 times what a main thread gets.
  uint32_t sum = 0;
  auto ran = run_on_stack([&] { sum = descend(4096); }, size_t{512} << 20);
  ASSERT_TRUE(ran.ok()) << ran.error();
  EXPECT_NE(sum, 0u);
  // The core's own stack holds the same.
  sum = 0;
  ASSERT_TRUE(run_on_stack([&] { sum = descend(4096); }).ok());
  EXPECT_NE(sum, 0u);
}

TEST(Stack, AThreadThatCannotStartIsAnError) {
  bool ran_body = false;
  auto ran = run_on_stack([&] { ran_body = true; }, SIZE_MAX / 2);
  ASSERT_FALSE(ran.ok());
  EXPECT_EQ(ran.error().rfind("could not start the expansion thread: ", 0), 0u) << ran.error();
  EXPECT_FALSE(ran_body);
}

TEST(Stack, CallsFromSeveralThreadsEachRunTheirOwnBodiesInOrder) {
  // Each calling thread keeps a worker; a call must run exactly its own body,
  // once, before it returns, however the calls interleave.
  constexpr int kThreads = 4, kCalls = 500;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCalls; ++i) {
        ASSERT_TRUE(run_on_stack([&] { seen[t].push_back(i); }).ok());
        ASSERT_EQ(seen[t].size(), size_t(i) + 1);
      }
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& s : seen) {
    ASSERT_EQ(s.size(), size_t(kCalls));
    for (int i = 0; i < kCalls; ++i) EXPECT_EQ(s[i], i);
  }
}

}  // namespace
}  // namespace tovaran::stack
