// Which output trees may cross the bridge as text. The Rust side lexes a run
// of text with `TokenStream::from_str`, which gives every token the call
// site's span: one call for the whole run instead of one per token. A tree
// qualifies when it carries the call-site span, is not an unchanged input
// tree, and its printed text lexes back to exactly it: the same tokens, the
// same spacing, the same literal text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/token.h"

namespace tovaran::bridge {

// The table of runs one output sends: each run's text in parentheses of its
// own. Runs of the same text share one entry, so rustc lexes it once.
class RunTable {
 public:
  // The number of the entry holding `text`: a new one, or the earlier one
  // of the same text.
  uint32_t add(std::string_view text);

  const std::string& text() const { return text_; }
  uint32_t count() const { return count_; }

 private:
  // An open-addressing index of the entries by their text's hash.
  struct Slot {
    size_t hash = 0;
    uint32_t at = 0;  // the entry's text (within its parentheses) in text_
    uint32_t size = 0;
    uint32_t entry = kEmpty;
  };
  static constexpr uint32_t kEmpty = UINT32_MAX;
  void grow();

  std::string text_;
  uint32_t count_ = 0;
  std::vector<Slot> slots_;  // a power of two in size, at most half full
};

class TextRuns {
 public:
  // Looks at every tree of `root` once, without recursion, and prints the
  // runs into the table. Streams are numbered in pre-order: the root 0, then
  // each group's from 1, leaving out unchanged input trees (they cross as
  // references) and what is inside them.
  explicit TextRuns(const tokens::TokenStream& root);

  static constexpr uint32_t kNoRun = UINT32_MAX;
  // The trees [first, end) of a stream, sent as entry `entry` of the table.
  struct Run {
    size_t first;
    size_t end;
    uint32_t entry;
    uint32_t streams;  // groups in it, nested ones included
    uint32_t next;     // the stream's next run, or kNoRun
  };
  // The first run of stream `stream`, or kNoRun.
  uint32_t first_run(uint32_t stream) const { return first_run_[stream]; }
  const Run& run(uint32_t k) const { return runs_[k]; }

  const RunTable& table() const { return table_; }

 private:
  friend class RunFinder;
  RunTable table_;
  std::vector<uint32_t> first_run_;
  std::vector<Run> runs_;
};

}  // namespace tovaran::bridge
