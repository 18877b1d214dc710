// A per-process cache of decoded blocks.
#include "bridge/block_cache.h"

#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

namespace tovaran::bridge {

namespace {

// Three crossings of one block come one after another; a few entries cover
// blocks expanded on several threads at once.
constexpr size_t kMaxEntries = 4;
constexpr size_t kMaxBytes = size_t(64) << 20;

struct Entry {
  size_t hash;
  std::vector<uint8_t> bytes;
  CachedBlock block;
};

struct Cache {
  std::mutex lock;
  std::deque<Entry> entries;  // oldest first
  size_t bytes = 0;
};

// Never torn down: a deep block's teardown belongs on the thread that
// expands, not on whichever thread runs the exit handlers.
Cache& cache() {
  static Cache* c = new Cache;
  return *c;
}

size_t hash_of(std::span<const uint8_t> bytes) {
  return std::hash<std::string_view>()(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

std::optional<CachedBlock> find_block(std::span<const uint8_t> bytes) {
  size_t h = hash_of(bytes);
  Cache& c = cache();
  std::lock_guard<std::mutex> guard(c.lock);
  for (const Entry& e : c.entries) {
    if (e.hash == h && e.bytes.size() == bytes.size() &&
        std::memcmp(e.bytes.data(), bytes.data(), bytes.size()) == 0) {
      return e.block;
    }
  }
  return std::nullopt;
}

void remember_block(std::span<const uint8_t> bytes, CachedBlock block) {
  if (bytes.size() > kMaxBytes) return;
  Entry e{hash_of(bytes), std::vector<uint8_t>(bytes.begin(), bytes.end()), std::move(block)};
  // Evicted trees are torn down outside the lock.
  std::deque<Entry> evicted;
  {
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    c.bytes += e.bytes.size();
    c.entries.push_back(std::move(e));
    while (c.entries.size() > kMaxEntries || c.bytes > kMaxBytes) {
      c.bytes -= c.entries.front().bytes.size();
      evicted.push_back(std::move(c.entries.front()));
      c.entries.pop_front();
    }
  }
}

}  // namespace tovaran::bridge
