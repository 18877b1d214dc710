// Tests of the spec section reader over hand-built modules and entries.
#include "spec/read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wasm/test_support.h"

namespace tovaran::spec {
namespace {

using wasm::testing_support::Bytes;
using wasm::testing_support::custom;
using wasm::testing_support::header;
using wasm::testing_support::section;

// Modules and spec entries are assembled byte by byte, run through the reader, and compared with
// entries built from the xdr types. The two routes must describe the same values:
// fn_bytes("hello") has to decode to fn_entry("hello"), and struct_bytes to struct_entry, so a
// change to one builder needs the same change in its partner. from_wasm is tested first for
// success and then for each kind of error, followed by the error texts and by raw_from_wasm and
// parse_raw on their own, with the depth and length limits.
Bytes spec_section(const Bytes& data) { return custom("contractspecv0", data); }

// XDR pieces written out by hand, so that these tests do not lean on the
// encoder they would share a fault with.
Bytes u32(uint32_t v) {
  // The most significant byte comes first: 1000, which is 0x3E8, becomes 00 00 03 E8.
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
// A length, the bytes, then zeros up to a multiple of 4. The outer `% 4` turns a padding of 4 into
// none: "x" gets three zeros, a four-byte name gets none, and an empty string is just its length.
Bytes str(const Bytes& s) { return u32(s.size()) + s + Bytes((4 - s.size() % 4) % 4, '\0'); }

// A function entry `name() -> u32` with the given doc.
Bytes fn_bytes(const Bytes& name, const Bytes& doc = "") {
  // In order: entry kind 0, doc, name, no inputs, one output, and type code 4 for u32.
  return u32(0) + str(doc) + str(name) + u32(0) + u32(1) + u32(4);
}
// A function entry `f(x: Option<...Option<u32>...>)` with `options` levels.
Bytes nested_fn_bytes(int options) {
  Bytes type;
  // Each level puts one more option code in front of the element type, so two levels read 1000,
  // 1000, 4.
  for (int i = 0; i < options; ++i) type += u32(1000);
  type += u32(4);
  return u32(0) + str("") + str("f") + u32(1) + str("") + str("x") + type + u32(0);
}
// A struct entry `Point { x: u32 }`.
Bytes struct_bytes() {
  // The two empty strings before the name match members that struct_entry leaves at their
  // defaults. The count 1 then announces the single field: an empty string, its name and its type
  // code.
  return u32(1) + str("") + str("") + str("Point") + u32(1) + str("") + str("x") + u32(4);
}

// Doc and inputs keep their defaults, which must equal the empty doc and zero inputs that fn_bytes
// writes.
xdr::ScSpecEntry fn_entry(std::string_view name) {
  xdr::ScSpecFunctionV0 f;
  f.name = xdr::ScSymbol::try_from(name).value();
  f.outputs = xdr::VecM<xdr::ScSpecTypeDef, 1>::try_from({xdr::ScSpecTypeDef(xdr::ScSpecType::U32)})
                  .value();
  return f;
}
xdr::ScSpecEntry struct_entry() {
  xdr::ScSpecUdtStructFieldV0 field;
  field.name = xdr::StringM<30>::try_from("x").value();
  field.type_ = xdr::ScSpecType::U32;
  xdr::ScSpecUdtStructV0 s;
  s.name = xdr::StringM<60>::try_from("Point").value();
  s.fields = xdr::VecM<xdr::ScSpecUdtStructFieldV0, 40>::try_from({field}).value();
  return s;
}

// The span only views the bytes. Passing a temporary module is fine within one call, since the
// temporary lives to the end of the full expression and the reader's results own their data.
std::span<const uint8_t> span_of(const Bytes& b) {
  return {reinterpret_cast<const uint8_t*>(b.data()), b.size()};
}

using Entries = std::vector<xdr::ScSpecEntry>;
using K = FromWasmErrorKind;

// Several rows place a defect behind the first specification section and still expect success,
// which proves that the walk ends there. The bytes 01 7F, for example, announce a section of 127
// bytes with none following.
TEST(SpecReadTest, FromWasmFindsAndDecodesTheFirstSpecSection) {
  const Bytes two = fn_bytes("hello") + struct_bytes();
  const Bytes bad_kind = u32(9);
  struct Case {
    const char* what;
    Bytes module;
    Entries entries;
  } cases[] = {
      {"entries in section order",
       header() + section(1, Bytes(1, '\0')) + custom("name", "x") + spec_section(two) +
           section(10, Bytes(1, '\0')),
       {fn_entry("hello"), struct_entry()}},
      {"empty section", header() + spec_section(""), {}},
      {"first of two sections",
       header() + spec_section(fn_bytes("a")) + spec_section(fn_bytes("b")),
       {fn_entry("a")}},
      {"second section is never decoded",
       header() + spec_section(struct_bytes()) + spec_section(bad_kind),
       {struct_entry()}},
      {"defect after the section",
       header() + spec_section(fn_bytes("a")) + section(13, "x"),
       {fn_entry("a")}},
      {"code section short of its bodies after the section",
       header() + spec_section(fn_bytes("a")) + section(10, "\x05"),
       {fn_entry("a")}},
      {"truncation after the section", header() + spec_section("") + Bytes("\x01\x7f", 2), {}},
      {"section after lookalikes",
       header() + custom("ContractSpecV0", fn_bytes("x")) + spec_section(fn_bytes("y")),
       {fn_entry("y")}},
  };
  for (const auto& c : cases) {
    auto entries = from_wasm(span_of(c.module));
    ASSERT_TRUE(entries.ok()) << c.what << ": " << entries.error().debug();
    EXPECT_EQ(*entries, c.entries) << c.what;
  }
}

// The rows run from Read through NotFound to Parse. The same short code section that the success
// table accepts after the specification is an error here, because it comes before it. Names must
// match exactly, without folding case or trimming a space. A good entry followed by a bad one
// gives only the error.
TEST(SpecReadTest, FromWasmFailsWithOneErrorOfItsKind) {
  struct Case {
    const char* what;
    Bytes module;
    K kind;
  } cases[] = {
      {"zero bytes", "", K::Read},
      {"not a module", "contractspecv0", K::Read},
      {"bad version", Bytes("\0asm\2\0\0\0", 8) + spec_section(""), K::Read},
      {"defect before the section", header() + section(13, "x") + spec_section(fn_bytes("a")),
       K::Read},
      {"truncated section before", header() + Bytes("\x01\x09", 2) + spec_section(""), K::Read},
      {"name not UTF-8 before", header() + custom("\xFF", "") + spec_section(""), K::Read},
      {"code section short of its bodies before",
       header() + section(3, "\x05" + Bytes(5, '\0')) + section(10, "\x05") + spec_section(""),
       K::Read},
      {"empty type section before", header() + section(1, "") + spec_section(""), K::Read},
      {"header only", header(), K::NotFound},
      {"other sections only", header() + section(1, Bytes(1, '\0')) + custom("contractmetav0", ""),
       K::NotFound},
      {"name in other case", header() + custom("ContractSpecV0", fn_bytes("a")), K::NotFound},
      {"name with trailing space", header() + custom("contractspecv0 ", fn_bytes("a")),
       K::NotFound},
      {"name cut short", header() + custom("contractspecv", fn_bytes("a")), K::NotFound},
      {"stray bytes after an entry", header() + spec_section(fn_bytes("a") + Bytes(2, '\0')),
       K::Parse},
      {"size not a multiple of 4", header() + spec_section(Bytes(3, '\0')), K::Parse},
      {"unknown entry kind", header() + spec_section(u32(5)), K::Parse},
      {"good entry then bad", header() + spec_section(fn_bytes("a") + u32(0) + u32(0)), K::Parse},
  };
  for (const auto& c : cases) {
    auto entries = from_wasm(span_of(c.module));
    ASSERT_FALSE(entries.ok()) << c.what;
    EXPECT_EQ(entries.error().kind(), c.kind) << c.what << ": " << entries.error().debug();
  }
}

TEST(SpecReadTest, ErrorTextsAreFixedAndCarryNoInnerMessage) {
  const FromWasmError errors[] = {
      {wasm::ReadError{wasm::ReadErrorKind::BadMagic, 0}},
      {xdr::Error(xdr::ErrorKind::Invalid)},
      {SpecNotFound{}},
  };
  const std::string_view texts[] = {"reading wasm", "parsing contract spec",
                                    "contract spec not found"};
  const std::string_view debugs[] = {
      "Read(not a WebAssembly module: bad magic number (at offset 0))", "Parse(Invalid)",
      "NotFound"};
  // The three arrays are matched by index, so a new error kind needs an entry in each, at the same
  // place.
  for (size_t i = 0; i < std::size(errors); ++i) {
    EXPECT_EQ(errors[i].display(), texts[i]);
    EXPECT_EQ(errors[i].debug(), debugs[i]);
  }
}

TEST(SpecReadTest, HeldErrorsAreTheFirstFaultFound) {
  auto read = from_wasm(span_of(header() + section(13, "")));
  ASSERT_FALSE(read.ok());
  ASSERT_NE(read.error().read_error(), nullptr);
  // Offset 8 is where the first section starts, right after the eight-byte module header.
  EXPECT_EQ(*read.error().read_error(), (wasm::ReadError{wasm::ReadErrorKind::UnknownSection, 8}));

  // The first entry decodes, so the error can only come from kind 7 at the start of the second.
  auto parse = from_wasm(span_of(header() + spec_section(fn_bytes("a") + u32(7))));
  ASSERT_FALSE(parse.ok());
  ASSERT_NE(parse.error().parse_error(), nullptr);
  EXPECT_EQ(parse.error().parse_error()->kind(), xdr::ErrorKind::Invalid);
}

TEST(SpecReadTest, RawIsAnExactCopyOfTheSectionData) {
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end. The bytes are no valid specification, which shows that raw_from_wasm does not decode
  // them.
  const Bytes data = Bytes("\0\x01\xFF garbage", 11);
  auto raw = raw_from_wasm(span_of(header() + custom("x", "y") + spec_section(data)));
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(Bytes(raw->begin(), raw->end()), data);
}

// A row without an error kind expects success and the given count; the count of a failing row is
// not looked at. The cut at 10 bytes falls inside the name's length, which follows four bytes of
// kind and four of empty doc. 123 options pass and 124 do not, while two entries of 123 pass
// together, so depth starts afresh with each entry.
TEST(SpecReadTest, ParseRawDecodesToTheExactEnd) {
  struct Case {
    const char* what;
    Bytes spec;
    std::optional<xdr::ErrorKind> error;
    size_t entries;
  } cases[] = {
      {"nothing", "", std::nullopt, 0},
      {"one", fn_bytes("a"), std::nullopt, 1},
      {"three", fn_bytes("a") + struct_bytes() + fn_bytes("b"), std::nullopt, 3},
      {"one stray byte", fn_bytes("a") + Bytes(1, '\0'), xdr::ErrorKind::Io, 0},
      {"cut inside an entry", fn_bytes("a").substr(0, 10), xdr::ErrorKind::Io, 0},
      {"kind out of range", u32(0x80000000), xdr::ErrorKind::Invalid, 0},
      {"type code 15 is no code", u32(0) + str("") + str("f") + u32(0) + u32(1) + u32(15),
       xdr::ErrorKind::Invalid, 0},
      {"non-zero padding", u32(0) + str("") + u32(1) + Bytes("a\0\0\1", 4) + u32(0) + u32(0),
       xdr::ErrorKind::NonZeroPadding, 0},
      {"name over 32 bytes", fn_bytes(Bytes(33, 'n')), xdr::ErrorKind::LengthExceedsMax, 0},
      {"123 nested options", nested_fn_bytes(123), std::nullopt, 1},
      {"depth is per entry", nested_fn_bytes(123) + nested_fn_bytes(123), std::nullopt, 2},
      {"124 nested options", nested_fn_bytes(124), xdr::ErrorKind::DepthLimitExceeded, 0},
      {"hostile nesting", nested_fn_bytes(100000), xdr::ErrorKind::DepthLimitExceeded, 0},
  };
  for (const auto& c : cases) {
    auto entries = parse_raw(span_of(c.spec));
    if (c.error) {
      ASSERT_FALSE(entries.ok()) << c.what;
      EXPECT_EQ(entries.error().kind(), *c.error) << c.what << ": " << entries.error().debug();
    } else {
      ASSERT_TRUE(entries.ok()) << c.what << ": " << entries.error().debug();
      EXPECT_EQ(entries->size(), c.entries) << c.what;
    }
  }
}

TEST(SpecReadTest, LengthBudgetCoversTheWholeSection) {
  // Each entry is 1,052 bytes; 15,947 of them fit in 16,777,216 bytes and
  // one more does not, although every single entry is small.
  const Bytes entry = fn_bytes("f", Bytes(1024, 'd'));
  ASSERT_EQ(entry.size(), 1052u);
  Bytes spec;
  spec.reserve(entry.size() * 15948);
  for (int i = 0; i < 15947; ++i) spec += entry;

  // These entries take 15,947 * 1,052 = 16,776,244 bytes, which leaves 972, too few for another
  // entry.
  auto fits = parse_raw(span_of(spec));
  ASSERT_TRUE(fits.ok()) << fits.error().debug();
  EXPECT_EQ(fits->size(), 15947u);

  spec += entry;
  // parse_raw sets up its limits on each call, so nothing spent by the first call counts here; the
  // extra entry alone exceeds the budget.
  auto over = parse_raw(span_of(spec));
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().kind(), xdr::ErrorKind::LengthLimitExceeded);
}

}  // namespace
}  // namespace tovaran::spec
