// A strict walker over the payloads of an in-memory WebAssembly module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tovaran::wasm {

enum class SectionId : uint8_t {
#define TOVARAN_WASM_SECTION(id, name, rank) name = id,
#include "wasm/sections.def"
#undef TOVARAN_WASM_SECTION
};

[[nodiscard]] std::string_view section_name(SectionId id);

enum class ReadErrorKind : uint8_t {
#define TOVARAN_WASM_ERROR(name, text) name,
#include "wasm/errors.def"
#undef TOVARAN_WASM_ERROR
};

struct ReadError {
  ReadErrorKind kind = ReadErrorKind::UnexpectedEnd;
  size_t offset = 0;  // of the byte or field at fault

  // The fixed text of the kind.
  [[nodiscard]] std::string_view message() const;
  // The text with its offset: "unexpected end of input (at offset 8)".
  [[nodiscard]] std::string to_string() const;

  friend bool operator==(const ReadError&, const ReadError&) = default;
};

enum class PayloadKind : uint8_t { Header, Section, CustomSection };

// One payload; the spans point into the walker's input.
struct Payload {
  PayloadKind kind = PayloadKind::Header;
  size_t offset = 0;                  // where the payload begins: 0, or its section id byte
  uint32_t version = 0;               // Header
  SectionId id = SectionId::Custom;   // Section, CustomSection
  std::span<const uint8_t> contents;  // Section, CustomSection: after the size
  std::string_view name;              // CustomSection: valid UTF-8
  std::span<const uint8_t> data;      // CustomSection: the rest after the name
};

// Walks a module from offset 0. It borrows the input for its whole life and
// allocates nothing. Section sizes are checked against the input, and
// custom sections are read down to their data. Of the other sections it
// reads what frames their contents, as a module reader does before it hands
// a section on: the leading vector count (a LEB128 u32 inside the section),
// the one value of the start and data count sections (which must fill the
// section), and the code section's bodies, each a size and that many bytes,
// as many as the function section declared and with nothing after the last.
// Declared functions need a code section: a section that orders after it
// (or the end of the input) shows that it is missing. A data count section
// must agree with the data section's count, and with nothing when the input
// ends without a data section. The entries of the other vectors are not read.
//
//   wasm::Parser parser(bytes);
//   while (auto item = parser.next()) { if (!item->ok()) ...; }
class Parser {
 public:
  explicit Parser(std::span<const uint8_t> wasm) : input_(wasm) {}

  // The next payload, or the error that ends the walk; nullopt once the
  // input is exhausted at a section boundary or after an error.
  [[nodiscard]] std::optional<Result<Payload, ReadError>> next();

 private:
  enum class State : uint8_t { Header, Sections, Done };

  [[nodiscard]] Result<Payload, ReadError> header();
  [[nodiscard]] Result<Payload, ReadError> section();
  // Checks the framing of a known section's contents in [pos, end).
  [[nodiscard]] Status<ReadError> contents(SectionId id, size_t pos, size_t end);

  std::span<const uint8_t> input_;
  size_t pos_ = 0;
  State state_ = State::Header;
  uint8_t last_rank_ = 0;
  uint32_t functions_ = 0;  // declared by the function section
  bool code_seen_ = false;
  std::optional<uint32_t> data_count_;  // the data count section's value
  bool data_seen_ = false;
};

}  // namespace tovaran::wasm
