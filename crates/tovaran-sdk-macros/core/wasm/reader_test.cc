// Tests of the module walker over hand-built modules, good and malformed.
#include "wasm/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wasm/test_support.h"

namespace tovaran::wasm {
namespace {

using namespace std::string_literals;
using namespace testing_support;

// Takes the bytes as numbers, so a table can write values above 0x7F or a zero without string
// escapes. The range constructor keeps zeros in the middle, where a plain C string would end at
// the first one.
Bytes raw(std::initializer_list<uint8_t> bytes) { return Bytes(bytes.begin(), bytes.end()); }

// Borrows the bytes without copying them, so `b` must stay alive and unchanged while the span, or
// a parser built on it, is in use.
std::span<const uint8_t> span_of(const Bytes& b) {
  return {reinterpret_cast<const uint8_t*>(b.data()), b.size()};
}
// Copies the bytes out, so that a Seen owns its text and can outlive the module it was read from.
std::string text_of(std::span<const uint8_t> s) { return std::string(s.begin(), s.end()); }

// What one payload looks like, written compactly for the tables.
struct Seen {
  PayloadKind kind;
  // For the header, which has no section id, `walk` fills in Custom as a placeholder; `kind` is
  // what tells the two apart.
  SectionId id;
  // Empty for the header and for known sections, but a custom section may have an empty name too,
  // so an empty name alone does not show the kind.
  std::string name;
  std::string data;  // custom data, or the contents of other sections
  friend bool operator==(const Seen&, const Seen&) = default;
};
// GoogleTest picks this up when a comparison of payloads fails. PrintToString escapes unprintable
// bytes, so binary contents stay readable in the failure message.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << static_cast<int>(s.kind) << "/" << section_name(s.id) << "/" << s.name << "/"
            << testing::PrintToString(s.data);
}

// The outcome of one complete walk. Payloads that came before an error are kept, so a case can
// check both how far the parser got and why it stopped.
struct Walk {
  std::vector<Seen> payloads;
  // Empty when the walk reached the end of the input without an error.
  std::optional<ReadError> error;
};

// Drives a parser over the module until it yields nothing or an error, and checks on the way the
// rules that hold for every input. The expectations in here do not end the walk, so a failure is
// reported and the caller still gets a result to compare.
Walk walk(const Bytes& module) {
  Walk w;
  Parser parser(span_of(module));
  // There are three outcomes: no item means the input has ended, an item that is not ok carries
  // the error, and any other item carries a payload.
  while (auto item = parser.next()) {
    if (!item->ok()) {
      w.error = item->error();
      // Asks once more after the error: the parser must then yield nothing, neither the same error
      // again nor a section found further on.
      EXPECT_FALSE(parser.next().has_value()) << "the walk must stop at its first error";
      break;
    }
    const Payload& p = item->value();
    // Contents are compared by address with the module's own buffer, which works only because the
    // parser was given a view of that buffer and not a copy.
    const auto* base = reinterpret_cast<const uint8_t*>(module.data());
    if (p.kind != PayloadKind::Header) {
      // Every span must lie inside the input.
      EXPECT_GE(p.contents.data(), base);
      // Equality is allowed because the last section ends exactly where the input does, and an
      // empty section there also starts at that point.
      EXPECT_LE(p.contents.data() + p.contents.size(), base + module.size());
    }
    switch (p.kind) {
      case PayloadKind::Header:
        EXPECT_EQ(p.version, 1u);
        // These values must stay equal to `kHead`, which stands for the header in the expected
        // lists.
        w.payloads.push_back({p.kind, SectionId::Custom, "", ""});
        break;
      case PayloadKind::Section:
        // The contents start after the section's id and size. For a type section written as 01 01
        // 00 the text is the single byte 00.
        w.payloads.push_back({p.kind, p.id, "", text_of(p.contents)});
        break;
      case PayloadKind::CustomSection:
        // The data is the tail of the contents, after the name's length and the name, so both must
        // end at the same address. Custom data "1" under the name "a" has the contents 01 'a' '1'
        // and the data '1'.
        EXPECT_EQ(p.data.data() + p.data.size(), p.contents.data() + p.contents.size());
        w.payloads.push_back({p.kind, p.id, std::string(p.name), text_of(p.data)});
        break;
    }
  }
  return w;
}

constexpr auto kHeader = PayloadKind::Header;
constexpr auto kSection = PayloadKind::Section;
constexpr auto kCustom = PayloadKind::CustomSection;
const Seen kHead = {kHeader, SectionId::Custom, "", ""};

// Each case must parse without an error and give exactly the listed payloads. The header counts as
// the first of them, so even a module of 8 bytes yields one.
TEST(WasmReaderTest, GoodModulesYieldEveryPayloadInFileOrder) {
  // One body of 197 bytes: a code section of 200, whose size and whose
  // body's size both need two LEB128 bytes.
  const Bytes big = "\x01"s + leb(197) + Bytes(197, 'z');
  // The count 1, then 197 as C5 01, then the body make 1 + 2 + 197 = 200 bytes, and the section's
  // size is in turn written C8 01. The count has to match the single function declared by section
  // 3 in the case that uses this. The body is just a run of 'z' without a final end opcode, so the
  // case also relies on bodies not being validated.
  struct Case {
    const char* what;
    Bytes module;
    std::vector<Seen> payloads;
  } cases[] = {
      {"header only", header(), {kHead}},
      {"sections and customs",
       header() + section(1, "\x00"s) + custom("name", "\x01\x02") + section(3, "\x01\x00"s) +
           custom("", "") + section(10, big),
       {kHead,
        {kSection, SectionId::Type, "", "\x00"s},
        {kCustom, SectionId::Custom, "name", "\x01\x02"},
        {kSection, SectionId::Function, "", "\x01\x00"s},
        {kCustom, SectionId::Custom, "", ""},
        {kSection, SectionId::Code, "", big}}},
      {"custom before, between and after",
       header() + custom("a", "1") + section(1, "\x00"s) + custom("b", "2") +
           section(11, "\x00"s) + custom("c", "3"),
       {kHead,
        {kCustom, SectionId::Custom, "a", "1"},
        {kSection, SectionId::Type, "", "\x00"s},
        {kCustom, SectionId::Custom, "b", "2"},
        {kSection, SectionId::Data, "", "\x00"s},
        {kCustom, SectionId::Custom, "c", "3"}}},
      {"data count sits before code",
       header() + section(9, "\x00"s) + section(12, "\x00"s) + section(10, "\x00"s) +
           section(11, "\x00"s),
       {kHead,
        {kSection, SectionId::Element, "", "\x00"s},
        {kSection, SectionId::DataCount, "", "\x00"s},
        {kSection, SectionId::Code, "", "\x00"s},
        {kSection, SectionId::Data, "", "\x00"s}}},
      {"padded LEB128 sizes and counts are allowed",
       header() + raw({1, 0x81, 0x80, 0x80, 0x80, 0x00, 0x00}) + raw({0, 0x85, 0x00, 0x83, 0x00}) +
           "abc" + section(2, raw({0x80, 0x80, 0x00})),
       {kHead,
        {kSection, SectionId::Type, "", "\x00"s},
        {kCustom, SectionId::Custom, "abc", ""},
        {kSection, SectionId::Import, "", raw({0x80, 0x80, 0x00})}}},
      {"every known section with its count or value",
       header() + section(1, "\x00"s) + section(2, "\x00"s) + section(3, "\x00"s) +
           section(4, "\x00"s) + section(5, "\x00"s) + section(6, "\x00"s) + section(7, "\x00"s) +
           section(8, "\x07"s) + section(9, "\x00"s) + section(12, "\x02"s) + section(10, "\x00"s) +
           section(11, "\x02"s),
       {kHead,
        {kSection, SectionId::Type, "", "\x00"s},
        {kSection, SectionId::Import, "", "\x00"s},
        {kSection, SectionId::Function, "", "\x00"s},
        {kSection, SectionId::Table, "", "\x00"s},
        {kSection, SectionId::Memory, "", "\x00"s},
        {kSection, SectionId::Global, "", "\x00"s},
        {kSection, SectionId::Export, "", "\x00"s},
        {kSection, SectionId::Start, "", "\x07"s},
        {kSection, SectionId::Element, "", "\x00"s},
        {kSection, SectionId::DataCount, "", "\x02"s},
        {kSection, SectionId::Code, "", "\x00"s},
        {kSection, SectionId::Data, "", "\x02"s}}},
      // What a section declares for a later one holds only when it
      // declares something.
      {"no functions need no code section",
       header() + section(3, "\x00"s) + section(11, "\x00"s),
       {kHead, {kSection, SectionId::Function, "", "\x00"s}, {kSection, SectionId::Data, "", "\x00"s}}},
      {"a data count of zero needs no data section",
       header() + section(12, "\x00"s) + custom("x", ""),
       {kHead, {kSection, SectionId::DataCount, "", "\x00"s}, {kCustom, SectionId::Custom, "x", ""}}},
      // Only counts are read: the entries after them are left alone.
      {"vector entries are not read",
       header() + section(1, "\x05junk"s) + section(7, "\x01"s),
       {kHead, {kSection, SectionId::Type, "", "\x05junk"s}, {kSection, SectionId::Export, "", "\x01"s}}},
      {"as many bodies as functions, of any size",
       header() + section(3, "\x03\x00\x00\x00"s) +
           section(10, "\x03\x02\x00\x0b\x00\x04\x01\x01\x7f\x0b"s),
       {kHead,
        {kSection, SectionId::Function, "", "\x03\x00\x00\x00"s},
        {kSection, SectionId::Code, "", "\x03\x02\x00\x0b\x00\x04\x01\x01\x7f\x0b"s}}},
      {"name with multi-byte UTF-8",
       header() + custom("sp\u00E9c", "\xFF"),
       {kHead, {kCustom, SectionId::Custom, "sp\u00E9c", "\xFF"}}},
  };
  for (const auto& c : cases) {
    const Walk w = walk(c.module);
    // The streamed text is evaluated only when the expectation fails, that is when an error is
    // present, so the empty optional is not dereferenced in a passing case.
    EXPECT_FALSE(w.error.has_value()) << c.what << ": " << w.error->to_string();
    EXPECT_EQ(w.payloads, c.payloads) << c.what;
  }
}

// Each case holds one defect and pins down its kind, its offset and the number of payloads
// delivered before it. Cases that build on `h` have a valid header, so their first section has its
// id at offset 8, its size at 9 and, with a size of one byte, its contents at 10.
TEST(WasmReaderTest, MalformedModulesStopAtTheFirstError) {
  using K = ReadErrorKind;
  const Bytes h = header();
  // The `s` suffix keeps the zero byte; converted from a plain literal, the string would be empty.
  // A section holding it takes 3 bytes, so a second section after the header starts at 8 + 3 = 11.
  const Bytes zero = "\x00"s;  // a count of nothing
  struct Case {
    const char* what;
    Bytes module;
    K kind;
    // Counted from the start of the module, but the byte it points at depends on the kind. A
    // section beyond the end is reported at its id (8). A size of too many bytes is reported at
    // its first byte (9), while one too large for 32 bits is reported at its fifth byte (9 + 4 =
    // 13).
    size_t offset;
    // Includes the header, so it is 0 only when the header itself is bad. The section holding the
    // defect is not counted: a bad code section after a function section gives 2.
    size_t payloads_before;
  } cases[] = {
      {"no bytes", "", K::UnexpectedEnd, 0, 0},
      {"magic cut short", Bytes("\0as", 3), K::UnexpectedEnd, 3, 0},
      {"header cut short", h.substr(0, 7), K::UnexpectedEnd, 7, 0},
      {"not a module", "hello world", K::BadMagic, 0, 0},
      {"bad magic", Bytes("\0asn\1\0\0\0", 8), K::BadMagic, 0, 0},
      {"version 2", Bytes("\0asm\2\0\0\0", 8), K::BadVersion, 4, 0},
      {"version in big-endian", Bytes("\0asm\0\0\0\1", 8), K::BadVersion, 4, 0},
      {"component layer", Bytes("\0asm\x0d\0\1\0", 8), K::BadVersion, 4, 0},
      {"unknown id 13", h + section(13, ""), K::UnknownSection, 8, 1},
      {"unknown id 255", h + section(255, ""), K::UnknownSection, 8, 1},
      {"id without size", h + "\x01", K::UnexpectedEnd, 9, 1},
      {"size cut short", h + raw({1, 0x80}), K::UnexpectedEnd, 10, 1},
      {"truncated section", h + raw({1, 5, 0, 0}), K::SectionBeyondEnd, 8, 1},
      {"size far beyond file", h + raw({1, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), K::SectionBeyondEnd, 8,
       1},
      {"size one beyond file", h + section(1, "ab").substr(0, 3), K::SectionBeyondEnd, 8, 1},
      {"LEB128 of six bytes", h + raw({1, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), K::IntegerTooLong,
       9, 1},
      {"LEB128 beyond 32 bits", h + raw({1, 0x80, 0x80, 0x80, 0x80, 0x10}), K::IntegerTooLarge, 13,
       1},
      {"empty custom section", h + raw({0, 0}), K::NameBeyondSection, 10, 1},
      {"name longer than file", h + raw({0, 3, 5, 'a', 'b'}), K::NameBeyondSection, 10, 1},
      // The name fits in the file but not in its section.
      {"name longer than section", h + raw({0, 2, 2, 'a'}) + section(1, ""), K::NameBeyondSection,
       10, 1},
      {"name length cut by section", h + raw({0, 1, 0x80, 0x00}), K::NameBeyondSection, 11, 1},
      {"name LEB128 too long", h + raw({0, 6, 0x80, 0x80, 0x80, 0x80, 0x80, 0}), K::IntegerTooLong,
       10, 1},
      {"name not UTF-8", h + custom("\xC3(", ""), K::NameNotUtf8, 11, 1},
      {"name holds a surrogate", h + custom("\xED\xA0\x80", "x"), K::NameNotUtf8, 11, 1},
      {"name overlong", h + custom("\xC0\xAF", ""), K::NameNotUtf8, 11, 1},
      {"repeated section", h + section(1, zero) + section(1, zero), K::SectionOutOfOrder, 11, 2},
      {"out of order", h + section(3, zero) + custom("x", "") + section(1, zero),
       K::SectionOutOfOrder, 15, 3},
      {"code before data count", h + section(10, zero) + section(12, zero), K::SectionOutOfOrder,
       11, 2},
      {"defect after good sections", h + custom("a", "") + section(1, zero) + "\x0e",
       K::UnknownSection, 15, 3},
      // Inside the known sections.
      {"empty type section", h + section(1, ""), K::SectionEndsEarly, 10, 1},
      {"type count of six bytes", h + section(1, raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x00})),
       K::IntegerTooLong, 10, 1},
      {"type count beyond 32 bits", h + section(1, raw({0x80, 0x80, 0x80, 0x80, 0x10})),
       K::IntegerTooLarge, 14, 1},
      {"count cut by its section", h + section(2, raw({0x80})) + "\x00"s, K::SectionEndsEarly, 11,
       1},
      {"empty data section", h + section(11, ""), K::SectionEndsEarly, 10, 1},
      {"empty start section", h + section(8, ""), K::SectionEndsEarly, 10, 1},
      {"start section of two values", h + section(8, "\x00\x00"s), K::SectionTrailingBytes, 11, 1},
      {"data count and a stray byte", h + section(12, "\x01\x00"s), K::SectionTrailingBytes, 11,
       1},
      {"5 bodies declared, none present",
       h + section(3, "\x05" + Bytes(5, '\0')) + section(10, "\x05"), K::SectionEndsEarly, 19, 2},
      {"body size past its section", h + section(3, "\x01\x00"s) + section(10, "\x01\x05\x00\x0b"),
       K::BodyBeyondSection, 15, 2},
      {"body size of six bytes",
       h + section(3, "\x01\x00"s) + section(10, "\x01"s + raw({0x81, 0x80, 0x80, 0x80, 0x80, 0x00})),
       K::IntegerTooLong, 15, 2},
      {"bytes after the last body", h + section(3, "\x01\x00"s) + section(10, "\x01\x01\x0b\x00"s),
       K::SectionTrailingBytes, 17, 2},
      {"more bodies than functions",
       h + section(3, "\x01\x00"s) + section(10, "\x02\x01\x0b\x01\x0b"), K::FunctionCodeMismatch,
       14, 2},
      {"fewer bodies than functions",
       h + section(3, "\x02\x00\x00"s) + section(10, "\x01\x01\x0b"), K::FunctionCodeMismatch,
       15, 2},
      {"bodies without functions", h + section(10, "\x01\x01\x0b"), K::FunctionCodeMismatch, 10, 1},
      {"functions without a code section", h + section(3, "\x01\x00"s) + custom("x", ""),
       K::FunctionCodeMismatch, 16, 3},
      // The data section orders after code, so it shows the code missing
      // before the input ends; the data count section orders before code.
      {"functions, then data without code",
       h + section(3, "\x01\x00"s) + custom("x", "") + section(11, zero) + custom("y", ""),
       K::FunctionCodeMismatch, 16, 3},
      {"functions and data count, then data without code",
       h + section(3, "\x01\x00"s) + section(12, zero) + section(11, zero), K::FunctionCodeMismatch,
       15, 3},
      {"data count above the data's count", h + section(12, "\x02"s) + section(11, "\x01\x00"s),
       K::DataCountMismatch, 13, 2},
      {"data count below the data's count",
       h + section(12, zero) + section(10, zero) + section(11, "\x01\x00"s), K::DataCountMismatch,
       16, 3},
      {"data count without a data section", h + section(12, "\x01"s) + custom("x", ""),
       K::DataCountMismatch, 15, 3},
  };
  for (const auto& c : cases) {
    const Walk w = walk(c.module);
    // An assertion and not an expectation, because the lines below dereference the error. If a
    // case yields no error, the test ends here and the cases after it do not run.
    ASSERT_TRUE(w.error.has_value()) << c.what;
    EXPECT_EQ(w.error->kind, c.kind) << c.what << ": " << w.error->to_string();
    EXPECT_EQ(w.error->offset, c.offset) << c.what;
    // Shows that the good sections before the defect were still delivered and that the faulty one
    // was not.
    EXPECT_EQ(w.payloads.size(), c.payloads_before) << c.what;
  }
}

// Builds the error by hand, without a parser, so only the wording is checked. `message` leaves the
// offset out and `to_string` appends it in decimal.
TEST(WasmReaderTest, ErrorTextNamesTheFaultAndItsOffset) {
  const ReadError error{ReadErrorKind::SectionBeyondEnd, 8};
  EXPECT_EQ(error.message(), "section size beyond the end of the input");
  EXPECT_EQ(error.to_string(), "section size beyond the end of the input (at offset 8)");
}

// Covers the clean end of input, where `walk` covers the end after an error: once the parser has
// yielded nothing, asking again must yield nothing too.
TEST(WasmReaderTest, EndOfInputIsFinal) {
  // Held in a variable because the parser only borrows the bytes; a temporary would be gone before
  // the first call of `next`.
  const Bytes module = header();
  Parser parser(span_of(module));
  // The first item is the header's; with no section after it, the next call already meets the end.
  ASSERT_TRUE(parser.next().has_value());
  EXPECT_FALSE(parser.next().has_value());
  EXPECT_FALSE(parser.next().has_value());
}

}  // namespace
}  // namespace tovaran::wasm
