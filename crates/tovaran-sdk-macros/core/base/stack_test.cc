// The thread runner: the body gets the stack it asks for, and a thread that
// cannot be started is an error, not a crash.
#include "base/stack.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

constexpr size_t kMiB = size_t{1} << 20;

// Levels of descend() that take about `bytes` of stack.
uint32_t levels_for(size_t bytes) { return static_cast<uint32_t>(bytes / (65 * 1024)); }

TEST(Stack, TheBodyRunsOnAStackFarLargerThanTheCallers) {
  // 256 MiB of recursion: 32 times what a main thread gets.
  uint32_t sum = 0;
  auto ran = run_on_stack([&] { sum = descend(4096); }, 512 * kMiB);
  ASSERT_TRUE(ran.ok()) << ran.error();
  EXPECT_NE(sum, 0u);
  // The core's own stack holds what the parser's whole budget takes.
  sum = 0;
  size_t budget_bytes = nesting_units_for(kCoreStackBytes) * kBytesPerNestingUnit;
  ASSERT_TRUE(run_on_stack([&] { sum = descend(levels_for(budget_bytes)); }).ok());
  EXPECT_NE(sum, 0u);
}

// Runs `body` on a thread of its own, so that it starts without workers and
// its test cap ends with it.
template <typename F>
void on_fresh_thread(F body) {
  std::thread t(body);
  t.join();
}

// Where the address space has no room for the stack asked for, the body runs
// on the largest half, quarter, ... that can be had, down to the smallest,
// and is told the size; it can recurse through most of it.
TEST(Stack, AStackThatCannotBeHadGivesWayToTheLargestSmallerOne) {
  struct Case {
    size_t cap, wanted, smallest, expected;
  } cases[] = {
      {0, 64 * kMiB, 16 * kMiB, 64 * kMiB},
      {64 * kMiB, 64 * kMiB, 16 * kMiB, 64 * kMiB},
      {100 * kMiB, 256 * kMiB, 16 * kMiB, 64 * kMiB},
      {40 * kMiB, 176 * kMiB, 16 * kMiB, 22 * kMiB},
      // Halving would pass the smallest: it is tried last.
      {20 * kMiB, 176 * kMiB, 16 * kMiB, 16 * kMiB},
      {200 * kMiB, 176 * kMiB, 200 * kMiB, 176 * kMiB},
  };
  for (const Case& c : cases) {
    on_fresh_thread([&] {
      SCOPED_TRACE(testing::Message() << "cap " << (c.cap >> 20) << " MiB, wanted "
                                      << (c.wanted >> 20) << " MiB");
      detail::cap_stack_for_testing(c.cap);
      size_t told = 0;
      uint32_t sum = 0;
      auto ran = run_on_stack_at_most(
          [&](size_t bytes) {
            told = bytes;
            sum = descend(levels_for(bytes / 4 * 3));
          },
          c.wanted, c.smallest);
      ASSERT_TRUE(ran.ok()) << ran.error();
      EXPECT_EQ(ran.value(), c.expected);
      EXPECT_EQ(told, c.expected);
      EXPECT_NE(sum, 0u);
    });
  }
}

TEST(Stack, WithoutRoomForTheSmallestStackTheErrorNamesTheLimit) {
  on_fresh_thread([] {
    detail::cap_stack_for_testing(8 * kMiB);
    bool ran_body = false;
    auto ran = run_on_stack_at_most([&](size_t) { ran_body = true; }, 256 * kMiB, 16 * kMiB);
    ASSERT_FALSE(ran.ok());
    EXPECT_EQ(ran.error(),
              "could not start the expansion thread: the address-space limit (ulimit -v) "
              "leaves no room for its stack of 16 MiB (pthread_create: Resource temporarily "
              "unavailable)");
    EXPECT_FALSE(ran_body);
    // Once there is room, the next call runs.
    detail::cap_stack_for_testing(0);
    EXPECT_TRUE(run_on_stack_at_most([&](size_t) { ran_body = true; }, 32 * kMiB).ok());
    EXPECT_TRUE(ran_body);
  });
}

// A thread that settled for a smaller stack keeps to it when room appears
// later: starting the larger one would hold two stacks' worth of the
// address space the compiler is short of.
TEST(Stack, AThreadKeepsTheSmallerStackItSettledFor) {
  on_fresh_thread([] {
    detail::cap_stack_for_testing(100 * kMiB);
    auto first = run_on_stack_at_most([](size_t) {}, 256 * kMiB);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first.value(), 64 * kMiB);
    detail::cap_stack_for_testing(0);
    for (int i = 0; i < 3; ++i) {
      auto again = run_on_stack_at_most([](size_t) {}, 256 * kMiB);
      ASSERT_TRUE(again.ok()) << again.error();
      EXPECT_EQ(again.value(), 64 * kMiB);
    }
  });
}

#ifndef TOVARAN_STACK_SANITIZED
// The address space already mapped, from /proc/self/statm.
size_t mapped_bytes() {
  size_t pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%zu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Under a real `ulimit -v`, in a child process that runs this test alone, so
// that its main thread has no workers yet (the sanitizers reserve far more
// address space than any limit here would leave them).
void run_under_limit(size_t headroom, size_t wanted) {
  struct rlimit limit;
  limit.rlim_cur = limit.rlim_max = mapped_bytes() + headroom;
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
  auto ran = run_on_stack_at_most([](size_t) {}, wanted);
  if (ran.ok()) {
    std::fprintf(stderr, "ran on %zu MiB\n", ran.value() >> 20);
  } else {
    std::fprintf(stderr, "%s\n", ran.error().c_str());
  }
  std::fflush(stderr);
  std::_Exit(ran.ok() ? 0 : 1);
}

TEST(StackDeathTest, UnderAnAddressSpaceLimitTheStackShrinksOrTheLimitIsNamed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Half of the 100 MiB left, give or take what the call maps before it asks.
  EXPECT_EXIT(run_under_limit(100 * kMiB, 256 * kMiB), testing::ExitedWithCode(0),
              "ran on (49|50) MiB");
  EXPECT_EXIT(run_under_limit(100 * kMiB, 32 * kMiB), testing::ExitedWithCode(0),
              "ran on 32 MiB");
  EXPECT_EXIT(run_under_limit(4 * kMiB, 256 * kMiB), testing::ExitedWithCode(1),
              "could not start the expansion thread: the address-space limit \\(ulimit -v\\) "
              "leaves no room for its stack of 16 MiB \\(pthread_create: ");
}
#endif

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
