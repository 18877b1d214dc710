// Tuple structs: conversions over the field positions, spec fields named by
// position, field-type errors in field order, and the field bound.
#include "macros/derive_struct_tuple.h"

#include <gtest/gtest.h>

#include "macros/test_support.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;

// Parses `src`, which must be a struct, and expands it with the tuple writer; `crate` sets the SDK
// path seen in the output.
Derived derive(std::string_view src, bool exported, std::optional<std::string> lib = std::nullopt,
               std::string_view crate = "tovaran_sdk") {
  return derive_with(src, [&](const syntax::DeriveInput& parsed) {
    const syntax::ItemStruct& s = *parsed.as_struct();
    return derive_type_struct_tuple(crate_path(crate), s.vis, s.ident, s.attrs, s.fields.fields,
                                    exported, lib);
  });
}

// Compares the whole output, so a change anywhere in the template shows up here. Not being
// exported, the struct has no spec item in front of the two impls. Field 0 must use slot 0 and
// field 1 slot 1 in both directions.
TEST(DeriveStructTuple, ConversionsFollowTheTemplate) {
  Derived d = derive("struct P(u32, i64);", false, std::nullopt, "sdk");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  EXPECT_EQ(canonical(d.out.value()), printed(R"(
    impl sdk::TryFromVal<sdk::Env, sdk::Val> for P {
        type Error = sdk::ConversionError;
        #[inline(always)]
        fn try_from_val(env: &sdk::Env, val: &sdk::Val) -> ::core::result::Result<Self, sdk::ConversionError> {
            use sdk::{TryIntoVal, EnvBase, ConversionError, VecObject, Val};
            let vec: VecObject = ::core::convert::TryInto::try_into(*val).map_err(|_| ConversionError)?;
            let mut vals: [Val; 2usize] = [Val::VOID.to_val(); 2usize];
            env.vec_unpack_to_slice(vec, &mut vals).map_err(|_| ConversionError)?;
            ::core::result::Result::Ok(Self { 0: vals[0].try_into_val(env).map_err(|_| ConversionError)?, 1: vals[1].try_into_val(env).map_err(|_| ConversionError)? })
        }
    }
    impl sdk::TryFromVal<sdk::Env, P> for sdk::Val {
        type Error = sdk::ConversionError;
        #[inline(always)]
        fn try_from_val(env: &sdk::Env, val: &P) -> ::core::result::Result<Self, sdk::ConversionError> {
            use sdk::{TryIntoVal, EnvBase, ConversionError, Val};
            let vals: [Val; 2usize] = [(&val.0).try_into_val(env).map_err(|_| ConversionError)?, (&val.1).try_into_val(env).map_err(|_| ConversionError)?];
            ::core::result::Result::Ok(::core::convert::Into::into(env.vec_new_from_slice(&vals).map_err(|_| ConversionError)?))
        }
    }
  )"));
}

// A field's two conversions are placed at its type and resolve as the call
// site; the rest of the output stands at the call site.
TEST(DeriveStructTuple, FieldConversionsArePlacedAtTheirTypes) {
  // Two different types, so that each can be found by its text and gives its own span.
  Derived d = derive("struct S(u32, i64);", false);
  ASSERT_TRUE(d.out.ok());
  Span first = Span::call_site_at(span_of(d.item, "u32"));
  Span second = Span::call_site_at(span_of(d.item, "i64"));
  Span site = Span::call_site();
  // In output order: the decoder's parameter and its unpack call, the two decodings, the encoder's
  // parameter, the two encodings, and the call that creates the vector. Only the four conversions
  // carry the place of a type.
  EXPECT_EQ(spans_of(d.out.value(), "env"),
            (std::vector<Span>{site, site, first, second, site, first, second, site}));
  EXPECT_EQ(spans_of(d.out.value(), "try_into_val"),
            (std::vector<Span>{first, second, first, second}));
}

// `E()` has a field list that is empty, and must still get both conversions and a spec entry.
TEST(DeriveStructTuple, EmptyTupleStruct) {
  Derived d = derive("pub struct E();", true);
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  std::string text = canonical(d.out.value());
  // The length has to be written out even when it is zero, as it also sizes the slice that the
  // vector is unpacked into.
  EXPECT_NE(text.find(printed("let mut vals: [Val; 0usize] = [Val::VOID.to_val(); 0usize];")),
            std::string::npos);
  EXPECT_NE(text.find(printed("let vals: [Val; 0usize] = [];")), std::string::npos);
  EXPECT_NE(text.find(printed("::core::result::Result::Ok(Self {})")), std::string::npos);
  // Doc, lib and fields are left at their defaults; only the name is expected to be filled in.
  xdr::ScSpecUdtStructV0 want;
  want.name = sm<60>("E");
  auto bytes = embedded_bytes(d.out.value());
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], encoded(xdr::ScSpecEntry(want)));
}

// Positions in decimal: the eleventh field is "10", not "a" or "010".
TEST(DeriveStructTuple, SpecFieldsAreNamedByPosition) {
  // Eleven fields are the fewest that need a position of two digits. Fields 1 and 10 have types of
  // their own, so a shifted or sorted list would not encode to the same bytes; the doc on field 0
  // checks that a comment inside the parentheses reaches its field.
  Derived d = derive(R"(
      /// Eleven of them.
      pub struct Many(/// The first.
                      u32, i64, u32, u32, u32, u32, u32, u32, u32, u32, Vec<Symbol>);)",
                     true, "lib");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  xdr::ScSpecUdtStructV0 want;
  want.doc = sm<1024>("Eleven of them.");
  want.lib = sm<80>("lib");
  want.name = sm<60>("Many");
  std::vector<xdr::ScSpecUdtStructFieldV0> fields;
  for (int i = 0; i < 11; ++i) {
    xdr::ScSpecUdtStructFieldV0 f;
    f.name = sm<30>(std::to_string(i));
    // Field 1 is `i64`, field 10 is the vector of symbols, and the other nine are `u32`, matching
    // the source above.
    f.type_ = i == 1    ? xdr::ScSpecTypeDef(xdr::ScSpecType::I64)
              : i == 10 ? xdr::ScSpecTypeDef::vec(xdr::ScSpecType::Symbol)
                        : xdr::ScSpecTypeDef(xdr::ScSpecType::U32);
    if (i == 0) f.doc = sm<1024>("The first.");
    fields.push_back(std::move(f));
  }
  // The capacity of 40 is that of the entry's field list; eleven fields fit, so the value can be
  // taken directly.
  want.fields = xdr::VecM<xdr::ScSpecUdtStructFieldV0, 40>::try_from(fields).value();
  auto bytes = embedded_bytes(d.out.value());
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], encoded(xdr::ScSpecEntry(want)));
  std::string text = canonical(d.out.value());
  // The position appears twice, as member and as slot, and both must be 10. The search includes
  // the error mapping, so it matches the decoding and not the encoding.
  EXPECT_NE(text.find(printed("10: vals[10].try_into_val(env).map_err(|_| ConversionError)?")),
            std::string::npos);
  EXPECT_NE(text.find(printed("(&val.10).try_into_val(env)")), std::string::npos);
}

// Unlike named fields, these are not reordered, so the errors come in the order of the source.
TEST(DeriveStructTuple, FieldTypeErrorsInFieldOrder) {
  struct Case {
    const char* src;
    // One entry for each expected error. In the third row, fields 1 and 3 are bad and the good
    // ones between them add nothing, which leaves two errors.
    std::vector<std::pair<const char*, int>> at;  // the error's first token and its occurrence
    // Shared by all errors of a row; the hash row overrides it.
    const char* text = "unsupported type";
  } cases[] = {
      {"struct W(&'static str);", {{"&", 0}}},
      {"pub struct W(&'static str);", {{"&", 0}}},
      {"pub struct W(u32, [u8; 4], i64, *const u8);", {{"[u8 ; 4]", 0}, {"*", 0}}},
      // Contract type fields never get the hash allowance.
      {"pub struct W(Hash<32>);", {{"Hash", 0}},
       "Hash<N> can only be used in contexts where there is a guarantee that the hash has been "
       "sourced from a secure cryptographic hash function"},
  };
  // The errors must not depend on whether a spec is emitted, so both settings expect the same
  // list.
  for (bool exported : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.src);
      Derived d = derive(c.src, exported);
      // The expansion succeeds even for bad types, because the compile errors are its tokens.
      ASSERT_TRUE(d.out.ok()) << d.out.error().message;
      auto got = compile_errors(d.out.value());
      ASSERT_TRUE(got.has_value()) << canonical(d.out.value());
      ASSERT_EQ(got->size(), c.at.size());
      for (size_t i = 0; i < c.at.size(); ++i) {
        EXPECT_EQ((*got)[i].text, c.text);
        // An array type is a bracketed group and not a single token, so it is looked up by its
        // printed text, `[u8 ; 4]` with spaces. The occurrence is used only for plain tokens.
        Span want = c.at[i].first[0] == '[' ? group_span(d.item, c.at[i].first)
                                            : span_of(d.item, c.at[i].first, c.at[i].second);
        EXPECT_EQ((*got)[i].start, want);
      }
    }
  }
}

// Fields of one supported type, so that the count is the only thing that can fail.
std::string many_fields(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += "u32, ";
  return s;
}

TEST(DeriveStructTuple, FieldBoundAppliesOnlyToExportedStructs) {
  // 40 is the last count accepted for an exported struct and 41 the first refused; the same 41
  // fields expand when no spec is wanted.
  struct Case {
    size_t fields;
    bool exported;
    bool expands;
  } cases[] = {{40, true, true}, {41, true, false}, {41, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fields << " fields, exported " << c.exported);
    Derived d = derive("pub struct T(" + many_fields(c.fields) + ");", c.exported);
    EXPECT_EQ(d.out.ok(), c.expands);
    // Only the exported row with 41 fields fails, which is why the message can hold a fixed count.
    if (!d.out.ok()) {
      EXPECT_EQ(d.out.error().message,
                "type `T` has too many fields for the contract spec: 41, max is 40");
    }
  }
}

}  // namespace
}  // namespace tovaran::macros
