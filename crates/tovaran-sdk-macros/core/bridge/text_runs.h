// Which output trees may cross the bridge as text. The Rust side lexes a run
// of text with `TokenStream::from_str`, which gives every token the call
// site's span: one call for the whole run instead of one per token. A tree
// qualifies when it carries the call-site span, is not an unchanged input
// tree, and its printed text lexes back to exactly it: the same tokens, the
// same spacing, the same literal text.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tokens/token.h"

namespace tovaran::bridge {

class TextRuns {
 public:
  // Looks at every group of `root` once, without recursion.
  explicit TextRuns(const tokens::TokenStream& root);

  // Fills `ok` with one entry per tree of `s`: 1 where the tree may be part
  // of a text run.
  void mark(const tokens::TokenStream& s, std::vector<uint8_t>& ok) const;

  // The number of tokens a qualifying tree prints as (delimiters count).
  uint32_t weight(const tokens::TokenTree& t) const;

 private:
  struct GroupInfo {
    bool text = false;
    uint32_t weight = 0;
  };
  const GroupInfo* info(const tokens::Group& g) const;
  std::unordered_map<const tokens::Group*, GroupInfo> groups_;
};

}  // namespace tovaran::bridge
