// Tests of the XDR model and codec: byte-exact encodings, decoding failures,
// the depth and length budgets, the iterator, bounded values, deep copies and
// round trips of random entry trees.
#include "xdr/curr/generated_codec.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

#include "xdr/curr/test_support.h"

namespace tovaran::xdr {
namespace {

using namespace testing_support;

// ===========================================================================
// Golden encodings: each value encodes to exactly these bytes, charges
// exactly their count, and (for the decodable types) decodes back equal.
// ===========================================================================

struct GoldenCase {
  // Shown through SCOPED_TRACE, so a failure inside the shared loop names the case it came from.
  std::string label;
  // The value's type is erased behind this callable, which lets integers, strings, descriptors and
  // whole entries share one table. It returns a Result rather than bytes so that the test can
  // report an encoding error with its debug text.
  std::function<Result<std::vector<uint8_t>, Error>()> encode;
  // Null for the types that are only encoded.
  std::function<std::optional<Error>(std::span<const uint8_t>)> decodes_back;
  // Spaces group the fields for the reader and are uneven, so the test parses and reformats this
  // text before comparing it.
  std::string hex;
};

// Wraps one value in a type-erased GoldenCase. Both callables capture the same shared value, so
// what the decoder produces is compared with exactly the value that was encoded.
template <typename T>
GoldenCase golden(std::string label, T value, std::string hex_text) {
  // std::function needs a callable that can be copied. Capturing a shared_ptr meets that for
  // whatever T is, and copying the case into the table does not copy the value.
  auto shared = std::make_shared<T>(std::move(value));
  GoldenCase c{std::move(label), [shared] { return to_xdr(*shared, SPEC_XDR_LIMITS); }, nullptr,
               std::move(hex_text)};
  // The branch is chosen at compile time, so decode<T> is not instantiated for a type that has no
  // decoder. Such a type keeps the null decodes_back set above, and the test skips the second half
  // for it.
  if constexpr (kDecodable<T>) {
    // A decoding error is returned for the caller to report, while mismatches are recorded on the
    // spot. The checks are EXPECT and not ASSERT because ASSERT can be used only in functions
    // returning void, and this lambda returns an optional.
    c.decodes_back = [shared](std::span<const uint8_t> bytes) -> std::optional<Error> {
      auto decoded = decode<T>(bytes);
      if (!decoded.result.ok()) return decoded.result.error();
      // Equality alone would miss a decoder that leaves trailing bytes unread, so the number of
      // bytes consumed is pinned too.
      EXPECT_EQ(decoded.consumed, bytes.size()) << "decoding stopped early";
      EXPECT_TRUE(*decoded.result == *shared) << "decoded value differs";
      return std::nullopt;
    };
  }
  return c;
}

// Builds the single meta variant from two texts. Both strings have the bound UINT32_MAX, so for
// these the length budget is the limit that matters, as MetaKeysUpToTheWholeLengthBudget shows.
ScMetaEntry meta(std::string_view key, std::string_view val) {
  return ScMetaV0{str<UINT32_MAX>(key), str<UINT32_MAX>(val)};
}

std::vector<GoldenCase> golden_cases() {
  std::vector<GoldenCase> cases;
  // Integers.
  cases.push_back(golden("i32 -1", int32_t{-1}, "FF FF FF FF"));
  // Integers are four bytes, most significant first: 1002 is 3 * 256 + 234, which gives 00 00 03
  // EA.
  cases.push_back(golden("u32 1002", uint32_t{1002}, "00 00 03 EA"));
  cases.push_back(golden("u32 0", uint32_t{0}, "00 00 00 00"));
  // Signed values go out as two's complement, so the smallest one has just the top bit set.
  cases.push_back(golden("i32 min", INT32_MIN, "80 00 00 00"));
  // Bounded strings and vectors.
  cases.push_back(golden("empty string", StringM<30>(), "00 00 00 00"));
  // Lengths 4, 5, 6 and 7 in these cases need 0, 3, 2 and 1 bytes of zero padding. The length word
  // counts the content without the padding, so "hello" carries 5 although 8 bytes follow.
  cases.push_back(golden("4-byte string, no padding", str<30>("abcd"), "00 00 00 04 61 62 63 64"));
  cases.push_back(golden("5-byte string", str<30>("hello"), "00 00 00 05 68 65 6C 6C 6F 00 00 00"));
  cases.push_back(golden("6-byte string", str<30>("hello!"), "00 00 00 06 68 65 6C 6C 6F 21 00 00"));
  cases.push_back(golden("7-byte string", str<30>("hello!!"), "00 00 00 07 68 65 6C 6C 6F 21 21 00"));
  // The content has a zero byte in the middle and is not UTF-8. Its length word is 3 and one
  // padding zero follows, so the two zero bytes here have different roles.
  cases.push_back(golden("bytes kept as given", StringM<30>::try_from({0xFF, 0x00, 0xC3}).value(),
                         "00 00 00 03 FF 00 C3 00"));
  // An empty vector is just its count, with nothing after it.
  cases.push_back(golden("empty vector", VecM<ScSpecTypeDef, 12>(), "00 00 00 00"));
  // Meta entries.
  cases.push_back(golden("meta rsver", meta("rsver", "x"),
                         "00 00 00 00  00 00 00 05 72 73 76 65 72 00 00 00  00 00 00 01 78 00 00 00"));
  // Twelve zero bytes are three separate words: the entry kind 0, the key length and the value
  // length.
  cases.push_back(golden("meta empty", meta("", ""), "00 00 00 00 00 00 00 00 00 00 00 00"));
  cases.push_back(golden("meta 4-byte key", meta("abcd", "v"),
                         "00 00 00 00  00 00 00 04 61 62 63 64  00 00 00 01 76 00 00 00"));
  cases.push_back(golden("meta bytes not UTF-8",
                         ScMetaEntry(ScMetaV0{StringM<UINT32_MAX>::try_from({0xC0}).value(),
                                              StringM<UINT32_MAX>::try_from({0xFE, 0xFF}).value()}),
                         "00 00 00 00  00 00 00 01 C0 00 00 00  00 00 00 02 FE FF 00 00"));
  // Type descriptors.
  cases.push_back(golden("U32", ScSpecTypeDef(ScSpecType::U32), "00 00 00 04"));
  cases.push_back(golden("Address", ScSpecTypeDef(ScSpecType::Address), "00 00 00 13"));
  cases.push_back(golden("Void", ScSpecTypeDef(ScSpecType::Void), "00 00 00 02"));
  cases.push_back(golden("Val", ScSpecTypeDef(), "00 00 00 00"));
  // A compound type is its code followed directly by its element types. Option is 1000, or 03 E8,
  // and the 04 after it is the complete encoding of U32.
  cases.push_back(golden("Option<U32>", ScSpecTypeDef::option(ScSpecType::U32), "00 00 03 E8 00 00 00 04"));
  // The ok type comes before the error type: 1001 is 03 E9, then U32 as 4, then Error as 3.
  cases.push_back(golden("Result<U32, Error>",
                         ScSpecTypeDef::result(ScSpecType::U32, ScSpecType::Error),
                         "00 00 03 E9 00 00 00 04 00 00 00 03"));
  // Nested types are written depth first with no closing mark. Map is 03 EC, its key Symbol is 11,
  // and its value is Vec, 03 EA, followed by that vector's own element 04.
  cases.push_back(golden("Map<Symbol, Vec<U32>>",
                         ScSpecTypeDef::map(ScSpecType::Symbol, ScSpecTypeDef::vec(ScSpecType::U32)),
                         "00 00 03 EC 00 00 00 11 00 00 03 EA 00 00 00 04"));
  // A tuple carries a count before its types, since unlike Option or Map the number of types is
  // not fixed by the code.
  cases.push_back(golden("Tuple<U32, Bool>",
                         ScSpecTypeDef::tuple(vecm<ScSpecTypeDef, 12>({ScSpecType::U32, ScSpecType::Bool})),
                         "00 00 03 ED 00 00 00 02 00 00 00 04 00 00 00 01"));
  // The count word is written even when it is zero, which keeps an empty tuple distinct from a
  // bare type code.
  cases.push_back(golden("empty Tuple", ScSpecTypeDef::tuple({}), "00 00 03 ED 00 00 00 00"));
  cases.push_back(golden("BytesN 32", ScSpecTypeDef::bytes_n(32), "00 00 03 EE 00 00 00 20"));
  cases.push_back(golden("BytesN max", ScSpecTypeDef::bytes_n(UINT32_MAX), "00 00 03 EE FF FF FF FF"));
  // The code 2000 is 07 D0. The name then follows the ordinary string rule: length 5, five bytes,
  // three zeros.
  cases.push_back(golden("Udt 5-byte name", ScSpecTypeDef::udt(str<60>("Point")),
                         "00 00 07 D0 00 00 00 05 50 6F 69 6E 74 00 00 00"));
  // Entries.
  cases.push_back(golden("hello function", hello_function(), kHelloHex));
  // The smallest named function used here is 24 bytes: kind, doc length, name length, four name
  // bytes, input count and output count. Later budget tests rely on this size.
  cases.push_back(golden("function with 4-byte name", function("noop", {}, {}),
                         "00 00 00 00 00 00 00 00 00 00 00 04 6E 6F 6F 70 00 00 00 00 00 00 00 00"));
  // Reading the hex: entry kind 2, empty doc, empty lib, name "U" and two cases. The void case is
  // kind 0, doc and name. The tuple case is kind 1, doc, name, then a count of 1 and U32.
  cases.push_back(golden(
      "union with a void and a tuple case",
      ScSpecEntry(ScSpecUdtUnionV0{
          .name = str<60>("U"),
          .cases = vecm<ScSpecUdtUnionCaseV0, 50>(
              {ScSpecUdtUnionCaseVoidV0{.name = str<60>("A")},
               ScSpecUdtUnionCaseTupleV0{.name = str<60>("B"),
                                         .value_types = vecm<ScSpecTypeDef, 12>({ScSpecType::U32})}})}),
      "00 00 00 02  00 00 00 00  00 00 00 00  00 00 00 01 55 00 00 00  00 00 00 02"
      "00 00 00 00  00 00 00 00  00 00 00 01 41 00 00 00"
      "00 00 00 01  00 00 00 00  00 00 00 01 42 00 00 00  00 00 00 01  00 00 00 04"));
  // This case fills doc and lib so that their places are pinned: doc, lib, name, then the fields.
  // With both empty, swapping them in the encoder would leave the bytes unchanged. Each field is
  // doc, name and type in turn, ending here in I64 as 7.
  cases.push_back(golden(
      "struct with lib and doc",
      ScSpecEntry(ScSpecUdtStructV0{
          .doc = str<1024>("d"),
          .lib = str<80>("lib"),
          .name = str<60>("S"),
          .fields = vecm<ScSpecUdtStructFieldV0, 40>(
              {ScSpecUdtStructFieldV0{.name = str<30>("0"), .type_ = ScSpecType::I64}})}),
      "00 00 00 01  00 00 00 01 64 00 00 00  00 00 00 03 6C 69 62 00  00 00 00 01 53 00 00 00"
      "00 00 00 01  00 00 00 00  00 00 00 01 30 00 00 00  00 00 00 07"));
  // The case value is a plain word after the case name, with no padding between the two beyond the
  // name's own.
  cases.push_back(golden(
      "enum",
      ScSpecEntry(ScSpecUdtEnumV0{.name = str<60>("E"),
                                  .cases = vecm<ScSpecUdtEnumCaseV0, 50>(
                                      {ScSpecUdtEnumCaseV0{.name = str<60>("A"), .value = 7}})}),
      "00 00 00 03  00 00 00 00  00 00 00 00  00 00 00 01 45 00 00 00  00 00 00 01"
      "00 00 00 00  00 00 00 01 41 00 00 00  00 00 00 07"));
  // The value uses all 32 bits, which shows that case values are unsigned and are not limited to
  // the positive half of int32.
  cases.push_back(golden(
      "error enum",
      ScSpecEntry(ScSpecUdtErrorEnumV0{
          .name = str<60>("Err"),
          .cases = vecm<ScSpecUdtErrorEnumCaseV0, 50>(
              {ScSpecUdtErrorEnumCaseV0{.name = str<60>("Bad"), .value = 0xFFFFFFFF}})}),
      "00 00 00 04  00 00 00 00  00 00 00 00  00 00 00 03 45 72 72 00  00 00 00 01"
      "00 00 00 00  00 00 00 03 42 61 64 00  FF FF FF FF"));
  return cases;
}

TEST(GoldenEncoding, EncodesExactlyAndDecodesBack) {
  // Encoding is an ASSERT because the later checks read the bytes. A failed ASSERT leaves the
  // whole test, so the cases after it are not run.
  for (const GoldenCase& c : golden_cases()) {
    SCOPED_TRACE(c.label);
    auto bytes = c.encode();
    ASSERT_TRUE(bytes.ok()) << bytes.error().debug();
    // The expected text goes through hex() and back through to_hex(), which removes differences in
    // spacing. Comparing text and not vectors makes a mismatch readable in the test output.
    EXPECT_EQ(to_hex(*bytes), to_hex(hex(c.hex)));
    // XDR aligns each item to four bytes, so a size that is not a multiple of 4 means that padding
    // was left out somewhere.
    EXPECT_EQ(bytes->size() % 4, 0u);
    if (c.decodes_back) {
      auto failure = c.decodes_back(*bytes);
      EXPECT_FALSE(failure.has_value()) << failure->debug();
    }
  }
}

// ===========================================================================
// Decoding failures
// ===========================================================================

struct DecodeFailureCase {
  const char* label;
  // Returns Decoded<Unit>, which drops the decoded value and keeps the error, the remaining limits
  // and the bytes consumed, so one table can hold many target types.
  std::function<Decoded<Unit>(std::span<const uint8_t>)> decode;
  std::string hex;
  // The kind that must be reported. Several inputs break off right after a bad count or length, so
  // getting Io in place of this kind would mean that the decoder read on before checking the
  // bound.
  ErrorKind expected;
  // Bytes charged to the length budget when the error came; -1 when the case
  // does not pin it.
  long long charged = -1;
};

// Makes a decoder for T that fits the table's common signature. The limits and the consumed count
// are carried over from the real decode even when it fails, since the test reads them to see what
// a failure has cost.
template <typename T>
std::function<Decoded<Unit>(std::span<const uint8_t>)> as() {
  return [](std::span<const uint8_t> bytes) {
    auto d = decode<T>(bytes);
    // Starts as success and is replaced when decode<T> reports an error, so an input that decodes
    // by mistake is caught by the ASSERT_FALSE in the test.
    Result<Unit, Error> r = Unit{};
    if (!d.result.ok()) r = Err{d.result.error()};
    return Decoded<Unit>{std::move(r), d.after, d.consumed};
  };
}

// "00 00 00 01 41 00 00 00" repeated: n bytes of a name, padded.
std::string name_hex(size_t n) {
  // The length goes into the last byte of the word alone, so n has to stay below 256.
  std::string out = to_hex(std::vector<uint8_t>{0, 0, 0, static_cast<uint8_t>(n)});
  // The loop runs over content and padding together: for n = 1, pad_len gives 3, so one " 41" is
  // followed by three " 00". Each piece starts with a space, which lets it follow the length text
  // directly.
  for (size_t i = 0; i < n + pad_len(n); ++i) out += i < n ? " 41" : " 00";
  return out;
}

std::vector<DecodeFailureCase> decode_failure_cases() {
  // The last number counts bytes charged, not bytes read. A length word cut to 3 bytes still costs
  // 4, because the charge comes before the read. The string of length 5 costs 12 even when its
  // content is cut short: 4 for the length, then 5 + 3 for content and padding in one charge.
  // Counts and lengths over their bound cost no more than the words up to and including them.
  return {
      {"type code 15", as<ScSpecTypeDef>(), "00 00 00 0F", ErrorKind::Invalid, 4},
      {"type code 18", as<ScSpecTypeDef>(), "00 00 00 12", ErrorKind::Invalid},
      {"type code 1003", as<ScSpecTypeDef>(), "00 00 03 EB", ErrorKind::Invalid},
      {"type code -1", as<ScSpecTypeDef>(), "FF FF FF FF", ErrorKind::Invalid},
      {"type code 2001", as<ScSpecTypeDef>(), "00 00 07 D1", ErrorKind::Invalid},
      {"map value type invalid after a good key", as<ScSpecTypeDef>(),
       "00 00 03 EC 00 00 00 11 00 00 03 EB", ErrorKind::Invalid, 12},
      {"tuple of 13 types", as<ScSpecTypeDef>(), "00 00 03 ED 00 00 00 0D", ErrorKind::LengthExceedsMax, 8},
      {"udt name of 61 bytes", as<ScSpecTypeDef>(), "00 00 07 D0 00 00 00 3D",
       ErrorKind::LengthExceedsMax, 8},
      {"udt name padding not zero", as<ScSpecTypeDef>(), "00 00 07 D0 00 00 00 01 41 00 01 00",
       ErrorKind::NonZeroPadding, 12},
      {"option cut inside its element", as<ScSpecTypeDef>(), "00 00 03 E8 00 00", ErrorKind::Io},
      {"string of 31 bytes for bound 30", as<StringM<30>>(), "00 00 00 1F", ErrorKind::LengthExceedsMax, 4},
      {"string padding 00 00 01", as<StringM<30>>(), "00 00 00 01 41 00 00 01", ErrorKind::NonZeroPadding, 8},
      {"string content cut short", as<StringM<30>>(), "00 00 00 05 68 65", ErrorKind::Io, 12},
      {"string padding cut short", as<StringM<30>>(), "00 00 00 05 68 65 6C 6C 6F 00", ErrorKind::Io, 12},
      {"string length cut short", as<StringM<30>>(), "00 00 00", ErrorKind::Io, 4},
      {"11 function inputs", as<VecM<ScSpecFunctionInputV0, 10>>(), "00 00 00 0B",
       ErrorKind::LengthExceedsMax, 4},
      {"entry kind 5", as<ScSpecEntry>(), "00 00 00 05", ErrorKind::Invalid, 4},
      {"entry kind -1", as<ScSpecEntry>(), "FF FF FF FF", ErrorKind::Invalid, 4},
      {"entry cut inside its kind", as<ScSpecEntry>(), "00 00", ErrorKind::Io},
      {"empty input", as<ScSpecEntry>(), "", ErrorKind::Io},
      {"union case kind 2", as<ScSpecUdtUnionCaseV0>(), "00 00 00 02", ErrorKind::Invalid},
      {"two function outputs", as<ScSpecEntry>(), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 02",
       ErrorKind::LengthExceedsMax, 20},
      {"function name of 33 bytes", as<ScSpecEntry>(), "00 00 00 00 00 00 00 00 00 00 00 21",
       ErrorKind::LengthExceedsMax, 12},
      {"function doc of 1025 bytes", as<ScSpecEntry>(), "00 00 00 00 00 00 04 01",
       ErrorKind::LengthExceedsMax, 8},
      {"input name of 31 bytes", as<ScSpecEntry>(),
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 1F",
       ErrorKind::LengthExceedsMax},
      {"struct with 41 fields", as<ScSpecEntry>(), "00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 29",
       ErrorKind::LengthExceedsMax, 20},
      {"struct lib of 81 bytes", as<ScSpecEntry>(), "00 00 00 01 00 00 00 00 00 00 00 51",
       ErrorKind::LengthExceedsMax},
      {"union with 51 cases", as<ScSpecEntry>(), "00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 33",
       ErrorKind::LengthExceedsMax},
      {"enum with 51 cases", as<ScSpecEntry>(), "00 00 00 03 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 33",
       ErrorKind::LengthExceedsMax},
      {"error enum with 51 cases", as<ScSpecEntry>(),
       "00 00 00 04 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 33", ErrorKind::LengthExceedsMax},
      {"union case name of 61 bytes", as<ScSpecEntry>(),
       "00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 3D",
       ErrorKind::LengthExceedsMax},
      {"tuple case with 13 types", as<ScSpecEntry>(),
       "00 00 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 01 00 00 00 00 " +
           name_hex(1) + " 00 00 00 0D",
       ErrorKind::LengthExceedsMax},
      {"count of 4 billion", as<VecM<ScSpecTypeDef, 12>>(), "FF FF FF FF", ErrorKind::LengthExceedsMax, 4},
  };
}

TEST(Decoding, FailsWithTheRightVariantAndGivesTheDepthBack) {
  for (const DecodeFailureCase& c : decode_failure_cases()) {
    SCOPED_TRACE(c.label);
    auto bytes = hex(c.hex);
    // The bytes are held in a local variable, since the decoder is given a span, which does not
    // own them.
    Decoded<Unit> d = c.decode(bytes);
    ASSERT_FALSE(d.result.ok());
    EXPECT_EQ(d.result.error().kind(), c.expected) << d.result.error().debug();
    // Several cases fail a few levels down. The full depth afterwards shows that each open step
    // returned its unit on the error path.
    EXPECT_EQ(d.after.depth, SPEC_XDR_LIMITS.depth);
    // A case that leaves charged at -1 is skipped here. For the others the spent length is the
    // starting budget minus what is left.
    if (c.charged >= 0) {
      EXPECT_EQ(SPEC_XDR_LIMITS.len - d.after.len, static_cast<size_t>(c.charged));
    }
  }
}

TEST(Decoding, ShortReadIsIoWithItsText) {
  // The Option code is complete, but its element type has one byte of the four it needs. The
  // failure therefore comes from inside the nested descriptor and has to reach the caller with its
  // IoError intact.
  auto d = decode<ScSpecTypeDef>(hex("00 00 03 E8 00"));
  ASSERT_FALSE(d.result.ok());
  const Error& error = d.result.error();
  ASSERT_NE(error.io_error(), nullptr);
  EXPECT_EQ(error.io_error()->kind, IoErrorKind::UnexpectedEof);
  EXPECT_EQ(error.display(), "failed to fill whole buffer");
}

// Values at their bounds decode; the failing one-more cases are in the
// table above.
TEST(Decoding, AcceptsEveryBoundExactly) {
  // These vectors sit exactly at the limits that the failure table exceeds by one: 10 inputs, 40
  // fields, 50 cases and 12 tuple types. If a bound changes, both places have to move together.
  std::vector<ScSpecFunctionInputV0> ten_inputs;
  for (int i = 0; i < 10; ++i) ten_inputs.push_back(input("a", ScSpecType::U32));
  // The designated initialiser sets the name alone and leaves the doc empty and the type at its
  // default. The repeated element also puts each field name at its own 30-byte bound.
  std::vector<ScSpecUdtStructFieldV0> forty_fields(40, {.name = str<30>(std::string(30, 'f'))});
  std::vector<ScSpecUdtUnionCaseV0> fifty_union_cases(50, ScSpecUdtUnionCaseVoidV0{});
  std::vector<ScSpecUdtEnumCaseV0> fifty_enum_cases(50, {.name = str<60>(std::string(60, 'c'))});
  std::vector<ScSpecUdtErrorEnumCaseV0> fifty_error_cases(50, {.value = 9});
  std::vector<ScSpecTypeDef> twelve_types(12, ScSpecType::Bool);

  // Each entry is built through the bounded types, so the constructors accept these sizes as well
  // as the codec. Members not named in the braces keep their default, empty values.
  const std::vector<std::pair<const char*, ScSpecEntry>> cases = {
      {"10 inputs", function("f", ten_inputs, {})},
      {"32-byte function name", function(std::string(32, 'n'), {}, {ScSpecType::Void})},
      {"1024-byte doc", ScSpecFunctionV0{.doc = str<1024>(std::string(1024, 'd'))}},
      {"40 fields", ScSpecUdtStructV0{.lib = str<80>(std::string(80, 'l')),
                                      .fields = vecm<ScSpecUdtStructFieldV0, 40>(forty_fields)}},
      {"50 union cases", ScSpecUdtUnionV0{.cases = vecm<ScSpecUdtUnionCaseV0, 50>(fifty_union_cases)}},
      {"50 enum cases", ScSpecUdtEnumV0{.cases = vecm<ScSpecUdtEnumCaseV0, 50>(fifty_enum_cases)}},
      {"50 error cases", ScSpecUdtErrorEnumV0{.cases = vecm<ScSpecUdtErrorEnumCaseV0, 50>(fifty_error_cases)}},
      {"12 tuple types and a 60-byte udt",
       function("t", {input("x", ScSpecTypeDef::tuple(vecm<ScSpecTypeDef, 12>(twelve_types)))},
                {ScSpecTypeDef::udt(str<60>(std::string(60, 'u')))})},
      {"BytesN 0", function("b", {input("x", ScSpecTypeDef::bytes_n(0))}, {})},
  };
  // The value is encoded first and its own bytes are decoded, so this checks that writer and
  // reader agree at the bounds. The exact layout is pinned by the golden cases.
  for (const auto& [label, entry] : cases) {
    SCOPED_TRACE(label);
    auto bytes = to_xdr(entry, SPEC_XDR_LIMITS);
    ASSERT_TRUE(bytes.ok()) << bytes.error().debug();
    auto d = decode<ScSpecEntry>(*bytes);
    ASSERT_TRUE(d.result.ok()) << d.result.error().debug();
    EXPECT_TRUE(*d.result == entry);
  }
}

// ===========================================================================
// Kinds and their code tables
// ===========================================================================

TEST(Kinds, CodesConvertBothWaysAndOthersAreInvalid) {
  // Walks the code table itself, so a code added to it is covered without changing the test. The
  // fixed numbers below are still needed, because a wrong code would convert both ways just as
  // well.
  for (ScSpecType code : KindTable<ScSpecType>::values) {
    auto back = from_i32<ScSpecType>(to_i32(code));
    ASSERT_TRUE(back.ok()) << name(code);
    EXPECT_EQ(*back, code);
  }
  EXPECT_EQ(to_i32(ScSpecType::Udt), 2000);
  EXPECT_EQ(to_i32(ScSpecType::Address), 19);
  EXPECT_EQ(to_i32(ScSpecType::BytesN), 1006);
  EXPECT_EQ(to_i32(ScSpecEntryKind::UdtErrorEnumV0), 4);
  EXPECT_EQ(to_i32(ScSpecUdtUnionCaseV0Kind::TupleV0), 1);
  EXPECT_EQ(to_i32(ScMetaKind::ScMetaV0), 0);

  // The codes have gaps, and the list probes their edges: 15 and 18 lie among the small codes, 20
  // and 999 bound the jump from 19 to 1000, 1003 lies between Vec and Map, and 1007 and 1999 bound
  // the jump from 1006 to 2000. A plain range check would let some of these through.
  for (int32_t bad : {15, 18, 20, 999, 1003, 1007, 1999, 2001, -1, INT32_MIN, INT32_MAX}) {
    auto r = from_i32<ScSpecType>(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_EQ(r.error().kind(), ErrorKind::Invalid);
  }
  for (int32_t bad : {5, -1}) EXPECT_FALSE(from_i32<ScSpecEntryKind>(bad).ok()) << bad;
  for (int32_t bad : {2, -1}) EXPECT_FALSE(from_i32<ScSpecUdtUnionCaseV0Kind>(bad).ok()) << bad;
  EXPECT_FALSE(from_i32<ScMetaKind>(1).ok());
}

TEST(Kinds, DiscriminantsFollowTheVariants) {
  // Building from a bare code is tried for the whole table, including codes such as Option and Udt
  // that carry a payload, and the discriminant must still be the code asked for.
  for (ScSpecType code : KindTable<ScSpecType>::values) {
    EXPECT_EQ(ScSpecTypeDef(code).discriminant(), code) << name(code);
  }
  EXPECT_EQ(ScSpecTypeDef::udt({}).discriminant(), ScSpecType::Udt);
  EXPECT_EQ(ScSpecTypeDef::map(ScSpecType::U32, ScSpecType::U32).discriminant(), ScSpecType::Map);
  EXPECT_EQ(hello_function().discriminant(), ScSpecEntryKind::FunctionV0);
  EXPECT_EQ(ScSpecEntry(ScSpecUdtErrorEnumV0{}).discriminant(), ScSpecEntryKind::UdtErrorEnumV0);
  EXPECT_EQ(ScSpecUdtUnionCaseV0(ScSpecUdtUnionCaseTupleV0{}).discriminant(),
            ScSpecUdtUnionCaseV0Kind::TupleV0);
  EXPECT_EQ(ScMetaEntry(ScMetaV0{}).discriminant(), ScMetaKind::ScMetaV0);
}

// ===========================================================================
// Budgets
// ===========================================================================

TEST(Budget, ConsumeLenChargesAllOrNothing) {
  // Limits holds the depth first and the length second, so this budget has 5 steps and 10 bytes.
  Limited<VecWriter> limited(VecWriter(), Limits{5, 10});
  EXPECT_TRUE(limited.consume_len(4).ok());
  EXPECT_EQ(limited.limits().len, 6u);
  // Six bytes are left and seven are asked for. The refusal must not take the six: the checks
  // below see them unchanged and then spend them exactly.
  auto over = limited.consume_len(7);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().kind(), ErrorKind::LengthLimitExceeded);
  EXPECT_EQ(limited.limits().len, 6u);
  EXPECT_TRUE(limited.consume_len(6).ok());
  EXPECT_EQ(limited.limits().len, 0u);
  // A charge of zero succeeds on an empty budget, which matters for items that have no bytes, such
  // as the content of an empty string.
  EXPECT_TRUE(limited.consume_len(0).ok());
}

TEST(Budget, WithLimitedDepthGivesTheUnitBackHoweverTheStepEnds) {
  // The length budget is zero on purpose: opening a step spends depth and no length.
  Limited<VecWriter> limited(VecWriter(), Limits{2, 0});
  uint32_t seen = 0;
  // The step is handed the Limited it runs under, and reads the depth through it. One unit of the
  // two is taken while the step runs, hence 1 inside and 2 again afterwards.
  auto ok = limited.with_limited_depth([&](auto& l) -> Status<Error> {
    seen = l.limits().depth;
    return Unit{};
  });
  EXPECT_TRUE(ok.ok());
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(limited.limits().depth, 2u);

  // The error starts two steps down with both units in use. It has to come through both steps
  // unchanged, and each of them has to give its unit back on the way.
  auto failed = limited.with_limited_depth([&](auto& l) -> Status<Error> {
    return l.with_limited_depth([](auto&) -> Status<Error> { return Err{Error(ErrorKind::Invalid)}; });
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().kind(), ErrorKind::Invalid);
  EXPECT_EQ(limited.limits().depth, 2u);

  // With the budget spent, the innermost step does not run, and every open
  // step gives its unit back.
  bool ran = false;
  // A budget of 2 allows the first two steps and refuses the third before its body is called.
  auto too_deep = limited.with_limited_depth([&](auto& l) -> Status<Error> {
    return l.with_limited_depth([&](auto& l2) -> Status<Error> {
      return l2.with_limited_depth([&](auto&) -> Status<Error> {
        ran = true;
        return Unit{};
      });
    });
  });
  ASSERT_FALSE(too_deep.ok());
  EXPECT_EQ(too_deep.error().kind(), ErrorKind::DepthLimitExceeded);
  EXPECT_FALSE(ran);
  EXPECT_EQ(limited.limits().depth, 2u);
}

TEST(Budget, DepthRestoresAtTheTopOfTheRange) {
  // The budget begins at the largest value a uint32_t can hold. Giving back one unit too many
  // would wrap it round to 0, which a budget such as 500 would show less plainly.
  Limited<VecWriter> limited(VecWriter(), Limits{UINT32_MAX, 100});
  ASSERT_TRUE(write_xdr(hello_function(), limited).ok());
  EXPECT_EQ(limited.limits().depth, UINT32_MAX);
}

TEST(Budget, DepthZeroWritesNothing) {
  auto r = to_xdr(ScSpecTypeDef(ScSpecType::U32), Limits{0, 100});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), ErrorKind::DepthLimitExceeded);

  // The Limited is used directly here because to_xdr returns only an error and would not show what
  // reached the writer. Both halves of the budget must be unchanged, so the depth is checked
  // before length is charged.
  Limited<VecWriter> limited(VecWriter(), Limits{0, 100});
  EXPECT_FALSE(write_xdr(uint32_t{7}, limited).ok());
  EXPECT_TRUE(limited.inner().bytes().empty());
  EXPECT_EQ(limited.limits(), (Limits{0, 100}));
}

TEST(Budget, LengthExactlyEnoughAndOneShort) {
  // The lambdas take auto& but are stored in a std::function over Limited<VecWriter>&, so the
  // three runs below can repeat the same write under different budgets.
  const std::vector<std::pair<const char*, std::function<Status<Error>(Limited<VecWriter>&)>>> cases = {
      {"hello function", [](auto& l) { return write_xdr(hello_function(), l); }},
      {"meta entry", [](auto& l) { return write_xdr(meta("rsver", "x"), l); }},
      {"udt descriptor", [](auto& l) { return write_xdr(ScSpecTypeDef::udt(str<60>("Point")), l); }},
      {"string", [](auto& l) { return write_xdr(str<30>("hello"), l); }},
  };
  for (const auto& [label, write] : cases) {
    SCOPED_TRACE(label);
    // The first run has ample room and measures the encoding. The next two are then given exactly
    // that many bytes and one fewer, so no sizes have to be kept up to date by hand.
    Limited<VecWriter> sizing(VecWriter(), SPEC_XDR_LIMITS);
    ASSERT_TRUE(write(sizing).ok());
    const size_t size = sizing.inner().bytes().size();
    // The size measured is usable as a budget only if charges equal bytes written, padding
    // included.
    EXPECT_EQ(SPEC_XDR_LIMITS.len - sizing.limits().len, size) << "charged differs from size";

    Limited<VecWriter> exact(VecWriter(), Limits{500, size});
    ASSERT_TRUE(write(exact).ok());
    EXPECT_EQ(exact.limits().len, 0u);

    // One byte short means that the last charge fails, after earlier parts may already have been
    // written. What must be restored is the depth, not the output.
    Limited<VecWriter> short_by_one(VecWriter(), Limits{500, size - 1});
    auto r = write(short_by_one);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind(), ErrorKind::LengthLimitExceeded);
    EXPECT_EQ(short_by_one.limits().depth, 500u);
  }
}

TEST(Budget, HelloFunctionLeavesTheLengthBudget) {
  Limited<VecWriter> limited(VecWriter(), SPEC_XDR_LIMITS);
  ASSERT_TRUE(write_xdr(hello_function(), limited).ok());
  // The starting length budget is 16,777,216 and the encoded function is 52 bytes, which leaves
  // 16,777,164.
  EXPECT_EQ(limited.limits().len, 16777164u);
  EXPECT_EQ(limited.limits().depth, 500u);
}

TEST(Budget, StringOverTheLengthBudgetWritesOnlyItsPrefix) {
  // Eight bytes would cover the length word and half the rest. The word takes 4. Then 5 content
  // bytes and 3 of padding are charged together as 8, which the remaining 4 cannot cover, so
  // neither content nor padding is written.
  Limited<VecWriter> limited(VecWriter(), Limits{10, 8});
  auto r = write_xdr(str<30>("hello"), limited);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), ErrorKind::LengthLimitExceeded);
  EXPECT_EQ(to_hex(limited.inner().bytes()), "00 00 00 05");
  EXPECT_EQ(limited.limits().len, 4u);
}

// The smallest depth budget that writes, and that reads, each value. Writing
// and reading open the same steps; the iterator adds one around each entry.
TEST(Budget, DepthNeededToWriteAndRead) {
  struct Case {
    const char* label;
    ScSpecTypeDef type;
    uint32_t depth;
  };
  // A wrapper adds 4 to the depth of what it holds: U32 needs 3, Option<U32> 7 and Option<Udt> 4 +
  // 4 = 8. Siblings do not add up, since each gives its steps back before the next starts.
  // Result<U32, Vec<U32>> therefore follows its deeper side: Vec<U32> is 7, plus 4 is 11.
  const Case cases[] = {
      {"no data", ScSpecType::U32, 3},
      {"BytesN", ScSpecTypeDef::bytes_n(4), 3},
      {"Udt", ScSpecTypeDef::udt(str<60>("P")), 4},
      {"empty Tuple", ScSpecTypeDef::tuple({}), 5},
      {"Option<U32>", ScSpecTypeDef::option(ScSpecType::U32), 7},
      {"Option<Udt>", ScSpecTypeDef::option(ScSpecTypeDef::udt({})), 8},
      {"Tuple<U32>", ScSpecTypeDef::tuple(vecm<ScSpecTypeDef, 12>({ScSpecType::U32})), 7},
      {"Result<U32, Vec<U32>>", ScSpecTypeDef::result(ScSpecType::U32, ScSpecTypeDef::vec(ScSpecType::U32)), 11},
  };
  // Counts up from zero until a write succeeds. The length budget is SIZE_MAX so that depth alone
  // can hold it back. The loop has no upper limit, so it ends only for a value that some depth
  // lets through.
  auto min_write = [](const auto& value) {
    uint32_t d = 0;
    while (!to_xdr(value, Limits{d, SIZE_MAX}).ok()) ++d;
    return d;
  };
  // Does the same for reading. T is taken from the argument with its const and reference removed,
  // because decode needs the plain value type.
  auto min_read = [](const auto& value, std::span<const uint8_t> bytes) {
    using T = std::decay_t<decltype(value)>;
    uint32_t d = 0;
    while (!decode<T>(bytes, Limits{d, SIZE_MAX}).result.ok()) ++d;
    return d;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto bytes = to_xdr(c.type, SPEC_XDR_LIMITS).value();
    EXPECT_EQ(min_write(c.type), c.depth);
    EXPECT_EQ(min_read(c.type, bytes), c.depth);
  }

  // A function whose one input is Option<u32>: 11 levels to write, 12 to
  // read through the iterator.
  auto entry = function("f", {input("a", ScSpecTypeDef::option(ScSpecType::U32))}, {});
  // Four steps lead from the entry to the input's type and Option<U32> takes 7, which gives 11.
  EXPECT_EQ(min_write(entry), 11u);
  auto bytes = to_xdr(entry, SPEC_XDR_LIMITS).value();
  EXPECT_EQ(min_read(entry, bytes), 11u);
  // The pair of budgets 12 and 11 brackets the iterator's extra step: 11 is enough for decoding
  // the bare entry just above, and is refused here.
  EXPECT_TRUE(decode_entries(bytes, Limits{12, SIZE_MAX}).error == std::nullopt);
  auto short_by_one = decode_entries(bytes, Limits{11, SIZE_MAX});
  ASSERT_TRUE(short_by_one.error.has_value());
  EXPECT_EQ(short_by_one.error->kind(), ErrorKind::DepthLimitExceeded);
}

TEST(Budget, NestedOptionsFitUpTo123) {
  // Each option costs 4 steps. With 123 of them that is 492, plus 3 for the innermost type, 4 for
  // the entry around it and 1 for the iterator: exactly 500. One more option needs 503 to write,
  // so the writer refuses it before the iterator matters.
  auto fits = function("f", {input("a", nested_options(123))}, {});
  auto bytes = to_xdr(fits, SPEC_XDR_LIMITS);
  ASSERT_TRUE(bytes.ok()) << bytes.error().debug();
  auto read = decode_entries(*bytes);
  ASSERT_FALSE(read.error.has_value()) << read.error->debug();
  ASSERT_EQ(read.values.size(), 1u);
  EXPECT_TRUE(read.values[0] == fits);

  auto too_deep = function("f", {input("a", nested_options(124))}, {});
  auto refused = to_xdr(too_deep, SPEC_XDR_LIMITS);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind(), ErrorKind::DepthLimitExceeded);

  // Bytes written under a larger budget are refused by the reader too.
  auto deep_bytes = to_xdr(too_deep, Limits{1000, SIZE_MAX}).value();
  auto unread = decode_entries(deep_bytes);
  ASSERT_TRUE(unread.error.has_value());
  EXPECT_EQ(unread.error->kind(), ErrorKind::DepthLimitExceeded);
  // The reader was hundreds of steps deep when it gave up, and still has to hand the full budget
  // back.
  EXPECT_EQ(unread.after.depth, 500u);
}

// However large the depth budget, input nested deeper than the stack can
// hold is an error, not a crash.
TEST(Budget, HostileNestingIsRefusedWhateverTheBudget) {
  std::vector<uint8_t> bytes;
  // Writes 200,000 Option codes of four bytes each, closed by a U32. The input is built as raw
  // bytes because making such a value and encoding it would itself recurse that deep.
  for (int i = 0; i < 200000; ++i) {
    for (uint8_t b : {0x00, 0x00, 0x03, 0xE8}) bytes.push_back(b);
  }
  for (uint8_t b : {0x00, 0x00, 0x00, 0x04}) bytes.push_back(b);
  // At 4 steps a level the nesting needs about 800,000 units, far below UINT32_MAX, so the budget
  // cannot be what stops it. The refusal has to come from the separate cap kMaxOpenSteps, which
  // reports the same error kind.
  auto d = decode<ScSpecTypeDef>(bytes, Limits{UINT32_MAX, SIZE_MAX});
  ASSERT_FALSE(d.result.ok());
  EXPECT_EQ(d.result.error().kind(), ErrorKind::DepthLimitExceeded);
  EXPECT_EQ(d.after.depth, UINT32_MAX);
  // Each level reads one 4-byte code and opens 4 steps, so at most kMaxOpenSteps / 4 + 1 codes are
  // read before the cap applies. This shows that decoding stopped at the cap and did not run
  // through the input.
  EXPECT_LE(d.consumed, 4u * (kMaxOpenSteps / 4 + 1));
}

TEST(Budget, MetaKeysUpToTheWholeLengthBudget) {
  // The value is left empty, so an entry costs the key with its padding plus 12 bytes: the kind
  // and two length words.
  auto entry_with_key = [](size_t key_len) {
    return ScMetaEntry(ScMetaV0{
        StringM<UINT32_MAX>::try_from(std::vector<uint8_t>(key_len, 'k')).value(), {}});
  };
  // 16,777,204 is a multiple of 4 and needs no padding, so adding 12 lands on the budget of
  // 16,777,216 exactly. One more key byte brings three bytes of padding with it, for 16,777,220.
  auto fits = to_xdr(entry_with_key(16777204), SPEC_XDR_LIMITS);
  ASSERT_TRUE(fits.ok()) << fits.error().debug();
  EXPECT_EQ(fits->size(), 16777216u);

  auto over = to_xdr(entry_with_key(16777205), SPEC_XDR_LIMITS);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().kind(), ErrorKind::LengthLimitExceeded);
}

TEST(Budget, WriterFailureIsIo) {
  // The sink has room for 10 bytes. The kind and the doc length take 8, and the next word of 4
  // does not fit. The check at the end sees 8 bytes and not 10, so the refused word left no part
  // behind.
  Limited<FullSink> limited(FullSink(10), SPEC_XDR_LIMITS);
  auto r = write_xdr(hello_function(), limited);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), ErrorKind::Io);
  EXPECT_EQ(r.error().display(), "disk full");
  // A failure in the writer unwinds like one in the codec, with the depth given back.
  EXPECT_EQ(limited.limits().depth, 500u);
  EXPECT_EQ(to_hex(limited.inner().written()), "00 00 00 00 00 00 00 00");
}

// A payload pointer left empty (moved from) has no encoding; writing it is
// an error rather than a null dereference.
TEST(Budget, EmptyPayloadPointerIsInvalidNotACrash) {
  ScSpecTypeDef option = ScSpecTypeDef::option(ScSpecType::U32);
  // A reference into the variant, so the changes below act on the option that is encoded and not
  // on a copy.
  auto& payload = std::get<std::unique_ptr<ScSpecTypeOption>>(option.value);
  ScSpecTypeDef stolen = std::move(*payload->value_type);
  // Moving the pointee out leaves the pointer itself set. It takes reset() to make the inner
  // pointer null, which is the first of the two empty states tested.
  payload->value_type.reset();
  auto r = to_xdr(option, SPEC_XDR_LIMITS);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), ErrorKind::Invalid);

  // Now the outer pointer is null as well, so the writer has to check it before it looks at the
  // record's fields.
  payload.reset();
  r = to_xdr(option, SPEC_XDR_LIMITS);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind(), ErrorKind::Invalid);
}

// ===========================================================================
// The iterator over entries
// ===========================================================================

TEST(ReadXdrIter, EmptySourceEndsAtOnceAndStaysEnded) {
  std::vector<uint8_t> none;
  SliceReader reader(none);
  // The iterator is instantiated over a reference, so it reads from the caller's reader and does
  // not own one.
  ReadXdrIter<ScSpecEntry, SliceReader&> iter(reader, SPEC_XDR_LIMITS);
  EXPECT_FALSE(iter.next().has_value());
  // Asking again after the end must give the same answer, and the look for more input must not be
  // charged to either budget.
  EXPECT_FALSE(iter.next().has_value());
  EXPECT_EQ(iter.limits(), SPEC_XDR_LIMITS);
}

TEST(ReadXdrIter, YieldsEntriesInOrderSharingOneLengthBudget) {
  auto first = hello_function();
  auto second = function("noop", {}, {});
  // The two encodings are joined with nothing between them: a stream of entries has no count and
  // no separators, and the end of the input ends it.
  auto bytes = concat({to_xdr(first, SPEC_XDR_LIMITS).value(), to_xdr(second, SPEC_XDR_LIMITS).value()});

  Limited<SliceReader> limited(SliceReader(bytes), SPEC_XDR_LIMITS);
  auto iter = read_xdr_iter<ScSpecEntry>(limited);
  std::vector<ScSpecEntry> got;
  // next is an optional around a Result, so the loop condition tests whether there was an item,
  // not whether it decoded. An error would enter the body and be caught by the ASSERT.
  while (auto next = iter.next()) {
    ASSERT_TRUE(next->ok()) << next->error().debug();
    got.push_back(std::move(*next).value());
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[0] == first);
  EXPECT_TRUE(got[1] == second);
  // 52 bytes for the first function and 24 for the second come out of one budget. The depth below
  // is whole again, because it is lent to each entry and not used up.
  EXPECT_EQ(iter.limits().len, SPEC_XDR_LIMITS.len - 52 - 24);
  EXPECT_EQ(iter.limits().depth, 500u);
  // The Limited the iterator came from spent nothing.
  EXPECT_EQ(limited.limits(), SPEC_XDR_LIMITS);
}

TEST(ReadXdrIter, StrayBytesAfterTheLastEntryAreIo) {
  auto entry = to_xdr(hello_function(), SPEC_XDR_LIMITS).value();
  // One to three bytes are too few for an entry kind. The input has not ended, though, so the
  // iterator must report an error and not finish quietly. Zero stray bytes would be a normal end.
  for (size_t stray = 1; stray <= 3; ++stray) {
    SCOPED_TRACE(stray);
    auto bytes = concat({entry, std::vector<uint8_t>(stray, 0)});
    auto read = decode_entries(bytes);
    EXPECT_EQ(read.values.size(), 1u);
    ASSERT_TRUE(read.error.has_value());
    EXPECT_EQ(read.error->kind(), ErrorKind::Io);
    EXPECT_EQ(read.error->display(), "failed to fill whole buffer");
  }
}

TEST(ReadXdrIter, EntryCutAnywhereIsIo) {
  auto entry = to_xdr(hello_function(), SPEC_XDR_LIMITS).value();
  // The cut runs from 1 to one byte short of the size. Zero would leave a valid single entry, and
  // the full size would make two. The first entry must come through whatever happens to the
  // second.
  for (size_t cut = 1; cut < entry.size(); ++cut) {
    SCOPED_TRACE(cut);
    auto bytes = concat({entry, std::vector<uint8_t>(entry.begin(), entry.begin() + cut)});
    auto read = decode_entries(bytes);
    EXPECT_EQ(read.values.size(), 1u);
    ASSERT_TRUE(read.error.has_value());
    EXPECT_EQ(read.error->kind(), ErrorKind::Io);
  }
}

TEST(ReadXdrIter, LengthBudgetRunsOutAcrossEntries) {
  auto entry = to_xdr(function("noop", {}, {}), SPEC_XDR_LIMITS).value();
  auto bytes = concat({entry, entry});
  // Two entries of 24 bytes need 48, so 47 is one short. The first leaves 23. The second uses 20
  // of them, and its output count then needs 4 when 3 remain.
  auto read = decode_entries(bytes, Limits{500, 47});
  EXPECT_EQ(read.values.size(), 1u);
  ASSERT_TRUE(read.error.has_value());
  EXPECT_EQ(read.error->kind(), ErrorKind::LengthLimitExceeded);
}

TEST(ReadXdrIter, GoesOnAfterAnErrorFromWhereTheValueStopped) {
  // An invalid entry kind, then a good entry.
  auto bytes = concat({hex("00 00 00 09"), to_xdr(function("noop", {}, {}), SPEC_XDR_LIMITS).value()});
  SliceReader reader(bytes);
  ReadXdrIter<ScSpecEntry, SliceReader&> iter(reader, SPEC_XDR_LIMITS);
  auto first = iter.next();
  ASSERT_TRUE(first.has_value());
  ASSERT_FALSE(first->ok());
  EXPECT_EQ(first->error().kind(), ErrorKind::Invalid);
  auto second = iter.next();
  ASSERT_TRUE(second.has_value());
  ASSERT_TRUE(second->ok()) << second->error().debug();
  // The first star opens the optional and the second opens the Result inside it.
  EXPECT_TRUE(**second == function("noop", {}, {}));
  EXPECT_FALSE(iter.next().has_value());
}

// Many entries through small source reads: values straddle both the
// source's reads and the 8,192-byte buffer.
TEST(ReadXdrIter, EntriesAcrossBufferAndReadBoundaries) {
  std::vector<ScSpecEntry> entries;
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 400; ++i) {
    // The name length i % 60 runs from 0 to 59 and the function name grows from two to four
    // characters, so entries differ in size and fall at changing offsets against the buffer.
    entries.push_back(function("f" + std::to_string(i), {input("a", ScSpecTypeDef::bytes_n(i))},
                               {ScSpecTypeDef::udt(str<60>(std::string(i % 60, 'x')))}));
    auto one = to_xdr(entries.back(), SPEC_XDR_LIMITS).value();
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  // Guards the test itself: if the entries ever shrink, this fails before the loop could pass
  // without refilling the buffer several times.
  ASSERT_GT(bytes.size(), 3 * BufReader<SliceReader>::kCapacity);
  // One byte per read splits each word, 3 does not divide the word size, 4,096 is half the buffer,
  // and 100,000 is more than the buffer holds.
  for (size_t chunk : {size_t{1}, size_t{3}, size_t{4096}, size_t{100000}}) {
    SCOPED_TRACE(chunk);
    ChunkedSource source(bytes, chunk);
    auto read = decode_entries_from(source);
    ASSERT_FALSE(read.error.has_value()) << read.error->debug();
    ASSERT_EQ(read.values.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_TRUE(read.values[i] == entries[i]) << i;
    // Reading ahead into the buffer must not count against the length. What is charged is the
    // bytes decoded, so the total is the same for each chunk size.
    EXPECT_EQ(read.after.len, SPEC_XDR_LIMITS.len - bytes.size());
  }
}

TEST(ReadXdrIter, SourceFailureIsIoWithTheSourcesError) {
  auto entry = to_xdr(hello_function(), SPEC_XDR_LIMITS).value();
  // The source fails before the first byte, inside the entry, and right after it. In the last case
  // the entry is complete and the failure appears when the iterator looks for another, where it
  // must not be mistaken for the end of the input.
  for (size_t good : {size_t{0}, size_t{10}, entry.size()}) {
    SCOPED_TRACE(good);
    FailingSource source(entry, good);
    auto read = decode_entries_from(source);
    ASSERT_TRUE(read.error.has_value());
    ASSERT_NE(read.error->io_error(), nullptr);
    // The kind is Other and the text is the source's own, which tells a broken source from input
    // that is too short: that one gives UnexpectedEof.
    EXPECT_EQ(read.error->io_error()->kind, IoErrorKind::Other);
    EXPECT_EQ(read.error->display(), "device unplugged");
    EXPECT_EQ(read.values.size(), good == entry.size() ? 1u : 0u);
  }
}

// ===========================================================================
// Bounded strings and vectors
// ===========================================================================

TEST(StringM, BoundIsCheckedAtConstruction) {
  struct Case {
    const char* label;
    std::function<Result<Unit, Error>()> build;
    bool ok;
  };
  // Drops the value and keeps the error, so strings and vectors with different bounds and element
  // types fit into one table.
  auto build = [](auto result) -> Result<Unit, Error> {
    if (!result.ok()) return Err{result.error()};
    return Unit{};
  };
  // The bound counts bytes and not characters: 29 letters and one two-byte character are 30
  // characters but 31 bytes, and are refused for 30. Each accepted size has a neighbour one larger
  // that fails.
  const Case cases[] = {
      {"30 bytes for 30", [&] { return build(StringM<30>::try_from(std::string(30, 'a'))); }, true},
      {"31 bytes for 30", [&] { return build(StringM<30>::try_from(std::string(31, 'a'))); }, false},
      {"30 characters, 31 bytes",
       [&] { return build(StringM<30>::try_from(std::string(29, 'a') + "\xC3\xA9")); }, false},
      {"empty for 30", [&] { return build(StringM<30>::try_from("")); }, true},
      {"empty for 0", [&] { return build(StringM<0>::try_from("")); }, true},
      {"1 byte for 0", [&] { return build(StringM<0>::try_from("a")); }, false},
      {"60 for 60", [&] { return build(StringM<60>::try_from(std::string(60, 'n'))); }, true},
      {"61 for 60", [&] { return build(StringM<60>::try_from(std::string(61, 'n'))); }, false},
      {"1024 byte vector for 1024",
       [&] { return build(StringM<1024>::try_from(std::vector<uint8_t>(1024, 0xFF))); }, true},
      {"1025 byte vector for 1024",
       [&] { return build(StringM<1024>::try_from(std::vector<uint8_t>(1025, 0))); }, false},
      {"11 elements for 10",
       [&] { return build(VecM<ScSpecFunctionInputV0, 10>::try_from(std::vector<ScSpecFunctionInputV0>(11))); },
       false},
      {"10 elements for 10",
       [&] { return build(VecM<ScSpecFunctionInputV0, 10>::try_from(std::vector<ScSpecFunctionInputV0>(10))); },
       true},
      {"2 outputs for 1",
       [&] { return build(VecM<ScSpecTypeDef, 1>::try_from(std::vector<ScSpecTypeDef>(2))); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = c.build();
    EXPECT_EQ(r.ok(), c.ok);
    if (!r.ok()) {
      EXPECT_EQ(r.error().kind(), ErrorKind::LengthExceedsMax);
    }
  }
}

TEST(StringM, KeepsAnyBytesUnchanged) {
  // Zero bytes at both ends would be lost if the content were treated as a C string, and C3 28 is
  // not valid UTF-8. Five bytes also need padding, which must not come back as content.
  const std::vector<uint8_t> raw = {0x00, 0xFF, 0xC3, 0x28, 0x00};
  auto s = StringM<30>::try_from(raw).value();
  EXPECT_EQ(s.as_vec(), raw);
  auto d = decode<StringM<30>>(to_xdr(s, SPEC_XDR_LIMITS).value());
  ASSERT_TRUE(d.result.ok());
  EXPECT_EQ(d.result->as_vec(), raw);
}

TEST(StringM, ToUtf8) {
  struct Case {
    const char* label;
    std::vector<uint8_t> bytes;
    // Holds the number of valid bytes before the fault and the length of the faulty part. That
    // length is empty when the input simply ends inside a character, since more bytes could still
    // have completed it.
    std::optional<Utf8Error> error;  // nothing when the bytes are UTF-8
    std::string lossy;
  };
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  // The lossy form puts in one U+FFFD for each faulty part, not for each byte. F0 9F 98 before 'A'
  // is a proper start of a character and gives one mark. In ED A0 80 the second byte cannot follow
  // ED, so each of the three bytes is faulty by itself and gives its own.
  const Case cases[] = {
      {"ascii", {'a', 'b'}, std::nullopt, "ab"},
      {"empty", {}, std::nullopt, ""},
      {"two, three and four-byte characters", {0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80},
       std::nullopt, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"lone continuation byte", {'a', 0x80, 'b'}, Utf8Error{1, 1}, "a" + r + "b"},
      {"byte never in UTF-8", {'a', 'b', 'c', 0xFF}, Utf8Error{3, 1}, "abc" + r},
      {"overlong two-byte form", {0xC0, 0xAF}, Utf8Error{0, 1}, r + r},
      {"overlong three-byte form", {0xE0, 0x80, 0x80}, Utf8Error{0, 1}, r + r + r},
      {"surrogate", {0xED, 0xA0, 0x80}, Utf8Error{0, 1}, r + r + r},
      {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, Utf8Error{0, 1}, r + r + r + r},
      {"truncated at the end", {'a', 'b', 0xF0, 0x9F, 0x98}, Utf8Error{2, std::nullopt}, "ab" + r},
      {"truncated before another character", {0xF0, 0x9F, 0x98, 'A'}, Utf8Error{0, 3}, r + "A"},
      {"two-byte lead then ascii", {0xC3, 'A'}, Utf8Error{0, 1}, r + "A"},
      {"three-byte lead, one good continuation", {0xE2, 0x82, 'A'}, Utf8Error{0, 2}, r + "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto s = StringM<30>::try_from(c.bytes).value();
    auto text = s.to_utf8_string();
    if (c.error) {
      ASSERT_FALSE(text.ok());
      ASSERT_NE(text.error().utf8_error(), nullptr);
      EXPECT_EQ(*text.error().utf8_error(), *c.error) << text.error().debug();
    } else {
      ASSERT_TRUE(text.ok()) << text.error().debug();
      EXPECT_EQ(*text, std::string(c.bytes.begin(), c.bytes.end()));
    }
    // Checked for valid input as well, where the lossy text has to equal the strict one.
    EXPECT_EQ(s.to_utf8_string_lossy(), c.lossy);
    EXPECT_EQ(s.as_vec(), c.bytes) << "conversion changed the string";
  }
}

TEST(VecM, ToOptionAndMaxLen) {
  // The extra parentheses keep the comma in the template arguments from splitting the macro's
  // argument in two.
  EXPECT_FALSE((VecM<ScSpecTypeDef, 1>().to_option().has_value()));
  auto one = vecm<ScSpecTypeDef, 1>({ScSpecTypeDef::vec(ScSpecType::U32)});
  auto copy = one.to_option();
  ASSERT_TRUE(copy.has_value());
  EXPECT_TRUE(*copy == one[0]);
  // Equal content at a different address: to_option hands out a deep copy, and the vector keeps
  // its own element.
  EXPECT_NE(copy->get_if<ScSpecTypeVec>(), one[0].get_if<ScSpecTypeVec>());
  EXPECT_EQ((VecM<ScSpecTypeDef, 12>::max_len()), 12u);
  EXPECT_EQ(StringM<60>::max_len(), 60u);
}

// ===========================================================================
// Errors
// ===========================================================================

TEST(Error, DisplayAndDebugForms) {
  struct Case {
    Error error;
    std::string display;
    std::string debug;
  };
  // The display texts are for people, while the debug forms name the variant and its fields. The
  // last case has quotes in its message, which display leaves alone and debug escapes.
  const Case cases[] = {
      {ErrorKind::Invalid, "xdr value invalid", "Invalid"},
      {ErrorKind::Unsupported, "xdr value unsupported", "Unsupported"},
      {ErrorKind::LengthExceedsMax, "xdr value max length exceeded", "LengthExceedsMax"},
      {ErrorKind::LengthMismatch, "xdr value length does not match", "LengthMismatch"},
      {ErrorKind::NonZeroPadding, "xdr padding contains non-zero bytes", "NonZeroPadding"},
      {ErrorKind::InvalidHex, "hex invalid", "InvalidHex"},
      {ErrorKind::DepthLimitExceeded, "depth limit exceeded", "DepthLimitExceeded"},
      {ErrorKind::LengthLimitExceeded, "length limit exceeded", "LengthLimitExceeded"},
      {Utf8Error{3, 1}, "invalid utf-8 sequence of 1 bytes from index 3",
       "Utf8Error(Utf8Error { valid_up_to: 3, error_len: Some(1) })"},
      {Utf8Error{0, std::nullopt}, "incomplete utf-8 byte sequence from index 0",
       "Utf8Error(Utf8Error { valid_up_to: 0, error_len: None })"},
      {IoError::unexpected_eof(), "failed to fill whole buffer",
       "Io(IoError { kind: UnexpectedEof, message: \"failed to fill whole buffer\" })"},
      {IoError{IoErrorKind::Other, "say \"no\""}, "say \"no\"",
       "Io(IoError { kind: Other, message: \"say \\\"no\\\"\" })"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.error.display(), c.display);
    EXPECT_EQ(c.error.debug(), c.debug);
  }
}

// ===========================================================================
// Deep copies
// ===========================================================================

// Every payload record reachable from a descriptor, to compare addresses.
void collect_nodes(const ScSpecTypeDef& def, std::set<const void*>& out) {
  // The descriptor's own address goes in first, then each branch adds what it points to and
  // recurses. Types without a payload stop here, and so does BytesN, whose number is not owned
  // through a pointer of its own.
  out.insert(&def);
  if (auto* o = def.get_if<ScSpecTypeOption>()) {
    out.insert(o);
    collect_nodes(*o->value_type, out);
  } else if (auto* r = def.get_if<ScSpecTypeResult>()) {
    out.insert(r);
    collect_nodes(*r->ok_type, out);
    collect_nodes(*r->error_type, out);
  } else if (auto* v = def.get_if<ScSpecTypeVec>()) {
    out.insert(v);
    collect_nodes(*v->element_type, out);
  } else if (auto* m = def.get_if<ScSpecTypeMap>()) {
    out.insert(m);
    collect_nodes(*m->key_type, out);
    collect_nodes(*m->value_type, out);
  } else if (auto* t = def.get_if<ScSpecTypeTuple>()) {
    out.insert(t);
    for (const auto& element : t->value_types) collect_nodes(element, out);
  } else if (auto* u = def.get_if<ScSpecTypeUdt>()) {
    // An empty name may have no buffer, so its data pointer would say nothing about sharing. A
    // non-empty name is recorded by the address of its bytes.
    if (!u->name.empty()) out.insert(u->name.data());
  }
}

ScSpecTypeDef every_payload_kind() {
  // Covers each compound kind in one tree: map, result, option, udt, tuple, vec and bytes_n. It
  // visits ten descriptors, six payload records and one name buffer. It is a function so that the
  // clone test can build a fresh copy to compare the original with.
  return ScSpecTypeDef::map(
      ScSpecTypeDef::result(ScSpecTypeDef::option(ScSpecType::U32), ScSpecTypeDef::udt(str<60>("Name"))),
      ScSpecTypeDef::tuple(vecm<ScSpecTypeDef, 12>(
          {ScSpecTypeDef::vec(ScSpecTypeDef::bytes_n(8)), ScSpecTypeDef::option(ScSpecType::Address)})));
}

TEST(Clone, SharesNothingAndLeavesTheSourceAlone) {
  const ScSpecTypeDef original = every_payload_kind();
  const std::vector<std::pair<const char*, std::function<ScSpecTypeDef()>>> ways = {
      {"clone", [&] { return original.clone(); }},
      {"copy construction", [&] { return ScSpecTypeDef(original); }},
      {"copy assignment",
       [&] {
         // The target starts with another type, so the assignment has to replace what it holds and
         // not just fill an empty value.
         ScSpecTypeDef target = ScSpecType::Bool;
         target = original;
         return target;
       }},
      {"through a vector copy", [&] { return vecm<ScSpecTypeDef, 12>({original}).clone()[0]; }},
  };
  std::set<const void*> original_nodes;
  // The original stays alive during the whole test, so its addresses cannot be reused for a copy
  // and a match below means real sharing.
  collect_nodes(original, original_nodes);
  for (const auto& [label, make] : ways) {
    SCOPED_TRACE(label);
    ScSpecTypeDef copy = make();
    EXPECT_TRUE(copy == original);
    std::set<const void*> copy_nodes;
    collect_nodes(copy, copy_nodes);
    // Equal counts make sure that the walk of the copy reached as many nodes as the original. A
    // walk that missed some could otherwise pass the address check.
    EXPECT_EQ(copy_nodes.size(), original_nodes.size());
    for (const void* node : copy_nodes) EXPECT_EQ(original_nodes.count(node), 0u);

    // Changing the copy deep inside leaves the original as it was.
    auto* map = std::get<std::unique_ptr<ScSpecTypeMap>>(copy.value).get();
    *std::get<std::unique_ptr<ScSpecTypeResult>>(map->key_type->value)->ok_type = ScSpecType::I32;
    EXPECT_FALSE(copy == original);
    // The original is compared with a newly built tree. Comparing it with the changed copy shows
    // only that the two differ, not which one has changed.
    EXPECT_TRUE(original == every_payload_kind());
  }
}

TEST(Clone, PayloadRecordsCopyDeep) {
  ScSpecTypeOption option{std::make_unique<ScSpecTypeDef>(ScSpecTypeDef::vec(ScSpecType::U64))};
  ScSpecTypeOption copy = option.clone();
  EXPECT_TRUE(copy == option);
  EXPECT_NE(copy.value_type.get(), option.value_type.get());
  // One pointer is left null. Cloning has to keep it null and not follow it, and comparing two
  // records that both have a null pointer has to count as equal.
  ScSpecTypeMap map{std::make_unique<ScSpecTypeDef>(ScSpecType::U32), nullptr};
  ScSpecTypeMap map_copy = map.clone();
  EXPECT_TRUE(map_copy == map);
  EXPECT_EQ(map_copy.value_type, nullptr);
}

TEST(Equality, TellsTreesApart) {
  // Each pair differs in a single respect: the type code, the wrapper, the element, the order of
  // key and value, a number, a name, or the count of elements.
  const std::pair<ScSpecTypeDef, ScSpecTypeDef> different[] = {
      {ScSpecType::U32, ScSpecType::I32},
      {ScSpecTypeDef::option(ScSpecType::U32), ScSpecTypeDef::vec(ScSpecType::U32)},
      {ScSpecTypeDef::option(ScSpecType::U32), ScSpecTypeDef::option(ScSpecType::U64)},
      {ScSpecTypeDef::map(ScSpecType::U32, ScSpecType::Bool), ScSpecTypeDef::map(ScSpecType::Bool, ScSpecType::U32)},
      {ScSpecTypeDef::bytes_n(1), ScSpecTypeDef::bytes_n(2)},
      {ScSpecTypeDef::udt(str<60>("a")), ScSpecTypeDef::udt(str<60>("b"))},
      {ScSpecTypeDef::tuple({}), ScSpecTypeDef::tuple(vecm<ScSpecTypeDef, 12>({ScSpecType::Val}))},
  };
  for (const auto& [a, b] : different) {
    EXPECT_FALSE(a == b);
    // Rules out a comparison that answers false for everything, which would satisfy the check
    // before it.
    EXPECT_TRUE(a == a.clone());
  }
}

// ===========================================================================
// Round trips of random entry trees
// ===========================================================================

class RandomEntries {
 public:
  // One engine supplies all draws, so adding or moving a draw changes everything that a seed
  // produces after it. The standard does not fix the values of uniform_int_distribution, so a
  // failing seed is best repeated with the same standard library.
  explicit RandomEntries(uint32_t seed) : rng_(seed) {}

  ScSpecEntry entry() {
    switch (below(5)) {
      case 0: {
        // below(11) gives 0 to 10, so the bound of 10 inputs is reached and not passed. The counts
        // 41 and 51 in the other cases work the same way for bounds of 40 and 50.
        std::vector<ScSpecFunctionInputV0> inputs(below(11));
        for (auto& in : inputs) in = {bytes<1024>(8), bytes<30>(), type(4)};
        std::vector<ScSpecTypeDef> outputs;
        // Zero or one output, the two sizes that a vector bounded at 1 allows.
        if (below(2)) outputs.push_back(type(4));
        return ScSpecFunctionV0{bytes<1024>(40), ScSymbol(bytes<32>()),
                                vecm<ScSpecFunctionInputV0, 10>(std::move(inputs)),
                                vecm<ScSpecTypeDef, 1>(std::move(outputs))};
      }
      case 1: {
        std::vector<ScSpecUdtStructFieldV0> fields(below(41));
        for (auto& f : fields) f = {bytes<1024>(4), bytes<30>(), type(3)};
        return ScSpecUdtStructV0{bytes<1024>(8), bytes<80>(), bytes<60>(),
                                 vecm<ScSpecUdtStructFieldV0, 40>(std::move(fields))};
      }
      case 2: {
        std::vector<ScSpecUdtUnionCaseV0> cases;
        // The draw for the count is made once, in the loop's initialiser, and each turn then
        // chooses freely between the two kinds of case.
        for (size_t n = below(51); n > 0; --n) {
          if (below(2)) {
            cases.push_back(ScSpecUdtUnionCaseVoidV0{bytes<1024>(4), bytes<60>()});
          } else {
            cases.push_back(ScSpecUdtUnionCaseTupleV0{bytes<1024>(4), bytes<60>(), types(3)});
          }
        }
        return ScSpecUdtUnionV0{bytes<1024>(8), bytes<80>(), bytes<60>(),
                                vecm<ScSpecUdtUnionCaseV0, 50>(std::move(cases))};
      }
      case 3: {
        std::vector<ScSpecUdtEnumCaseV0> cases(below(51));
        for (auto& c : cases) c = {bytes<1024>(4), bytes<60>(), static_cast<uint32_t>(rng_())};
        return ScSpecUdtEnumV0{bytes<1024>(8), bytes<80>(), bytes<60>(),
                               vecm<ScSpecUdtEnumCaseV0, 50>(std::move(cases))};
      }
      default: {
        std::vector<ScSpecUdtErrorEnumCaseV0> cases(below(51));
        for (auto& c : cases) c = {bytes<1024>(4), bytes<60>(), static_cast<uint32_t>(rng_())};
        return ScSpecUdtErrorEnumV0{bytes<1024>(8), bytes<80>(), bytes<60>(),
                                    vecm<ScSpecUdtErrorEnumCaseV0, 50>(std::move(cases))};
      }
    }
  }

 private:
  // Gives a number from 0 to n - 1. n has to be at least 1, since n - 1 would wrap round for zero.
  size_t below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

  // Any bytes, often short, sometimes at the bound.
  template <uint32_t N>
  StringM<N> bytes(size_t typical = N) {
    // One draw in four gives the full bound N, the others 0 up to the smaller of typical and N.
    // bytes<1024>(8) is thus 1,024 bytes a quarter of the time and otherwise at most 8, which
    // tests the bound while keeping most entries small.
    size_t len = below(4) == 0 ? N : below(std::min<size_t>(typical, N) + 1);
    std::vector<uint8_t> out(len);
    for (auto& b : out) b = static_cast<uint8_t>(rng_());
    return StringM<N>::try_from(std::move(out)).value();
  }

  VecM<ScSpecTypeDef, 12> types(int depth) {
    // The inner draw chooses the range: one time in four up to 12 types, the tuple's bound, and
    // otherwise up to 3. This holds down the growth, as each type may open further types.
    std::vector<ScSpecTypeDef> out(below(below(4) == 0 ? 13 : 4));
    for (auto& t : out) t = type(depth);
    return vecm<ScSpecTypeDef, 12>(std::move(out));
  }

  // Draws a random descriptor whose nesting is limited by depth. Each compound passes depth - 1
  // on, so type(4) can wrap at most four compounds around a type that has no element types.
  ScSpecTypeDef type(int depth) {
    const auto& codes = KindTable<ScSpecType>::values;
    // At depth 0 the draw is confined to the first 18 entries of the table. This relies on the
    // codes without a payload coming first there. If the order or their number changes, the 18 has
    // to change too, or the recursion loses its limit.
    const ScSpecType code = codes[below(depth > 0 ? codes.size() : 18)];
    switch (code) {
      case ScSpecType::Option: return ScSpecTypeDef::option(type(depth - 1));
      case ScSpecType::Result: return ScSpecTypeDef::result(type(depth - 1), type(depth - 1));
      case ScSpecType::Vec: return ScSpecTypeDef::vec(type(depth - 1));
      case ScSpecType::Map: return ScSpecTypeDef::map(type(depth - 1), type(depth - 1));
      case ScSpecType::Tuple: return ScSpecTypeDef::tuple(types(depth - 1));
      case ScSpecType::BytesN: return ScSpecTypeDef::bytes_n(static_cast<uint32_t>(rng_()));
      case ScSpecType::Udt: return ScSpecTypeDef::udt(bytes<60>());
      // A code without a payload is a complete descriptor by itself and converts directly.
      default: return code;
    }
  }

  std::mt19937 rng_;
};

TEST(RoundTrip, RandomEntryTreesDecodeEqual) {
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE(seed);
    RandomEntries random(seed);
    std::vector<ScSpecEntry> entries;
    std::vector<uint8_t> section;
    // Gives 1 to 4 entries: seed 4 gives one and seed 7 gives four.
    for (size_t n = 1 + seed % 4; n > 0; --n) {
      entries.push_back(random.entry());
      auto bytes = to_xdr(entries.back(), SPEC_XDR_LIMITS);
      ASSERT_TRUE(bytes.ok()) << bytes.error().debug();
      ASSERT_EQ(bytes->size() % 4, 0u);
      // The encodings are laid end to end to form one section, so reading it also checks that each
      // entry stops exactly where the next begins.
      section.insert(section.end(), bytes->begin(), bytes->end());
    }
    auto read = decode_entries(section);
    ASSERT_FALSE(read.error.has_value()) << read.error->debug();
    // An ASSERT, because the loop below indexes both vectors by the same position.
    ASSERT_EQ(read.values.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_TRUE(read.values[i] == entries[i]) << "entry " << i;
      // Compares with a fresh copy as well, so copying is tested on random trees and not just on
      // the fixed one in the clone test.
      EXPECT_TRUE(read.values[i] == ScSpecEntry(entries[i]));
    }
    // Writer and reader have to agree on the size: the length charged for reading is the sum of
    // the encoded sizes, with nothing added by the iterator.
    EXPECT_EQ(read.after.len, SPEC_XDR_LIMITS.len - section.size());
    EXPECT_EQ(read.after.depth, SPEC_XDR_LIMITS.depth);
  }
}

}  // namespace
}  // namespace tovaran::xdr
