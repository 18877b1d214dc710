// The `contractfile` entry: files resolved against the manifest folder,
// embedded byte for byte, and every failure with its text and span.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "macros/lib.h"
#include "macros/test_support.h"
#include "spec_rust/test_support.h"
#include "syntax/testing.h"

namespace tovaran::macros {
namespace {

using testing_support::literal_of;
using testing_support::where;
using spec_rust::testing_support::compile_errors;
using spec_rust::testing_support::ScopedEnv;
using spec_rust::testing_support::ScratchDir;
using Bytes = std::vector<uint8_t>;

// Runs contractfile on token streams made from text, against files each test writes to a scratch
// folder, and compares the returned tokens with the bytes or the error expected.
// CARGO_MANIFEST_DIR is process-wide state, so each test sets it through a ScopedEnv before the
// call. Failures arrive by two roads. A bad argument, an unreadable file or a wrong digest gives
// an ok result whose stream holds one compile error with a span. An unusable manifest variable
// makes the result itself fail, with a message to compare and no stream.
const Bytes kAwkward = {'"', '\\', 0, 0x7f, 0x80, 0xff, '\n', 'x'};
const Bytes kEmpty = {};

// The call `file = <file>, sha256 = <digest>` with one span per token.
syntax::testing::Numbered call(const std::string& file, const std::string& digest) {
  // Tokens count from 0, so the call is file, =, the name, a comma, sha256, =, the digest: the
  // name is token 2 and the digest token 6. Both values pass through literal_of, so a path with
  // quotes or backslashes still lexes as one string.
  return syntax::testing::numbered("file = " + literal_of(file) + ", sha256 = " + literal_of(digest));
}

TEST(ContractFile, EmbedsTheFileBytesAsOneLiteral) {
  ScratchDir dir;
  const std::string awkward = dir.write("data/awkward.bin", kAwkward);
  dir.write("empty.bin", kEmpty);
  struct Case {
    const char* label;
    std::string file;
    const Bytes* bytes;
    // Empty means the variable is unset for the case, which the absolute path has to survive.
    std::optional<std::string> manifest_dir;
  } cases[] = {
      {"relative to the manifest folder", "data/awkward.bin", &kAwkward, dir.path()},
      {"manifest folder with a trailing separator", "data/awkward.bin", &kAwkward, dir.path() + "/"},
      {"absolute, with the variable unset", awkward, &kAwkward, std::nullopt},
      {"an empty file", "empty.bin", &kEmpty, dir.path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv env("CARGO_MANIFEST_DIR", c.manifest_dir);
    // The digest is taken from the bytes written to disk, so the digest check passes and what is
    // tested is the embedding.
    auto in = call(c.file, sha256_hex(*c.bytes));
    auto out = contractfile(in.stream);
    ASSERT_TRUE(out.ok()) << out.error().message;
    ASSERT_EQ(out->size(), 1u) << tokens::print(out.value());
    const tokens::Literal* lit = (*out)[0].literal();
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(lit->bytes, nullptr) << "the bytes must cross as bytes, not as text";
    EXPECT_EQ(*lit->bytes, *c.bytes);
    // The input tokens carry numbered spans, so this would fail if the literal borrowed the span
    // of the file name or of the digest.
    EXPECT_TRUE((*out)[0].span().is_call_site());
  }
}

TEST(ContractFile, EachFailureIsOneErrorWhereItBelongs) {
  ScratchDir dir;
  dir.write("c.wasm", kAwkward);
  ScopedEnv env("CARGO_MANIFEST_DIR", dir.path());
  const std::string digest = sha256_hex(kAwkward);
  std::string upper = digest;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // The digest is compared as text: upper case, surrounding spaces and the empty string all count
  // as a mismatch, and the message gives the digest of the real content. The rows with both a bad
  // file and the digest 00 fix the order of checks, since the read error must win. An argument
  // error points at its token: @6 in the usual order, @2 when sha256 comes first. Errors with no
  // token to blame use the call site.
  struct Case {
    const char* label;
    std::string args;
    const char* at;  // "call_site", or "@k" for the token k of the call
    std::string text;
  } cases[] = {
      {"upper-case digest", "file = \"c.wasm\", sha256 = " + literal_of(upper), "@6",
       "sha256 does not match, expected: " + digest},
      {"digest with spaces", "file = \"c.wasm\", sha256 = " + literal_of(" " + digest + " "), "@6",
       "sha256 does not match, expected: " + digest},
      {"empty digest", "sha256 = \"\", file = \"c.wasm\"", "@2",
       "sha256 does not match, expected: " + digest},
      {"missing file", "file = \"gone.wasm\", sha256 = " + literal_of(digest), "call_site",
       "No such file or directory (os error 2)"},
      {"missing file and a wrong digest", "file = \"gone.wasm\", sha256 = \"00\"", "call_site",
       "No such file or directory (os error 2)"},
      {"the empty name is the manifest folder", "file = \"\", sha256 = \"00\"", "call_site",
       "Is a directory (os error 21)"},
      {"a folder", "file = \"..\", sha256 = \"00\"", "call_site", "Is a directory (os error 21)"},
      {"no digest", "file = \"c.wasm\"", "call_site", "Missing field `sha256`"},
      {"a bare digest", "file = \"c.wasm\", sha256 = abc", "@6", "Unexpected type `path`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto in = syntax::testing::numbered(c.args);
    auto out = contractfile(in.stream);
    ASSERT_TRUE(out.ok()) << out.error().message;
    auto errors = compile_errors(out.value());
    // The count is checked before errors[0] is used, and it also catches a second error reported
    // after the first.
    ASSERT_EQ(errors.size(), 1u) << tokens::print(out.value());
    EXPECT_EQ(where(in, errors[0].span), c.at) << in.at(errors[0].span);
    EXPECT_EQ(errors[0].text, c.text);
  }
}

// No scratch file is written here: the relative name cannot be resolved without the variable, so
// the call has to fail before the file or the digest 00 matters.
TEST(ContractFile, ARelativeFileNeedsTheManifestFolder) {
  struct Case {
    const char* label;
    std::optional<std::string> manifest_dir;
    std::string why;  // the variable error's debug form
  } cases[] = {
      {"unset", std::nullopt, "NotPresent"},
      // The raw value is shown, its bad byte escaped.
      {"not Unicode", std::string("/tmp/m\xFF"), "NotUnicode(\"/tmp/m\\xFF\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScopedEnv env("CARGO_MANIFEST_DIR", c.manifest_dir);
    auto out = contractfile(call("c.wasm", "00").stream);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().message,
              "CARGO_MANIFEST_DIR environment variable is required to be set: " + c.why);
  }
}

TEST(ContractFile, TheFileIsReadAnewOnEveryCall) {
  ScratchDir dir;
  ScopedEnv env("CARGO_MANIFEST_DIR", dir.path());
  dir.write("c.wasm", kAwkward);
  auto in = call("c.wasm", sha256_hex(kAwkward));
  auto first = contractfile(in.stream);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(compile_errors(first.value()).empty());
  dir.write("c.wasm", kEmpty);
  // The same tokens are passed again, so the changed file is the sole difference between the
  // calls. A result cached by arguments or by path would wrongly succeed here.
  auto second = contractfile(in.stream);
  ASSERT_TRUE(second.ok());
  auto errors = compile_errors(second.value());
  ASSERT_EQ(errors.size(), 1u);
  // The message names the digest of what is on disk now, that of the empty file, and not the one
  // the call was given.
  EXPECT_EQ(errors[0].text, "sha256 does not match, expected: " + sha256_hex(kEmpty));
}

}  // namespace
}  // namespace tovaran::macros
