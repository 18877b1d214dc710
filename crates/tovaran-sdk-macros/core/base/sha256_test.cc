// Tests of the SHA-256 hex digest against published test vectors.
#include "base/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovaran {
namespace {

std::span<const uint8_t> bytes_of(std::string_view s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(Sha256Test, KnownVectors) {
  const std::string million_a(1000000, 'a');
  struct Case {
    std::string_view input, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {million_a, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(sha256_hex(bytes_of(c.input)), c.digest);
}

TEST(Sha256Test, ZeroAndHighBytesAreHashedNotCut) {
  // A digest routine that stopped at a zero byte would give the digest of "".
  const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x80, 0x00};
  const std::string digest = sha256_hex(bytes);
  EXPECT_EQ(digest.size(), 64u);
  EXPECT_NE(digest, sha256_hex({}));
  EXPECT_NE(digest, sha256_hex(std::span(bytes).first(3)));
  EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos);
}

}  // namespace
}  // namespace tovaran
