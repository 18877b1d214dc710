// Named-field structs: the conversions over a sorted KEYS table, the spec
// entry's bytes, the field errors in sorted order, and the field bound.
#include "macros/derive_struct.h"

#include <gtest/gtest.h>

#include <functional>

#include "macros/test_support.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;

// Parses `src`, which must be a struct, and runs the writer on it. `crate` replaces the path that
// the output uses for the SDK, so a test can keep its expected text short.
Derived derive(std::string_view src, bool exported, std::optional<std::string> lib = std::nullopt,
               std::string_view crate = "tovaran_sdk") {
  return derive_with(src, [&](const syntax::DeriveInput& parsed) {
    // Bound by reference into the parsed input, so the spans and the attributes handed to the
    // writer are those of the source.
    const syntax::ItemStruct& s = *parsed.as_struct();
    return derive_type_struct(crate_path(crate), s.vis, s.ident, s.attrs, s.fields.fields,
                              exported, lib);
  });
}

TEST(DeriveStruct, ConversionsFollowTheTemplate) {
  // The fields are declared as b, a on purpose: the expected text below has a in slot 0 and b in
  // slot 1, so an unsorted writer would fail.
  Derived d = derive("struct S { b: u32, a: i64 }", false, std::nullopt, "sdk");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  // Both sides are brought to a printed token form, which leaves the layout of the raw string
  // free.
  EXPECT_EQ(canonical(d.out.value()), printed(R"(
    impl sdk::TryFromVal<sdk::Env, sdk::Val> for S {
        type Error = sdk::ConversionError;
        fn try_from_val(env: &sdk::Env, val: &sdk::Val) -> ::core::result::Result<Self, sdk::ConversionError> {
            use sdk::{TryIntoVal, EnvBase, ConversionError, Val, MapObject};
            const KEYS: [&'static str; 2usize] = ["a", "b"];
            let mut vals: [Val; 2usize] = [Val::VOID.to_val(); 2usize];
            let map: MapObject = ::core::convert::TryInto::try_into(val).map_err(|_| ConversionError)?;
            env.map_unpack_to_slice(map, &KEYS, &mut vals).map_err(|_| ConversionError)?;
            ::core::result::Result::Ok(Self {
                a: vals[0].try_into_val(env).map_err(|_| sdk::ConversionError)?,
                b: vals[1].try_into_val(env).map_err(|_| sdk::ConversionError)?,
            })
        }
    }
    impl sdk::TryFromVal<sdk::Env, S> for sdk::Val {
        type Error = sdk::ConversionError;
        fn try_from_val(env: &sdk::Env, val: &S) -> ::core::result::Result<Self, sdk::ConversionError> {
            use sdk::{TryIntoVal, EnvBase, ConversionError, Val};
            const KEYS: [&'static str; 2usize] = ["a", "b"];
            let vals: [Val; 2usize] = [(&val.a).try_into_val(env).map_err(|_| ConversionError)?, (&val.b).try_into_val(env).map_err(|_| ConversionError)?];
            ::core::result::Result::Ok(::core::convert::Into::into(env.map_new_from_slices(&KEYS, &vals).map_err(|_| ConversionError)?))
        }
    }
  )"));
}

// With no fields the repetitions expand to nothing, and the arrays must still carry their explicit
// length and element type, since an empty `[]` gives Rust nothing to infer from.
TEST(DeriveStruct, EmptyStruct) {
  Derived d = derive("pub struct S {}", true);
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  std::string text = canonical(d.out.value());
  EXPECT_NE(text.find(printed("const KEYS: [&'static str; 0usize] = [];")), std::string::npos);
  EXPECT_NE(text.find(printed("let vals: [Val; 0usize] = [];")), std::string::npos);
  EXPECT_NE(text.find(printed("::core::result::Result::Ok(Self {})")), std::string::npos);
  // Only the name is set; doc, lib and fields stay at their defaults, so the entry must encode as
  // a struct with no fields.
  xdr::ScSpecUdtStructV0 want;
  want.name = sm<60>("S");
  auto bytes = embedded_bytes(d.out.value());
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], encoded(xdr::ScSpecEntry(want)));
}

// Byte order of the printed names: upper case before `_` before lower case,
// raw names with their prefix, multi-byte letters after ASCII.
TEST(DeriveStruct, FieldsAreSortedByTheBytesOfTheirNames) {
  // Each row lists exactly three fields, because the text searched for below has a fixed `3usize`.
  struct Case {
    const char* fields;
    const char* keys;
  } cases[] = {
      {"b: u32, _c: u32, A: u32", R"(["A", "_c", "b"])"},
      {"z: u32, \xc3\xa9: u32, y: u32", "[\"y\", \"z\", \"\xc3\xa9\"]"},
      {"s: u32, r#type: u32, q: u32", R"(["q", "r#type", "s"])"},
      {"ab: u32, a: u32, abc: u32", R"(["a", "ab", "abc"])"},
  };
  // In bytes, `A` is 0x41, `_` is 0x5f and `b` is 0x62, which gives the first row its order. The
  // letter in the second row starts with 0xc3, above all of ASCII. In the third, `r#type` sorts by
  // its `r`, between `q` and `s`, and not by the `t`.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Derived d = derive(std::string("struct S { ") + c.fields + " }", false);
    ASSERT_TRUE(d.out.ok()) << d.out.error().message;
    std::string text = canonical(d.out.value());
    std::string keys = printed(std::string("const KEYS: [&'static str; 3usize] = ") + c.keys + ";");
    EXPECT_NE(text.find(keys), std::string::npos) << text;
  }
}

// Guards against pairing a member with another field's slot, which could still compile when the
// types match. Declared as qty, owner, _memo, the fields must take slots 2, 1 and 0.
TEST(DeriveStruct, MembersAndSlotsFollowTheSortedOrder) {
  Derived d = derive("struct S { qty: u32, owner: Address, _memo: Symbol }", false);
  ASSERT_TRUE(d.out.ok());
  std::string text = canonical(d.out.value());
  EXPECT_NE(text.find(printed(R"(
      ::core::result::Result::Ok(Self {
          _memo: vals[0].try_into_val(env).map_err(|_| tovaran_sdk::ConversionError)?,
          owner: vals[1].try_into_val(env).map_err(|_| tovaran_sdk::ConversionError)?,
          qty: vals[2].try_into_val(env).map_err(|_| tovaran_sdk::ConversionError)?,
      }))")),
            std::string::npos)
      << text;
  // The encoding array has no index of its own, so only the order of its elements ties a value to
  // its key.
  EXPECT_NE(text.find(printed("[(&val._memo).try_into_val(env).map_err(|_| ConversionError)?, "
                              "(&val.owner).try_into_val(env).map_err(|_| ConversionError)?, "
                              "(&val.qty).try_into_val(env).map_err(|_| ConversionError)?]")),
            std::string::npos);
}

// Identifiers copied from the input must keep their source spans, so that the compiler can point
// at the user's code, while names from the template resolve at the call site.
TEST(DeriveStruct, FieldIdentifiersKeepTheirSpans) {
  Derived d = derive("struct S { b: u32, a: i64 }", false);
  ASSERT_TRUE(d.out.ok());
  Span a = span_of(d.item, "a"), b = span_of(d.item, "b"), s = span_of(d.item, "S");
  // Counters rather than flags, so that a missing or an extra copy of an identifier shows up.
  int seen_a = 0, seen_b = 0, seen_s = 0;
  // A `std::function`, because the lambda has to call itself for nested groups.
  std::function<void(const TokenStream&)> walk = [&](const TokenStream& ts) {
    for (const TokenTree& t : ts) {
      if (const auto* i = t.ident()) {
        // Text and span must both match; an `a` with another span is not counted. The "a" in
        // `KEYS` is a string literal and not an identifier, so it does not count either.
        if (i->text == "a" && i->span == a) ++seen_a;
        if (i->text == "b" && i->span == b) ++seen_b;
        if (i->text == "S" && i->span == s) ++seen_s;
        if (i->text == "Self" || i->text == "KEYS") {
          EXPECT_TRUE(i->span.is_call_site());
        }
      }
      // Nearly all of the output sits inside braces, parentheses or brackets, so a walk over the
      // top level alone would miss the fields.
      if (const auto* g = t.group()) walk(g->stream);
    }
  };
  walk(d.out.value());
  EXPECT_EQ(seen_a, 2);  // the struct literal and the encoding array
  EXPECT_EQ(seen_b, 2);
  EXPECT_EQ(seen_s, 3);  // the two impl headers and the encoding argument
}

// A field's two conversions are placed at its type and resolve as the call
// site; the rest of the output stands at the call site.
TEST(DeriveStruct, FieldConversionsArePlacedAtTheirTypes) {
  Derived d = derive("struct S { b: u32, a: i64 }", false);
  ASSERT_TRUE(d.out.ok());
  // The expected span combines two things: the location of the field's type and the name
  // resolution of the call site. The location lets a missing conversion be reported at the type,
  // and the resolution lets `env` and `vals` in the fragment bind to the names in the surrounding
  // template.
  Span a = Span::call_site_at(span_of(d.item, "i64"));
  Span b = Span::call_site_at(span_of(d.item, "u32"));
  Span site = Span::call_site();
  // The parameters and the map calls of both impls, then each conversion.
  EXPECT_EQ(spans_of(d.out.value(), "env"),
            (std::vector<Span>{site, site, a, b, site, a, b, site}));
  // Two decodings and then two encodings, each pair in sorted order: a is the `i64` field although
  // it is declared second.
  EXPECT_EQ(spans_of(d.out.value(), "try_into_val"), (std::vector<Span>{a, b, a, b}));
}

// The source declares y before x, while the expected entry lists x first. The docs must travel
// with their field through the sort, so "Vertical." has to end up on y.
TEST(DeriveStruct, SpecEntryHoldsTheSortedFields) {
  Derived d = derive(R"(
      /// A point.
      pub struct Point {
          /// Vertical.
          y: Vec<i64>,
          x: Option<Address>,
      })",
                     true, "geo");
  ASSERT_TRUE(d.out.ok()) << d.out.error().message;
  // Built by hand and compared as encoded bytes, so each part of the entry counts, the empty doc
  // of x included.
  xdr::ScSpecUdtStructV0 want;
  want.doc = sm<1024>("A point.");
  want.lib = sm<80>("geo");
  want.name = sm<60>("Point");
  xdr::ScSpecUdtStructFieldV0 x, y;
  x.name = sm<30>("x");
  x.type_ = xdr::ScSpecTypeDef::option(xdr::ScSpecType::Address);
  y.doc = sm<1024>("Vertical.");
  y.name = sm<30>("y");
  y.type_ = xdr::ScSpecTypeDef::vec(xdr::ScSpecType::I64);
  // The order in this list is part of the encoding; `{y, x}` would give other bytes.
  want.fields = xdr::VecM<xdr::ScSpecUdtStructFieldV0, 40>::try_from({x, y}).value();
  auto bytes = embedded_bytes(d.out.value());
  // Exactly one entry must be embedded; this also guards the index on the next line.
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], encoded(xdr::ScSpecEntry(want)));
  std::string text = canonical(d.out.value());
  // The spec comes first.
  EXPECT_EQ(
      text.rfind(printed(R"(#[doc(hidden)] #[cfg_attr(target_family = "wasm", link_section = "contractspecv0")])"),
                 0),
      0u);
  // The name of the generated item holds the type name in upper case, `Point` giving `POINT`.
  EXPECT_NE(text.find("__SPEC_XDR_TYPE_POINT"), std::string::npos);
}

// Checks twice, by the embedded bytes and by the text, so that a spec item of another shape would
// be noticed too.
TEST(DeriveStruct, NotExportedHasNoSpec) {
  Derived d = derive("pub struct S { a: u32 }", false);
  ASSERT_TRUE(d.out.ok());
  EXPECT_TRUE(embedded_bytes(d.out.value()).empty());
  EXPECT_EQ(canonical(d.out.value()).find("SPEC_XDR"), std::string::npos);
}

// A valid identifier of exactly the given length, for testing both sides of the 30-byte bound.
std::string name_of(size_t bytes) { return std::string(bytes, 'n'); }

// Errors come in sorted field order; per field the name before the type.
// The errors are the whole output, exported or not.
TEST(DeriveStruct, FieldErrors) {
  struct Expected {
    const char* token;  // the token whose span starts the error
    // Counts from zero in source order, which may differ from the order of the errors.
    int occurrence;
    std::string text;
  };
  // In the row with two bad types, `a` is declared second but sorts first, so occurrence 1 of `&`
  // is expected before occurrence 0. In the row with a long name and a bad type, both errors
  // belong to one field and the name comes first. An empty list means that the struct must expand
  // normally.
  struct Case {
    std::string fields;
    std::vector<Expected> errors;
  } cases[] = {
      {name_of(31) + ": u32",
       {{"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", 0, "struct field name is too long: 31, max is 30"}}},
      {name_of(30) + ": u32", {}},
      {"z: &u8, a: &str", {{"&", 1, "unsupported type"}, {"&", 0, "unsupported type"}}},
      {name_of(31) + ": &u8",
       {{"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", 0, "struct field name is too long: 31, max is 30"},
        {"&", 0, "unsupported type"}}},
      {"h: Hash<32>",
       {{"Hash", 0,
         "Hash<N> can only be used in contexts where there is a guarantee that the hash has "
         "been sourced from a secure cryptographic hash function"}}},
  };
  for (bool exported : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.fields);
      Derived d = derive("pub struct S { " + c.fields + " }", exported);
      // Field errors do not fail the expansion: the result is a value whose tokens are the errors.
      ASSERT_TRUE(d.out.ok()) << d.out.error().message;
      // The name of exactly 30 bytes ends here, as there is no error list to compare.
      if (c.errors.empty()) {
        EXPECT_FALSE(compile_errors(d.out.value()).has_value());
        continue;
      }
      auto got = compile_errors(d.out.value());
      ASSERT_TRUE(got.has_value()) << canonical(d.out.value());
      // Stops the test on a different count, since the loop below indexes both lists.
      ASSERT_EQ(got->size(), c.errors.size());
      for (size_t i = 0; i < c.errors.size(); ++i) {
        EXPECT_EQ((*got)[i].text, c.errors[i].text);
        EXPECT_EQ((*got)[i].start, span_of(d.item, c.errors[i].token, c.errors[i].occurrence));
      }
    }
  }
}

// Names are distinct and short, f0 to f40 for 41 fields, so only the count can cause a failure.
// The trailing comma is valid Rust.
std::string many_fields(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += "f" + std::to_string(i) + ": u32, ";
  return s;
}

TEST(DeriveStruct, FieldBoundAppliesOnlyToExportedStructs) {
  // 40 and 41 lie on either side of the bound. The unexported rows show that the bound belongs to
  // the spec and not to the conversions, which work for 100 fields as well.
  struct Case {
    size_t fields;
    bool exported;
    bool expands;
  } cases[] = {{40, true, true}, {41, true, false}, {41, false, true}, {100, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fields << " fields, exported " << c.exported);
    Derived d = derive("pub struct S { " + many_fields(c.fields) + "}", c.exported);
    EXPECT_EQ(d.out.ok(), c.expands);
    // This branch is reached only by the exported struct with 41 fields, so the count in the
    // message can be fixed. Unlike a field error, this one fails the expansion itself.
    if (!d.out.ok()) {
      EXPECT_EQ(d.out.error().message,
                "type `S` has too many fields for the contract spec: 41, max is 40");
    } else {
      EXPECT_FALSE(compile_errors(d.out.value()).has_value());
    }
  }
}

}  // namespace
}  // namespace tovaran::macros
