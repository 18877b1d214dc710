// The bridge's wire format.
#include "bridge/wire.h"

#include <cstring>

#include "base/unicode.h"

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

enum Tag : uint8_t {
  kGroup = 0,
  kIdent = 1,
  kPunct = 2,
  kLiteral = 3,
  kByteString = 4,
  kInputTree = 5,
};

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
    out = uint32_t(bytes_[pos_]) | uint32_t(bytes_[pos_ + 1]) << 8 |
          uint32_t(bytes_[pos_ + 2]) << 16 | uint32_t(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool text(std::string& out) {
    uint32_t n;
    if (!u32(n) || bytes_.size() - pos_ < n) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  bool at_end() const { return pos_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// One open stream while decoding; groups are decoded with an explicit stack so
// that deep nesting cannot exhaust the machine stack.
struct Frame {
  uint32_t remaining;
  std::vector<TokenTree> trees;
  Delimiter delimiter;
  uint32_t origin;  // of the group that owns this frame
};

Result<TokenStream, std::string> decode_stream(Reader& r, uint32_t& next_index) {
  const std::string truncated = "truncated input";
  std::vector<Frame> stack;
  uint32_t count;
  if (!r.u32(count)) return Err{truncated};
  stack.push_back({count, {}, Delimiter::None, tokens::kNoOrigin});
  while (true) {
    Frame& top = stack.back();
    if (top.remaining == 0) {
      Frame done = std::move(stack.back());
      stack.pop_back();
      TokenStream s(std::move(done.trees));
      if (stack.empty()) return s;
      Span span{done.origin + 1};
      stack.back().trees.emplace_back(Group{done.delimiter, std::move(s), span}, done.origin);
      continue;
    }
    --top.remaining;
    uint32_t index = next_index++;
    Span span{index + 1};
    uint8_t tag;
    if (!r.u8(tag)) return Err{truncated};
    switch (tag) {
      case kGroup: {
        uint8_t d;
        uint32_t n;
        if (!r.u8(d) || d > 3 || !r.u32(n)) return Err{truncated};
        if (stack.size() > kMaxInputNesting) return Err{std::string("input nested too deeply")};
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

// Output streams are encoded with an explicit stack too.
void encode_stream(Writer& w, const TokenStream& root, bool as_input) {
  struct Pos {
    const TokenStream* stream;
    size_t next;
  };
  std::vector<Pos> stack{{&root, 0}};
  w.u32(static_cast<uint32_t>(root.size()));
  while (!stack.empty()) {
    Pos& top = stack.back();
    if (top.next == top.stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& t = (*top.stream)[top.next++];
    if (!as_input && t.origin() != tokens::kNoOrigin) {
      w.u8(kInputTree);
      w.u32(t.origin());
      continue;
    }
    if (const Group* g = t.group()) {
      w.u8(kGroup);
      w.u8(static_cast<uint8_t>(g->delimiter));
      if (!as_input) w.u32(g->span.handle);
      w.u32(static_cast<uint32_t>(g->stream.size()));
      stack.push_back({&g->stream, 0});
    } else if (const Ident* i = t.ident()) {
      w.u8(kIdent);
      w.u8(i->raw ? 1 : 0);
      if (!as_input) w.u32(i->span.handle);
      w.blob(i->text.data(), i->text.size());
    } else if (const Punct* p = t.punct()) {
      w.u8(kPunct);
      w.u8(static_cast<uint8_t>(p->ch));
      w.u8(p->spacing == Spacing::Joint ? 1 : 0);
      if (!as_input) w.u32(p->span.handle);
    } else if (const Literal* l = t.literal()) {
      if (l->bytes && !as_input) {
        w.u8(kByteString);
        w.u32(l->span.handle);
        w.blob(l->bytes->data(), l->bytes->size());
      } else {
        w.u8(kLiteral);
        if (!as_input) w.u32(l->span.handle);
        w.blob(l->text.data(), l->text.size());
      }
    }
  }
}

// The input trees in the pre-order numbering of decode_input.
std::vector<const TokenTree*> input_trees(const std::vector<TokenStream>& inputs) {
  std::vector<const TokenTree*> out;
  std::vector<std::pair<const TokenStream*, size_t>> stack;
  for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) stack.push_back({&*it, 0});
  while (!stack.empty()) {
    auto& [stream, next] = stack.back();
    if (next == stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& t = (*stream)[next++];
    out.push_back(&t);
    if (const Group* g = t.group()) stack.push_back({&g->stream, 0});
  }
  return out;
}

// Output streams are decoded with an explicit stack as well: generators may
// nest deeper than their input.
class OutputDecoder {
 public:
  OutputDecoder(std::span<const uint8_t> bytes, const std::vector<TokenStream>& inputs)
      : r_(bytes), trees_(input_trees(inputs)) {}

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
        default:
          return Err{std::string("bad output tag")};
      }
    }
  }

 private:
  bool fail_unless(bool read) {
    if (!read) error_ = "truncated output";
    return read;
  }
  bool u8(uint8_t& out) { return fail_unless(r_.u8(out)); }
  bool u32(uint32_t& out) { return fail_unless(r_.u32(out)); }

  bool read_span(Span& out) {
    uint32_t handle;
    if (!u32(handle)) return false;
    if (handle > trees_.size()) {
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
  std::string error_;
};

}  // namespace

Result<std::vector<TokenStream>, std::string> decode_input(std::span<const uint8_t> bytes) {
  Reader r(bytes);
  uint32_t count;
  if (!r.u32(count) || count < 1 || count > 2) return Err{std::string("bad stream count")};
  std::vector<TokenStream> streams;
  uint32_t next_index = 0;
  for (uint32_t i = 0; i < count; ++i) {
    auto s = decode_stream(r, next_index);
    if (!s.ok()) return Err{std::move(s).error()};
    streams.push_back(std::move(s).value());
  }
  if (!r.at_end()) return Err{std::string("trailing input bytes")};
  return streams;
}

std::vector<uint8_t> encode_output(const TokenStream& stream) {
  Writer w;
  encode_stream(w, stream, false);
  return std::move(w.bytes);
}

std::vector<uint8_t> encode_input(const std::vector<TokenStream>& streams) {
  Writer w;
  w.u32(static_cast<uint32_t>(streams.size()));
  for (const auto& s : streams) encode_stream(w, s, true);
  return std::move(w.bytes);
}

Result<TokenStream, std::string> decode_output(std::span<const uint8_t> bytes,
                                               const std::vector<TokenStream>& inputs) {
  return OutputDecoder(bytes, inputs).stream();
}

}  // namespace tovaran::bridge
