// The WebAssembly payload walker.
#include "wasm/reader.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"

namespace tovaran::wasm {
namespace {

constexpr std::array<uint8_t, 4> kMagic = {0x00, 0x61, 0x73, 0x6D};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderSize = 8;

struct SectionInfo {
  std::string_view name;
  uint8_t rank;
};

constexpr SectionInfo kSections[] = {
#define TOVARAN_WASM_SECTION(id, name, rank) {#name, rank},
#include "wasm/sections.def"
#undef TOVARAN_WASM_SECTION
};
constexpr size_t kSectionCount = std::size(kSections);
constexpr uint8_t kCodeRank = kSections[static_cast<size_t>(SectionId::Code)].rank;

constexpr std::string_view kErrorTexts[] = {
#define TOVARAN_WASM_ERROR(name, text) text,
#include "wasm/errors.def"
#undef TOVARAN_WASM_ERROR
};

Err<ReadError> fail(ReadErrorKind kind, size_t offset) { return Err{ReadError{kind, offset}}; }

// Reads an unsigned LEB128 integer of at most 32 bits from input[pos, end)
// and advances pos past it. `truncated` is the error when end comes first.
// The fifth byte may carry only the top four bits of the value and must end
// the encoding.
Result<uint32_t, ReadError> read_u32(std::span<const uint8_t> input, size_t& pos, size_t end,
                                     ReadErrorKind truncated) {
  const size_t start = pos;
  uint32_t value = 0;
  for (unsigned i = 0;; ++i) {
    if (pos >= end) return fail(truncated, pos);
    const uint8_t byte = input[pos];
    if (i == 4) {
      if (byte & 0x80) return fail(ReadErrorKind::IntegerTooLong, start);
      if (byte & 0x70) return fail(ReadErrorKind::IntegerTooLarge, pos);
    }
    value |= static_cast<uint32_t>(byte & 0x7F) << (7 * i);
    ++pos;
    if (!(byte & 0x80)) return value;
  }
}

}  // namespace

std::string_view section_name(SectionId id) {
  const auto index = static_cast<size_t>(id);
  return index < kSectionCount ? kSections[index].name : std::string_view("unknown");
}

std::string_view ReadError::message() const { return kErrorTexts[static_cast<size_t>(kind)]; }

std::string ReadError::to_string() const {
  return std::string(message()) + " (at offset " + std::to_string(offset) + ")";
}

std::optional<Result<Payload, ReadError>> Parser::next() {
  if (state_ == State::Done) return std::nullopt;
  if (state_ == State::Sections && pos_ == input_.size()) {
    state_ = State::Done;
    // Declared functions need their bodies, even when no code section came,
    // and a data count its segments, even when no data section came.
    if (functions_ != 0 && !code_seen_) return fail(ReadErrorKind::FunctionCodeMismatch, pos_);
    if (data_count_.value_or(0) != 0 && !data_seen_) {
      return fail(ReadErrorKind::DataCountMismatch, pos_);
    }
    return std::nullopt;
  }
  Result<Payload, ReadError> item = state_ == State::Header ? header() : section();
  if (!item.ok()) {
    state_ = State::Done;
  } else {
    state_ = State::Sections;
  }
  return item;
}

// header := 00 61 73 6D, then the version as 4 bytes little-endian (1)
Result<Payload, ReadError> Parser::header() {
  const size_t have = std::min(input_.size(), kMagic.size());
  if (!std::equal(kMagic.begin(), kMagic.begin() + have, input_.begin())) {
    return fail(ReadErrorKind::BadMagic, 0);
  }
  if (input_.size() < kHeaderSize) return fail(ReadErrorKind::UnexpectedEnd, input_.size());
  const uint32_t version = uint32_t{input_[4]} | uint32_t{input_[5]} << 8 |
                           uint32_t{input_[6]} << 16 | uint32_t{input_[7]} << 24;
  if (version != kVersion) return fail(ReadErrorKind::BadVersion, 4);
  pos_ = kHeaderSize;
  Payload payload;
  payload.kind = PayloadKind::Header;
  payload.offset = 0;
  payload.version = version;
  return payload;
}

// section := id:byte size:u32 contents:byte^size
// custom  := name_len:u32 name:byte^name_len data:byte*   (within contents)
Result<Payload, ReadError> Parser::section() {
  const size_t start = pos_;
  const uint8_t id = input_[pos_];
  if (id >= kSectionCount) return fail(ReadErrorKind::UnknownSection, start);
  if (id != static_cast<uint8_t>(SectionId::Custom)) {
    if (kSections[id].rank <= last_rank_) return fail(ReadErrorKind::SectionOutOfOrder, start);
    // A section past the code section's place means there is none, so the
    // declared functions have no bodies; the spec section may come later,
    // and the walk must not hand it on from such a module.
    if (kSections[id].rank > kCodeRank && functions_ != 0 && !code_seen_) {
      return fail(ReadErrorKind::FunctionCodeMismatch, start);
    }
  }
  size_t pos = pos_ + 1;
  const uint32_t size =
      TOVARAN_TRY(read_u32(input_, pos, input_.size(), ReadErrorKind::UnexpectedEnd));
  if (size > input_.size() - pos) return fail(ReadErrorKind::SectionBeyondEnd, start);
  const size_t end = pos + size;

  Payload payload;
  payload.offset = start;
  payload.id = static_cast<SectionId>(id);
  payload.contents = input_.subspan(pos, size);
  if (payload.id == SectionId::Custom) {
    payload.kind = PayloadKind::CustomSection;
    const size_t name_at = pos;
    const uint32_t name_size =
        TOVARAN_TRY(read_u32(input_, pos, end, ReadErrorKind::NameBeyondSection));
    if (name_size > end - pos) return fail(ReadErrorKind::NameBeyondSection, name_at);
    const std::string_view name(reinterpret_cast<const char*>(input_.data() + pos), name_size);
    if (!unicode::is_valid_utf8(name)) return fail(ReadErrorKind::NameNotUtf8, pos);
    pos += name_size;
    payload.name = name;
    payload.data = input_.subspan(pos, end - pos);
  } else {
    payload.kind = PayloadKind::Section;
    TOVARAN_TRY(contents(payload.id, pos, end));
    last_rank_ = kSections[id].rank;
  }
  pos_ = end;
  return payload;
}

// start      := funcidx:u32                       (and nothing else)
// data count := count:u32                         (and nothing else)
// code       := count:u32 (size:u32 byte^size)^count, count = the functions
// data       := count:u32 ...,                    count = the data count, if any
// others     := count:u32 ...
Status<ReadError> Parser::contents(SectionId id, size_t pos, size_t end) {
  constexpr auto kShort = ReadErrorKind::SectionEndsEarly;
  const size_t count_at = pos;
  const uint32_t count = TOVARAN_TRY(read_u32(input_, pos, end, kShort));
  switch (id) {
    case SectionId::Start:
      break;
    case SectionId::DataCount:
      data_count_ = count;
      break;
    case SectionId::Data:
      data_seen_ = true;
      if (data_count_ && count != *data_count_) {
        return fail(ReadErrorKind::DataCountMismatch, count_at);
      }
      return Unit{};
    case SectionId::Function:
      functions_ = count;
      return Unit{};
    case SectionId::Code:
      code_seen_ = true;
      if (count != functions_) return fail(ReadErrorKind::FunctionCodeMismatch, count_at);
      // Every body takes at least its size byte, so this ends with the
      // section however large the count.
      for (uint32_t i = 0; i < count; ++i) {
        const size_t size_at = pos;
        const uint32_t size = TOVARAN_TRY(read_u32(input_, pos, end, kShort));
        if (size > end - pos) return fail(ReadErrorKind::BodyBeyondSection, size_at);
        pos += size;
      }
      break;
    default:
      return Unit{};
  }
  if (pos != end) return fail(ReadErrorKind::SectionTrailingBytes, pos);
  return Unit{};
}

}  // namespace tovaran::wasm
