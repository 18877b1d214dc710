// The bridge's wire format: input numbering, span handles and origins, and
// the output's references to input trees and raw byte strings.
#include "bridge/wire.h"

#include <gtest/gtest.h>

#include "syntax/testing.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::bridge {
namespace {

using tokens::TokenStream;

// Sends small token streams through the bridge's encoders and decoders and checks the trees, the
// exact bytes or the error text that come back. Input is encoded and decoded first, since that
// gives trees the origins an output can refer to; the output tests then mix those trees with new
// ones. Handwritten byte vectors cover malformed data and nesting limits. Source text passed in
// here must lex, because the result is unwrapped.
TokenStream ts(const char* src) { return tokens::lex(src).value(); }

// Origins count from 0, a group before its contents: a is 0, the group 1, b 2, c 3, d 4. A tree's
// span handle is its origin plus one.
TEST(Wire, InputTreesAreNumberedInPreOrderAcrossBothStreams) {
  auto bytes = encode_input({ts("a (b c)"), ts("d")});
  auto decoded = decode_input(bytes);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const auto& s = decoded.value();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(tokens::print(s[0]), "a (b c)");
  EXPECT_EQ(s[0][0].origin(), 0u);
  EXPECT_EQ(s[0][0].span().handle, 1u);
  const auto& group = s[0][1];
  EXPECT_EQ(group.origin(), 1u);
  EXPECT_EQ(group.span().handle, 2u);
  EXPECT_EQ(group.group()->stream[0].origin(), 2u);
  EXPECT_EQ(group.group()->stream[1].origin(), 3u);
  EXPECT_EQ(s[1][0].origin(), 4u);  // the item's numbering follows the arguments'
}

TEST(Wire, MalformedInputIsAnErrorNotACrash) {
  auto good = encode_input({ts("f(x) [y]")});
  // Each proper prefix must fail, the empty one included, so the decoder has to notice the end of
  // input wherever it falls.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    std::vector<uint8_t> truncated(good.begin(), good.begin() + cut);
    EXPECT_FALSE(decode_input(truncated).ok()) << cut;
  }
  std::vector<uint8_t> extra = good;
  extra.push_back(0);
  EXPECT_FALSE(decode_input(extra).ok());
}

TEST(Wire, NestingHasALimit) {
  // The first four bytes count one stream. Each level adds a count of one tree, a group tag and a
  // delimiter, and the last four bytes leave the innermost group empty: depth 2 gives 4 + 12 + 4 =
  // 20 bytes.
  auto nested = [](size_t depth) {
    std::vector<uint8_t> bytes = {1, 0, 0, 0};
    for (size_t i = 0; i < depth; ++i) bytes.insert(bytes.end(), {1, 0, 0, 0, 0, 0});
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    return bytes;
  };
  syntax::testing::on_core_stack([&] {
    EXPECT_TRUE(decode_input(nested(kMaxInputNesting)).ok());
    // One level past the limit fixes the boundary; a million levels, about 6 MB, must be refused
    // with the same error and not exhaust the stack.
    for (size_t depth : {kMaxInputNesting + 1, size_t{1000000}}) {
      auto deep = decode_input(nested(depth));
      ASSERT_FALSE(deep.ok()) << depth;
      EXPECT_EQ(deep.error(), "input nested too deeply");
    }
  });
}

// Reads back what encode_output wrote, as the Rust side would.
struct OutReader {
  const std::vector<uint8_t>& b;
  size_t p = 0;
  uint8_t u8() { return b.at(p++); }
  uint32_t u32() {
    // Little-endian: 3, 0, 0, 0 reads as 3. The top byte is made unsigned first, as shifting a
    // promoted int of 128 or more by 24 would reach the sign bit.
    uint32_t v = b.at(p) | b.at(p + 1) << 8 | b.at(p + 2) << 16 | uint32_t(b.at(p + 3)) << 24;
    p += 4;
    return v;
  }
};

TEST(Wire, OutputReferencesUnchangedInputTrees) {
  auto input = decode_input(encode_input({ts("keep (me)")})).value()[0];
  tokens::TokenStreamBuilder out;
  out.push(input[1]);                                    // an input group, unchanged
  out.push(tokens::make_ident("new", tokens::Span{1}));  // a new ident at input span 1
  out.push(tokens::make_byte_string({0, '"', 0xff}));
  auto bytes = encode_output(out.build());
  OutReader r{bytes};
  EXPECT_EQ(r.u32(), 3u);
  EXPECT_EQ(r.u8(), 5);  // input tree
  // The kept group is written as its origin alone, without its contents: keep is 0, the group 1,
  // me 2.
  EXPECT_EQ(r.u32(), 1u);
  EXPECT_EQ(r.u8(), 1);  // ident
  EXPECT_EQ(r.u8(), 0);
  EXPECT_EQ(r.u32(), 1u);  // span handle
  EXPECT_EQ(r.u32(), 3u);
  r.p += 3;
  EXPECT_EQ(r.u8(), 4);  // raw byte string
  // The byte string was made without a span, so its handle is 0. Its bytes follow the length
  // unescaped.
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_EQ(r.u32(), 3u);
  EXPECT_EQ(r.u8(), 0);
  EXPECT_EQ(r.u8(), '"');
  EXPECT_EQ(r.u8(), 0xff);
  EXPECT_EQ(r.p, bytes.size());
}

TEST(Wire, DecodedOutputResolvesInputTreesAndKeepsSpans) {
  const auto inputs = decode_input(encode_input({ts("keep (me)"), ts("x")})).value();
  tokens::TokenStreamBuilder out;
  out.push(inputs[0][1]);
  // The two streams hold four trees, keep 0, the group 1, me 2 and x 3, so 4 is the highest
  // handle, that of x.
  out.push(tokens::make_ident("new", tokens::Span{4}));
  out.push(tokens::make_byte_string({0, 0xff}, tokens::Span{2}));
  out.push(tokens::make_group(tokens::Delimiter::Brace, inputs[1], tokens::Span{1}));
  auto decoded = decode_output(encode_output(out.build()), inputs);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const TokenStream& s = *decoded;
  EXPECT_EQ(tokens::print(s), "(me) new b\"\\x00\\xff\" {x}");
  EXPECT_EQ(s[0].origin(), 1u);
  EXPECT_EQ(s[1].span().handle, 4u);
  EXPECT_EQ(s[2].span().handle, 2u);
  ASSERT_NE(s[2].literal()->bytes, nullptr);
  EXPECT_EQ(*s[2].literal()->bytes, (std::vector<uint8_t>{0, 0xff}));
  EXPECT_EQ(s[3].span().handle, 1u);
  EXPECT_EQ(s[3].group()->stream[0].origin(), 3u);
}

// The Rust side's layout: trees numbered from the end, call-site runs as
// text behind the stream. Decoding reads the same trees back.
TEST(Wire, DecodedOutputReadsTextRunsAndSuffixNumbering) {
  constexpr uint32_t kFlags = kSuffixNumbering | kTextRuns;
  const auto call = decode_call(encode_input({ts("keep (me)")}, kFlags)).value();
  tokens::TokenStreamBuilder out;
  for (const char* word : {"impl", "Foo", "for", "Bar"}) out.push(tokens::make_ident(word));
  out.push(call.streams[0][1]);
  out.push(tokens::make_punct(':', tokens::Spacing::Joint));
  out.push(tokens::make_punct(':', tokens::Spacing::Alone));
  out.push(tokens::make_ident("spanned", tokens::Span{2}));
  const TokenStream built = out.build();
  const std::vector<uint8_t> bytes = encode_output(built, true);
  auto decoded = decode_output(bytes, call.streams, kFlags);
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(tokens::print(*decoded), tokens::print(built));
  // The four words are trees 0 to 3, so the input group is tree 4. Its origin is compared with the
  // decoded call's own, as the number depends on the numbering flag.
  EXPECT_EQ((*decoded)[4].origin(), call.streams[0][1].origin());
  EXPECT_EQ((*decoded)[7].span().handle, 2u);
  // Read without the flags, the same bytes are not a plain stream.
  EXPECT_FALSE(decode_output(bytes, call.streams).ok());
}

// A macro fragment arrives in an invisible group, which keeps its delimiter
// through the input and through the output, whether it goes back unchanged
// or is rebuilt around call-site tokens (which may otherwise go as text).
TEST(Wire, InvisibleGroupsKeepTheirDelimiterBothWays) {
  for (uint32_t flags : {0u, kSuffixNumbering | kTextRuns}) {
    SCOPED_TRACE(flags);
    const auto call =
        decode_call(encode_input({syntax::testing::numbered("$[a + b] * c").stream}, flags)).value();
    const tokens::TokenTree& fragment = call.streams[0][0];
    ASSERT_NE(fragment.group(), nullptr);
    EXPECT_EQ(fragment.group()->delimiter, tokens::Delimiter::None);
    EXPECT_EQ(tokens::print(fragment.group()->stream), "a + b");
    tokens::TokenStreamBuilder out;
    out.push(fragment);
    out.push(tokens::make_group(tokens::Delimiter::None, ts("x * y")));
    auto decoded = decode_output(encode_output(out.build(), flags != 0), call.streams, flags);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[0].origin(), fragment.origin());
    for (const tokens::TokenTree& t : *decoded) {
      ASSERT_NE(t.group(), nullptr);
      EXPECT_EQ(t.group()->delimiter, tokens::Delimiter::None);
    }
    EXPECT_EQ(tokens::print((*decoded)[1].group()->stream), "x * y");
  }
}

// Output the Rust side would refuse, against an input of three trees.
TEST(Wire, MalformedOutputIsAnError) {
  const auto inputs = decode_input(encode_input({ts("a (b)")})).value();
  struct Case {
    std::vector<uint8_t> bytes;
    std::string error;
  };
  const Case cases[] = {
      {{}, "truncated output"},
      {{1, 0, 0, 0, 2, '+'}, "truncated output"},
      {{1, 0, 0, 0, 5, 3, 0, 0, 0}, "input tree index out of range"},
      {{1, 0, 0, 0, 5, 2, 0, 0, 0}, ""},
      {{1, 0, 0, 0, 2, '+', 0, 4, 0, 0, 0}, "span handle out of range"},
      {{1, 0, 0, 0, 2, '+', 0, 3, 0, 0, 0}, ""},
      // Bit 31 places the call site at a tree: the tree must exist.
      {{1, 0, 0, 0, 2, '+', 0, 3, 0, 0, 0x80}, ""},
      {{1, 0, 0, 0, 2, '+', 0, 4, 0, 0, 0x80}, "span handle out of range"},
      {{1, 0, 0, 0, 2, '+', 0, 0, 0, 0, 0x80}, ""},
      {{1, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0}, "bad delimiter"},
      {{1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0xff}, "text is not UTF-8"},
      {{1, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, '1'}, ""},
      {{1, 0, 0, 0, 6}, "bad output tag"},
      {{0, 0, 0, 0, 0}, "trailing output bytes"},
  };
  for (const Case& c : cases) {
    auto decoded = decode_output(c.bytes, inputs);
    if (c.error.empty()) {
      EXPECT_TRUE(decoded.ok()) << testing::PrintToString(c.bytes) << ": " << decoded.error();
    } else {
      ASSERT_FALSE(decoded.ok()) << testing::PrintToString(c.bytes);
      EXPECT_EQ(decoded.error(), c.error) << testing::PrintToString(c.bytes);
    }
  }
}

}  // namespace
}  // namespace tovaran::bridge
