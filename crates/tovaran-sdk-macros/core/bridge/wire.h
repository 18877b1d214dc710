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

// Decodes the input buffer into its streams (one for function-like macros,
// two for attribute macros: arguments, then item). Input trees carry their
// pre-order index as origin and the span handle index + 1.
[[nodiscard]] Result<std::vector<tokens::TokenStream>, std::string> decode_input(
    std::span<const uint8_t> bytes);

// Encodes an output stream. Trees with an origin go back as references to
// the input tree; byte-string literals built from bytes go as raw bytes.
[[nodiscard]] std::vector<uint8_t> encode_output(const tokens::TokenStream& stream);

// The inverse pair, for tests: what the Rust side sends, and what it reads.
[[nodiscard]] std::vector<uint8_t> encode_input(const std::vector<tokens::TokenStream>& streams);

// Rebuilds an output stream as the Rust side does: references to input trees
// resolve against `inputs` (the streams decode_input returned, numbered the
// same way) and span handles must name the call site or an input tree.
// Anything the Rust side would refuse is an error: a truncated buffer, an
// unknown tag or delimiter, a reference or handle out of range, text that
// is not UTF-8, bytes after the stream.
[[nodiscard]] Result<tokens::TokenStream, std::string> decode_output(
    std::span<const uint8_t> bytes, const std::vector<tokens::TokenStream>& inputs);

}  // namespace tovaran::bridge
