// The bridge's wire format.
#include "bridge/wire.h"

#include <algorithm>
#include <cstring>

#include "base/unicode.h"
#include "bridge/block_cache.h"
#include "bridge/text_runs.h"
#include "tokens/lexer.h"

namespace tovaran::bridge {

namespace {

using tokens::Delimiter;
using tokens::Group;
using tokens::Ident;
using tokens::Literal;
using tokens::Punct;
using tokens::Spacing;
using tokens::Span;
using tokens::TokenStream;
using tokens::TokenTree;

// The first byte of each tree or entry on the wire. Input may use kGroup to kLiteral and nothing
// else; the other three occur in output, kText only in the layout with a table of runs.
enum Tag : uint8_t {
  kGroup = 0,
  kIdent = 1,
  kPunct = 2,
  kLiteral = 3,
  kByteString = 4,
  kInputTree = 5,
  kText = 6,
};

// Input tree numbering: pre-order from 0, or from the end (kSuffixNumbering).
struct Numbering {
  // How many trees have been numbered so far, over all streams of the call, whichever end the
  // numbers count from.
  uint32_t next = 0;
  bool from_end = false;
  // Read only when numbering from the end; stays 0 otherwise.
  uint32_t total = 0;

  // Numbers the next tree of the pre-order; false when the input holds more
  // trees than it announced.
  bool take(uint32_t& index) {
    // With total = 5 and from_end, successive trees get 4, 3, 2, 1, 0. A block of three trees that
    // closes the input is thus numbered 2, 1, 0 whatever stands before it, which is what lets its
    // decoded form be reused in another call.
    uint32_t k = next++;
    if (!from_end) {
      index = k;
      return true;
    }
    // Keeps `total - 1 - k` from wrapping below zero.
    if (k >= total) return false;
    index = total - 1 - k;
    return true;
  }
};

// A cursor over bytes it does not own, so they must outlive it. `pos_` never passes the size,
// hence the subtractions below cannot wrap. After a failed read the cursor may already stand
// behind a length, so callers give up instead of trying another read.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  bool u8(uint8_t& out) {
    if (pos_ >= bytes_.size()) return false;
    out = bytes_[pos_++];
    return true;
  }
  bool u32(uint32_t& out) {
    if (bytes_.size() - pos_ < 4) return false;
    // Least significant byte first, whatever the machine: the bytes 1, 2, 0, 0 give 513.
    out = uint32_t(bytes_[pos_]) | uint32_t(bytes_[pos_ + 1]) << 8 |
          uint32_t(bytes_[pos_ + 2]) << 16 | uint32_t(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool text(std::string& out) {
    uint32_t n;
    // The length is checked against what is left before anything is copied, so a huge announced
    // length allocates nothing.
    if (!u32(n) || bytes_.size() - pos_ < n) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  bool at_end() const { return pos_ == bytes_.size(); }
  // The bytes from here to the end, and a jump past them.
  std::span<const uint8_t> rest() const { return bytes_.subspan(pos_); }
  void skip_rest() { pos_ = bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// One open stream while decoding; groups are decoded with an explicit stack so
// that deep nesting cannot exhaust the machine stack.
struct Frame {
  // Trees still to be read for this stream. A group is taken off its parent's count when it opens,
  // not when it closes.
  uint32_t remaining;
  std::vector<TokenTree> trees;
  Delimiter delimiter;
  // A group's number is taken before those of its contents, but the group itself is built after
  // them, so the number waits here.
  uint32_t origin;  // of the group that owns this frame
};

// With `cache_tail`, the stream is the input's last and numbered from the
// end: its last tree, when a large group, runs to the end of the input and
// is looked up in the block cache, or remembered there once decoded.
Result<TokenStream, std::string> decode_stream(Reader& r, Numbering& numbering, bool cache_tail) {
  const std::string truncated = "truncated input";
  std::vector<Frame> stack;
  uint32_t count;
  if (!r.u32(count)) return Err{truncated};
  stack.push_back({count, {}, Delimiter::None, tokens::kNoOrigin});
  std::span<const uint8_t> tail;
  uint32_t tail_first = 0;
  while (true) {
    Frame& top = stack.back();
    // True just for the last tree of the outermost stream, before any of its bytes or its number
    // are taken: the tail then starts at the group's tag, and the tree count includes the group
    // itself.
    if (cache_tail && stack.size() == 1 && top.remaining == 1 && r.rest().size() >= kMinCachedBlockBytes &&
        r.rest()[0] == kGroup) {
      tail = r.rest();
      tail_first = numbering.next;
      if (auto hit = find_block(tail)) {
        // `next` cannot exceed `total` here, as `take` has refused any tree beyond it. Example:
        // total 10, next 4, so a block of up to 6 trees fits.
        if (hit->tree_count > numbering.total - numbering.next) {
          return Err{std::string("more input trees than announced")};
        }
        // The hit counts as if its trees had been numbered one by one, so the check of the total
        // in decode_call still holds.
        numbering.next += hit->tree_count;
        top.trees.push_back(std::move(hit->tree));
        // Sends the next round to the branch that ends the stream, with the reader already at the
        // end.
        top.remaining = 0;
        r.skip_rest();
        continue;
      }
      // A miss is looked up once. `tail` stays set, so the block is remembered when the stream
      // ends.
      cache_tail = false;
    }
    if (top.remaining == 0) {
      Frame done = std::move(stack.back());
      stack.pop_back();
      TokenStream s(std::move(done.trees));
      if (stack.empty()) {
        // A tail is set only when a last tree existed, so `s` is not empty here. This is reached
        // after a hit as well, with the same count, since `tail_first` was noted before the jump.
        // Bytes left behind the group would make `tail` longer than the tree it stands for, hence
        // the test for the end.
        if (!tail.empty() && r.at_end()) remember_block(tail, {s[s.size() - 1], numbering.next - tail_first});
        return s;
      }
      // A tree's span handle is its number plus one, so 0 names no input tree. The same holds for
      // the leaves below.
      Span span{done.origin + 1};
      stack.back().trees.emplace_back(Group{done.delimiter, std::move(s), span}, done.origin);
      continue;
    }
    --top.remaining;
    uint32_t index;
    if (!numbering.take(index)) return Err{std::string("more input trees than announced")};
    Span span{index + 1};
    uint8_t tag;
    if (!r.u8(tag)) return Err{truncated};
    switch (tag) {
      case kGroup: {
        uint8_t d;
        uint32_t n;
        if (!r.u8(d) || d > 3 || !r.u32(n)) return Err{truncated};
        // The outermost stream has a frame too: with n groups open the stack holds n + 1. A group
        // is refused when kMaxInputNesting of them are already open around it.
        if (stack.size() > kMaxInputNesting) return Err{std::string("input nested too deeply")};
        // May move the stack's frames, so `top` must not be used after this.
        stack.push_back({n, {}, static_cast<Delimiter>(d), index});
        break;
      }
      case kIdent: {
        uint8_t raw;
        std::string text;
        if (!r.u8(raw) || !r.text(text)) return Err{truncated};
        top.trees.emplace_back(Ident{std::move(text), raw != 0, span}, index);
        break;
      }
      case kPunct: {
        uint8_t ch, spacing;
        if (!r.u8(ch) || !r.u8(spacing)) return Err{truncated};
        top.trees.emplace_back(
            Punct{static_cast<char>(ch), spacing ? Spacing::Joint : Spacing::Alone, span}, index);
        break;
      }
      case kLiteral: {
        std::string text;
        if (!r.text(text)) return Err{truncated};
        top.trees.emplace_back(Literal{std::move(text), span, nullptr}, index);
        break;
      }
      default:
        return Err{std::string("unknown input tag")};
    }
  }
}

// Writes what Reader reads: numbers with the least significant byte first, and texts behind their
// length.
class Writer {
 public:
  void u8(uint8_t b) { bytes.push_back(b); }
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void blob(const void* data, size_t n) {
    u32(static_cast<uint32_t>(n));
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
  }
  std::vector<uint8_t> bytes;
};

// Output streams are encoded with an explicit stack too. Each stream's count
// of entries is written when the stream ends: with text runs, one entry may
// stand for many trees.
class StreamEncoder {
 public:
  // With `as_input`, spans and references to input trees are left out, because the decoder of
  // input derives both from its own numbering. `runs` may be null; otherwise it must have been
  // built from the very stream passed to `encode`, since runs are matched by position.
  StreamEncoder(Writer& w, bool as_input, const TextRuns* runs)
      : w_(w), as_input_(as_input), runs_(runs) {}

  void encode(const TokenStream& root) {
    open(root);
    while (!stack_.empty()) {
      Pos& top = stack_.back();
      if (top.next == top.stream->size()) {
        close();
        continue;
      }
      // Counts entries, not trees: five trees of which the run [1, 4) goes as text make three
      // entries, namely tree 0, the run and tree 4.
      ++top.entries;
      if (top.run != TextRuns::kNoRun && runs_->run(top.run).first == top.next) {
        const TextRuns::Run& run = runs_->run(top.run);
        w_.u8(kText);
        w_.u32(run.entry);
        top.next = run.end;
        top.run = run.next;
        // The groups within the run are never opened here, yet TextRuns gave their streams
        // numbers. Without this jump each later group would look up another stream's runs.
        next_stream_ += run.streams;
        continue;
      }
      // `next` moves on before the call, because opening a group may move the stack and leave
      // `top` dangling.
      tree((*top.stream)[top.next++]);
    }
  }

 private:
  struct Pos {
    const TokenStream* stream;
    size_t next;
    // An index rather than a pointer, as the byte vector grows while the stream is written.
    size_t count_at;  // where the stream's entry count goes
    uint32_t entries;
    uint32_t run;  // with text runs, the stream's next run
  };

  void open(const TokenStream& s) {
    uint32_t run = runs_ ? runs_->first_run(next_stream_) : TextRuns::kNoRun;
    ++next_stream_;
    stack_.push_back({&s, 0, w_.bytes.size(), 0, run});
    // Holds the count's place until `close` fills it in.
    w_.u32(0);
  }

  void close() {
    const Pos& p = stack_.back();
    for (int b = 0; b < 4; ++b) w_.bytes[p.count_at + b] = static_cast<uint8_t>(p.entries >> (8 * b));
    stack_.pop_back();
  }

  void tree(const TokenTree& t) {
    // An unchanged tree goes as its number alone, groups with all they contain. Its streams are
    // not opened and so use up no stream numbers, just as TextRuns skips them.
    if (!as_input_ && t.origin() != tokens::kNoOrigin) {
      w_.u8(kInputTree);
      w_.u32(t.origin());
    } else if (const Group* g = t.group()) {
      w_.u8(kGroup);
      w_.u8(static_cast<uint8_t>(g->delimiter));
      if (!as_input_) w_.u32(g->span.handle);
      open(g->stream);
    } else if (const Ident* i = t.ident()) {
      w_.u8(kIdent);
      w_.u8(i->raw ? 1 : 0);
      if (!as_input_) w_.u32(i->span.handle);
      w_.blob(i->text.data(), i->text.size());
    } else if (const Punct* p = t.punct()) {
      w_.u8(kPunct);
      w_.u8(static_cast<uint8_t>(p->ch));
      w_.u8(p->spacing == Spacing::Joint ? 1 : 0);
      if (!as_input_) w_.u32(p->span.handle);
    } else if (const Literal* l = t.literal()) {
      // Input has no tag for byte strings, so there such a literal goes as its text.
      if (l->bytes && !as_input_) {
        w_.u8(kByteString);
        w_.u32(l->span.handle);
        w_.blob(l->bytes->data(), l->bytes->size());
      } else {
        w_.u8(kLiteral);
        if (!as_input_) w_.u32(l->span.handle);
        w_.blob(l->text.data(), l->text.size());
      }
    }
  }

  Writer& w_;
  bool as_input_;
  const TextRuns* runs_;
  std::vector<Pos> stack_;
  // Streams are numbered in pre-order, as TextRuns numbers them.
  uint32_t next_stream_ = 0;
};

// All trees of a stream, nested ones included.
uint32_t count_trees(const TokenStream& root) {
  // Has to agree with Numbering, which counts a group as well as its contents: `a (b c)` makes 4.
  // Otherwise decode_call rejects the input.
  uint32_t n = 0;
  std::vector<const TokenStream*> todo{&root};
  while (!todo.empty()) {
    const TokenStream* s = todo.back();
    todo.pop_back();
    n += static_cast<uint32_t>(s->size());
    for (const TokenTree& t : *s) {
      if (const Group* g = t.group()) todo.push_back(&g->stream);
    }
  }
  return n;
}

// The input trees in the pre-order numbering of decode_input.
std::vector<const TokenTree*> input_trees(const std::vector<TokenStream>& inputs) {
  std::vector<const TokenTree*> out;
  std::vector<std::pair<const TokenStream*, size_t>> stack;
  // Pushed in reverse so that the first stream is on top and gets the lowest numbers.
  for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) stack.push_back({&*it, 0});
  while (!stack.empty()) {
    auto& [stream, next] = stack.back();
    if (next == stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& t = (*stream)[next++];
    // Points into the caller's streams, not into the stack, so it stays valid when the push below
    // moves the stack. The streams must outlive the result.
    out.push_back(&t);
    if (const Group* g = t.group()) stack.push_back({&g->stream, 0});
  }
  return out;
}

// Output streams are decoded with an explicit stack as well: generators may
// nest deeper than their input.
class OutputDecoder {
 public:
  OutputDecoder(std::span<const uint8_t> bytes, const std::vector<TokenStream>& inputs,
                uint32_t flags)
      : r_(bytes), trees_(input_trees(inputs)), flags_(flags) {
    // Turns position into number for counting from the end: `a (b) c` is listed as a, group, b, c,
    // and reversed c becomes 0 and a becomes 3.
    if (flags & kSuffixNumbering) std::reverse(trees_.begin(), trees_.end());
  }

  // What the call's flags put around the stream: the phase timings ahead of
  // it, and the table of text runs behind it, lexed as the Rust side lexes it.
  Result<TokenStream, std::string> output() {
    if (flags_ & kWantTimings) {
      uint32_t ignored;
      // Eight words of 4 bytes are the 32 bytes of the four timings.
      for (int i = 0; i < 8; ++i) {
        if (!u32(ignored)) return Err{error_};
      }
    }
    if (flags_ & kTextRuns) {
      uint32_t table_at, count;
      if (!u32(table_at)) return Err{error_};
      // The offset counts from the offset itself, after any timings.
      std::span<const uint8_t> all = r_.rest();
      // `all` begins behind the 4 bytes of the offset, hence the subtraction: an offset of 20
      // means 16 bytes of stream, then the table. An offset below 4 would wrap.
      if (table_at < 4 || table_at - 4 > all.size()) return Err{std::string("table of runs out of range")};
      const size_t stream_len = table_at - 4;
      Reader table(all.subspan(stream_len));
      std::string text;
      if (!table.u32(count) || !table.text(text)) return Err{std::string("truncated output")};
      if (!table.at_end()) return Err{std::string("trailing output bytes")};
      if (!unicode::is_valid_utf8(text)) return Err{std::string("text is not UTF-8")};
      auto lexed = tokens::lex(text);
      if (!lexed.ok()) return Err{std::string("text runs do not lex")};
      // Kept first, so that the runs point into what this decoder owns.
      runs_source_ = std::move(lexed).value();
      for (const TokenTree& t : runs_source_) {
        const Group* g = t.group();
        if (!g || g->delimiter != Delimiter::Parenthesis) return Err{std::string("text run is no group")};
        runs_.push_back(&g->stream);
      }
      if (runs_.size() != count) return Err{std::string("text runs do not match their count")};
      // Narrowed to the stream, so that the check for trailing bytes in `stream` demands that it
      // end exactly where the table starts.
      r_ = Reader(all.subspan(0, stream_len));
    }
    return stream();
  }

 private:
  // Reads entries until the outermost stream has used up its count. A run adds several trees for
  // one entry, so a stream may end up longer than the count it was announced with.
  Result<TokenStream, std::string> stream() {
    struct Open {
      uint32_t remaining;
      std::vector<TokenTree> trees;
      Delimiter delimiter;
      Span span;
    };
    std::vector<Open> stack;
    uint32_t count;
    if (!u32(count)) return Err{error_};
    stack.push_back({count, {}, Delimiter::None, Span{}});
    while (true) {
      Open& top = stack.back();
      if (top.remaining == 0) {
        Open done = std::move(stack.back());
        stack.pop_back();
        TokenStream s(std::move(done.trees));
        if (stack.empty()) {
          if (!r_.at_end()) return Err{std::string("trailing output bytes")};
          return s;
        }
        stack.back().trees.emplace_back(Group{done.delimiter, std::move(s), done.span});
        continue;
      }
      --top.remaining;
      uint8_t tag;
      if (!u8(tag)) return Err{error_};
      Span span;
      std::string text;
      switch (tag) {
        case kGroup: {
          uint8_t d;
          uint32_t n;
          if (!u8(d) || !read_span(span) || !u32(n)) return Err{error_};
          if (d > 3) return Err{std::string("bad delimiter")};
          stack.push_back({n, {}, static_cast<Delimiter>(d), span});
          break;
        }
        case kIdent: {
          uint8_t raw;
          if (!u8(raw) || !read_span(span) || !read_text(text)) return Err{error_};
          top.trees.emplace_back(Ident{std::move(text), raw != 0, span});
          break;
        }
        case kPunct: {
          uint8_t ch, spacing;
          if (!u8(ch) || !u8(spacing) || !read_span(span)) return Err{error_};
          top.trees.emplace_back(
              Punct{static_cast<char>(ch), spacing ? Spacing::Joint : Spacing::Alone, span});
          break;
        }
        case kLiteral: {
          if (!read_span(span) || !read_text(text)) return Err{error_};
          top.trees.emplace_back(Literal{std::move(text), span, nullptr});
          break;
        }
        case kByteString: {
          // Not checked for UTF-8, unlike the other texts: a byte string may hold any bytes.
          if (!read_span(span) || !fail_unless(r_.text(text))) return Err{error_};
          top.trees.push_back(
              tokens::make_byte_string(std::vector<uint8_t>(text.begin(), text.end()), span));
          break;
        }
        case kInputTree: {
          uint32_t index;
          if (!u32(index)) return Err{error_};
          if (index >= trees_.size()) return Err{std::string("input tree index out of range")};
          top.trees.push_back(*trees_[index]);
          break;
        }
        case kText: {
          // Text runs come only in the layout that has their table.
          if (!(flags_ & kTextRuns)) return Err{std::string("bad output tag")};
          uint32_t run;
          if (!u32(run)) return Err{error_};
          if (run >= runs_.size()) return Err{std::string("text run out of range")};
          for (const TokenTree& t : *runs_[run]) top.trees.push_back(t);
          break;
        }
        default:
          return Err{std::string("bad output tag")};
      }
    }
  }

  // Passes the outcome of a read through and notes the error on failure, so that callers can
  // return `error_` whichever helper failed.
  bool fail_unless(bool read) {
    if (!read) error_ = "truncated output";
    return read;
  }
  bool u8(uint8_t& out) { return fail_unless(r_.u8(out)); }
  bool u32(uint32_t& out) { return fail_unless(r_.u32(out)); }

  bool read_span(Span& out) {
    uint32_t handle;
    if (!u32(handle)) return false;
    // Handles are numbers plus one, so one equal to the number of trees still names a tree; a tree
    // index, in contrast, must be below it.
    if (Span{handle}.tree_handle() > trees_.size()) {
      error_ = "span handle out of range";
      return false;
    }
    out = Span{handle};
    return true;
  }
  bool read_text(std::string& out) {
    if (!fail_unless(r_.text(out))) return false;
    if (!unicode::is_valid_utf8(out)) {
      error_ = "text is not UTF-8";
      return false;
    }
    return true;
  }

  Reader r_;
  std::vector<const TokenTree*> trees_;
  uint32_t flags_ = 0;
  TokenStream runs_source_;
  std::vector<const TokenStream*> runs_;
  std::string error_;
};

}  // namespace

Result<Input, std::string> decode_call(std::span<const uint8_t> bytes) {
  Reader r(bytes);
  uint32_t head;
  if (!r.u32(head)) return Err{std::string("bad stream count")};
  // The low byte holds the number of streams, the rest the flags: 0x102 means two streams and the
  // flag 0x100.
  uint32_t count = head & 0xff;
  Input in;
  in.flags = head & ~0xffu;
  if (count < 1 || count > 2 || (in.flags & ~kKnownFlags)) return Err{std::string("bad stream count")};
  // Shared by all streams, so the second goes on where the first stopped: with 2 and 3 trees
  // counted from the end, the first gets 4, 3 and the second 2, 1, 0.
  Numbering numbering;
  if (in.flags & kSuffixNumbering) {
    numbering.from_end = true;
    if (!r.u32(numbering.total)) return Err{std::string("truncated input")};
  }
  for (uint32_t i = 0; i < count; ++i) {
    bool last = i + 1 == count;
    // Only the last stream can reach the end of the input, and only numbers counted from the end
    // are independent of what precedes the block.
    auto s = decode_stream(r, numbering, last && numbering.from_end);
    if (!s.ok()) return Err{std::move(s).error()};
    in.streams.push_back(std::move(s).value());
  }
  if (!r.at_end()) return Err{std::string("trailing input bytes")};
  // Too large a total would shift every number: 5 trees announced as 6 would get 5 to 1 instead of
  // 4 to 0, and references in the output would name the wrong trees.
  if (numbering.from_end && numbering.next != numbering.total) {
    return Err{std::string("fewer input trees than announced")};
  }
  return in;
}

Result<std::vector<TokenStream>, std::string> decode_input(std::span<const uint8_t> bytes) {
  auto in = decode_call(bytes);
  if (!in.ok()) return Err{std::move(in).error()};
  return std::move(in.value().streams);
}

std::vector<uint8_t> encode_output(const TokenStream& stream, bool text_runs) {
  Writer w;
  if (!text_runs) {
    StreamEncoder(w, false, nullptr).encode(stream);
    // `bytes` is a member, so without the move it would be copied.
    return std::move(w.bytes);
  }
  // The table of runs follows the stream, and the stream starts with where
  // the table is: the Rust side lexes all runs with one call.
  w.u32(0);
  TextRuns runs(stream);
  StreamEncoder(w, false, &runs).encode(stream);
  // Counted from the offset's own first byte: 4 bytes of offset and 16 of stream give 20. Timings
  // are put in front later and do not change it.
  uint32_t at = static_cast<uint32_t>(w.bytes.size());
  for (int b = 0; b < 4; ++b) w.bytes[b] = static_cast<uint8_t>(at >> (8 * b));
  w.u32(runs.table().count());
  w.blob(runs.table().text().data(), runs.table().text().size());
  return std::move(w.bytes);
}

std::vector<uint8_t> encode_input(const std::vector<TokenStream>& streams, uint32_t flags) {
  Writer w;
  // Expects flags that leave the low byte free, as the number of streams is kept there.
  w.u32(static_cast<uint32_t>(streams.size()) | flags);
  if (flags & kSuffixNumbering) {
    uint32_t total = 0;
    for (const auto& s : streams) total += count_trees(s);
    w.u32(total);
  }
  for (const auto& s : streams) StreamEncoder(w, true, nullptr).encode(s);
  return std::move(w.bytes);
}

// `inputs` and `flags` must be those of the call that produced the bytes: the flags decide the
// layout and the direction of numbering, and references are resolved by position in `inputs`.
Result<TokenStream, std::string> decode_output(std::span<const uint8_t> bytes,
                                               const std::vector<TokenStream>& inputs,
                                               uint32_t flags) {
  return OutputDecoder(bytes, inputs, flags).output();
}

}  // namespace tovaran::bridge
