// Integer enums: discriminants read as u32 case values in every literal
// form, the rejected forms with their spans, the arms, the spec cases and
// the case bound.
#include "macros/derive_enum_int.h"

#include <gtest/gtest.h>

#include "macros/test_support.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;

// Runs small Rust enum sources through `derive_type_enum_int` and compares what comes out.
// `derive` parses the source, hands the parts of the enum to the macro and returns a `Derived`,
// whose `out` is the expansion and whose `item` is the input that spans are looked up in. Results
// are read in three ways: as canonical token text, as the bytes of the embedded spec entry, and as
// compile errors with their spans. A bad discriminant still gives an `out` that is ok, with the
// errors as its tokens, while a spec beyond its bounds makes `out` itself fail.
Derived derive(std::string_view src, bool exported, std::optional<std::string> lib = std::nullopt,
               std::string_view crate = "tovaran_sdk") {
  return derive_with(src, [&](const syntax::DeriveInput& parsed) {
    // The result is dereferenced unchecked, so every source given to this helper has to parse as
    // an enum.
    const syntax::ItemEnum& e = *parsed.as_enum();
    return derive_type_enum_int(crate_path(crate), e.vis, e.ident, e.attrs, e.variants, exported,
                                lib);
  });
}

TEST(DeriveEnumInt, ConversionsFollowTheTemplate) {
  // The three literals differ in form on purpose: `0x10` must come out as `16u32` and `1_000u16`
  // as `1000u32`, so neither base, underscores nor suffix reach the arms. The crate is named `sdk`
  // to show that paths in the output follow the argument.
  Derived d = derive("enum E { A = 1, B = 0x10, C = 1_000u16 }", false, std::nullopt, "sdk");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  EXPECT_EQ(canonical(d.out.value()), printed(R"(
    const _: () = { fn assert_copy(v: E) -> impl ::core::marker::Copy { v } };
    impl sdk::TryFromVal<sdk::Env, sdk::Val> for E {
        type Error = sdk::ConversionError;
        #[inline(always)]
        fn try_from_val(env: &sdk::Env, val: &sdk::Val) -> ::core::result::Result<Self, sdk::ConversionError> {
            use sdk::TryIntoVal;
            let discriminant: u32 = val.try_into_val(env)?;
            ::core::result::Result::Ok(match discriminant {
                1u32 => Self::A,
                16u32 => Self::B,
                1000u32 => Self::C,
                _ => ::core::result::Result::Err(sdk::ConversionError {})?,
            })
        }
    }
    impl sdk::TryFromVal<sdk::Env, E> for sdk::Val {
        type Error = sdk::ConversionError;
        #[inline(always)]
        fn try_from_val(env: &sdk::Env, val: &E) -> ::core::result::Result<Self, sdk::ConversionError> {
            ::core::result::Result::Ok(match val {
                E::A => ::core::convert::Into::into(1u32),
                E::B => ::core::convert::Into::into(16u32),
                E::C => ::core::convert::Into::into(1000u32),
            })
        }
    }
  )"));
}

// One variant `A = <discriminant>`: the value it gives, or the error with
// the tokens where it starts and ends.
TEST(DeriveEnumInt, Discriminants) {
  // There are two messages for two kinds of failure. The plain one is for a discriminant that is
  // no integer literal, the longer one for an integer literal that does not fit 32 bits, such as
  // 4294967296, one more than the largest accepted value.
  const std::string kUnsupported = "unsupported discriminant value on enum variant";
  const std::string kNotU32 = kUnsupported + ", must be parseable as u32";
  // A row with a `value` must expand and leaves the other fields at their defaults; a row with
  // `nullopt` must fail with `error`, reaching from token `first` to token `last`.
  struct Case {
    const char* discriminant;
    std::optional<uint32_t> value;
    std::string error = "";
    const char* first = "";
    const char* last = "";
  } cases[] = {
      {"7", 7},
      {"0", 0},
      {"0x10u8", 16},
      {"0o17", 15},
      {"0b1010_1010", 170},
      {"1_000", 1000},
      {"7i64", 7},
      {"4294967295", 4294967295u},
      {"0xFFFF_FFFF", 4294967295u},
      {"4294967296", std::nullopt, kNotU32, "4294967296", "4294967296"},
      {"5_000_000_000u64", std::nullopt, kNotU32, "5_000_000_000u64", "5_000_000_000u64"},
      {"340282366920938463463374607431768211456", std::nullopt, kNotU32,
       "340282366920938463463374607431768211456", "340282366920938463463374607431768211456"},
      {"-1", std::nullopt, kUnsupported, "-", "1"},
      {"(2)", std::nullopt, kUnsupported, "(2)", "(2)"},
      {"1 + 1", std::nullopt, kUnsupported, "1", "1"},
      {"K", std::nullopt, kUnsupported, "K", "K"},
      {"1 as u32", std::nullopt, kUnsupported, "1", "u32"},
      {"{ 3 }", std::nullopt, kUnsupported, "{3}", "{3}"},
      {"1.5", std::nullopt, kUnsupported, "1.5", "1.5"},
      {"1f32", std::nullopt, kUnsupported, "1f32", "1f32"},
      {"'a'", std::nullopt, kUnsupported, "'a'", "'a'"},
      {"b'a'", std::nullopt, kUnsupported, "b'a'", "b'a'"},
      {"\"1\"", std::nullopt, kUnsupported, "\"1\"", "\"1\""},
      {"true", std::nullopt, kUnsupported, "true", "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discriminant);
    // Exported, so that an accepted row can be checked in the spec as well as in the arms.
    Derived d = derive(std::string("pub enum E { A = ") + c.discriminant + " }", true);
    // This holds for rejected rows too, because discriminant errors are delivered as output tokens
    // and not as a failed expansion.
    ASSERT_TRUE(d.out.ok()) << d.out.error().message;
    auto errors = compile_errors(d.out.value());
    if (c.value) {
      ASSERT_FALSE(errors.has_value());
      // The arm is built from the number and not from the source text: for `0b1010_1010` the
      // search is for `170u32 => Self::A,`.
      std::string arm = printed(std::to_string(*c.value) + "u32 => Self::A,");
      EXPECT_NE(canonical(d.out.value()).find(arm), std::string::npos);
      // `doc` and `lib` stay at their defaults, as the source has no doc comment and `derive` is
      // called without a lib.
      xdr::ScSpecUdtEnumV0 want;
      want.name = sm<60>("E");
      xdr::ScSpecUdtEnumCaseV0 a;
      a.name = sm<60>("A");
      a.value = *c.value;
      want.cases = xdr::VecM<xdr::ScSpecUdtEnumCaseV0, 50>::try_from({a}).value();
      auto bytes = embedded_bytes(d.out.value());
      ASSERT_EQ(bytes.size(), 1u);
      EXPECT_EQ(bytes[0], encoded(xdr::ScSpecEntry(want)));
      continue;
    }
    ASSERT_TRUE(errors.has_value()) << canonical(d.out.value());
    // The second `1` of `1 + 1` ends it; every other last token is the only one.
    Span last =
        std::string(c.discriminant) == "1 + 1" ? span_of(d.item, "1", 1) : span_of(d.item, c.last);
    // Comparing the whole vector also proves that one bad discriminant gives exactly one error.
    // For `-1` it starts at `-` and ends at `1`, so the span covers the full expression and not
    // just its first token.
    EXPECT_EQ(*errors, (std::vector<CompileError>{{c.error, span_of(d.item, c.first), last}}));
  }
}

// The valid `C = 3` must add nothing: once one discriminant is bad, the output holds errors alone.
// The indexes below also fix the order, `A` before `B`.
TEST(DeriveEnumInt, AllBadDiscriminantsAreReportedAndNothingElse) {
  Derived d = derive("enum E { A = -1, B = (2), C = 3 }", false);
  ASSERT_TRUE(d.out.ok());
  auto errors = compile_errors(d.out.value());
  ASSERT_TRUE(errors.has_value()) << canonical(d.out.value());
  ASSERT_EQ(errors->size(), 2u);
  EXPECT_EQ((*errors)[0].start, span_of(d.item, "-"));
  EXPECT_EQ((*errors)[1].start, span_of(d.item, "(2)"));
}

TEST(DeriveEnumInt, SpecEntry) {
  // One byte more than the 60 that a case name in the spec can hold.
  std::string long_name(61, 'L');
  Derived d = derive(R"(
      /// Levels.
      pub enum Level {
          /// The least.
          Low = 1,
          )" + long_name +
                         R"( = 0x20,
      })",
                     true, "lvl");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  xdr::ScSpecUdtEnumV0 want;
  want.doc = sm<1024>("Levels.");
  want.lib = sm<80>("lvl");
  want.name = sm<60>("Level");
  // `unnamed` keeps its default empty name and doc; only its value is set below.
  xdr::ScSpecUdtEnumCaseV0 low, unnamed;
  low.doc = sm<1024>("The least.");
  low.name = sm<60>("Low");
  low.value = 1;
  unnamed.value = 32;  // a name over 60 bytes leaves the case without one
  want.cases = xdr::VecM<xdr::ScSpecUdtEnumCaseV0, 50>::try_from({low, unnamed}).value();
  auto bytes = embedded_bytes(d.out.value());
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], encoded(xdr::ScSpecEntry(want)));
  std::string text = canonical(d.out.value());
  // The name limit concerns the spec alone. Both arms still carry the full 61-byte identifier,
  // with `0x20` written as `32u32`.
  EXPECT_NE(text.find(printed("32u32 => Self::" + long_name)), std::string::npos);
  EXPECT_NE(text.find(printed("Level::" + long_name + " => ::core::convert::Into::into(32u32)")), std::string::npos);
}

// The enum is `pub` here, which shows that visibility alone does not bring a spec entry; only the
// `exported` flag does.
TEST(DeriveEnumInt, NotExportedHasTheAssertionAndNoSpec) {
  Derived d = derive("pub enum E { A = 7 }", false);
  ASSERT_TRUE(d.out.ok());
  EXPECT_TRUE(embedded_bytes(d.out.value()).empty());
  std::string text = canonical(d.out.value());
  // `rfind` with position 0 can match only at the very start, so a result of 0 means the output
  // begins with the assertion.
  EXPECT_EQ(text.rfind(printed("const _: () = { fn assert_copy(v: E) -> impl ::core::marker::Copy { v } };"), 0),
            0u);
}

// Gives every variant its own discriminant, as Rust rejects duplicates: for 2 the result is `V0 =
// 0, V1 = 1, `. The trailing comma is valid in an enum body.
std::string many_variants(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += "V" + std::to_string(i) + " = " + std::to_string(i) + ", ";
  return s;
}

// The rows sit on both sides of the limit of 50. The unexported enum with 51 variants must still
// expand, since the limit belongs to the spec record and not to the conversions.
TEST(DeriveEnumInt, CaseBoundAppliesOnlyToExportedEnums) {
  struct Case {
    size_t variants;
    bool exported;
    bool expands;
  } cases[] = {{50, true, true}, {51, true, false}, {51, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variants << " variants, exported " << c.exported);
    Derived d = derive("pub enum N { " + many_variants(c.variants) + "}", c.exported);
    // Unlike a bad discriminant, too many cases fail the expansion itself, so the message is read
    // from `out.error()` and not from compile errors in the tokens.
    EXPECT_EQ(d.out.ok(), c.expands);
    if (!d.out.ok()) {
      EXPECT_EQ(d.out.error().message,
                "type `N` has too many cases for the contract spec: 51, max is 50");
    }
  }
}

}  // namespace
}  // namespace tovaran::macros
