// Error enums: the ten conversions, the enum without variants, the
// discriminant errors, the spec cases and the case bound.
#include "macros/derive_error_enum_int.h"

#include <gtest/gtest.h>

#include "macros/test_support.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;

// Parses `src`, which must be an enum because the result of `as_enum()` is dereferenced at once,
// and derives on its parts. `exported` is passed on as its own argument, so a test sets it
// independently of a `pub` in the source. Tests that compare with `expected` must pass "sdk" as
// `crate`, the path its template spells out; the default gives `tovaran_sdk::` paths.
Derived derive(std::string_view src, bool exported, std::optional<std::string> lib = std::nullopt,
               std::string_view crate = "tovaran_sdk") {
  return derive_with(src, [&](const syntax::DeriveInput& parsed) {
    const syntax::ItemEnum& e = *parsed.as_enum();
    return derive_type_error_enum_int(crate_path(crate), e.ident, e.attrs, e.variants, exported,
                                      lib);
  });
}

// The template with the arms of `E { A = 1, B = 0x10 }` spliced in; an enum
// without variants has no arms.
std::string expected(const std::string& decode_arms, const std::string& error_arms,
                     const std::string& invoke_arms) {
  // `decode_arms` goes in twice, since `TryFrom<sdk::Error>` and `TryFrom<sdk::InvokeError>` both
  // match a `u32` code and return `Self`. The other two lists go in once each. Another arm follows
  // the decode arms in the template, so a list that isn't empty must end with a comma.
  return printed(R"(
    const _: () = { fn assert_copy(v: E) -> impl ::core::marker::Copy { v } };
    impl ::core::convert::TryFrom<sdk::Error> for E {
        type Error = sdk::Error;
        #[inline(always)]
        #[allow(unreachable_code)]
        fn try_from(error: sdk::Error) -> ::core::result::Result<Self, sdk::Error> {
            if error.is_type(sdk::xdr::ScErrorType::Contract) {
                let discriminant = error.get_code();
                ::core::result::Result::Ok(match discriminant {
                    )" +
                 decode_arms + R"(
                    _ => return ::core::result::Result::Err(error),
                })
            } else {
                ::core::result::Result::Err(error)
            }
        }
    }
    impl ::core::convert::TryFrom<&sdk::Error> for E {
        type Error = sdk::Error;
        #[inline(always)]
        fn try_from(error: &sdk::Error) -> ::core::result::Result<Self, sdk::Error> {
            <_ as ::core::convert::TryFrom<sdk::Error>>::try_from(*error)
        }
    }
    impl ::core::convert::From<E> for sdk::Error {
        #[inline(always)]
        fn from(val: E) -> sdk::Error {
            match val {
                )" +
                 error_arms + R"(
            }
        }
    }
    impl ::core::convert::From<&E> for sdk::Error {
        #[inline(always)]
        fn from(val: &E) -> sdk::Error {
            <_ as ::core::convert::From<E>>::from(*val)
        }
    }
    impl ::core::convert::TryFrom<sdk::InvokeError> for E {
        type Error = sdk::InvokeError;
        #[inline(always)]
        #[allow(unreachable_code)]
        fn try_from(error: sdk::InvokeError) -> ::core::result::Result<Self, sdk::InvokeError> {
            match error {
                sdk::InvokeError::Abort => ::core::result::Result::Err(error),
                sdk::InvokeError::Contract(code) => ::core::result::Result::Ok(match code {
                    )" +
                 decode_arms + R"(
                    _ => return ::core::result::Result::Err(error),
                }),
            }
        }
    }
    impl ::core::convert::TryFrom<&sdk::InvokeError> for E {
        type Error = sdk::InvokeError;
        #[inline(always)]
        fn try_from(error: &sdk::InvokeError) -> ::core::result::Result<Self, sdk::InvokeError> {
            <_ as ::core::convert::TryFrom<sdk::InvokeError>>::try_from(*error)
        }
    }
    impl ::core::convert::From<E> for sdk::InvokeError {
        #[inline(always)]
        fn from(val: E) -> sdk::InvokeError {
            match val {
                )" +
                 invoke_arms + R"(
            }
        }
    }
    impl ::core::convert::From<&E> for sdk::InvokeError {
        #[inline(always)]
        fn from(val: &E) -> sdk::InvokeError {
            <_ as ::core::convert::From<E>>::from(*val)
        }
    }
    impl sdk::TryFromVal<sdk::Env, sdk::Val> for E {
        type Error = sdk::ConversionError;
        #[inline(always)]
        fn try_from_val(env: &sdk::Env, val: &sdk::Val) -> ::core::result::Result<Self, sdk::ConversionError> {
            use sdk::TryIntoVal;
            let error: sdk::Error = val.try_into_val(env)?;
            ::core::convert::TryInto::try_into(error).map_err(|_| sdk::ConversionError)
        }
    }
    impl sdk::TryFromVal<sdk::Env, E> for sdk::Val {
        type Error = sdk::ConversionError;
        #[inline(always)]
        fn try_from_val(env: &sdk::Env, val: &E) -> ::core::result::Result<Self, sdk::ConversionError> {
            let error: sdk::Error = ::core::convert::Into::into(val);
            ::core::result::Result::Ok(::core::convert::Into::into(error))
        }
    }
  )");
}

TEST(DeriveErrorEnumInt, ConversionsFollowTheTemplate) {
  // Not exported, so the template, which holds no spec entry, has to equal the complete output.
  Derived d = derive("enum E { A = 1, B = 0x10 }", false, std::nullopt, "sdk");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  // Discriminants are written back as decimal `u32` literals whatever their form in the source: `B
  // = 0x10` decodes from `16u32` and encodes to `16u32`.
  EXPECT_EQ(canonical(d.out.value()), expected("1u32 => Self::A, 16u32 => Self::B,",
                                               "E::A => sdk::Error::from_contract_error(1u32), "
                                               "E::B => sdk::Error::from_contract_error(16u32),",
                                               "E::A => sdk::InvokeError::Contract(1u32), "
                                               "E::B => sdk::InvokeError::Contract(16u32),"));
}

TEST(DeriveErrorEnumInt, AnEnumWithoutVariantsHasOnlyTheCatchAllArms) {
  // With no arms spliced in, both decoding matches keep just `_`, which returns the error
  // unchanged. The encoding matches become `match val {}`, which Rust accepts because an enum
  // without variants has no values.
  Derived d = derive("pub enum E {}", false, std::nullopt, "sdk");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  EXPECT_EQ(canonical(d.out.value()), expected("", "", ""));

  Derived exported = derive("pub enum E {}", true);
  ASSERT_TRUE(exported.out.ok());
  // Only the name is set: doc, lib and cases keep their defaults, which is what an enum with no
  // doc comment, no lib and no variants must encode to.
  xdr::ScSpecUdtErrorEnumV0 want;
  want.name = sm<60>("E");
  auto bytes = embedded_bytes(exported.out.value());
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], encoded(xdr::ScSpecEntry(want)));
}

TEST(DeriveErrorEnumInt, DiscriminantErrorsAreTheWholeOutput) {
  // `-1` is two tokens, a minus and a literal, and gets the general message. `5_000_000_000` is a
  // literal but exceeds the `u32` maximum of 4294967295, so it gets the message about parsing. `C
  // = 3` is valid and adds nothing.
  Derived d = derive("pub enum E { A = -1, B = 5_000_000_000, C = 3 }", true);
  // The expansion itself succeeds: these errors travel as `compile_error` tokens in the output,
  // unlike the case bound, which makes `out` a failure.
  ASSERT_TRUE(d.out.ok());
  auto errors = compile_errors(d.out.value());
  ASSERT_TRUE(errors.has_value()) << canonical(d.out.value());
  // Both errors are expected, in variant order, so the first must not stop the check of the
  // second. The first spans from the `-` to the `1`; the second sits on one token.
  EXPECT_EQ(*errors,
            (std::vector<CompileError>{
                {"unsupported discriminant value on enum variant", span_of(d.item, "-"),
                 span_of(d.item, "1")},
                at(span_of(d.item, "5_000_000_000"),
                   "unsupported discriminant value on enum variant, must be parseable as u32")}));
}

TEST(DeriveErrorEnumInt, SpecEntry) {
  // One character more than the 60 that a case name in the spec can hold.
  std::string long_name(61, 'L');
  Derived d = derive(R"(
      /// Why it failed.
      pub enum Fail {
          /// Not enough.
          Short = 1,
          )" + long_name +
                         R"( = 0x7,
      })",
                     true, "errs");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  xdr::ScSpecUdtErrorEnumV0 want;
  want.doc = sm<1024>("Why it failed.");
  want.lib = sm<80>("errs");
  want.name = sm<60>("Fail");
  // `unnamed` stands for the variant with the 61-character name. Its name stays empty, because a
  // name over the bound is left out of the entry instead of failing the derive; its value, `0x7`,
  // is still recorded as 7.
  xdr::ScSpecUdtErrorEnumCaseV0 short_case, unnamed;
  short_case.doc = sm<1024>("Not enough.");
  short_case.name = sm<60>("Short");
  short_case.value = 1;
  unnamed.value = 7;
  want.cases =
      xdr::VecM<xdr::ScSpecUdtErrorEnumCaseV0, 50>::try_from({short_case, unnamed}).value();
  auto bytes = embedded_bytes(d.out.value());
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], encoded(xdr::ScSpecEntry(want)));
  std::string text = canonical(d.out.value());
  EXPECT_NE(text.find("__SPEC_XDR_TYPE_FAIL"), std::string::npos);
  // The conversions still use the full 61-character name; only the spec entry drops it. The crate
  // path is the default one here, hence `tovaran_sdk::`.
  EXPECT_NE(
      text.find(printed("Fail::" + long_name + " => tovaran_sdk::InvokeError::Contract(7u32)")),
      std::string::npos);
}

// Gives each variant its index as discriminant, so none repeat: `n` = 2 yields `V0 = 0, V1 = 1, `.
// The trailing comma is valid before the closing brace.
std::string many_variants(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += "V" + std::to_string(i) + " = " + std::to_string(i) + ", ";
  return s;
}

TEST(DeriveErrorEnumInt, CaseBoundAppliesOnlyToExportedEnums) {
  // 50 is the last size that fits the spec's case list and 51 the first that doesn't. The third
  // row repeats 51 without exporting: no spec entry is made, so the bound must not apply.
  struct Case {
    size_t variants;
    bool exported;
    bool expands;
  } cases[] = {{50, true, true}, {51, true, false}, {51, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variants << " variants, exported " << c.exported);
    Derived d = derive("pub enum F { " + many_variants(c.variants) + "}", c.exported);
    EXPECT_EQ(d.out.ok(), c.expands);
    if (d.out.ok()) {
      // `ok()` alone would not prove a clean expansion, since discriminant errors also arrive in
      // an `ok` output as `compile_error`.
      EXPECT_EQ(canonical(d.out.value()).find("compile_error"), std::string::npos);
    } else {
      EXPECT_EQ(d.out.error().message,
                "type `F` has too many cases for the contract spec: 51, max is 50");
    }
  }
}

}  // namespace
}  // namespace tovaran::macros
