// The source generator of an imported contract: the grouping of the entry
// kinds, the embedded module's constant, and the checks of a module on the
// way to its source.
#include "spec_rust/lib.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/sha256.h"
#include "spec_rust/test_support.h"

namespace tovaran::spec_rust {
namespace {

using namespace testing_support;
using xdr::ScSpecEntry;

// Builds spec entries by hand, passes them to generate_without_file, generate or
// generate_from_wasm, and compares the tokens that come back with expected source. Expected text
// goes through printed(), which lexes it and prints it again, so spacing and line breaks in the
// strings do not count. The shape tests drop the documentation first, and one test keeps nothing
// but the documentation. The module tests wrap the entries in a small wasm module and take the
// digest of those same bytes at run time.
constexpr const char* kClientAttr = R"(#[tovaran_sdk::contractclient(name = "Client")] )";

// The two arguments differ in form: `file_literal` is a finished literal with its own quotes and
// escapes, while `digest` is bare text that gets its quotes here.
std::string wasm_const(std::string_view file_literal, std::string_view digest) {
  return "pub const WASM: &[u8] = tovaran_sdk::contractfile!(file = " + std::string(file_literal) +
         ", sha256 = \"" + std::string(digest) + "\"); ";
}

// `copy` is set for enums and error enums and left off for structs and unions. `Copy` stands
// between `Debug` and `Clone` because the order of the derives is compared too.
std::string derived(const char* macro, bool copy) {
  return std::string("#[tovaran_sdk::") + macro + "(export = false)] #[derive(Debug, " +
         (copy ? "Copy, " : "") + "Clone, Eq, PartialEq, Ord, PartialOrd)] ";
}

TEST(GenerateWithoutFile, KindsAreGroupedEachInSectionOrder) {
  // The kinds are interleaved on purpose. `B` comes after the union and the enum here, yet is
  // expected right behind `A`, and `g` moves up from last place to follow `f`. `f` also names `B`
  // before its entry appears. The single field named `0` makes `B` a tuple struct, `B(pub bool)`.
  const std::vector<ScSpecEntry> entries = {
      struct_entry("A", {{"x", ScSpecType::U32}}),
      function_entry("f", {input("a", udt("A"))}, {udt("B")}),
      union_entry("U", {void_case("V")}),
      enum_entry("E", {{"One", 1}}),
      struct_entry("B", {{"0", ScSpecType::Bool}}),
      error_enum_entry("X", {{"Bad", 7}}),
      function_entry("g", {}, {}),
  };
  std::string want = std::string(kClientAttr) +
                     "pub trait Contract { fn f(env: tovaran_sdk::Env, a: A) -> B; "
                     "fn g(env: tovaran_sdk::Env, ); } " +
                     derived("contracttype", false) + "pub struct A { pub x: u32, } " +
                     derived("contracttype", false) + "pub struct B(pub bool); " +
                     derived("contracttype", false) + "pub enum U { V, } " +
                     derived("contracttype", true) + "pub enum E { One = 1, } " +
                     derived("contracterror", true) + "pub enum X { Bad = 7, }";
  EXPECT_EQ(undocumented(generate_without_file(entries)), printed(want));
}

// The trait and its client attribute are expected even when no function entry exists, and an enum
// without cases still gets its attributes and an empty body.
TEST(GenerateWithoutFile, TypesOnlyOrNothingStillGiveTheTrait) {
  EXPECT_EQ(undocumented(generate_without_file({})),
            printed(std::string(kClientAttr) + "pub trait Contract { }"));
  const std::vector<ScSpecEntry> types = {enum_entry("E", {})};
  EXPECT_EQ(undocumented(generate_without_file(types)),
            printed(std::string(kClientAttr) + "pub trait Contract { } " +
                    derived("contracttype", true) + "pub enum E { }"));
}

TEST(GenerateWithoutFile, AFailingEntryFailsTheWhole) {
  // `f` alone would succeed, so the failure has to come from the later error enum. It is returned
  // in place of the whole output, with no partial trait.
  const std::vector<ScSpecEntry> entries = {function_entry("f", {}, {}),
                                            error_enum_entry("X", {{"a-b", 1}})};
  auto out = generate_without_file(entries);
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().message, "`a-b` is not a valid identifier");
}

TEST(Generate, TheConstantNamesTheFileAsWrittenAndTheDigest) {
  const std::vector<ScSpecEntry> entries = {function_entry("f", {}, {})};
  // The raw string holds the path `../"odd"\name.wasm`, and the constant must show it with both
  // quotes and the backslash escaped. The digest `00ff` is far shorter than a SHA-256 but appears
  // unchanged, since generate takes the text it is given and has no module to compare it with.
  auto out = generate(entries, R"(../"odd"\name.wasm)", "00ff");
  EXPECT_EQ(undocumented(out), printed(wasm_const(R"("../\"odd\"\\name.wasm")", "00ff") + kClientAttr +
                                  "pub trait Contract { fn f(env: tovaran_sdk::Env, ); }"));
}

// What the import writes builds under `#![deny(missing_docs)]`: the
// constant, the trait and its functions, the types and their fields and
// cases all carry documentation (the generators' tests check its text).
TEST(Generate, EverythingPublicIsDocumented) {
  const std::vector<ScSpecEntry> entries = {
      function_entry("f", {}, {}, "calls f"),
      struct_entry("A", {{"x", ScSpecType::U32}}),
      union_entry("U", {void_case("V")}),
  };
  // docs_only removes every attribute except the documentation, so the client attribute and the
  // derives are absent from this text. `f` has the doc string `calls f`, but the line expected
  // above it is the one built from its name.
  EXPECT_EQ(docs_only(generate(entries, "c.wasm", "00")),
            printed(R"(#[doc = "The imported contract's module, byte for byte."]
              pub const WASM: &[u8] = tovaran_sdk::contractfile!(file = "c.wasm", sha256 = "00");
              #[doc = "The functions of the imported contract."] pub trait Contract {
                  #[doc = "The contract function `f`."] fn f(env: tovaran_sdk::Env, ); }
              #[doc = "The contract type `A`."] pub struct A { #[doc = "The field `x`."] pub x: u32, }
              #[doc = "The contract type `U`."] pub enum U { #[doc = "The case `V`."] V, })"));
}

// Shared by the module tests below, which encode it into a spec section. Changing an entry changes
// the digest, which no test spells out, but also the source expected in AModuleBecomesItsSource.
const std::vector<ScSpecEntry> kEntries = {
    function_entry("add", {input("a", ScSpecType::U32), input("b", ScSpecType::U32)},
                   {ScSpecType::U64}),
    struct_entry("Point", {{"x", ScSpecType::I64}, {"y", ScSpecType::I64}}),
};

// The digest covers the complete module, header and section framing included, not just the encoded
// entries.
std::string hex_of(const Bytes& bytes) { return sha256_hex(bytes); }

// The cast to unsigned char is needed because std::toupper has undefined behaviour for negative
// values other than EOF, which a plain char can hold.
std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(GenerateFromWasm, AModuleBecomesItsSource) {
  const Bytes wasm = spec_module(kEntries);
  const std::string digest = hex_of(wasm);
  const std::string want =
      printed(wasm_const("\"contract.wasm\"", digest) + kClientAttr +
              "pub trait Contract { fn add(env: tovaran_sdk::Env, a: u32, b: u32) -> u64; } " +
              derived("contracttype", false) + "pub struct Point { pub x: i64, pub y: i64, }");
  // Without a digest nothing is compared, and the constant still carries it.
  for (std::optional<std::string_view> expected : {std::optional<std::string_view>(),
                                                   std::optional<std::string_view>(digest)}) {
    auto out = generate_from_wasm(wasm, "contract.wasm", expected);
    ASSERT_TRUE(out.ok()) << out.error().display();
    // undocumented() accepts results whose error is tokens::Failure. generate_from_wasm has a
    // different error type, so the documentation is dropped by calling without_attrs on the value
    // directly.
    EXPECT_EQ(tokens::print(without_attrs(out.value(), Drop::Docs)), want);
  }
}

TEST(GenerateFromWasm, AnEmptySectionGivesAnEmptyTrait) {
  // The section is present but holds zero bytes of entries, which counts as a contract without
  // functions. A module lacking the section altogether is an error, as the `no spec section` case
  // below shows.
  const Bytes wasm = spec_module({});
  auto out = generate_from_wasm(wasm, "c.wasm", std::nullopt);
  ASSERT_TRUE(out.ok()) << out.error().display();
  EXPECT_EQ(tokens::print(without_attrs(out.value(), Drop::Docs)),
            printed(wasm_const("\"c.wasm\"", hex_of(wasm)) + kClientAttr + "pub trait Contract { }"));
}

// The digest is known only at run time, so the table writes `<digest>` where it belongs, in
// `expected` as well as in `display`, and the loop fills it in.
struct FailCase {
  const char* label;
  Bytes wasm;
  // The expected digest; "=" stands for the module's own digest upper-cased.
  std::optional<std::string> expected;
  GenerateFromFileErrorKind kind;
  std::string display;  // "<digest>" stands for the module's digest
};

TEST(GenerateFromWasm, EachFailureIsOneErrorOfItsKind) {
  using K = GenerateFromFileErrorKind;
  // The entries are valid and only the section's name differs from the one spec_module writes, so
  // the name alone causes the `not found` failure.
  const Bytes other_section = module({custom_section("contractspecv1", encoded(kEntries))});
  Bytes undecodable = encoded(kEntries);
  undecodable.push_back(0);  // stray bytes after the last entry
  // The bytes `not` appear twice. With the digest `abc` they give Sha256Mismatch and without one
  // GetSpec, which proves the digest is compared before any parsing. The trailing space and
  // upper-case rows show that the comparison neither trims nor folds case. In the last row the
  // field `0` sits beside `x`, so the struct is no tuple and `0` would have to be an identifier.
  const FailCase cases[] = {
      {"wrong digest", spec_module(kEntries), std::string(64, '0'), K::Sha256Mismatch,
       "sha256 does not match, expected: <digest>"},
      {"upper-case digest", spec_module(kEntries), "=", K::Sha256Mismatch,
       "sha256 does not match, expected: <digest>"},
      {"digest with a trailing space", spec_module(kEntries), "<digest> ", K::Sha256Mismatch,
       "sha256 does not match, expected: <digest>"},
      {"the digest is checked before the module is read", Bytes{'n', 'o', 't'}, "abc",
       K::Sha256Mismatch, "sha256 does not match, expected: <digest>"},
      {"not a module", Bytes{'n', 'o', 't'}, std::nullopt, K::GetSpec,
       "getting contract spec: reading wasm"},
      {"empty file", Bytes{}, std::nullopt, K::GetSpec, "getting contract spec: reading wasm"},
      {"no spec section", other_section, std::nullopt, K::GetSpec,
       "getting contract spec: contract spec not found"},
      {"section that does not decode", module({custom_section("contractspecv0", undecodable)}),
       std::nullopt, K::GetSpec, "getting contract spec: parsing contract spec"},
      {"a name without source form",
       spec_module({struct_entry("Point", {{"0", ScSpecType::U32}, {"x", ScSpecType::U32}})}),
       std::nullopt, K::Generate, "`0` is not a valid identifier"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string digest = hex_of(c.wasm);
    // Replaces the first placeholder only; 8 is the length of `<digest>`. Text without a
    // placeholder comes back unchanged, so the function can run on every row.
    auto fill = [&digest](std::string s) {
      if (auto at = s.find("<digest>"); at != std::string::npos) s.replace(at, 8, digest);
      return s;
    };
    std::optional<std::string> expected = c.expected;
    // An empty optional never equals `=`, so rows without a digest skip both steps and reach the
    // call as an empty optional.
    if (expected == "=") expected = upper(digest);
    if (expected) expected = fill(*expected);
    // The view points into the local `expected`, which must stay alive until the call returns.
    auto out = generate_from_wasm(
        c.wasm, "c.wasm",
        expected ? std::optional<std::string_view>(*expected) : std::optional<std::string_view>());
    ASSERT_FALSE(out.ok()) << tokens::print(out.value());
    EXPECT_EQ(out.error().kind(), c.kind);
    // For a mismatch the message carries the digest of the module read, not the one asked for, so
    // the upper-case row still expects the digest as sha256_hex writes it.
    EXPECT_EQ(out.error().display(), fill(c.display));
  }
}

}  // namespace
}  // namespace tovaran::spec_rust
