// Source-type mapping: every accepted form, every error with its span.
#include "macros/map_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/testing.h"
#include "syntax/ty.h"
#include "tokens/lexer.h"

namespace tovaran::macros {
namespace {

using xdr::ScSpecType;
using xdr::ScSpecTypeDef;

// `U32`, `Vec(Symbol)`, `Map(U32, Bool)`, `BytesN(32)`, `Udt("Foo")`,
// `Tuple(U32, U32)`.
std::string describe(const ScSpecTypeDef& t) {
  std::string out(xdr::name(t.discriminant()));
  if (const auto* o = t.get_if<xdr::ScSpecTypeOption>()) {
    out += "(" + describe(*o->value_type) + ")";
  } else if (const auto* r = t.get_if<xdr::ScSpecTypeResult>()) {
    out += "(" + describe(*r->ok_type) + ", " + describe(*r->error_type) + ")";
  } else if (const auto* v = t.get_if<xdr::ScSpecTypeVec>()) {
    out += "(" + describe(*v->element_type) + ")";
  } else if (const auto* m = t.get_if<xdr::ScSpecTypeMap>()) {
    out += "(" + describe(*m->key_type) + ", " + describe(*m->value_type) + ")";
  } else if (const auto* tu = t.get_if<xdr::ScSpecTypeTuple>()) {
    out += "(";
    for (size_t i = 0; i < tu->value_types.size(); ++i) {
      out += (i ? ", " : "") + describe(tu->value_types[i]);
    }
    out += ")";
  } else if (const auto* b = t.get_if<xdr::ScSpecTypeBytesN>()) {
    out += "(" + std::to_string(b->n) + ")";
  } else if (const auto* u = t.get_if<xdr::ScSpecTypeUdt>()) {
    out += "(\"" + std::string(u->name.as_vec().begin(), u->name.as_vec().end()) + "\")";
  }
  return out;
}

struct Outcome {
  bool ok = false;
  std::string value;  // the description, or the error text
  std::string start;  // "text@k" of the error's spans
  std::string end;
};

Outcome map_source(const std::string& source, bool allow_hash) {
  syntax::testing::Numbered n = syntax::testing::numbered(source);
  EXPECT_TRUE(n.ok) << source;
  auto ty = syntax::parse_type(n.stream);
  EXPECT_TRUE(ty.ok()) << source;
  if (!ty.ok()) return {};
  auto mapped = map_type(ty.value(), allow_hash);
  if (mapped.ok()) return {true, describe(mapped.value()), "", ""};
  const auto& messages = mapped.error().messages();
  EXPECT_EQ(messages.size(), 1u) << source;
  if (messages.empty()) return {};
  return {false, messages[0].text, n.at(messages[0].start), n.at(messages[0].end)};
}

struct Accepted {
  const char* source;
  bool allow_hash;
  const char* descriptor;
};

TEST(MapType, AcceptedForms) {
  const Accepted cases[] = {
      // Every plain name of the table, by the last segment only.
      {"Val", false, "Val"},
      {"u64", false, "U64"},
      {"i64", false, "I64"},
      {"u32", false, "U32"},
      {"i32", false, "I32"},
      {"u128", false, "U128"},
      {"i128", false, "I128"},
      {"U256", false, "U256"},
      {"I256", false, "I256"},
      {"bool", false, "Bool"},
      {"Symbol", false, "Symbol"},
      {"String", false, "String"},
      {"Error", false, "Error"},
      {"Bytes", false, "Bytes"},
      {"Address", false, "Address"},
      {"Timepoint", false, "Timepoint"},
      {"Duration", false, "Duration"},
      {"my::u32", false, "U32"},
      {"::core::primitive::u32", false, "U32"},
      {"std::string::String", false, "String"},
      {"tovaran_sdk::Address", false, "Address"},
      {"a::<T>::b::u64", false, "U64"},
      // Names compare exactly: case and the raw prefix count.
      {"U32", false, "Udt(\"U32\")"},
      {"r#Val", false, "Udt(\"r#Val\")"},
      {"MyType", false, "Udt(\"MyType\")"},
      {"Self", false, "Udt(\"Self\")"},
      // Generic names without arguments are user types of that name.
      {"Vec", false, "Udt(\"Vec\")"},
      {"Option", false, "Udt(\"Option\")"},
      {"Hash", false, "Udt(\"Hash\")"},
      {"BytesN", false, "Udt(\"BytesN\")"},
      // Containers, arguments in order.
      {"Option<u32>", false, "Option(U32)"},
      {"Result<u32, Error>", false, "Result(U32, Error)"},
      {"Vec<Symbol>", false, "Vec(Symbol)"},
      {"Vec::<Symbol>", false, "Vec(Symbol)"},
      {"Map<Symbol, Vec<Address>>", false, "Map(Symbol, Vec(Address))"},
      {"sdk::Vec<Option<Result<bool, MyErr>>>", false,
       "Vec(Option(Result(Bool, Udt(\"MyErr\"))))"},
      // Byte counts in any base, separators and suffixes read as the value.
      {"BytesN<32>", false, "BytesN(32)"},
      {"BytesN<0x20>", false, "BytesN(32)"},
      {"BytesN<0o40>", false, "BytesN(32)"},
      {"BytesN<0b10_0000>", false, "BytesN(32)"},
      {"BytesN<1_024>", false, "BytesN(1024)"},
      {"BytesN<32u8>", false, "BytesN(32)"},
      {"BytesN<32usize>", false, "BytesN(32)"},
      {"BytesN<0>", false, "BytesN(0)"},
      {"BytesN<4294967295>", false, "BytesN(4294967295)"},
      {"BytesN<32>", true, "BytesN(32)"},
      // The hash allowance makes Hash a BytesN.
      {"Hash<32>", true, "BytesN(32)"},
      {"crypto::Hash<0x40>", true, "BytesN(64)"},
      // Tuples up to twelve elements.
      {"()", false, "Tuple()"},
      {"(u32,)", false, "Tuple(U32)"},
      {"(u32, Symbol)", false, "Tuple(U32, Symbol)"},
      {"((), (bool,))", false, "Tuple(Tuple(), Tuple(Bool))"},
      {"(u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32, u32)", false,
       "Tuple(U32, U32, U32, U32, U32, U32, U32, U32, U32, U32, U32, U32)"},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.source);
    Outcome got = map_source(c.source, c.allow_hash);
    EXPECT_TRUE(got.ok) << got.value << " at " << got.start;
    EXPECT_EQ(got.value, c.descriptor);
  }
}

constexpr const char* kUnsupported = "unsupported type";
constexpr const char* kUdtGenerics =
    "generics unsupported on user-defined types in contract functions";
constexpr const char* kHash =
    "Hash<N> can only be used in contexts where there is a guarantee that the hash has been "
    "sourced from a secure cryptographic hash function";
constexpr const char* kOptionCount =
    "incorrect number of generic arguments, expect one for Option<T>";
constexpr const char* kBytesNCount =
    "incorrect number of generic arguments, expect one for BytesN<N>";

struct Rejected {
  const char* source;
  bool allow_hash;
  const char* text;
  const char* start;  // "token@k" in pre-order
  const char* end;
};

TEST(MapType, Errors) {
  const Rejected cases[] = {
      // Forms that are no path and no tuple, and paths that are no name.
      {"<Self as Trait>::Output", false, kUnsupported, "<@0", "<@0"},
      {"<T>::Name", false, kUnsupported, "<@0", "<@0"},
      {"&Address", false, kUnsupported, "&@0", "&@0"},
      {"&mut Vec<u32>", false, kUnsupported, "&@0", "&@0"},
      {"[u8; 32]", false, kUnsupported, "[@0", "[@0"},
      {"[u8]", false, kUnsupported, "[@0", "[@0"},
      {"(u32)", false, kUnsupported, "(@0", "(@0"},
      {"*const u8", false, kUnsupported, "*@0", "*@0"},
      {"fn(u32) -> u32", false, kUnsupported, "fn@0", "fn@0"},
      {"dyn Trait", false, kUnsupported, "dyn@0", "dyn@0"},
      {"impl Trait", false, kUnsupported, "impl@0", "impl@0"},
      {"!", false, kUnsupported, "!@0", "!@0"},
      {"_", false, kUnsupported, "_@0", "_@0"},
      {"m!(u32)", false, kUnsupported, "m@0", "m@0"},
      {"Fn(u32) -> u32", false, kUnsupported, "Fn@0", "Fn@0"},
      // User types with arguments: the span is the argument list, from its
      // `::` when written.
      {"Box<u32>", false, kUdtGenerics, "<@1", ">@3"},
      {"MyType<'a>", false, kUdtGenerics, "<@1", ">@4"},
      {"a::MyType::<u32, u64>", false, kUdtGenerics, ":@4", ">@10"},
      {"Vec<Box<u32>>", false, kUdtGenerics, "<@3", ">@5"},
      // Count and kind of container arguments: the whole type.
      {"Option<u32, u32>", false, kOptionCount, "Option@0", "Option@0"},
      {"Option<'a>", false, kOptionCount, "Option@0", "Option@0"},
      {"Option<3>", false, kOptionCount, "Option@0", "Option@0"},
      {"Option<>", false, kOptionCount, "Option@0", "Option@0"},
      {"Option<Item = u32>", false, kOptionCount, "Option@0", "Option@0"},
      {"Result<u32>", false, "incorrect number of generic arguments, expect two for Result<T, E>",
       "Result@0", "Result@0"},
      {"Vec<u32, u32>", false, "incorrect number of generic arguments, expect one for Vec<T>",
       "Vec@0", "Vec@0"},
      {"Map<u32>", false, "incorrect number of generic arguments, expect two for Map<K, V>",
       "Map@0", "Map@0"},
      {"BytesN<{ 32 }>", false, kBytesNCount, "BytesN@0", "BytesN@0"},
      {"BytesN<N>", false, kBytesNCount, "BytesN@0", "BytesN@0"},
      {"BytesN<32, 1>", false, kBytesNCount, "BytesN@0", "BytesN@0"},
      {"BytesN<-1>", false, kBytesNCount, "BytesN@0", "BytesN@0"},
      {"BytesN<1.0>", false, kBytesNCount, "BytesN@0", "BytesN@0"},
      {"BytesN<\"32\">", false, kBytesNCount, "BytesN@0", "BytesN@0"},
      // A byte count beyond 32 bits: the literal.
      {"BytesN<4294967296>", false, "number too large to fit in target type", "4294967296@2",
       "4294967296@2"},
      {"BytesN<0x1_0000_0000u64>", false, "number too large to fit in target type",
       "0x1_0000_0000u64@2", "0x1_0000_0000u64@2"},
      {"Hash<99999999999999999999999>", true, "number too large to fit in target type",
       "99999999999999999999999@2", "99999999999999999999999@2"},
      // Hash needs the allowance whatever its arguments, and never gets it
      // inside another type.
      {"Hash<32>", false, kHash, "Hash@0", "Hash@0"},
      {"Hash<1, 2>", false, kHash, "Hash@0", "Hash@0"},
      {"Hash<N>", false, kHash, "Hash@0", "Hash@0"},
      {"Hash<1, 2>", true, "incorrect number of generic arguments, expect one for Hash<N>",
       "Hash@0", "Hash@0"},
      {"Option<Hash<32>>", true, kHash, "Hash@2", "Hash@2"},
      {"(Hash<32>,)", true, kHash, "Hash@1", "Hash@1"},
      // The first error inside wins, with its own span.
      {"Result<u32, &str>", false, kUnsupported, "&@4", "&@4"},
      {"Result<&u32, &str>", false, kUnsupported, "&@2", "&@2"},
      {"Map<u32, Option<u32, u32>>", false, kOptionCount, "Option@4", "Option@4"},
      {"(u32, &str, [u8])", false, kUnsupported, "&@3", "&@3"},
  };
  for (const Rejected& c : cases) {
    SCOPED_TRACE(std::string(c.source) + (c.allow_hash ? " with the hash allowance" : ""));
    Outcome got = map_source(c.source, c.allow_hash);
    EXPECT_FALSE(got.ok) << got.value;
    EXPECT_EQ(got.value, c.text);
    EXPECT_EQ(got.start, c.start);
    EXPECT_EQ(got.end, c.end);
  }
}

std::string tuple_of(int count, const char* elem) {
  std::string s = "(";
  for (int i = 0; i < count; ++i) s += std::string(i ? ", " : "") + elem;
  return s + ")";
}

TEST(MapType, Bounds) {
  // Udt names: 60 bytes fit, 61 do not; the message quotes the name.
  const std::string name60 = "N" + std::string(59, 'a');
  EXPECT_EQ(map_source(name60, false).value, "Udt(\"" + name60 + "\")");
  const std::string name61 = name60 + "b";
  Outcome long_name = map_source("x::" + name61, false);
  EXPECT_FALSE(long_name.ok);
  EXPECT_EQ(long_name.value, "Udt name \"" + name61 +
                                 "\" cannot be used in XDR spec: xdr value max length exceeded");
  EXPECT_EQ(long_name.start, "x@0");
  // The name is quoted in its debug form: a combining mark is escaped.
  Outcome marked = map_source(name60 + "x\u0301", false);
  EXPECT_EQ(marked.value, "Udt name \"" + name60 +
                              "x\\u{301}\" cannot be used in XDR spec: xdr value max length exceeded");
  // Multi-byte names count bytes: 30 two-byte letters are 60 bytes.
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "\xc3\xa9";  // é
  EXPECT_TRUE(map_source(wide, false).ok);
  EXPECT_FALSE(map_source(wide + "e", false).ok);

  // Tuples: thirteen elements are too many, but an element error comes first.
  Outcome thirteen = map_source(tuple_of(13, "u32"), false);
  EXPECT_FALSE(thirteen.ok);
  EXPECT_EQ(thirteen.value, "tuple values cannot be used in XDR spec: xdr value max length exceeded");
  EXPECT_EQ(thirteen.start, "(@0");
  Outcome bad_elem = map_source(tuple_of(12, "u32").insert(1, "&u8, "), false);
  EXPECT_EQ(bad_elem.value, kUnsupported);
  EXPECT_EQ(bad_elem.start, "&@1");
  // A nested tuple is judged on its own.
  EXPECT_EQ(map_source("Vec<" + tuple_of(13, "u32") + ">", false).start, "(@2");
}

// A declarative macro hands a `$t:ty` over inside an invisible group
// (`$[...]` in these sources): the type it holds is mapped as if written out,
// at the top or nested in a container, and an error is reported at the
// tokens inside.
TEST(MapType, TypeInsideAnInvisibleGroupMapsAsWrittenOut) {
  struct Case {
    const char* source;
    bool allow_hash;
    bool ok;
    const char* value;  // the descriptor, or the error text
    const char* start;  // of the error
  } cases[] = {
      {"$[u32]", false, true, "U32", ""},
      {"$[$[u32]]", false, true, "U32", ""},
      {"$[Hash<32>]", true, true, "BytesN(32)", ""},
      {"$[Option<u32>]", false, true, "Option(U32)", ""},
      {"Option<$[u32]>", false, true, "Option(U32)", ""},
      {"(u32, $[Address])", false, true, "Tuple(U32, Address)", ""},
      {"BytesN<$[32]>", false, true, "BytesN(32)", ""},
      {"$[Map<$[Symbol], Vec<$[crate::Point]>>]", false, true,
       "Map(Symbol, Vec(Udt(\"Point\")))", ""},
      {"Result<$[()], $[Error]>", false, true, "Result(Tuple(), Error)", ""},
      {"$[&u8]", false, false, kUnsupported, "&@1"},
      {"Vec<$[Hash<32>]>", false, false, kHash, "Hash@3"},
      {"BytesN<$[0x1_0000_0000]>", false, false, "number too large to fit in target type",
       "0x1_0000_0000@3"},
      {"$[Vec<u32, u32>]", false, false,
       "incorrect number of generic arguments, expect one for Vec<T>", "Vec@1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Outcome got = map_source(c.source, c.allow_hash);
    EXPECT_EQ(got.ok, c.ok);
    EXPECT_EQ(got.value, c.value);
    if (!c.ok) EXPECT_EQ(got.start, c.start);
  }
}

TEST(MapType, DeepNestingIsAnErrorNotACrash) {
  syntax::testing::on_core_stack([] {
    // As deep as the compiler's parser lets a type be, and deeper than any
    // earlier limit of the mapper: mapped whole.
    std::string deep;
    for (int i = 0; i < 13000; ++i) deep += "Vec<";
    deep += "u32" + std::string(13000, '>');
    Outcome ok = map_source(deep, false);
    ASSERT_TRUE(ok.ok) << ok.value.substr(0, 80);
    EXPECT_EQ(ok.value.rfind("Vec(Vec(", 0), 0u);

    // Far deeper, built without the parser: the mapper stops with an error.
    syntax::Type ty{syntax::TypeTuple{}, {}};
    for (int i = 0; i < 100000; ++i) {
      syntax::TypeTuple outer;
      outer.elems.push_back(syntax::make_ptr<syntax::Type>(std::move(ty)));
      outer.trailing_comma = true;
      ty = syntax::Type{std::move(outer), {}};
    }
    auto mapped = map_type(ty, false);
    ASSERT_FALSE(mapped.ok());
    ASSERT_EQ(mapped.error().size(), 1u);
    EXPECT_EQ(mapped.error().messages()[0].text, "type nested too deeply to map to a spec type");
  });
}

}  // namespace
}  // namespace tovaran::macros
