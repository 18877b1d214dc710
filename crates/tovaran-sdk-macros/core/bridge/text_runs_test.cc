// Output with text runs: whatever crosses as text must lex back to exactly
// the trees it stands for (spacing, literal text, raw flags, the call-site
// span), and everything else must keep its own span or its input origin.
#include "bridge/text_runs.h"

#include <gtest/gtest.h>

#include "bridge/wire.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::bridge {
namespace {

using tokens::Delimiter;
using tokens::Spacing;
using tokens::Span;
using tokens::TokenStream;
using tokens::TokenTree;

// Encodes output streams with `encode_output`, reads the bytes back with `Rebuild` and compares
// the result with the original through `expect_same`. While it reads, `Rebuild` also records which
// runs the table holds, which entry each use names and which input trees are referred to, so a
// test must call `stream()` before it looks at those records. Some tests check only the records,
// because byte strings and input references are rebuilt as placeholders. The last test compares
// the encoded bytes directly.
TokenStream ts(std::string_view src) { return tokens::lex(src).value(); }

// Rebuilds an output stream as the Rust side does, lexing text runs with the
// core's lexer (which follows rustc's rules), and counts the runs.
class Rebuild {
 public:
  explicit Rebuild(std::vector<uint8_t> b) : b_(std::move(b)) {}

  // With text runs the table of runs is lexed first, as the Rust side does.
  TokenStream stream(bool text_runs = true) {
    if (text_runs) {
      // The first word is the table's offset from the beginning of the output, where `start` is 0.
      // Reading jumps there and later returns to `start + 4`, where the stream's own count stands.
      size_t start = p_;
      p_ = u32();
      runs = static_cast<int>(u32());
      TokenStream table = tokens::lex(blob()).value();
      // Every entry is a parenthesized group, so the table lexes to one tree per entry, and a
      // tree's position is its entry number. The parentheses are dropped by taking only the
      // group's stream.
      for (const TokenTree& t : table) {
        texts.push_back(tokens::print(t.group()->stream));
        run_streams.push_back(t.group()->stream);
      }
      p_ = start + 4;
    }
    uint32_t n = u32();
    struct Frame {
      uint32_t remaining;
      std::vector<TokenTree> trees;
      Delimiter delimiter;
      Span span;
    };
    // An explicit stack replaces recursion here. The bottom frame is the root, whose delimiter and
    // span are never used.
    std::vector<Frame> stack{{n, {}, Delimiter::None, {}}};
    while (true) {
      Frame& top = stack.back();
      // Checked before any tag is read, so that an empty group closes at once and several groups
      // ending at the same place close one after another.
      if (top.remaining == 0) {
        Frame done = std::move(stack.back());
        stack.pop_back();
        TokenStream s(std::move(done.trees));
        if (stack.empty()) return s;
        stack.back().trees.push_back(tokens::make_group(done.delimiter, s, done.span));
        continue;
      }
      // An item is counted off before it is read. A group is therefore already accounted for in
      // its parent when its frame is popped and the finished tree is appended.
      --top.remaining;
      switch (b_.at(p_++)) {
        case 0: {
          auto d = static_cast<Delimiter>(b_.at(p_++));
          Span span{u32()};
          // The push may move the frames, which leaves `top` dangling; it must not be used after
          // this.
          stack.push_back({u32(), {}, d, span});
          break;
        }
        case 1: {
          bool raw = b_.at(p_++);
          Span span{u32()};
          std::string text = blob();
          top.trees.push_back(raw ? tokens::make_raw_ident(text, span) : tokens::make_ident(text, span));
          break;
        }
        case 2: {
          char ch = static_cast<char>(b_.at(p_++));
          Spacing s = b_.at(p_++) ? Spacing::Joint : Spacing::Alone;
          top.trees.push_back(tokens::make_punct(ch, s, Span{u32()}));
          break;
        }
        case 3: {
          // The span is read in a statement of its own because it precedes the text on the wire,
          // and C++ does not fix the order in which arguments are evaluated.
          Span span{u32()};
          top.trees.push_back(tokens::make_literal(blob(), span));
          break;
        }
        case 4: {
          Span span{u32()};
          // Read only to move past the contents. The literal `BYTES` takes their place, so a
          // stream with byte strings cannot be compared by `expect_same`.
          blob();
          top.trees.push_back(tokens::make_literal("BYTES", span));
          break;
        }
        case 5:
          // Only the number is kept; the identifier `INPUT` stands in for the tree it refers to.
          origins.push_back(u32());
          top.trees.push_back(tokens::make_ident("INPUT"));
          break;
        case 6: {
          uses.push_back(u32());
          const TokenStream& run = run_streams.at(uses.back());
          // A run counts as one item of its stream but may add several trees: `a + b` takes one
          // off `remaining` and appends three.
          top.trees.insert(top.trees.end(), run.begin(), run.end());
          break;
        }
        default:
          ADD_FAILURE() << "unexpected tag";
          return {};
      }
    }
  }

  // Entries in the table, not uses of them. It stays 0 when `stream(false)` skips the table.
  int runs = 0;
  // Each entry's text as the printer gives it after lexing, so spacing follows the printer and not
  // the wire.
  std::vector<std::string> texts;
  std::vector<TokenStream> run_streams;
  std::vector<uint32_t> uses;  // the entry each text run names, in order
  std::vector<uint32_t> origins;

 private:
  uint32_t u32() {
    // Little-endian: 13, 0, 0, 0 reads as 13. The top byte is widened to unsigned first, because
    // 128 or more shifted by 24 would not fit a signed int.
    uint32_t v = b_.at(p_) | b_.at(p_ + 1) << 8 | b_.at(p_ + 2) << 16 | uint32_t(b_.at(p_ + 3)) << 24;
    p_ += 4;
    return v;
  }
  std::string blob() {
    uint32_t n = u32();
    std::string s(b_.begin() + p_, b_.begin() + p_ + n);
    p_ += n;
    return s;
  }
  std::vector<uint8_t> b_;
  size_t p_ = 0;
};

// Tree by tree: kind, text, raw flag, spacing, delimiter and span. Shapes
// in these tests are shallow, so recursion is fine here.
void expect_same(const TokenStream& want, const TokenStream& got, const std::string& where) {
  // Stops here on a mismatch, since the loop indexes both streams by the size of `want`. In a
  // nested call this leaves only that call, and the outer comparison goes on.
  ASSERT_EQ(want.size(), got.size()) << where << ": " << tokens::print(got);
  for (size_t i = 0; i < want.size(); ++i) {
    const TokenTree& a = want[i];
    const TokenTree& b = got[i];
    std::string at = where + " #" + std::to_string(i);
    // Catches a tree sent as text although it had its own span: lexing would have given it the
    // call site's.
    EXPECT_EQ(a.span(), b.span()) << at;
    if (a.group()) {
      ASSERT_TRUE(b.group()) << at;
      EXPECT_EQ(a.group()->delimiter, b.group()->delimiter) << at;
      expect_same(a.group()->stream, b.group()->stream, at);
    } else if (a.ident()) {
      ASSERT_TRUE(b.ident()) << at;
      EXPECT_EQ(a.ident()->text, b.ident()->text) << at;
      EXPECT_EQ(a.ident()->raw, b.ident()->raw) << at;
    } else if (a.punct()) {
      ASSERT_TRUE(b.punct()) << at;
      EXPECT_EQ(a.punct()->ch, b.punct()->ch) << at;
      EXPECT_EQ(a.punct()->spacing, b.punct()->spacing) << at;
    } else {
      ASSERT_TRUE(b.literal()) << at;
      EXPECT_EQ(a.literal()->text, b.literal()->text) << at;
    }
  }
}

TokenStream with(std::vector<TokenTree> trees) { return TokenStream(std::move(trees)); }

TEST(TextRuns, ShapesRoundTripExactly) {
  using tokens::make_group;
  using tokens::make_ident;
  using tokens::make_literal;
  using tokens::make_punct;
  using tokens::make_raw_ident;
  const Span at3{3};
  struct Case {
    const char* name;
    TokenStream stream;
  };
  const Case cases[] = {
      {"raw identifiers", ts("let r#type = r#match + r#fn :: r#async ;")},
      {"lifetimes", ts("fn f < 'a , 'b : 'a , '_ > ( x : & 'a str ) -> & 'static str { x }")},
      {"quotes that are no lifetimes",
       with({make_ident("a"), make_ident("b"), make_punct('\'', Spacing::Alone), make_ident("c"),
             make_punct('\'', Spacing::Joint), make_raw_ident("d"), make_punct('\'', Spacing::Joint),
             make_literal("1"), make_punct('<', Spacing::Joint), make_punct('\'', Spacing::Joint),
             make_ident("e"), make_ident("f"), make_punct('\'', Spacing::Joint)})},
      {"joint and alone puncts", ts("a :: b => c ..= d .. e ... f <<= g >>= h != i -> j && k || l")},
      {"alone puncts in a row", with({make_punct('=', Spacing::Alone), make_punct('>', Spacing::Alone),
                                      make_punct(':', Spacing::Alone), make_punct(':', Spacing::Alone),
                                      make_ident("x")})},
      {"inner and outer attributes", ts("#![allow(x)] #[doc = \"d\"] #[a::b(c = 1)] struct S;")},
      {"doc comments", ts("/// outer \"quoted\"\n//! inner\nfn f() {}")},
      {"negative literals", with({make_ident("x"), make_punct('=', Spacing::Alone), make_literal("-1"),
                                  make_punct(',', Spacing::Alone), make_literal("-2i64"),
                                  make_punct('-', Spacing::Alone), make_literal("3"),
                                  make_punct(',', Spacing::Alone), make_literal("-0.5f32")})},
      {"literals stay byte-exact",
       ts("f(0x1F_u8, 1e3, 1.0, 'c', '\\'', b'\\x7f', \"a\\u{62}\\\"\", r#\"raw \"# , br\"x\", b\"\\0\")")},
      {"a joint punct before a non-punct", with({make_punct('#', Spacing::Joint), make_ident("x"),
                                                 make_punct('.', Spacing::Joint),
                                                 make_literal("1"), make_ident("y"), make_ident("z")})},
      {"a joint punct at the end of a group",
       with({make_ident("a"), make_ident("b"),
             make_group(Delimiter::Parenthesis, with({make_ident("c"), make_ident("d"),
                                                      make_punct('.', Spacing::Joint)}))})},
      {"slashes that would open a comment",
       with({make_ident("a"), make_punct('/', Spacing::Joint), make_punct('/', Spacing::Alone),
             make_ident("b"), make_punct('/', Spacing::Joint), make_punct('*', Spacing::Alone),
             make_ident("c"), make_punct('*', Spacing::Joint), make_punct('/', Spacing::Alone),
             make_ident("d")})},
      {"invisible groups", with({make_ident("a"), make_ident("b"),
                                 make_group(Delimiter::None, ts("x + y")), make_ident("c")})},
      {"own spans amid call-site tokens",
       with({make_ident("a"), make_ident("b"), make_ident("c", at3), make_punct(':', Spacing::Joint),
             make_punct(':', Spacing::Alone, at3), make_ident("d"), make_ident("e"),
             make_group(Delimiter::Brace, ts("f g h"), at3),
             make_group(Delimiter::Bracket, with({make_ident("i"), make_literal("1", at3)}))})},
      {"identifiers that are not ASCII", ts("let größe = 1 ; let 名前 = größe ;")},
      {"raw identifiers rustc refuses", with({make_raw_ident("self"), make_raw_ident("crate"),
                                              make_raw_ident("_"), make_ident("a"), make_ident("b")})},
  };
  // Whichever way a tree crossed, the rebuilt stream must equal the original.
  for (const Case& c : cases) {
    Rebuild r(encode_output(c.stream, true));
    expect_same(c.stream, r.stream(), c.name);
  }
}

TEST(TextRuns, RunsAreTextAndTheRestKeepsItsSpansAndOrigins) {
  // The trees have to pass through `decode_input` to get their origins; trees fresh from the lexer
  // have none and could go as text.
  auto input = decode_input(encode_input({ts("keep (me)")})).value()[0];
  tokens::TokenStreamBuilder b;
  b.append(ts("pub fn f ( x : u32 ) -> u32"));
  // The group `(me)` is the second input tree, number 1. It crosses as one reference, so `me` adds
  // no origin of its own.
  b.push(input[1]);
  b.push(tokens::make_ident("spanned", Span{2}));
  b.append(ts("a + b"));
  b.push(tokens::make_byte_string({0, 1}));
  TokenStream out = b.build();
  Rebuild r(encode_output(out, true));
  // Called for its records only: with `INPUT` and `BYTES` in it, the result would not equal `out`.
  r.stream();
  EXPECT_EQ(r.texts, (std::vector<std::string>{"pub fn f (x : u32) -> u32", "a + b"}));
  EXPECT_EQ(r.origins, std::vector<uint32_t>{1});
  // Without the flag nothing goes as text.
  Rebuild plain(encode_output(out, false));
  // Without the flag there is no table offset in front, so the argument has to match the one given
  // to `encode_output`.
  plain.stream(false);
  EXPECT_EQ(plain.runs, 0);
}

TEST(TextRuns, ShortRunsGoTokenByToken) {
  // The comma stands alone between two trees with their own spans, a run of weight 1 that is
  // dropped. `c d e` weighs 3, just enough for the table.
  TokenStream out({tokens::make_ident("a", Span{1}), tokens::make_punct(',', Spacing::Alone),
                   tokens::make_ident("b", Span{1}), tokens::make_ident("c"), tokens::make_ident("d"),
                   tokens::make_ident("e")});
  Rebuild r(encode_output(out, true));
  r.stream();
  EXPECT_EQ(r.texts, std::vector<std::string>{"c d e"});
}

// A tree that fails deep inside groups ends the run of every stream around
// it, each before its own open group; the runs after it start afresh.
TEST(TextRuns, AFailureInsideGroupsEndsTheRunsAroundIt) {
  using tokens::make_group;
  // Three plain tokens on either side of the failing one, so that each piece is heavy enough to
  // show up as an entry.
  TokenStream inner = with({ts("g h i")[0], ts("g h i")[1], ts("g h i")[2], tokens::make_ident("spanned", Span{2}),
                            ts("j k l")[0], ts("j k l")[1], ts("j k l")[2]});
  tokens::TokenStreamBuilder paren;
  paren.append(ts("d e f")).push(make_group(Delimiter::Brace, inner)).append(ts("m n o"));
  tokens::TokenStreamBuilder out;
  out.append(ts("a b c")).push(make_group(Delimiter::Parenthesis, paren.build())).append(ts("p q r"));
  const TokenStream built = out.build();
  Rebuild r(encode_output(built, true));
  expect_same(built, r.stream(), "nested");
  // When `spanned` fails, three runs are open and are closed from the outermost in, which puts `a
  // b c` and `d e f` before `g h i`. The other three follow as their streams end.
  EXPECT_EQ(r.texts, (std::vector<std::string>{"a b c", "d e f", "g h i", "j k l", "m n o", "p q r"}));
}

// Runs of the same text go into the table once, and every use names that
// entry; text that differs anywhere, if only in a punct's spacing or a
// literal's spelling, is an entry of its own. The core's decoder reads the
// shared entries as the Rust side does.
TEST(TextRuns, EqualRunsShareOneEntry) {
  // Needed only as an argument for `decode_output`; none of the outputs below refers to an input
  // tree.
  const auto inputs = decode_input(encode_input({ts("i")})).value();
  // Runs apart, with a token of its own span between each two.
  auto apart = [](std::vector<TokenStream> runs) {
    tokens::TokenStreamBuilder b;
    for (size_t k = 0; k < runs.size(); ++k) {
      // No separator before the first run. Without one between them, two neighbours would merge:
      // `let x = 1 ;` twice would be a single run of ten tokens.
      if (k) b.push(tokens::make_ident("spanned", Span{1}));
      b.append(runs[k]);
    }
    return b.build();
  };
  // Same characters as `alone`; only the first colon's spacing differs, which prints as `::` here
  // and as `: :` there.
  const TokenStream joint = with({tokens::make_ident("a"), tokens::make_punct(':', Spacing::Joint),
                                  tokens::make_punct(':', Spacing::Alone), tokens::make_ident("b")});
  const TokenStream alone = with({tokens::make_ident("a"), tokens::make_punct(':', Spacing::Alone),
                                  tokens::make_punct(':', Spacing::Alone), tokens::make_ident("b")});
  struct Case {
    const char* name;
    TokenStream stream;
    std::vector<std::string> entries;
    std::vector<uint32_t> uses;
  };
  // In the second case the outer stream holds a run, a separator and a brace group with two more
  // runs; all three uses name entry 0. In the last, `1u8` and `1_u8` are equal in value, as are
  // `"a"` and `"\x61"`, yet each spelling needs its own entry.
  const Case cases[] = {
      {"the same run three times", apart({ts("let x = 1 ;"), ts("let x = 1 ;"), ts("let x = 1 ;")}),
       {"let x = 1 ;"}, {0, 0, 0}},
      {"the same run inside a group and outside",
       apart({ts("let x = 1 ;"),
              with({tokens::make_group(Delimiter::Brace, apart({ts("let x = 1 ;"), ts("let x = 1 ;")}))})}),
       {"let x = 1 ;"}, {0, 0, 0}},
      {"runs that differ only in spacing", apart({joint, alone, joint}), {"a :: b", "a : : b"}, {0, 1, 0}},
      {"runs that differ in one literal's text", apart({ts("f (1u8 , \"a\")"), ts("f (1_u8 , \"a\")"),
                                                      ts("f (1u8 , \"\\x61\")")}),
       {"f (1u8 , \"a\")", "f (1_u8 , \"a\")", "f (1u8 , \"\\x61\")"}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = encode_output(c.stream, true);
    Rebuild r(bytes);
    expect_same(c.stream, r.stream(), c.name);
    EXPECT_EQ(r.texts, c.entries) << c.name;
    EXPECT_EQ(r.uses, c.uses) << c.name;
    // The flag tells the decoder that the bytes begin with a table offset, as they were encoded
    // with text runs on.
    auto decoded = decode_output(bytes, inputs, kTextRuns);
    ASSERT_TRUE(decoded.ok()) << c.name << ": " << decoded.error();
    expect_same(c.stream, *decoded, c.name);
  }
}

TEST(TextRuns, DeepNestingIsOneRunWithoutRecursion) {
  // As deep as the input may be; trees are torn down recursively, so no
  // deeper.
  constexpr int kDepth = 4000;
  TokenStream s({tokens::make_ident("x")});
  // Built from the inside out: each round wraps the stream so far in one more pair of parentheses.
  for (int i = 0; i < kDepth; ++i) s = TokenStream({tokens::make_group(Delimiter::Parenthesis, s)});
  std::vector<uint8_t> bytes = encode_output(s, true);
  // The outermost pair belongs to the table entry, not to the stream, so the text has 2 * 4000 + 1
  // + 2 = 8003 bytes.
  std::string text = "(" + std::string(kDepth, '(') + "x" + std::string(kDepth, ')') + ")";
  // The table's offset, one entry (run 0), the table: one run.
  std::vector<uint8_t> want = {13, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 1, 0, 0, 0};
  // The text's length, low byte first: 8003 is 0x1F43, which gives 0x43, 0x1F, 0, 0.
  for (int b = 0; b < 4; ++b) want.push_back(static_cast<uint8_t>(text.size() >> (8 * b)));
  want.insert(want.end(), text.begin(), text.end());
  // Comparing bytes also keeps `expect_same` out of this test, which would recurse 4000 levels
  // deep.
  EXPECT_EQ(bytes, want);
}

}  // namespace
}  // namespace tovaran::bridge
