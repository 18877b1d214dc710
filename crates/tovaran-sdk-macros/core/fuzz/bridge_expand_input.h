// The input language of the expansion fuzz target, shared with the seed
// writer: the first byte picks the macro (modulo the number of macros),
// every later byte is one step that appends tokens to the stream being built
// (the arguments of an attribute macro first, then its item). A first byte
// from kRawInput on sends the rest to the C ABI as wire bytes, unchecked.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tovaran::fuzz {

inline constexpr uint8_t kRawInput = 0xF0;

// Steps below kOpenGroup append a dictionary word; the byte modulo the
// dictionary's size picks it.
enum Op : uint8_t {
  kOpenGroup = 0xE0,  // + delimiter: parenthesis, brace, bracket, none
  kCloseGroup = 0xE4,
  kItem = 0xE5,     // the arguments are done, the item follows
  kText = 0xE6,     // u16 length, then source text lexed by the lexer
  kInteger = 0xE7,  // u64, then a suffix byte
  kString = 0xE8,   // u8 length, then the characters of a string literal
  kIdent = 0xE9,    // u8 length, then bytes folded into identifier characters
  kPunct = 0xEA,    // one byte folded into a punctuation character and spacing
  kFirstSpare = 0xEB,  // from here on, dictionary words again
};

// Appends a kText step holding `text`, split into steps of at most 65535
// bytes.
inline void append_text(std::vector<uint8_t>& out, std::string_view text) {
  do {
    const size_t n = text.size() < 0xFFFF ? text.size() : 0xFFFF;
    out.push_back(kText);
    out.push_back(static_cast<uint8_t>(n));
    out.push_back(static_cast<uint8_t>(n >> 8));
    out.insert(out.end(), text.begin(), text.begin() + n);
    text.remove_prefix(n);
  } while (!text.empty());
}

}  // namespace tovaran::fuzz
