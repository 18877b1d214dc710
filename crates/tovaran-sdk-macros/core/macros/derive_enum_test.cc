// Unions: the decode and encode arms of unit and tuple variants, the spec
// cases, every variant error in its order, and the case bound.
#include "macros/derive_enum.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "macros/test_support.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;

// Runs Rust enum sources through `derive_type_enum`, which turns unit and tuple variants into a
// vector of a symbol and its values and back. As in the integer enum tests, `derive` yields the
// expansion together with the input item, and the tests compare token text, spec bytes, spans or
// compile errors. Errors in variants arrive as tokens of an expansion that is ok; only the case
// bound of the spec makes the expansion fail. The source must be an enum, as the parsed item is
// dereferenced unchecked.
Derived derive(std::string_view src, bool exported, std::optional<std::string> lib = std::nullopt,
               std::string_view crate = "tovaran_sdk") {
  return derive_with(src, [&](const syntax::DeriveInput& parsed) {
    const syntax::ItemEnum& e = *parsed.as_enum();
    return derive_type_enum(crate_path(crate), e.vis, e.ident, e.attrs, e.variants, exported, lib);
  });
}

TEST(DeriveEnum, ConversionsFollowTheTemplate) {
  // One unit and one tuple variant cover both kinds of arm. In the expected text the position of a
  // name in `CASES` selects the decode arm, so the list and the arm numbers must keep the same
  // order. For `B`, more than 2 remaining values are refused by the length check, and fewer by
  // `ok_or` on the missing item.
  Derived d = derive("enum E { A, B(u32, i64) }", false, std::nullopt, "sdk");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  EXPECT_EQ(canonical(d.out.value()), printed(R"(
    impl sdk::TryFromVal<sdk::Env, sdk::Val> for E {
        type Error = sdk::ConversionError;
        #[inline(always)]
        fn try_from_val(env: &sdk::Env, val: &sdk::Val) -> ::core::result::Result<Self, sdk::ConversionError> {
            use sdk::{EnvBase, TryIntoVal, TryFromVal};
            const CASES: &'static [&'static str] = &["A", "B"];
            let vec: sdk::Vec<sdk::Val> = val.try_into_val(env)?;
            let mut iter = vec.try_iter();
            let discriminant: sdk::Symbol = ::core::iter::Iterator::next(&mut iter).ok_or(sdk::ConversionError)??.try_into_val(env).map_err(|_| sdk::ConversionError)?;
            ::core::result::Result::Ok(match <u32 as ::core::convert::From<_>>::from(env.symbol_index_in_strs(discriminant.to_symbol_val(), CASES)?) as usize {
                0 => {
                    if ::core::iter::ExactSizeIterator::len(&iter) > 0 {
                        return ::core::result::Result::Err(sdk::ConversionError);
                    }
                    Self::A
                },
                1 => {
                    if ::core::iter::ExactSizeIterator::len(&iter) > 2usize {
                        return ::core::result::Result::Err(sdk::ConversionError);
                    }
                    Self::B(::core::iter::Iterator::next(&mut iter).ok_or(sdk::ConversionError)??.try_into_val(env)?, ::core::iter::Iterator::next(&mut iter).ok_or(sdk::ConversionError)??.try_into_val(env)?, )
                },
                _ => ::core::result::Result::Err(sdk::ConversionError {})?,
            })
        }
    }
    impl sdk::TryFromVal<sdk::Env, E> for sdk::Val {
        type Error = sdk::ConversionError;
        #[inline(always)]
        fn try_from_val(env: &sdk::Env, val: &E) -> ::core::result::Result<Self, sdk::ConversionError> {
            use sdk::{TryIntoVal, TryFromVal};
            match val {
                E::A => {
                    let tup: (sdk::Val,) = (sdk::Symbol::try_from_val(env, &"A")?.to_val(),);
                    tup.try_into_val(env).map_err(::core::convert::Into::into)
                },
                E::B(ref value0, ref value1, ) => {
                    let tup: (sdk::Val, sdk::Val, sdk::Val, ) = (sdk::Symbol::try_from_val(env, &"B")?.to_val(), value0.try_into_val(env)?, value1.try_into_val(env)?, );
                    tup.try_into_val(env).map_err(::core::convert::Into::into)
                },
            }
        }
    }
  )"));
}

// A tuple case stands between two void ones, so output that grouped the cases by kind would give
// other bytes and fail.
TEST(DeriveEnum, SpecEntryHoldsTheCasesInDeclarationOrder) {
  Derived d = derive(R"(
      /// What to do.
      pub enum Action {
          Stop,
          /// Somewhere.
          Move(i32, Vec<Address>),
          /// Out loud.
          Say,
      })",
                     true, "acts");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  xdr::ScSpecUdtUnionV0 want;
  want.doc = sm<1024>("What to do.");
  want.lib = sm<80>("acts");
  want.name = sm<60>("Action");
  // A void case has only a doc and a name. `stop` keeps an empty doc because `Stop` has no doc
  // comment in the source.
  xdr::ScSpecUdtUnionCaseVoidV0 stop, say;
  stop.name = sm<60>("Stop");
  say.doc = sm<1024>("Out loud.");
  say.name = sm<60>("Say");
  xdr::ScSpecUdtUnionCaseTupleV0 move;
  move.doc = sm<1024>("Somewhere.");
  move.name = sm<60>("Move");
  // The value types follow the order of the fields, and `Vec<Address>` becomes a vector type with
  // the address type nested in it.
  move.value_types = xdr::VecM<xdr::ScSpecTypeDef, 12>::try_from(
                         {xdr::ScSpecType::I32, xdr::ScSpecTypeDef::vec(xdr::ScSpecType::Address)})
                         .value();
  want.cases = xdr::VecM<xdr::ScSpecUdtUnionCaseV0, 50>::try_from({xdr::ScSpecUdtUnionCaseV0(stop),
                                                                   xdr::ScSpecUdtUnionCaseV0(move),
                                                                   xdr::ScSpecUdtUnionCaseV0(say)})
                   .value();
  auto bytes = embedded_bytes(d.out.value());
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], encoded(xdr::ScSpecEntry(want)));
  // The spec item's name carries the type name in upper case: `Action` gives `ACTION`.
  EXPECT_NE(canonical(d.out.value()).find("__SPEC_XDR_TYPE_ACTION"), std::string::npos);
}

TEST(DeriveEnum, NotExportedHasNoSpec) {
  Derived d = derive("pub enum E { A }", false);
  ASSERT_TRUE(d.out.ok());
  EXPECT_TRUE(embedded_bytes(d.out.value()).empty());
  // Without this check an empty output would pass the test as well.
  EXPECT_NE(canonical(d.out.value()).find("impl"), std::string::npos);
}

// Twelve is the largest count accepted, both by the macro's own check and by the `value_types`
// vector; `VariantErrors` tries 13. The enum is exported so that the spec has to hold all twelve
// too.
TEST(DeriveEnum, TwelveValuesAreAccepted) {
  Derived d =
      derive("pub enum E { A(u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32) }", true);
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  std::string text = canonical(d.out.value());
  EXPECT_NE(text.find(printed("if ::core::iter::ExactSizeIterator::len(&iter) > 12usize")), std::string::npos);
  // Bindings count from 0, so the twelfth value is `value11`.
  EXPECT_NE(text.find(printed("ref value10, ref value11,")), std::string::npos);
}

// Identifiers of the input keep their spans; names made here are the call site's.
TEST(DeriveEnum, Spans) {
  Derived d = derive("enum E { A, B(u32) }", false);
  ASSERT_TRUE(d.out.ok());
  Span e = span_of(d.item, "E"), a = span_of(d.item, "A"), b = span_of(d.item, "B");
  // Maps a token's text to its spans in the order in which the tokens appear in the output; the
  // comparisons below depend on that order.
  std::map<std::string, std::vector<Span>> seen;
  // A `std::function` and not `auto`, because the lambda calls itself by name to enter groups.
  std::function<void(const TokenStream&)> walk = [&](const TokenStream& ts) {
    for (const TokenTree& t : ts) {
      if (const auto* i = t.ident()) seen[i->text].push_back(i->span);
      if (const auto* l = t.literal()) seen[l->text].push_back(l->span);
      // Groups are entered at the place where they stand, which keeps the spans in reading order.
      // Nearly all of the generated code lies inside braces and would be missed without this step.
      if (const auto* g = t.group()) walk(g->stream);
    }
  };
  walk(d.out.value());
  // In reading order these are the decoder's `for E`, the `E` in the encoder's trait arguments,
  // its `val: &E` parameter, and the paths `E::A` and `E::B`.
  EXPECT_EQ(seen["E"], (std::vector<Span>{e, e, e, e, e}));  // two impls, two encode arms
  // Once as `Self::A` in the decoder and once as `E::A` in the encoder. The string `"A"` is a
  // literal under another key, with the quotes in its text.
  EXPECT_EQ(seen["A"], (std::vector<Span>{a, a}));
  EXPECT_EQ(seen["B"], (std::vector<Span>{b, b}));
  for (const char* made : {"\"A\"", "\"B\"", "0", "1", "1usize", "value0", "CASES"}) {
    SCOPED_TRACE(made);
    // Indexing a map with an absent key creates an empty entry, and the loop below would then pass
    // without checking anything.
    ASSERT_FALSE(seen[made].empty());
    for (Span s : seen[made]) EXPECT_TRUE(s.is_call_site());
  }
  // The value's two conversions are placed at its type and resolve as the
  // call site; the symbol and the tuples are converted at the call site.
  Span value = Span::call_site_at(span_of(d.item, "u32"));
  Span site = Span::call_site();
  // The first three are the decoder's: the vector, the discriminant symbol, the value of `B`. The
  // other three are the encoder's: the tuple of `A`, the value of `B`, the tuple of `B`.
  EXPECT_EQ(seen["try_into_val"], (std::vector<Span>{site, site, value, site, value, site}));
}

std::string name_of(size_t bytes) { return std::string(bytes, 'V'); }
// Builds the inside of a tuple variant: 3 gives `u32, u32, u32`, and 0 gives an empty string.
std::string values(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += i ? ", u32" : "u32";
  return s;
}

// One expected compile error. Only its text and the place where it starts are compared, not where
// it ends.
struct Expected {
  std::string at;  // a token, or a group by the start of its printed form
  bool group;
  std::string text;
};

const std::string kHash =
    "Hash<N> can only be used in contexts where there is a guarantee that the hash has been "
    "sourced from a secure cryptographic hash function";

TEST(DeriveEnum, VariantErrors) {
  // A body with no expected errors must expand normally. The rows with names of 32 and 33 bytes
  // mark the limit for a variant name, and the last row has 13 values, `&u8` and twelve `u32`, to
  // pass the limit of 12.
  struct Case {
    std::string body;
    std::vector<Expected> errors;
  } cases[] = {
      {"", {{"E", false, "enum E must have variants"}}},
      {name_of(32) + ", B(u32)", {}},
      {name_of(33) + ", B { x: u32 }",
       {{name_of(33), false, "enum field name is too long: 33, max is 32"},
        {"{x", true, "enum variant B has unsupported named fields"}}},
      {"A { x: u32 }", {{"{x", true, "enum variant A has unsupported named fields"}}},
      {"A { x: &u32 }",
       {{"{x", true, "enum variant A has unsupported named fields"},
        {"&", false, "unsupported type"}}},
      {"A()", {{"()", true, "enum variant A is unsupported 0-element tuple"}}},
      {"A(" + values(13) + ")",
       {{"(u32", true, "enum variant name A has too many tuple values, max 12 supported"}}},
      {"A(Hash<32>)", {{"Hash", false, kHash}}},
      // Every check of one variant, in its order; the later variant's after.
      {name_of(33) + "(&u8, " + values(12) + "), C(&i8)",
       {{name_of(33), false, "enum field name is too long: 33, max is 32"},
        {"&", false, "unsupported type"},
        {"(& u8", true,
         "enum variant name " + name_of(33) + " has too many tuple values, max 12 supported"},
        {"&i8", false, "unsupported type"}}},
  };
  // Variant errors must be the same with and without a spec, so every row runs both ways.
  for (bool exported : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.body);
      Derived d = derive("pub enum E { " + c.body + " }", exported);
      ASSERT_TRUE(d.out.ok()) << d.out.error().message;
      if (c.errors.empty()) {
        EXPECT_FALSE(compile_errors(d.out.value()).has_value());
        continue;
      }
      auto got = compile_errors(d.out.value());
      ASSERT_TRUE(got.has_value()) << canonical(d.out.value());
      // Stops the test on a mismatch, as the loop below indexes both lists with the same `i`.
      ASSERT_EQ(got->size(), c.errors.size());
      for (size_t i = 0; i < c.errors.size(); ++i) {
        const Expected& want = c.errors[i];
        EXPECT_EQ((*got)[i].text, want.text);
        Span s;
        if (want.group) {
          // A group is found by the start of its printed form, so `{x` stands for the whole braces
          // of `{ x: u32 }`.
          s = group_span(d.item, want.at);
        } else if (want.at == "&i8") {
          // The key `&i8` stands for the second `&` of the item. Occurrences count from 0, and
          // number 0 is the `&` of `&u8` in the variant before.
          s = span_of(d.item, "&", 1);
        } else {
          s = span_of(d.item, want.at);
        }
        EXPECT_EQ((*got)[i].start, s) << want.text;
      }
    }
  }
}

// Unit variants without discriminants are enough here, as only their number matters: 2 gives `V0,
// V1, `.
std::string many_variants(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += "V" + std::to_string(i) + ", ";
  return s;
}

// At 50 the spec is still accepted and at 51 it is not, while an unexported union has no spec and
// so no such limit.
TEST(DeriveEnum, CaseBoundAppliesOnlyToExportedUnions) {
  struct Case {
    size_t variants;
    bool exported;
    bool expands;
  } cases[] = {{50, true, true}, {51, true, false}, {51, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.variants << " variants, exported " << c.exported);
    Derived d = derive("pub enum U { " + many_variants(c.variants) + "}", c.exported);
    // The bound is reported as a failed expansion with its own message, unlike the variant errors
    // above, which come as tokens.
    EXPECT_EQ(d.out.ok(), c.expands);
    if (!d.out.ok()) {
      EXPECT_EQ(d.out.error().message,
                "type `U` has too many cases for the contract spec: 51, max is 50");
    }
  }
}

}  // namespace
}  // namespace tovaran::macros
