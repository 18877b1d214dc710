// What the type writers share: the embedded static and its function, the
// static's name, the order of the header bounds and the encoding failure.
#include "macros/derive_type.h"

#include <gtest/gtest.h>

#include "macros/test_support.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;

// The default span is an arbitrary mark that the span test looks for again in the output. `raw`
// makes the name print with its `r#` prefix.
tokens::Ident ident(std::string text, bool raw = false, Span span = Span{42}) {
  return tokens::Ident{std::move(text), raw, span};
}

// The entry of a struct `Point` with one field `x` of type U32. Its doc and library name are left
// at their defaults.
xdr::ScSpecEntry point_entry() {
  xdr::ScSpecUdtStructV0 s;
  s.name = sm<60>("Point");
  xdr::ScSpecUdtStructFieldV0 x;
  x.name = sm<30>("x");
  x.type_ = xdr::ScSpecType::U32;
  s.fields = xdr::VecM<xdr::ScSpecUdtStructFieldV0, 40>::try_from({x}).value();
  return xdr::ScSpecEntry(s);
}

TEST(SpecEmbedding, StaticAndFunctionHoldTheEncodedBytes) {
  xdr::ScSpecEntry entry = point_entry();
  // The expected length and literal come from encoding the same entry here, so this test pins the
  // code around the bytes and not the XDR encoding itself.
  std::vector<uint8_t> bytes = encoded(entry);
  auto out = spec_embedding(ident("Point"), entry);
  ASSERT_TRUE(out.ok()) << out.error().message;
  std::string len = std::to_string(bytes.size()) + "usize";
  std::string literal = tokens::print(tokens::make_byte_string(bytes));
  // The length has to appear twice, in the type of the static and in the return type of the
  // function, both times with its `usize` suffix.
  EXPECT_EQ(canonical(out.value()), printed(R"(
    #[doc(hidden)]
    #[cfg_attr(target_family = "wasm", link_section = "contractspecv0")]
    pub static __SPEC_XDR_TYPE_POINT: [u8; )" +
                                            len + R"(] = Point::spec_xdr();
    impl Point {
        #[doc(hidden)]
        pub const fn spec_xdr() -> [u8; )" + len +
                                            R"(] {
            *)" + literal + R"(
        }
    }
  )"));
  // The bytes cross as bytes, not as the escaped text.
  EXPECT_EQ(embedded_bytes(out.value()), (std::vector<std::vector<uint8_t>>{bytes}));
}

TEST(SpecEmbedding, TheTypeKeepsItsSpanAndTheStaticIsTheCallSites) {
  auto out = spec_embedding(ident("Point", false, Span{42}), point_entry());
  ASSERT_TRUE(out.ok());
  std::vector<Span> point, statics;
  // Walking the top level is enough: the static's name, the `Point` of its initializer and the
  // `Point` of the `impl` all stand outside any group. That is why two `Point` spans are expected
  // and one for the static.
  for (const TokenTree& t : out.value()) {
    if (t.is_ident("Point")) point.push_back(t.span());
    if (t.is_ident("__SPEC_XDR_TYPE_POINT")) statics.push_back(t.span());
  }
  EXPECT_EQ(point, (std::vector<Span>{Span{42}, Span{42}}));
  EXPECT_EQ(statics, (std::vector<Span>{Span::call_site()}));
}

TEST(SpecEmbedding, StaticNames) {
  // The literal for `straße` is split because a hex escape takes in every hex digit that follows,
  // and `e` is one. The raw name still gets a static name here; spec_embedding is what rejects it.
  struct Case {
    tokens::Ident ident;
    const char* name;
  } cases[] = {
      {ident("Point"), "__SPEC_XDR_TYPE_POINT"},
      {ident("snake_case_9"), "__SPEC_XDR_TYPE_SNAKE_CASE_9"},
      {ident("stra\xc3\x9f"
             "e"),
       "__SPEC_XDR_TYPE_STRASSE"},
      {ident("\xc3\xa9t\xc3\xa9"), "__SPEC_XDR_TYPE_\xc3\x89T\xc3\x89"},
      {ident("type", true), "__SPEC_XDR_TYPE_R#TYPE"},
  };
  for (const Case& c : cases) EXPECT_EQ(spec_static_name(c.ident), c.name);
}

// A raw name keeps its prefix, and `#` makes no identifier.
TEST(SpecEmbedding, RawTypeNameFailsTheExpansion) {
  auto out = spec_embedding(ident("Point", true), point_entry());
  ASSERT_FALSE(out.ok());
  EXPECT_EQ(out.error().message, "`__SPEC_XDR_TYPE_R#POINT` is not a valid identifier");
}

TEST(SpecEmbedding, AnEntryTooDeepToEncodeFailsTheExpansion) {
  xdr::ScSpecTypeDef ty = xdr::ScSpecType::U32;
  // Each turn wraps the type built so far in another vector, giving 600 levels around U32, enough
  // to pass the depth limit of SPEC_XDR_LIMITS.
  for (int i = 0; i < 600; ++i) ty = xdr::ScSpecTypeDef::vec(std::move(ty));
  xdr::ScSpecUdtStructV0 s;
  // The names and the single field are within their bounds, so depth alone can make the encoding
  // fail.
  s.name = sm<60>("Deep");
  xdr::ScSpecUdtStructFieldV0 f;
  f.name = sm<30>("f");
  f.type_ = std::move(ty);
  s.fields = xdr::VecM<xdr::ScSpecUdtStructFieldV0, 40>::try_from({f}).value();
  auto out = spec_embedding(ident("Deep"), xdr::ScSpecEntry(s));
  ASSERT_FALSE(out.ok());
  // The encoder's own text follows the type name, so the user sees both which type failed and why.
  EXPECT_EQ(out.error().message,
            "spec entry of type `Deep` cannot be encoded as XDR: depth limit exceeded");
}

TEST(UdtHeader, FieldsAndTheOrderOfTheirBounds) {
  // The item only supplies the doc attribute. Its name `S` is not read, as each case passes its
  // own identifier.
  syntax::DeriveInput item = parse_item(input("/// Docs.\nstruct S {}"));
  // The first case sits exactly on both bounds, 60 and 80 bytes, and the next failures are one
  // byte over. In the last case both names are too long and only the library name is reported,
  // which fixes the order of the checks.
  struct Case {
    std::string name;
    std::optional<std::string> lib;
    std::string failure;
  } cases[] = {
      {std::string(60, 'N'), std::string(80, 'l'), ""},
      {"S", std::nullopt, ""},
      {"S", std::string(81, 'l'),
       "lib name `" + std::string(81, 'l') +
           "` of type `S` is too long for the contract spec: 81 bytes, max is 80"},
      {std::string(61, 'N'), std::nullopt,
       "type name `" + std::string(61, 'N') +
           "` is too long for the contract spec: 61 bytes, max is 60"},
      {std::string(61, 'N'), std::string(81, 'l'),
       "lib name `" + std::string(81, 'l') + "` of type `" + std::string(61, 'N') +
           "` is too long for the contract spec: 81 bytes, max is 80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    auto h = udt_header(item.attrs(), ident(c.name), c.lib);
    // An empty `failure` marks a case that must succeed. A failed header has no value to compare,
    // hence the `continue`.
    if (!c.failure.empty()) {
      ASSERT_FALSE(h.ok());
      EXPECT_EQ(h.error().message, c.failure);
      continue;
    }
    ASSERT_TRUE(h.ok()) << h.error().message;
    // The space after `///` is part of the doc value and is trimmed away.
    EXPECT_EQ(h->doc, sm<1024>("Docs."));
    EXPECT_EQ(h->lib, sm<80>(c.lib.value_or("")));
    EXPECT_EQ(h->name, sm<60>(c.name));
  }
}

}  // namespace
}  // namespace tovaran::macros
