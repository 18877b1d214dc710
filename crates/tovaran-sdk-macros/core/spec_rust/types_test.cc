// The type source generator: every type code as source, each entry kind as
// a definition or an alias, and the names that cannot become identifiers.
#include "spec_rust/types.h"

#include <gtest/gtest.h>

#include "spec_rust/test_support.h"

namespace tovaran::spec_rust {
namespace {

using namespace testing_support;
using xdr::ScSpecEntry;

struct TypeCase {
  const char* label;
  ScSpecTypeDef type;
  const char* source;
};

TEST(GenerateTypeIdent, EveryCodeHasItsSourceForm) {
  // Where rows nest, `> >` and `< ::` are spelled with a space: side by side the characters would
  // lex as joined punctuation, while the generator writes them from separate pieces. `Address` as
  // a user-defined name prints bare, where the built-in code prints `tovaran_sdk::Address`, so the
  // two stay distinct. 4294967295 is the largest unsigned 32-bit number.
  const TypeCase cases[] = {
      {"val", ScSpecType::Val, "tovaran_sdk::Val"},
      {"bool", ScSpecType::Bool, "bool"},
      {"void", ScSpecType::Void, "()"},
      {"error", ScSpecType::Error, "tovaran_sdk::Error"},
      {"u32", ScSpecType::U32, "u32"},
      {"i32", ScSpecType::I32, "i32"},
      {"u64", ScSpecType::U64, "u64"},
      {"i64", ScSpecType::I64, "i64"},
      {"timepoint", ScSpecType::Timepoint, "tovaran_sdk::Timepoint"},
      {"duration", ScSpecType::Duration, "tovaran_sdk::Duration"},
      {"u128", ScSpecType::U128, "u128"},
      {"i128", ScSpecType::I128, "i128"},
      {"u256", ScSpecType::U256, "tovaran_sdk::U256"},
      {"i256", ScSpecType::I256, "tovaran_sdk::I256"},
      {"bytes", ScSpecType::Bytes, "tovaran_sdk::Bytes"},
      {"string", ScSpecType::String, "tovaran_sdk::String"},
      {"symbol", ScSpecType::Symbol, "tovaran_sdk::Symbol"},
      {"address", ScSpecType::Address, "tovaran_sdk::Address"},
      {"option", ScSpecTypeDef::option(ScSpecType::Bool), "::core::option::Option<bool>"},
      {"result", ScSpecTypeDef::result(ScSpecType::U32, ScSpecType::Error),
       "::core::result::Result<u32, tovaran_sdk::Error>"},
      {"vec", ScSpecTypeDef::vec(ScSpecType::I128), "tovaran_sdk::Vec<i128>"},
      {"map of vec", ScSpecTypeDef::map(ScSpecType::Symbol, ScSpecTypeDef::vec(ScSpecType::U32)),
       "tovaran_sdk::Map<tovaran_sdk::Symbol, tovaran_sdk::Vec<u32> >"},
      {"empty tuple", ScSpecTypeDef::tuple({}), "()"},
      {"one-element tuple", ScSpecTypeDef::tuple(vecm<ScSpecTypeDef, 12>({ScSpecType::U32})),
       "(u32,)"},
      {"two-element tuple",
       ScSpecTypeDef::tuple(vecm<ScSpecTypeDef, 12>({ScSpecType::U32, ScSpecType::Bool})),
       "(u32, bool,)"},
      {"bytes n", ScSpecTypeDef::bytes_n(32), "tovaran_sdk::BytesN<32>"},
      {"bytes n at the bound", ScSpecTypeDef::bytes_n(4294967295u),
       "tovaran_sdk::BytesN<4294967295>"},
      {"udt", udt("Point"), "Point"},
      {"udt with a plain name", udt("Address"), "Address"},
      {"raw udt", udt("r#type"), "r#type"},
      {"nested", ScSpecTypeDef::option(ScSpecTypeDef::result(udt("Point"), ScSpecTypeDef::tuple({}))),
       "::core::option::Option< ::core::result::Result<Point, ()> >"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(outcome(generate_type_ident(c.type)), printed(c.source));
  }
}

TEST(GenerateTypeIdent, PunctuationIsNeverJoined) {
  // `>>` would be a shift to a reader of the tokens; each `>` stands alone.
  auto out = generate_type_ident(ScSpecTypeDef::vec(ScSpecTypeDef::vec(ScSpecType::U32)));
  ASSERT_TRUE(out.ok());
  const tokens::TokenStream& s = out.value();
  // Guards the subtraction below: on a shorter stream the unsigned size would wrap.
  ASSERT_GE(s.size(), 2u);
  // The outer vector's `>` is the last token and the inner one's the token before it, each pushed
  // by its own level of write.
  for (size_t i : {s.size() - 2, s.size() - 1}) {
    ASSERT_TRUE(s[i].is_punct('>'));
    EXPECT_EQ(s[i].punct()->spacing, tokens::Spacing::Alone);
  }
}

struct FailCase {
  const char* label;
  ScSpecTypeDef type;
  const char* message;  // a part of the failure's message
};

TEST(GenerateTypeIdent, NamesThatAreNoIdentifiersFail) {
  // Two stages refuse names. The rows of valid UTF-8 reach the identifier step and are quoted in
  // the message; `P\xff` fails before that, in strict_text, because UdtReference is a strict kind,
  // and valid_up_to is 1 for the one good byte `P`. The nested row shows the failure passing out
  // unchanged through an option and a vector.
  const FailCase cases[] = {
      {"empty", udt(""), "`` is not a valid identifier"},
      {"hyphen", udt("a-b"), "`a-b` is not a valid identifier"},
      {"leading digit", udt("1x"), "`1x` is not a valid identifier"},
      {"path", udt("a::B"), "`a::B` is not a valid identifier"},
      {"bare raw prefix", udt("r#"), "`r#` is not a valid identifier"},
      {"raw crate", udt("r#crate"), "`r#crate` is not a valid identifier"},
      {"invalid utf-8", udt("P\xff"), "Utf8Error(Utf8Error { valid_up_to: 1, error_len: Some(1) })"},
      {"nested bad name", ScSpecTypeDef::vec(ScSpecTypeDef::option(udt("a b"))),
       "`a b` is not a valid identifier"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto out = generate_type_ident(c.type);
    // The printing runs just when the assertion fails, which is when there is a value to print.
    ASSERT_FALSE(out.ok()) << tokens::print(out.value());
    // A search rather than a full comparison, so text around the fragment may change without
    // touching the table.
    EXPECT_NE(out.error().message.find(c.message), std::string::npos) << out.error().message;
  }
}

TEST(GenerateTypeIdent, NestingIsBoundedNotFollowedToTheEnd) {
  using xdr::testing_support::nested_options;
  // The innermost u32 is one level of its own; each Option level is
  // `::core::option::Option<` (ten tokens) and its `>`.
  auto deepest = generate_type_ident(nested_options(kMaxTypeNesting - 1));
  // 499 options and the `u32` make 500 levels: the `u32` is entered at depth 499 and still passes.
  ASSERT_TRUE(deepest.ok()) << deepest.error().message;
  // Ten tokens because each `:` is one: three `::` are six, then `core`, `option`, `Option` and
  // `<`. So the count is 11 * 499 + 1 = 5490.
  EXPECT_EQ(deepest->size(), 11 * (kMaxTypeNesting - 1) + 1);

  // One option more puts the `u32` at depth 500, where write refuses it.
  auto too_deep = generate_type_ident(nested_options(kMaxTypeNesting));
  ASSERT_FALSE(too_deep.ok());
  // The whole text is compared and has the number spelled out, so it must be changed along with
  // kMaxTypeNesting; the counts above follow the constant.
  EXPECT_EQ(too_deep.error().message, "spec type nesting exceeds 500 levels");

  // The bound holds inside tuples too, whose elements are written apart.
  ScSpecTypeDef t = ScSpecType::U32;
  // 500 tuples around a `u32` are 501 levels. If elements were written with a writer of their own,
  // depth would start again at 0 in each tuple and the type would be accepted.
  for (size_t i = 0; i < kMaxTypeNesting; ++i) {
    t = ScSpecTypeDef::tuple(vecm<ScSpecTypeDef, 12>({std::move(t)}));
  }
  EXPECT_FALSE(generate_type_ident(t).ok());
}

// One entry through the generator of its kind.
Result<tokens::TokenStream, tokens::Failure> generate_entry(const ScSpecEntry& entry) {
  // The entry must hold one of the four type kinds: whatever is no struct, union or enum is taken
  // for an error enum and dereferenced.
  if (const auto* s = entry.get_if<xdr::ScSpecUdtStructV0>()) return generate_struct(*s);
  if (const auto* u = entry.get_if<xdr::ScSpecUdtUnionV0>()) return generate_union(*u);
  if (const auto* e = entry.get_if<xdr::ScSpecUdtEnumV0>()) return generate_enum(*e);
  return generate_error_enum(*entry.get_if<xdr::ScSpecUdtErrorEnumV0>());
}

// source is the item alone or with its lines of documentation, depending on the test; the macro
// and derive attributes are left out of it and, where they count, put in front by with.
struct EntryCase {
  const char* label;
  ScSpecEntry entry;
  const char* source;
};

// For structs and unions. There is no documentation line here, since the test that uses these
// strings compares through undocumented.
constexpr const char* kTypeAttrs = R"(
  #[tovaran_sdk::contracttype(export = false)]
  #[derive(Debug, Clone, Eq, PartialEq, Ord, PartialOrd)]
)";
// Enums of integers add Copy to what structs and unions derive. The strings are written out and
// not taken from the templates, so a change to a template's attributes shows up as a failing test.
constexpr const char* kEnumAttrs = R"(
  #[tovaran_sdk::contracttype(export = false)]
  #[derive(Debug, Copy, Clone, Eq, PartialEq, Ord, PartialOrd)]
)";
// Differs from kEnumAttrs in the macro alone.
constexpr const char* kErrorAttrs = R"(
  #[tovaran_sdk::contracterror(export = false)]
  #[derive(Debug, Copy, Clone, Eq, PartialEq, Ord, PartialOrd)]
)";

std::string with(const char* attrs, const char* item) { return std::string(attrs) + item; }

TEST(GenerateTypes, EachEntryKindBecomesItsDefinition) {
  // A struct turns into a tuple struct when each name reads as a number, whatever the numbers are:
  // `+1`, `007` and 18446744073709551615, which is 2^64 - 1, all count, and gaps and order do not
  // matter. The types stay in the entry's order. A union case made with an empty type list keeps
  // its parentheses, `B()`, unlike the void case `A`.
  const EntryCase cases[] = {
      {"named struct", struct_entry("Point", {{"x", ScSpecType::I64}, {"y", ScSpecType::I64}}),
       "pub struct Point { pub x: i64, pub y: i64, }"},
      {"numbered fields", struct_entry("Pair", {{"0", ScSpecType::U32}, {"1", ScSpecType::Bool}}),
       "pub struct Pair(pub u32, pub bool);"},
      {"no fields", struct_entry("Empty", {}), "pub struct Empty();"},
      {"numbers out of order keep the entry's order",
       struct_entry("Swapped", {{"1", ScSpecType::U32}, {"0", ScSpecType::Bool}}),
       "pub struct Swapped(pub u32, pub bool);"},
      {"signs, leading zeros and the largest 64-bit number",
       struct_entry("T", {{"+1", ScSpecType::U32},
                          {"007", ScSpecType::U32},
                          {"18446744073709551615", ScSpecType::U32}}),
       "pub struct T(pub u32, pub u32, pub u32);"},
      {"raw field name", struct_entry("K", {{"r#type", ScSpecType::U32}}),
       "pub struct K { pub r#type: u32, }"},
      {"field types", struct_entry("F", {{"m", ScSpecTypeDef::map(ScSpecType::Symbol, ScSpecType::U32)},
                                         {"p", udt("Point")}}),
       "pub struct F { pub m: tovaran_sdk::Map<tovaran_sdk::Symbol, u32> , pub p: Point, }"},
      {"union", union_entry("U", {void_case("A"), tuple_case("B", {ScSpecType::U32, ScSpecType::Address})}),
       "pub enum U { A, B(u32, tovaran_sdk::Address), }"},
      {"union case without types", union_entry("U", {tuple_case("B", {})}), "pub enum U { B(), }"},
      {"union without cases", union_entry("U", {}), "pub enum U { }"},
      {"enum", enum_entry("E", {{"A", 1}, {"B", 10}, {"Max", 4294967295u}}),
       "pub enum E { A = 1, B = 10, Max = 4294967295, }"},
      {"enum without cases", enum_entry("E", {}), "pub enum E { }"},
      {"error enum", error_enum_entry("X", {{"Denied", 1}, {"Broke", 2}}),
       "pub enum X { Denied = 1, Broke = 2, }"},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.label);
    const auto kind = c.entry.discriminant();
    const char* attrs = kind == xdr::ScSpecEntryKind::UdtEnumV0        ? kEnumAttrs
                        : kind == xdr::ScSpecEntryKind::UdtErrorEnumV0 ? kErrorAttrs
                                                                       : kTypeAttrs;
    // The documentation lines are kept out of this comparison; EveryItemCarriesDocumentation
    // covers them.
    EXPECT_EQ(undocumented(generate_entry(c.entry)), printed(with(attrs, c.source)));
  }
}

// The first four rows hold something a definition would be refused for: the fields `0` and `x`
// mixed, the case `a b`, an empty case name, a case called `1`. They succeed because the
// generators return at the library before reading any of it. With `r#mod` the prefix stays, so
// that a keyword can name a library.
TEST(GenerateTypes, AnEntryNamingALibraryBecomesAnAlias) {
  // Only the struct alias is private; nothing else of the entry but its
  // documentation is read.
  const EntryCase cases[] = {
      {"struct", struct_entry("Point", {{"0", ScSpecType::U32}, {"x", ScSpecType::U32}}, "other"),
       "type Point = ::other::Point;"},
      {"union", union_entry("Point", {void_case("a b")}, "other"), "pub type Point = ::other::Point;"},
      {"enum", enum_entry("Point", {{"", 1}}, "other"), "pub type Point = ::other::Point;"},
      {"error enum", error_enum_entry("Point", {{"1", 1}}, "other"),
       "pub type Point = ::other::Point;"},
      {"raw library", enum_entry("Point", {}, "r#mod"), "pub type Point = ::r#mod::Point;"},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(undocumented(generate_entry(c.entry)), printed(c.source));
  }
}

// Everything the compiler asks documentation of carries a line naming it,
// whatever the entry's own doc string says (that text is not written into
// the source); the fields of a tuple struct and a private alias carry none.
TEST(GenerateTypes, EveryItemCarriesDocumentation) {
  // The rows give entries doc strings with quotes, a backslash, line breaks and a byte that is not
  // UTF-8; the expected text has no trace of them, which shows that they are neither copied nor
  // checked. The wording depends on the item: `type` or `error` for the definition, `of` with the
  // library for a public alias.
  const EntryCase cases[] = {
      {"own docs are not written",
       struct_entry("Point", {{"x", ScSpecType::U32, "across"}, {"y", ScSpecType::U32}}, "", "a point"),
       R"(#[doc = "The contract type `Point`."] pub struct Point {
            #[doc = "The field `x`."] pub x: u32,
            #[doc = "The field `y`."] pub y: u32, })"},
      {"raw name", struct_entry("P", {{"r#type", ScSpecType::U32, " \n"}}, "", "\t"),
       R"(#[doc = "The contract type `P`."] pub struct P { #[doc = "The field `r#type`."] pub r#type: u32, })"},
      {"tuple fields", struct_entry("Pair", {{"0", ScSpecType::U32, "first"}}, "", "two\nlines"),
       R"(#[doc = "The contract type `Pair`."] pub struct Pair(pub u32);)"},
      {"union cases",
       union_entry("U", {void_case("A", "say \"a\\\""), tuple_case("B", {ScSpecType::U32}, "b\xff")}),
       R"(#[doc = "The contract type `U`."] pub enum U { #[doc = "The case `A`."] A, #[doc = "The case `B`."] B(u32), })"},
      {"enum", enum_entry("E", {{"A", 1, "one"}, {"B", 2}}, "", "colours"),
       R"(#[doc = "The contract type `E`."] pub enum E { #[doc = "The case `A`."] A = 1, #[doc = "The case `B`."] B = 2, })"},
      {"error enum", error_enum_entry("X", {{"Denied", 1}}),
       R"(#[doc = "The contract error `X`."] pub enum X { #[doc = "The case `Denied`."] Denied = 1, })"},
      {"public alias", enum_entry("E", {}, "other"),
       R"(#[doc = "The contract type `E` of `other`."] pub type E = ::other::E;)"},
      {"public alias with docs", union_entry("U", {}, "other", "theirs"),
       R"(#[doc = "The contract type `U` of `other`."] pub type U = ::other::U;)"},
      {"private alias", struct_entry("S", {}, "other", "theirs"), "type S = ::other::S;"},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The expected text leaves out the macro and derive attributes, which
    // EachEntryKindBecomesItsDefinition compares.
    EXPECT_EQ(docs_only(generate_entry(c.entry)), printed(c.source));
  }
}

struct EntryFailCase {
  const char* label;
  ScSpecEntry entry;
  const char* message;  // a part of the failure's message
  bool utf8;            // whether the message names the XDR UTF-8 error
};

TEST(GenerateTypes, NamesThatCannotBecomeIdentifiersFail) {
  // In the first row `x` makes the struct a named one, so `0` has to be an identifier and fails;
  // 18446744073709551616 is one above the largest 64-bit value, so it is no tuple index and no
  // identifier either. In the UTF-8 rows error_len is None for `S\xc3`, where a two-byte sequence
  // is cut off at the end, and Some(1) for `\xff`, which can start no sequence. `\xef\xbf\xbd` is
  // U+FFFD in UTF-8, put in place of the bad byte.
  const EntryFailCase cases[] = {
      {"mixed numbers and words", struct_entry("S", {{"0", ScSpecType::U32}, {"x", ScSpecType::U32}}),
       "`0` is not a valid identifier", false},
      {"beyond 64 bits", struct_entry("S", {{"18446744073709551616", ScSpecType::U32}}),
       "`18446744073709551616` is not a valid identifier", false},
      {"empty field name", struct_entry("S", {{"", ScSpecType::U32}}), "`` is not a valid identifier",
       false},
      {"empty type name", enum_entry("", {{"A", 1}}), "`` is not a valid identifier", false},
      // The compiler would refuse the definition; the expansion fails first.
      {"keyword field name", struct_entry("K", {{"fn", ScSpecType::U32}}),
       "`fn` is not a valid identifier", false},
      {"keyword type name", union_entry("Self", {void_case("A")}), "`Self` is not a valid identifier",
       false},
      {"keyword case name", enum_entry("E", {{"crate", 1}}), "`crate` is not a valid identifier",
       false},
      {"bad field type", struct_entry("S", {{"x", udt("a-b")}}), "`a-b` is not a valid identifier",
       false},
      {"bad union case type", union_entry("U", {tuple_case("A", {udt("")})}),
       "`` is not a valid identifier", false},
      {"the name comes before the library", struct_entry("a-b", {}, "other"),
       "`a-b` is not a valid identifier", false},
      {"library with a path", struct_entry("S", {}, "a::b"), "`a::b` is not a valid identifier", false},
      {"library with a hyphen", union_entry("U", {}, "my-lib"), "`my-lib` is not a valid identifier",
       false},
      {"empty case name", enum_entry("E", {{"", 1}}), "`` is not a valid identifier", false},
      {"error enum case with a space", error_enum_entry("X", {{"No Way", 1}}),
       "`No Way` is not a valid identifier", false},
      // Strict names fail on the bytes themselves, with the XDR error.
      {"struct name", struct_entry("S\xc3", {}), "Utf8Error(Utf8Error { valid_up_to: 1, error_len: None })",
       true},
      {"struct library", struct_entry("S", {}, "\xfflib"),
       "Utf8Error(Utf8Error { valid_up_to: 0, error_len: Some(1) })", true},
      {"struct field", struct_entry("S", {{"x\xff", ScSpecType::U32}}), "valid_up_to: 1", true},
      {"enum case", enum_entry("E", {{"A\xff", 1}}), "valid_up_to: 1", true},
      {"error enum case", error_enum_entry("X", {{"\xff", 1}}), "valid_up_to: 0", true},
      {"union name", union_entry("U\xff", {}), "valid_up_to: 1", true},
      // Lossy names are read with U+FFFD, which no identifier holds.
      {"union library", union_entry("U", {}, "lib\xff"), "`lib\xef\xbf\xbd` is not a valid identifier",
       false},
      {"enum library", enum_entry("E", {}, "\xff"), "`\xef\xbf\xbd` is not a valid identifier", false},
      {"union case", union_entry("U", {void_case("A\xff")}), "`A\xef\xbf\xbd` is not a valid identifier",
       false},
  };
  for (const EntryFailCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto out = generate_entry(c.entry);
    ASSERT_FALSE(out.ok()) << tokens::print(out.value());
    EXPECT_NE(out.error().message.find(c.message), std::string::npos) << out.error().message;
    // Checks both directions: a strict name with bad bytes must give the UTF-8 error and a lossy
    // one must not, which catches a kind tested here being moved to the other conversion in
    // TOVARAN_SPEC_RUST_NAMES.
    EXPECT_EQ(out.error().message.find("Utf8Error") != std::string::npos, c.utf8)
        << out.error().message;
  }
}

}  // namespace
}  // namespace tovaran::spec_rust
