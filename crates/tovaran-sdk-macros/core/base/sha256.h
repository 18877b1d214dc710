// SHA-256 digests as lowercase hexadecimal text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tovaran {

// The SHA-256 digest of `bytes` as 64 lowercase hexadecimal digits, two per
// byte in byte order. The digest comes from libcrypto; should it fail (only
// when it cannot allocate), the result is empty, which matches no digest.
[[nodiscard]] std::string sha256_hex(std::span<const uint8_t> bytes);

}  // namespace tovaran
