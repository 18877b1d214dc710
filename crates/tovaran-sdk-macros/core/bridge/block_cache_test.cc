// The block cache: a block that crosses again decodes to the same trees
// without being decoded again, behind whatever precedes it, and a block
// that differs in one token never meets the cached one.
#include "bridge/block_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/call.h"
#include "bridge/wire.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::bridge {
namespace {

using tokens::TokenStream;

TokenStream ts(const std::string& src) { return tokens::lex(src).value(); }

// An impl block whose body is well above the cache's threshold.
std::string impl_block(const std::string& last_method) {
  std::string s = "impl Counter {";
  for (int i = 0; i < 60; ++i) {
    s += " pub fn m" + std::to_string(i) + "(env: Env, a: u32) -> u32 { a + " + std::to_string(i) + " }";
  }
  return s + " pub fn " + last_method + "(env: Env) -> u32 { 0 } }";
}

constexpr uint32_t kFlags = kSuffixNumbering | kTextRuns;

const tokens::TokenStream& body_of(const Input& in) {
  return in.streams.back()[in.streams.back().size() - 1].group()->stream;
}

TEST(BlockCache, ARepeatedBlockIsDecodedOnceWithTheSameNumbers) {
  TokenStream block = ts(impl_block("first"));
  auto first = decode_call(encode_input({ts("name = \"A\""), block}, kFlags)).value();
  // The same block behind an attribute and other arguments, as the nested
  // attributes receive it.
  TokenStream behind = ts("#[other(x = 1)] " + impl_block("first"));
  auto again = decode_call(encode_input({ts("crate_path = \"c\", impl_only = true"), behind}, kFlags)).value();
  EXPECT_EQ(&body_of(first).trees(), &body_of(again).trees());
  const auto& a = first.streams.back().trees().back();
  const auto& b = again.streams.back().trees().back();
  EXPECT_EQ(a.origin(), b.origin());
  EXPECT_EQ(a.span(), b.span());
  EXPECT_EQ(tokens::print(TokenStream({a})), tokens::print(TokenStream({b})));

  auto other = decode_call(encode_input({ts("name = \"A\""), ts(impl_block("second"))}, kFlags)).value();
  EXPECT_NE(&body_of(first).trees(), &body_of(other).trees());
  EXPECT_NE(tokens::print(body_of(first)), tokens::print(body_of(other)));
}

TEST(BlockCache, ExpansionsAreTheSameWithAndWithoutAHit) {
  constexpr uint32_t kContractSpecFn = 2;
  auto expand = [](const std::string& block) {
    auto input = encode_input({ts("name = \"Counter\""), ts(block)}, kFlags);
    CallResult r = run_call(kContractSpecFn, input);
    EXPECT_EQ(r.status, kOk);
    return r.bytes;
  };
  // Numbered from the start, the block is never looked up: the reference.
  auto plain = run_call(kContractSpecFn, encode_input({ts("name = \"Counter\""), ts(impl_block("first"))},
                                                      kTextRuns));
  auto miss = expand(impl_block("first"));
  auto hit = expand(impl_block("first"));
  EXPECT_EQ(miss, hit);
  auto changed = expand(impl_block("other"));
  EXPECT_NE(hit, changed);
  EXPECT_NE(std::string(changed.begin(), changed.end()).find("other"), std::string::npos);
  // Origins differ between the numberings, the spec entries do not.
  EXPECT_EQ(plain.status, kOk);
  EXPECT_EQ(plain.bytes.size(), miss.size());
}

TEST(BlockCache, AnnouncedCountsStillGuardAHit) {
  TokenStream block = ts(impl_block("first"));
  auto good = encode_input({block}, kFlags);
  ASSERT_TRUE(decode_call(good).ok());
  std::vector<uint8_t> wrong = good;
  wrong[4] += 1;  // one tree more announced than sent
  EXPECT_FALSE(decode_call(wrong).ok());
  wrong[4] -= 2;
  EXPECT_FALSE(decode_call(wrong).ok());
}

}  // namespace
}  // namespace tovaran::bridge
