// Phase timings of one macro call.
#include "base/phase_clock.h"

#include <chrono>

namespace tovaran {

namespace {
// Remembers the innermost live clock of each thread; clocks nest as a stack linked through
// `outer_`, so they must be destroyed in the reverse order of their construction.
thread_local PhaseClock* running = nullptr;
}  // namespace

uint64_t now_ns() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

PhaseClock::PhaseClock() : outer_(running) { running = this; }
PhaseClock::~PhaseClock() { running = outer_; }

void note_parsed() {
  if (running) running->parsed_at_ = now_ns();
}

}  // namespace tovaran
