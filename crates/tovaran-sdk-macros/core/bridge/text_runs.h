// Which output trees may cross the bridge as text. The Rust side lexes a run
// of text with `TokenStream::from_str`, which gives every token the call
// site's span: one call for the whole run instead of one per token. A tree
// qualifies when it carries the call-site span, is not an unchanged input
// tree, and its printed text lexes back to exactly it: the same tokens, the
// same spacing, the same literal text.
#pragma once

#include <cstdint>
#include <vector>

#include "tokens/token.h"

namespace tovaran::bridge {

class TextRuns {
 public:
  // Looks at every group of `root` once, without recursion. Groups are
  // numbered in pre-order from 0, leaving out unchanged input trees (they
  // cross as references) and what is inside them.
  explicit TextRuns(const tokens::TokenStream& root);

  // For the trees of `s`, whose first group has the number `first` (0 for
  // the root): `ok` gets 1 where the tree may be part of a text run, `ids`
  // each group's number.
  void mark(const tokens::TokenStream& s, uint32_t first, std::vector<uint8_t>& ok,
            std::vector<uint32_t>& ids) const;

  // The number of tokens a qualifying tree prints as (delimiters count).
  uint32_t weight(const tokens::TokenTree& t, uint32_t id) const {
    return t.group() ? groups_[id].weight : 1;
  }

 private:
  struct GroupInfo {
    bool text = false;
    uint32_t weight = 0;
    uint32_t inside = 0;  // groups inside it, nested ones included
  };
  std::vector<GroupInfo> groups_;
};

}  // namespace tovaran::bridge
