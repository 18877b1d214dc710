// Test helpers for hand-built modules: the header, LEB128 lengths and
// sections written out byte by byte, so that tests of the readers do not
// lean on a writer they would share a fault with.
#pragma once

#include <cstdint>
#include <string>

namespace tovaran::wasm::testing_support {

// Module bytes, held in a string so that tables can write them as literals.
using Bytes = std::string;

// `v` as unsigned LEB128.
inline Bytes leb(uint32_t v) {
  Bytes out;
  do {
    uint8_t b = v & 0x7F;
    v >>= 7;
    if (v != 0) b |= 0x80;
    out.push_back(static_cast<char>(b));
  } while (v != 0);
  return out;
}

// The magic number and version 1 that every module starts with.
inline Bytes header() { return Bytes("\0asm\1\0\0\0", 8); }

// A section: its id, the length of its contents, the contents.
inline Bytes section(uint8_t id, const Bytes& contents) {
  return Bytes(1, static_cast<char>(id)) + leb(contents.size()) + contents;
}

// A custom section: its name, then its data.
inline Bytes custom(const Bytes& name, const Bytes& data) {
  return section(0, leb(name.size()) + name + data);
}

}  // namespace tovaran::wasm::testing_support
