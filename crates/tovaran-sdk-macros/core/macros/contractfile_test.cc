// The `contractfile` entry: files resolved against the manifest folder,
// embedded byte for byte, and every failure with its text and span.
#include <gtest/gtest.h>

#include <filesystem>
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

// The bytes are ones that a trip through text would damage or that need an escape: a quote, a
// backslash, a zero byte, a line break, and 0x80 and 0xff, which are not valid UTF-8 where they
// stand. Plain ASCII contents would let an implementation that embeds text pass.
const Bytes kAwkward = {'"', '\\', 0, 0x7f, 0x80, 0xff, '\n', 'x'};
// A file of no bytes still has a digest and must still give a literal. The same value also
// overwrites a file later on, to show that the new contents are read.
const Bytes kEmpty = {};

// The call `file = <file>, sha256 = <digest>` with one span per token.
syntax::testing::Numbered call(const std::string& file, const std::string& digest) {
  // The tokens number as file @0, = @1, the name @2, the comma @3, sha256 @4, = @5 and the digest
  // @6. The failure table below counts the same way, which is why a wrong digest in second place
  // is expected at @6.
  return syntax::testing::numbered("file = " + literal_of(file) + ", sha256 = " + literal_of(digest));
}

// What a successful call gives: one block whose value is the byte-string
// literal and which declares the file read, by its absolute name.
struct Embedded {
  // Points into the stream handed to embedded(), so that stream must outlive this struct. It stays
  // null when the output has the wrong shape or its last tree is no literal.
  const tokens::Literal* bytes = nullptr;
  // Stays empty when no include_bytes call with a single literal argument is found, which then
  // fails the comparison with the expected name.
  std::string declared;
};

// Takes the output apart without fatal assertions, since a function that returns a value cannot
// use them. A wrong shape is recorded as a failure and gives an empty result, and the caller's
// null check on bytes then ends the test.
Embedded embedded(const tokens::TokenStream& out) {
  Embedded e;
  if (out.size() != 1 || !out[0].group() || out[0].group()->delimiter != tokens::Delimiter::Brace) {
    ADD_FAILURE() << "not one block: " << tokens::print(out);
    return e;
  }
  EXPECT_TRUE(out[0].span().is_call_site());
  const tokens::TokenStream& block = out[0].group()->stream;
  // The text is compared with what tokens::print gives, so its spaces are those of the printer and
  // not of written Rust.
  const std::string head = "const _ : & [u8] = :: core :: include_bytes !";
  EXPECT_EQ(tokens::print(block).substr(0, head.size()), head) << tokens::print(block);
  // The argument group stands two trees after the name, with the `!` between them. The literal is
  // decoded before it is stored, so the caller compares real file names and not their escaped
  // spelling.
  for (size_t i = 0; i + 1 < block.size(); ++i) {
    if (!block[i].is_ident("include_bytes")) continue;
    const tokens::Group* args = block[i + 2].group();
    if (args && args->stream.size() == 1 && args->stream[0].literal()) {
      auto value = tokens::string_value(args->stream[0].literal()->text);
      // A literal that does not decode leaves its error in the name, so the failing comparison
      // prints the reason.
      e.declared = value.ok() ? value.value() : "(not a string: " + value.error() + ")";
    }
  }
  // The value of a Rust block is its last expression, so the embedded bytes must be the last tree,
  // after the declaration and its semicolon.
  e.bytes = block[block.size() - 1].literal();
  EXPECT_TRUE(block[block.size() - 1].span().is_call_site());
  return e;
}

TEST(ContractFile, EmbedsTheFileBytesAsOneLiteral) {
  ScratchDir dir;
  const std::string awkward = dir.write("data/awkward.bin", kAwkward);
  const std::string empty = dir.write("empty.bin", kEmpty);
  // Names the declaration must quote: quotes, a backslash, a line break and
  // a character beyond ASCII.
  const std::string odd = dir.write("o\"d\\d\n\xc3\xa9.bin", kAwkward);
  // Split into its last component and its parent for the relative case: with the working folder at
  // the parent, the last component alone names the scratch folder.
  const std::filesystem::path scratch(dir.path());
  struct Case {
    const char* label;
    std::string file;
    const Bytes* bytes;
    std::optional<std::string> manifest_dir;
    std::string declared;
    std::optional<std::string> working_dir = std::nullopt;
  } cases[] = {
      {"relative to the manifest folder", "data/awkward.bin", &kAwkward, dir.path(), awkward},
      {"manifest folder with a trailing separator", "data/awkward.bin", &kAwkward, dir.path() + "/",
       awkward},
      {"absolute, with the variable unset", awkward, &kAwkward, std::nullopt, awkward},
      {"an empty file", "empty.bin", &kEmpty, dir.path(), empty},
      {"a name that needs escapes", odd, &kAwkward, std::nullopt, odd},
      // The name read is relative to the working folder; the one declared
      // must not be, or the compiler would look beside the source file.
      {"a relative manifest folder", "data/awkward.bin", &kAwkward, scratch.filename().string(),
       awkward, scratch.parent_path().string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Made anew for each case, so no case sees the variable as another one left it. An empty
    // optional stands for an unset variable.
    ScopedEnv env("CARGO_MANIFEST_DIR", c.manifest_dir);
    // The working folder belongs to the whole process. It is put back straight after the call and
    // before the first ASSERT, because a failing ASSERT leaves the test at once and later tests
    // would run in the wrong folder.
    const std::filesystem::path back = std::filesystem::current_path();
    if (c.working_dir) std::filesystem::current_path(*c.working_dir);
    // The digest is taken from the expected bytes, so the digest check passes and only the path
    // and the embedding are under test.
    auto in = call(c.file, sha256_hex(*c.bytes));
    auto out = contractfile(in.stream);
    std::filesystem::current_path(back);
    ASSERT_TRUE(out.ok()) << out.error().message;
    Embedded e = embedded(out.value());
    ASSERT_NE(e.bytes, nullptr) << tokens::print(out.value());
    // A literal that holds text would have no byte value here, even if its characters looked
    // right.
    ASSERT_NE(e.bytes->bytes, nullptr) << "the bytes must cross as bytes, not as text";
    EXPECT_EQ(*e.bytes->bytes, *c.bytes);
    EXPECT_EQ(e.declared, c.declared);
  }
}

TEST(ContractFile, EachFailureIsOneErrorWhereItBelongs) {
  ScratchDir dir;
  dir.write("c.wasm", kAwkward);
  ScopedEnv env("CARGO_MANIFEST_DIR", dir.path());
  // sha256_hex gives lower-case digits and the comparison is exact: the same digest in upper case,
  // or with a space at either end, counts as a mismatch.
  const std::string digest = sha256_hex(kAwkward);
  std::string upper = digest;
  // std::toupper is undefined for negative values other than EOF, hence the step through unsigned
  // char.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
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
  // These failures arrive as a successful expansion that holds one compile_error. The order of the
  // checks shows in the table: a missing file with a wrong digest reports only the missing file,
  // as there are no contents to hash.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto in = syntax::testing::numbered(c.args);
    auto out = contractfile(in.stream);
    ASSERT_TRUE(out.ok()) << out.error().message;
    auto errors = compile_errors(out.value());
    ASSERT_EQ(errors.size(), 1u) << tokens::print(out.value());
    EXPECT_EQ(where(in, errors[0].span), c.at) << in.at(errors[0].span);
    EXPECT_EQ(errors[0].text, c.text);
  }
}

// The call stands where an expression is expected, where two compile errors
// in a row do not parse: several errors come as one block, each at its span.
TEST(ContractFile, SeveralErrorsStandInOneBlock) {
  // The misspelt key is token 4. The file named here is never written, yet no error mentions it:
  // the arguments are judged in full before any file is read.
  auto in = syntax::testing::numbered("file = \"blob.bin\", sha = \"00\"");
  auto out = contractfile(in.stream);
  ASSERT_TRUE(out.ok()) << out.error().message;
  // One top-level tree means one block around both errors.
  ASSERT_EQ(out->size(), 1u) << tokens::print(out.value());
  auto errors = compile_errors(out.value());
  ASSERT_EQ(errors.size(), 2u) << tokens::print(out.value());
  EXPECT_EQ(where(in, errors[0].span), "@4") << in.at(errors[0].span);
  EXPECT_EQ(errors[0].text, "Unknown field: `sha`. Did you mean `sha256`?");
  EXPECT_EQ(where(in, errors[1].span), "call_site");
  EXPECT_EQ(errors[1].text, "Missing field `sha256`");
}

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
  // Without the folder a relative name cannot be resolved, and this fails the expansion itself
  // instead of giving a compile_error at a span. The digest "00" would be wrong too, but is never
  // reached.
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
  // The same call is expanded twice and only the file changes in between. A result cached by file
  // name or by arguments would make the second expansion succeed with the old bytes.
  auto in = call("c.wasm", sha256_hex(kAwkward));
  auto first = contractfile(in.stream);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(compile_errors(first.value()).empty());
  dir.write("c.wasm", kEmpty);
  auto second = contractfile(in.stream);
  ASSERT_TRUE(second.ok());
  auto errors = compile_errors(second.value());
  ASSERT_EQ(errors.size(), 1u);
  // The digest in the message is that of the new, empty contents.
  EXPECT_EQ(errors[0].text, "sha256 does not match, expected: " + sha256_hex(kEmpty));
}

}  // namespace
}  // namespace tovaran::macros
