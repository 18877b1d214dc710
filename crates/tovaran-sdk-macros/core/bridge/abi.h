// The C ABI the Rust bridge crate calls (src/bridge.rs declares the same):
// one entry for every macro call, and the matching free.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Bytes the core allocated; the caller hands them back to tovaran_free.
struct TovaranBuffer {
  uint8_t* ptr;
  size_t len;
};

// Expands one macro call. `input` is the call's wire encoding (bridge/wire.h);
// on status 0 `out` holds the encoded output, on 1 a failure message.
int32_t tovaran_expand(uint32_t macro_index, const uint8_t* input, size_t input_len,
                       TovaranBuffer* out);

void tovaran_free(TovaranBuffer buffer);

}  // extern "C"
