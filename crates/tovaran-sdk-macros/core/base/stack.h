// Runs work on a thread of its own with a stack of a chosen size: the core's
// recursive parsing and generating must not depend on how much stack the
// calling compiler thread happens to have left.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include "base/result.h"

#if defined(__SANITIZE_ADDRESS__)
#define TOVARAN_STACK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVARAN_STACK_SANITIZED 1
#endif
#endif

namespace tovaran::stack {

// The deepest recursion of the core is the parser's, bounded by its nesting
// budget (syntax/cursor.h: 192,000 units). What a unit takes was measured by
// scripts/measure-stack: it paints a thread's stack and parses each shape of
// nesting of the budget-holds tables, and runs whole macro calls, at two
// depths (a quarter and a half of the budget, under ASan and -O0 an eighth
// and a quarter); the difference over the units claimed is the figure, and
// the largest shape sets it (bracketed expressions, then parenthesised ones
// and closures; generic arguments take a third of that):
//   g++ 12 -O2, the build script's unity build and the tests' build alike: 718
//   clang 14 -O2, the unity build with CXX=clang++: 1,746
//   g++ 12 -O0: 2,032
//   clang 14 with ASan and UBSan: 3,972
// A whole macro call on the same input (wire decoding, parsing, generating,
// encoding) takes what its parse takes.
#if defined(TOVARAN_STACK_SANITIZED) || !defined(__OPTIMIZE__)
inline constexpr size_t kBytesPerNestingUnit = 3972;
#elif defined(__clang__)
inline constexpr size_t kBytesPerNestingUnit = 1746;
#else
inline constexpr size_t kBytesPerNestingUnit = 718;
#endif

// Besides the parser's recursion: the bridge's call and the wire's trees,
// which are torn down recursively (at most 16,384 levels, 352 bytes a level
// under ASan).
inline constexpr size_t kFixedStackBytes = size_t{8} << 20;

// How many nesting units a stack of `stack_bytes` holds: a fifth of it is
// margin (a quarter over the measured figures), and the fixed part comes off.
constexpr size_t nesting_units_for(size_t stack_bytes) {
  size_t usable = stack_bytes / 5 * 4;
  return usable > kFixedStackBytes ? (usable - kFixedStackBytes) / kBytesPerNestingUnit : 0;
}

// The stack the core's expansion runs on: the parser's whole budget, the
// fixed part and the margin, rounded up to 16 MiB (176 MiB for g++, 416 MiB
// for clang; 928 MiB unoptimised or under sanitizers, where the tests still
// parse the whole budget; syntax/cursor.h checks that it holds the budget).
// Address space only: pages are committed as the recursion touches them, so
// an ordinary expansion costs a few pages.
inline constexpr size_t kCoreStackBytes =
    ((kFixedStackBytes + size_t{192000} * kBytesPerNestingUnit) / 4 * 5 + (size_t{16} << 20) - 1) /
    (size_t{16} << 20) * (size_t{16} << 20);
static_assert(nesting_units_for(kCoreStackBytes) >= 192000);

// The least stack worth running the core on when the address space has no
// room for its own: in the g++ build, 1,750 productions of the parser (580
// nested generic arguments, 870 nested groups).
inline constexpr size_t kSmallestCoreStackBytes = size_t{16} << 20;

namespace detail {
[[nodiscard]] Status<std::string> run_raw(void (*entry)(void*, size_t), void* context,
                                          size_t stack_bytes);
[[nodiscard]] Result<size_t, std::string> run_raw_at_most(void (*entry)(void*, size_t),
                                                          void* context, size_t wanted,
                                                          size_t smallest);
// For tests: on the calling thread, a stack larger than `bytes` fails to
// start as if the address space had no room for it (0 lifts the cap).
void cap_stack_for_testing(size_t bytes);
}  // namespace detail

// Calls `body()` on a thread whose stack holds `stack_bytes`, and waits for it
// to return. The thread is the calling thread's own worker for that size,
// started on first use and kept until the calling thread ends. `body` must
// not throw. The error says why the thread could not be started; `body` has
// then not run.
template <typename F>
[[nodiscard]] Status<std::string> run_on_stack(F&& body, size_t stack_bytes = kCoreStackBytes) {
  using Body = std::remove_reference_t<F>;
  return detail::run_raw([](void* context, size_t) { (*static_cast<Body*>(context))(); },
                         static_cast<void*>(&body), stack_bytes);
}

// Calls `body(stack_bytes)` on a thread whose stack holds `wanted` bytes or,
// under an address-space limit (`ulimit -v`), at most half of what the limit
// leaves unmapped; where even that cannot be had, the most of its half,
// quarter, ... and finally `smallest` that can; `body` is told the size, to
// bound its recursion by it, and the size is returned.
// A calling thread that already has a worker between `smallest` and `wanted`
// runs on the largest of them: one that had to settle for less keeps to that
// size and never holds two large stacks. The error, when not even `smallest`
// can be had, names the limit; `body` has then not run.
template <typename F>
[[nodiscard]] Result<size_t, std::string> run_on_stack_at_most(
    F&& body, size_t wanted = kCoreStackBytes, size_t smallest = kSmallestCoreStackBytes) {
  using Body = std::remove_reference_t<F>;
  return detail::run_raw_at_most(
      [](void* context, size_t bytes) { (*static_cast<Body*>(context))(bytes); },
      static_cast<void*>(&body), wanted, smallest);
}

}  // namespace tovaran::stack
