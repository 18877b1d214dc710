// The meta macros: the static of one entry, its name from the key's bytes,
// and the two entries recording the build.
#include <gtest/gtest.h>

#include "macros/build_info.h"
#include "macros/lib.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::macros {
namespace {

// Expects input that lexes, as `value()` is taken unchecked. A failure becomes text, so a mismatch
// shows its message in the comparison. Bad arguments don't take that path: they come back as a
// successful stream holding `compile_error!`.
std::string expand_meta(const char* input) {
  auto out = contractmeta(tokens::lex(input).value());
  if (!out.ok()) return "failure: " + out.error().message;
  return tokens::print(out.value());
}

// The first size adds up as 4 zero bytes, 4 of key length, 5 of `rsver`, 3 of padding, 4 of value
// length, 1 of `x` and 3 of padding: 24. With both strings empty only the 12 fixed bytes remain.
// The static's name ends in the key's bytes in hex, `r` being 72 and `s` 73.
TEST(ContractMeta, Expansions) {
  struct {
    const char* input;
    const char* printed;
  } cases[] = {
      {R"(key = "rsver", val = "x")",
       R"(# [doc (hidden)] # [cfg_attr (target_family = "wasm" , link_section = "contractmetav0")] )"
       R"(static __CONTRACT_KEY_7273766572 : [u8 ; 24usize] = * )"
       R"(b"\x00\x00\x00\x00\x00\x00\x00\x05rsver\x00\x00\x00\x00\x00\x00\x01x\x00\x00\x00" ;)"},
      // The order of the arguments does not matter.
      {R"(val = "x", key = "rsver")",
       R"(# [doc (hidden)] # [cfg_attr (target_family = "wasm" , link_section = "contractmetav0")] )"
       R"(static __CONTRACT_KEY_7273766572 : [u8 ; 24usize] = * )"
       R"(b"\x00\x00\x00\x00\x00\x00\x00\x05rsver\x00\x00\x00\x00\x00\x00\x01x\x00\x00\x00" ;)"},
      {R"(key = "", val = "")",
       R"(# [doc (hidden)] # [cfg_attr (target_family = "wasm" , link_section = "contractmetav0")] )"
       R"(static __CONTRACT_KEY_ : [u8 ; 12usize] = * )"
       R"(b"\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00" ;)"},
      {R"(key = "a")", R"(compile_error ! {"Missing field `val`"})"},
      {"", R"(compile_error ! {"Missing field `key`"} compile_error ! {"Missing field `val`"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(expand_meta(c.input), c.printed);
  }
}

TEST(ContractMeta, NamesTheStaticByTheKeysUtf8Bytes) {
  // The trailing space in the searched text makes sure the name ends right after `c3a9`.
  EXPECT_NE(expand_meta("key = \"\xc3\xa9\", val = \"v\"").find("__CONTRACT_KEY_c3a9 "), std::string::npos);
}

TEST(ContractMeta, LengthBudgetOfOneEntry) {
  // 12 bytes of framing plus the key and its padding: 16,777,204 bytes fit
  // exactly, one more does not.
  auto input = [](size_t n) {
    // The stream is assembled from tokens directly, without running the lexer over a source of 16
    // MiB.
    return tokens::TokenStream(std::vector<tokens::TokenTree>{
        tokens::make_ident("key"), tokens::make_punct('=', tokens::Spacing::Alone),
        tokens::make_literal("\"" + std::string(n, 'k') + "\""), tokens::make_punct(',', tokens::Spacing::Alone),
        tokens::make_ident("val"), tokens::make_punct('=', tokens::Spacing::Alone), tokens::make_literal("\"\"")});
  };
  // 16,777,204 is a multiple of four, so the key needs no padding and the total is exactly
  // 16,777,216.
  auto fits = contractmeta(input(16777204));
  ASSERT_TRUE(fits.ok());
  EXPECT_NE(tokens::print(fits.value()).find("16777216usize"), std::string::npos);
  auto over = contractmeta(input(16777205));
  // Exceeding the limit still yields an ok result; the error is in the printed tokens.
  ASSERT_TRUE(over.ok());
  EXPECT_EQ(tokens::print(over.value()), R"(compile_error ! {"length limit exceeded"})");
}

TEST(ContractMetaBuiltin, IgnoresItsInputAndWritesTheBuild) {
  auto a = contractmetabuiltin(tokens::lex("anything at all").value());
  auto b = contractmetabuiltin(tokens::TokenStream());
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(tokens::print(a.value()), tokens::print(b.value()));
  // Built from the same `build_info` constants, so the expectation follows the build. The second
  // value joins package version and source revision with `#`.
  std::string expected = std::string(R"(contractmeta ! (key = "rsver" , val = ")") + build_info::kRustcVersion +
                         R"(" ,) ; contractmeta ! (key = "rssdkver" , val = ")" + build_info::kPackageVersion +
                         "#" + build_info::kSourceRevision + R"(" ,) ;)";
  EXPECT_EQ(tokens::print(a.value()), expected);
}

}  // namespace
}  // namespace tovaran::macros
