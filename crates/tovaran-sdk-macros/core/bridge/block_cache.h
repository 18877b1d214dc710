// A per-process cache of decoded blocks. `contractimpl` hands its impl block
// on to two more attributes, so the same block crosses the bridge three
// times; with the input numbered from its end, the block's last tree (the
// brace group holding the methods) gets the same numbers, spans and origins
// each time, and decoding it once serves every crossing. Entries are keyed
// by the group's exact wire bytes, so a hit is always the tree those bytes
// decode to: the cache changes nothing but the time taken. It holds a few
// blocks at most and is shared by all threads under a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tokens/token.h"

namespace tovaran::bridge {

// A group below this many wire bytes decodes faster than it is looked up.
inline constexpr size_t kMinCachedBlockBytes = 4096;

struct CachedBlock {
  tokens::TokenTree tree;
  uint32_t tree_count;  // the group and everything inside it
};

// The block these bytes decode to, if it is cached.
[[nodiscard]] std::optional<CachedBlock> find_block(std::span<const uint8_t> bytes);

// Remembers a decoded block, dropping the oldest beyond the cache's bounds.
void remember_block(std::span<const uint8_t> bytes, CachedBlock block);

}  // namespace tovaran::bridge
