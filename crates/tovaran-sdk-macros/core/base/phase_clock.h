// Phase timings of one macro call, for the bridge's opt-in timing report.
// The bridge starts a clock for a timed call; the macro entry marks where its
// parsing ends, so that the report can tell parsing from generation. Without
// a running clock on this thread every mark is a no-op.
#pragma once

#include <cstdint>

namespace tovaran {

// Nanoseconds on a monotonic clock.
uint64_t now_ns();

// Runs on the thread that expands the call, for the call's lifetime.
class PhaseClock {
 public:
  PhaseClock();
  ~PhaseClock();
  PhaseClock(const PhaseClock&) = delete;
  PhaseClock& operator=(const PhaseClock&) = delete;

  // When the running entry last finished parsing, or 0 if it never said so.
  uint64_t parsed_at() const { return parsed_at_; }

 private:
  friend void note_parsed();
  PhaseClock* outer_;
  uint64_t parsed_at_ = 0;
};

// Marks the end of the running macro entry's parsing (its arguments and
// item): what follows is generation.
void note_parsed();

}  // namespace tovaran
