// SHA-256 digests through libcrypto's EVP interface.
#include "base/sha256.h"

#include <openssl/evp.h>

namespace tovaran {

// Hashes the whole input in one libcrypto call, then writes each digest byte's high nibble before
// its low one, so that 0xE3 becomes "e3"; `size` bounds the loop.
std::string sha256_hex(std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    return {};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (unsigned int i = 0; i < size; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0x0F]);
  }
  return out;
}

}  // namespace tovaran
