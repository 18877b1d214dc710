// The bridge's wire format: token streams to and from the bytes that cross
// the C ABI. The Rust side's bridge.rs is the other half of this file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "tokens/token.h"

namespace tovaran::bridge {

// Groups nested deeper than this are refused ("input nested too deeply").
// The compiler's token parser hands over at most about 10,500 nested groups
// (in an attribute's arguments or in an item), so real input stays well
// below. Trees are torn down, printed and encoded recursively: measured under
// ASan, 352 bytes of stack per level, under 6 MiB at the limit, which the
// core's stack (base/stack.h) holds many times over; how deep the parser goes
// into them is its own budget's concern (syntax/cursor.h).
inline constexpr size_t kMaxInputNesting = 16384;

// The input's first u32 holds the stream count in its low byte and these
// flags above it. A caller that sets none gets the original format: trees
// numbered in pre-order from 0, an output of token trees only.
enum InputFlag : uint32_t {
  // The output starts with the core's phase timings, four u64: wire
  // decoding, parsing, generation and wire encoding, in nanoseconds.
  kWantTimings = 1u << 8,
  // A u32 count of all input trees follows, and tree k of the pre-order
  // gets the index count - 1 - k: an item's numbering then depends only on
  // what follows it, so a block that crosses again behind other attributes
  // keeps its numbers.
  kSuffixNumbering = 1u << 9,
  // The output may carry runs of call-site tokens as text: it starts with
  // the offset of a table of runs that follows the stream (a u32 count of
  // runs, then one text holding each run in parentheses), and a text entry
  // in the stream names its run by number. Runs of the same text are one
  // run of the table, named by every entry that stands for them.
  kTextRuns = 1u << 10,
};
inline constexpr uint32_t kKnownFlags = kWantTimings | kSuffixNumbering | kTextRuns;

struct Input {
  // One for function-like macros, two for attribute macros: arguments, then
  // item. Input trees carry their index as origin and the span handle
  // index + 1.
  std::vector<tokens::TokenStream> streams;
  uint32_t flags = 0;
};

[[nodiscard]] Result<Input, std::string> decode_call(std::span<const uint8_t> bytes);

// decode_call's streams alone.
[[nodiscard]] Result<std::vector<tokens::TokenStream>, std::string> decode_input(
    std::span<const uint8_t> bytes);

// Encodes an output stream. Trees with an origin go back as references to
// the input tree; byte-string literals built from bytes go as raw bytes;
// with `text_runs`, runs of call-site tokens that lex back exactly go as
// text.
[[nodiscard]] std::vector<uint8_t> encode_output(const tokens::TokenStream& stream,
                                                 bool text_runs = false);

// The inverse pair, for tests: what the Rust side sends, and what it reads.
[[nodiscard]] std::vector<uint8_t> encode_input(const std::vector<tokens::TokenStream>& streams,
                                                uint32_t flags = 0);

// Rebuilds an output stream as the Rust side does: references to input trees
// resolve against `inputs` (the streams decode_input returned, numbered as
// the call's `flags` say) and span handles must name the call site or an
// input tree (with or without Span::kCallSiteAt); the flags also say whether timings stand ahead of the stream
// and a table of text runs behind it.
// Anything the Rust side would refuse is an error: a truncated buffer, an
// unknown tag or delimiter, a reference or handle out of range, text that
// is not UTF-8, bytes after the stream.
[[nodiscard]] Result<tokens::TokenStream, std::string> decode_output(
    std::span<const uint8_t> bytes, const std::vector<tokens::TokenStream>& inputs,
    uint32_t flags = 0);

}  // namespace tovaran::bridge
