// The `contractimport` entry: a module file on disk to its generated source,
// the order of its checks, and every failure as one error where it belongs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "macros/lib.h"
#include "macros/test_support.h"
#include "spec_rust/lib.h"
#include "spec_rust/test_support.h"
#include "syntax/testing.h"

namespace tovaran::macros {
namespace {

using testing_support::literal_of;
using testing_support::where;
using namespace spec_rust::testing_support;

// Takes its argument by value, so the caller's digest stays as it was. The step through unsigned
// char keeps std::toupper defined for every char.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The one list feeds both sides of the comparison: it is packed into the module that the macro
// reads, and handed straight to spec_rust::generate for the expected source. The function refers
// to the struct by name, so a user type is covered as well.
const std::vector<xdr::ScSpecEntry> kEntries = {
    struct_entry("Point", {{"x", ScSpecType::U32}, {"y", ScSpecType::U32}}),
    function_entry("swap", {input("p", udt("Point"))}, {udt("Point")}),
};

TEST(ContractImport, AModuleBecomesItsSource) {
  ScratchDir dir;
  const Bytes wasm = spec_module(kEntries);
  const std::string digest = sha256_hex(wasm);
  const std::string absolute = dir.write("wasm/c.wasm", wasm);
  // Leaves the scratch folder and comes back into it: for a scratch folder /tmp/abc this is
  // ../abc/wasm/c.wasm. The expected resolved name is then /tmp/abc/../abc/wasm/c.wasm, so the two
  // parts are joined and the `..` is not folded away.
  const std::string up = "../" + std::filesystem::path(dir.path()).filename().string() + "/wasm/c.wasm";
  // The module read is declared by its resolved name; the generated
  // constant names the file exactly as the call wrote it.
  auto expected = [&](const std::string& resolved, const std::string& file) {
    // The digest is passed for every case, also for calls that carry none: the generated source
    // names the digest of the module that was read, not the argument.
    auto out = spec_rust::generate(kEntries, file, digest);
    EXPECT_TRUE(out.ok());
    // The declaration of the file read comes first and the generated source follows it. If
    // generation fails, the failure is recorded above and the comparison goes on with the
    // declaration alone.
    return printed("const _: &[u8] = ::core::include_bytes!(" + literal_of(resolved) + "); " +
                   (out.ok() ? tokens::print(out.value()) : std::string()));
  };
  struct Case {
    const char* label;
    std::string args;
    std::string resolved;
    std::string file;
    std::optional<std::string> manifest_dir;
  } cases[] = {
      {"relative, without a digest", "file = \"wasm/c.wasm\"", absolute, "wasm/c.wasm", dir.path()},
      {"relative, through `..`", "file = " + literal_of(up), dir.path() + "/" + up, up, dir.path()},
      {"with the right digest, arguments in any order",
       "sha256 = " + literal_of(digest) + ", file = \"wasm/c.wasm\",", absolute, "wasm/c.wasm",
       dir.path()},
      {"absolute, with the variable unset", "file = " + literal_of(absolute), absolute, absolute,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Set for each case, because the absolute name must work with the variable unset while the
    // relative ones depend on it.
    ScopedEnv env("CARGO_MANIFEST_DIR", c.manifest_dir);
    auto out = contractimport(syntax::testing::numbered(c.args).stream);
    ASSERT_TRUE(out.ok()) << out.error().message;
    EXPECT_EQ(tokens::print(out.value()), expected(c.resolved, c.file));
  }
}

TEST(ContractImport, EachFailureIsOneErrorWhereItBelongs) {
  ScratchDir dir;
  ScopedEnv env("CARGO_MANIFEST_DIR", dir.path());
  const Bytes good = spec_module(kEntries);
  const Bytes not_wasm = {'n', 'o', 't', ' ', 'w', 'a', 's', 'm'};
  // XDR is laid out in units of four bytes, so dropping four removes one whole unit. The length
  // stays a multiple of four, and the decoder fails because the last entry ends too early.
  Bytes undecodable = encoded(kEntries);
  undecodable.resize(undecodable.size() - 4);  // the last entry cut short
  dir.write("good.wasm", good);
  dir.write("not.wasm", not_wasm);
  // A well-formed module whose only custom section has another name, so the search for the spec
  // section is what fails.
  dir.write("nospec.wasm", module({custom_section("name", Bytes{1, 2, 3})}));
  // Here the section is found but its contents are broken, which must give a different message
  // from a missing section.
  dir.write("bad.wasm", module({custom_section("contractspecv0", undecodable)}));
  const std::string good_digest = sha256_hex(good);
  struct Case {
    const char* label;
    std::string args;
    const char* at;  // "call_site", or "@k" for the token k of the call
    std::string text;
  } cases[] = {
      {"upper-case digest", "file = \"good.wasm\", sha256 = " + literal_of(upper(good_digest)), "@6",
       "sha256 does not match, expected: " + good_digest},
      {"the digest before the module", "file = \"not.wasm\", sha256 = \"00\"", "@6",
       "sha256 does not match, expected: " + sha256_hex(not_wasm)},
      {"not a module", "file = \"not.wasm\"", "call_site", "getting contract spec: reading wasm"},
      {"no spec section", "file = \"nospec.wasm\"", "call_site",
       "getting contract spec: contract spec not found"},
      {"a section that does not decode", "file = \"bad.wasm\"", "call_site",
       "getting contract spec: parsing contract spec"},
      {"missing file, with a digest", "file = \"gone.wasm\", sha256 = \"00\"", "call_site",
       "No such file or directory (os error 2)"},
      {"a folder", "file = \"\"", "call_site", "Is a directory (os error 21)"},
      {"no file", "sha256 = \"00\"", "call_site", "Missing field `file`"},
      {"a misspelt key", "file = \"good.wasm\", sha265 = \"00\"", "@4",
       "Unknown field: `sha265`. Did you mean `sha256`?"},
  };
  // The table also fixes the order of the checks. not.wasm with the digest "00" reports the digest
  // at token 6, and only without a digest does it get as far as the module error. Errors about the
  // contents or the file stand at the call site, while those about one argument stand at its
  // token.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto in = syntax::testing::numbered(c.args);
    auto out = contractimport(in.stream);
    ASSERT_TRUE(out.ok()) << out.error().message;
    auto errors = compile_errors(out.value());
    // Exactly one error: the first check that fails ends the expansion.
    ASSERT_EQ(errors.size(), 1u) << tokens::print(out.value());
    EXPECT_EQ(where(in, errors[0].span), c.at) << in.at(errors[0].span);
    EXPECT_EQ(errors[0].text, c.text);
  }
}

// Two failures that come back as a failed expansion and not as compile_error tokens. Each block
// has its own ScopedEnv, so the first setting is gone before the second is made.
TEST(ContractImport, ExpansionFailures) {
  ScratchDir dir;
  // The name `a-b` is a valid string in the spec, so the module reads and decodes. It fails only
  // when the generator has to turn it into a Rust identifier.
  dir.write("badname.wasm", spec_module({function_entry("f", {input("a-b", ScSpecType::U32)}, {})}));
  {
    ScopedEnv env("CARGO_MANIFEST_DIR", dir.path());
    auto out = contractimport(syntax::testing::numbered("file = \"badname.wasm\"").stream);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().message, "`a-b` is not a valid identifier");
  }
  {
    // The file does exist in the scratch folder, but a relative name has nothing to be resolved
    // against.
    ScopedEnv env("CARGO_MANIFEST_DIR", std::nullopt);
    auto out = contractimport(syntax::testing::numbered("file = \"badname.wasm\"").stream);
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(out.error().message,
              "CARGO_MANIFEST_DIR environment variable is required to be set: NotPresent");
  }
}

}  // namespace
}  // namespace tovaran::macros
