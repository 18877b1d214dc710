// The XDR model's non-template parts: error texts, UTF-8 checks, the
// in-memory reader and the deep copy and equality of type descriptors; and
// the encoders of spec and meta entries.
#include "xdr/curr/generated.h"

#include <algorithm>
#include <cstring>

#include "base/debug_str.h"
#include "xdr/curr/generated_codec.h"

namespace tovaran::xdr {

// ===========================================================================
// Errors
// ===========================================================================

namespace {

// The cases expand from the same list that declares IoErrorKind, so a kind added to the list gets
// its name here too.
std::string_view io_kind_name(IoErrorKind kind) {
  switch (kind) {
#define TOVARAN_XDR_CASE(name) \
  case IoErrorKind::name:      \
    return #name;
    TOVARAN_XDR_IO_ERROR_KINDS(TOVARAN_XDR_CASE)
#undef TOVARAN_XDR_CASE
  }
  // Reached only for a value outside the list, since each listed kind returns from its own case.
  return "Other";
}

struct ErrorKindRow {
  std::string_view name;
  std::string_view text;
};

// Rows and ErrorKind enumerators expand from one list, so row i belongs to the enumerator with
// value i. Lookups index by that value with no bounds check and rely on this match.
constexpr ErrorKindRow kErrorKinds[] = {
#define TOVARAN_XDR_ROW(name, text) {#name, text},
    TOVARAN_XDR_ERROR_KINDS(TOVARAN_XDR_ROW)
#undef TOVARAN_XDR_ROW
};

}  // namespace

std::string_view name(ErrorKind kind) { return kErrorKinds[static_cast<size_t>(kind)].name; }

IoError IoError::unexpected_eof() {
  return IoError{IoErrorKind::UnexpectedEof, "failed to fill whole buffer"};
}

std::string IoError::display() const { return message; }

std::string IoError::debug() const {
  std::string out = "IoError { kind: ";
  out += io_kind_name(kind);
  out += ", message: ";
  out += debug::str(message);
  out += " }";
  return out;
}

std::string Utf8Error::display() const {
  // A set length means a definite bad sequence, no length means the input ran out. Bytes 61 FF
  // give "invalid utf-8 sequence of 1 bytes from index 1"; 61 E2 82 give "incomplete utf-8 byte
  // sequence from index 1".
  if (error_len) {
    return "invalid utf-8 sequence of " + std::to_string(*error_len) + " bytes from index " +
           std::to_string(valid_up_to);
  }
  return "incomplete utf-8 byte sequence from index " + std::to_string(valid_up_to);
}

std::string Utf8Error::debug() const {
  std::string out = "Utf8Error { valid_up_to: " + std::to_string(valid_up_to) + ", error_len: ";
  out += error_len ? "Some(" + std::to_string(*error_len) + ")" : std::string("None");
  out += " }";
  return out;
}

Error::Error(ErrorKind kind) : kind_(kind) {
  // display() and debug() choose by what inner_ holds, not by kind_, so these two kinds must get
  // an inner value even when the caller has none. Other kinds keep the monostate.
  if (kind == ErrorKind::Utf8Error) inner_ = Utf8Error{};
  if (kind == ErrorKind::Io) inner_ = IoError{};
}

Error::Error(Utf8Error inner) : kind_(ErrorKind::Utf8Error), inner_(std::move(inner)) {}

Error::Error(IoError inner) : kind_(ErrorKind::Io), inner_(std::move(inner)) {}

// The table text is used only when there is no inner error; the rows of Utf8Error and Io hold an
// empty text.
std::string Error::display() const {
  if (const auto* utf8 = utf8_error()) return utf8->display();
  if (const auto* io = io_error()) return io->display();
  return std::string(kErrorKinds[static_cast<size_t>(kind_)].text);
}

std::string Error::debug() const {
  std::string out(name(kind_));
  if (const auto* utf8 = utf8_error()) out += "(" + utf8->debug() + ")";
  if (const auto* io = io_error()) out += "(" + io->debug() + ")";
  return out;
}

// ===========================================================================
// UTF-8
// ===========================================================================

namespace detail {
namespace {

// One step over the bytes at `p`: a well-formed sequence, or the maximal
// subpart of an ill-formed one (the longest prefix of a well-formed sequence,
// at least one byte). `truncated` says the input ended inside a sequence
// that was well formed so far.
struct Utf8Step {
  bool valid;
  size_t len;
  bool truncated;
};

// Needs at least one available byte, because the lead is read unchecked. The lead fixes the
// sequence length and the range allowed for the second byte; later bytes are checked against 80 to
// BF.
Utf8Step utf8_step(const uint8_t* p, size_t available) {
  const uint8_t lead = p[0];
  if (lead < 0x80) return {true, 1, false};
  size_t need;
  uint8_t lo = 0x80;
  uint8_t hi = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead == 0xE0) {
    need = 3;
    // E0 followed by 80 to 9F would encode a code point below U+0800, which already has a shorter
    // form.
    lo = 0xA0;
  } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
    need = 3;
  } else if (lead == 0xED) {
    need = 3;
    hi = 0x9F;  // no surrogates
  } else if (lead == 0xF0) {
    need = 4;
    // F0 followed by 80 to 8F would encode a code point below U+10000, which fits in three bytes.
    lo = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    need = 4;
  } else if (lead == 0xF4) {
    need = 4;
    hi = 0x8F;  // nothing above U+10FFFF
  } else {
    // The lead is a stray continuation byte (80 to BF), C0 or C1, which could only start overlong
    // forms, or F5 and above, beyond the Unicode range.
    return {false, 1, false};
  }
  for (size_t i = 1; i < need; ++i) {
    // This test must come before p[i] is read, to stay inside the input. For E2 82 at the end of
    // the input, i reaches 2 and the step is two bytes long and truncated.
    if (i >= available) return {false, i, true};
    // The offending byte is not counted, as it may start a sequence of its own: E2 41 gives a bad
    // step of length 1, and the next step reads 41 as a letter.
    if (p[i] < lo || p[i] > hi) return {false, i, false};
    // The narrowed range applies to the second byte alone, so the full continuation range returns
    // for the rest.
    lo = 0x80;
    hi = 0xBF;
  }
  return {true, need, false};
}

}  // namespace

// Stops at the first bad step, whose start is also the length of the valid prefix. Empty input
// counts as valid.
std::optional<Utf8Error> check_utf8(std::span<const uint8_t> bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const Utf8Step step = utf8_step(bytes.data() + i, bytes.size() - i);
    if (!step.valid) {
      Utf8Error error{i, std::nullopt};
      if (!step.truncated) error.error_len = static_cast<uint8_t>(step.len);
      return error;
    }
    i += step.len;
  }
  return std::nullopt;
}

// Walks the same steps as check_utf8 but goes on after a bad one, writing one replacement for the
// whole step: 61 E2 82 62 becomes "a", one U+FFFD, "b".
std::string utf8_lossy(std::span<const uint8_t> bytes) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  // Only a first guess: a single bad byte grows to the three bytes of the replacement.
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const Utf8Step step = utf8_step(bytes.data() + i, bytes.size() - i);
    if (step.valid) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), step.len);
    } else {
      out += kReplacement;
    }
    // A step covers at least one byte, valid or not, so the loop always ends.
    i += step.len;
  }
  return out;
}

}  // namespace detail

// ===========================================================================
// Readers
// ===========================================================================

Result<size_t, IoError> SliceReader::read(std::span<uint8_t> out) {
  // pos_ never passes the size, so the subtraction cannot wrap. At the end of the bytes n is 0,
  // which read_exact turns into the short-read error.
  const size_t n = std::min(out.size(), bytes_.size() - pos_);
  // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (n > 0) std::memcpy(out.data(), bytes_.data() + pos_, n);
  pos_ += n;
  return n;
}

// ===========================================================================
// Spec type descriptors
// ===========================================================================

namespace {

// Copies what the pointer owns, and null stays null. Payloads that hold unique_ptr members cannot
// be copy-constructed and go through clone(), which calls back here for their children, so the
// recursion runs as deep as the type tree.
template <typename T>
std::unique_ptr<T> clone_owned(const std::unique_ptr<T>& owned) {
  if (!owned) return nullptr;
  if constexpr (std::is_copy_constructible_v<T>) {
    return std::make_unique<T>(*owned);
  } else {
    return std::make_unique<T>(owned->clone());
  }
}

// Two owned pointers hold equal values; two empty ones are equal too.
template <typename T>
bool equal_owned(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

std::unique_ptr<ScSpecTypeDef> own(ScSpecTypeDef def) {
  return std::make_unique<ScSpecTypeDef>(std::move(def));
}

template <typename T>
struct IsOwned : std::false_type {};
template <typename T>
struct IsOwned<std::unique_ptr<T>> : std::true_type {};

// The variant of a code without data, by its position in the code table.
template <size_t... I>
constexpr auto no_data_makers(std::index_sequence<I...>) {
  using Value = ScSpecTypeDef::Value;
  return std::array<Value (*)(), sizeof...(I)>{+[]() -> Value {
    using Arm = std::variant_alternative_t<I, Value>;
    // A unique_ptr arm is default-constructible too, but would come out null, hence the separate
    // test. Such arms get a `Val` filler to complete the table; value_of_code handles their codes
    // before it looks here.
    if constexpr (std::is_default_constructible_v<Arm> && !IsOwned<Arm>::value) {
      return Value(std::in_place_index<I>);
    } else {
      return Value(std::in_place_index<0>);
    }
  }...};
}

// Codes with a pointer payload go through the builders, so the payload is never null. The `Val`
// arguments convert to descriptors through this same function and end in the default branch, which
// stops the recursion.
ScSpecTypeDef::Value value_of_code(ScSpecType code) {
  switch (code) {
    case ScSpecType::Option:
      return ScSpecTypeDef::option(ScSpecType::Val).value;
    case ScSpecType::Result:
      return ScSpecTypeDef::result(ScSpecType::Val, ScSpecType::Val).value;
    case ScSpecType::Vec:
      return ScSpecTypeDef::vec(ScSpecType::Val).value;
    case ScSpecType::Map:
      return ScSpecTypeDef::map(ScSpecType::Val, ScSpecType::Val).value;
    case ScSpecType::Tuple:
      return ScSpecTypeDef::tuple({}).value;
    default: {
      static constexpr auto kMakers =
          no_data_makers(std::make_index_sequence<std::variant_size_v<ScSpecTypeDef::Value>>());
      // The table is indexed by position, not by code number: String is code 16 but position 15,
      // and Udt is code 2000 but position 24. BytesN and Udt also come this way, with n 0 and an
      // empty name.
      return kMakers[index_of(code)]();
    }
  }
}

// The code of each variant, to check that the variant order follows the code
// table.
template <typename Arm>
struct ArmCode;
// The primary template has no definition, so a variant arm without a specialisation stops the
// build in the check below.
template <ScSpecType C>
struct ArmCode<NoData<C>> {
  static constexpr ScSpecType code = C;
};
#define TOVARAN_XDR_ARM_CODE(Arm, Code)         \
  template <>                                   \
  struct ArmCode<Arm> {                         \
    static constexpr ScSpecType code = Code;    \
  };
TOVARAN_XDR_ARM_CODE(std::unique_ptr<ScSpecTypeOption>, ScSpecType::Option)
TOVARAN_XDR_ARM_CODE(std::unique_ptr<ScSpecTypeResult>, ScSpecType::Result)
TOVARAN_XDR_ARM_CODE(std::unique_ptr<ScSpecTypeVec>, ScSpecType::Vec)
TOVARAN_XDR_ARM_CODE(std::unique_ptr<ScSpecTypeMap>, ScSpecType::Map)
TOVARAN_XDR_ARM_CODE(std::unique_ptr<ScSpecTypeTuple>, ScSpecType::Tuple)
TOVARAN_XDR_ARM_CODE(ScSpecTypeBytesN, ScSpecType::BytesN)
TOVARAN_XDR_ARM_CODE(ScSpecTypeUdt, ScSpecType::Udt)
#undef TOVARAN_XDR_ARM_CODE

template <size_t... I>
constexpr bool arms_follow_code_table(std::index_sequence<I...>) {
  using Value = ScSpecTypeDef::Value;
  return ((ArmCode<std::variant_alternative_t<I, Value>>::code ==
           KindTable<ScSpecType>::values[I]) &&
          ...);
}
// discriminant() uses the variant index to look up the table, and index_of goes the other way, so
// both must have the same length.
static_assert(std::variant_size_v<ScSpecTypeDef::Value> == KindTable<ScSpecType>::values.size());
// Two arms in swapped places would still compile without this check, and discriminant() would then
// report the wrong code for both.
static_assert(arms_follow_code_table(
    std::make_index_sequence<std::variant_size_v<ScSpecTypeDef::Value>>()));

}  // namespace

ScSpecTypeDef::ScSpecTypeDef() : value(std::in_place_index<0>) {}

ScSpecTypeDef::ScSpecTypeDef(ScSpecType code) : value(value_of_code(code)) {}

ScSpecTypeDef::ScSpecTypeDef(Value v) : value(std::move(v)) {}

// The variant cannot be copied as a whole because of its unique_ptr arms, so the active arm is
// copied alone: owned payloads deeply, the others by value.
ScSpecTypeDef::ScSpecTypeDef(const ScSpecTypeDef& other)
    : value(std::visit(
          [](const auto& arm) -> Value {
            using Arm = std::decay_t<decltype(arm)>;
            if constexpr (IsOwned<Arm>::value) {
              return Value(std::in_place_type<Arm>, clone_owned(arm));
            } else {
              return Value(std::in_place_type<Arm>, arm);
            }
          },
          other.value)) {}

// A moved-from descriptor keeps its variant index. After moving out a Vec, discriminant() still
// says Vec, but get_if gives null.
ScSpecTypeDef::ScSpecTypeDef(ScSpecTypeDef&& other) noexcept = default;

ScSpecTypeDef& ScSpecTypeDef::operator=(const ScSpecTypeDef& other) {
  // The full copy is built before the old tree is released, so `other` may be a part of this very
  // tree, and a failed allocation leaves this descriptor as it was. The temporary then selects the
  // move assignment, not this operator.
  if (this != &other) *this = ScSpecTypeDef(other);
  return *this;
}

ScSpecTypeDef& ScSpecTypeDef::operator=(ScSpecTypeDef&& other) noexcept = default;

// Defined here because the header only forward-declares the pointer payloads before the class, and
// unique_ptr needs the complete type to delete one.
ScSpecTypeDef::~ScSpecTypeDef() = default;

bool operator==(const ScSpecTypeDef& a, const ScSpecTypeDef& b) {
  // With equal indexes settled first, the std::get below cannot throw.
  if (a.value.index() != b.value.index()) return false;
  return std::visit(
      [&b](const auto& arm) {
        using Arm = std::decay_t<decltype(arm)>;
        const Arm& other = std::get<Arm>(b.value);
        if constexpr (IsOwned<Arm>::value) {
          return equal_owned(arm, other);
        } else {
          return arm == other;
        }
      },
      a.value);
}

ScSpecTypeDef ScSpecTypeDef::option(ScSpecTypeDef value_type) {
  return ScSpecTypeDef(Value(std::make_unique<ScSpecTypeOption>(ScSpecTypeOption{own(std::move(value_type))})));
}

ScSpecTypeDef ScSpecTypeDef::result(ScSpecTypeDef ok_type, ScSpecTypeDef error_type) {
  return ScSpecTypeDef(Value(std::make_unique<ScSpecTypeResult>(
      ScSpecTypeResult{own(std::move(ok_type)), own(std::move(error_type))})));
}

ScSpecTypeDef ScSpecTypeDef::vec(ScSpecTypeDef element_type) {
  return ScSpecTypeDef(Value(std::make_unique<ScSpecTypeVec>(ScSpecTypeVec{own(std::move(element_type))})));
}

ScSpecTypeDef ScSpecTypeDef::map(ScSpecTypeDef key_type, ScSpecTypeDef value_type) {
  return ScSpecTypeDef(Value(std::make_unique<ScSpecTypeMap>(
      ScSpecTypeMap{own(std::move(key_type)), own(std::move(value_type))})));
}

// The limit of 12 elements was enforced when the VecM was built, so no error can arise here.
// Elements sit in the vector itself, which is why this payload can be copied without a
// hand-written clone.
ScSpecTypeDef ScSpecTypeDef::tuple(VecM<ScSpecTypeDef, 12> value_types) {
  return ScSpecTypeDef(
      Value(std::make_unique<ScSpecTypeTuple>(ScSpecTypeTuple{std::move(value_types)})));
}

ScSpecTypeDef ScSpecTypeDef::bytes_n(uint32_t n) { return ScSpecTypeDef(Value(ScSpecTypeBytesN{n})); }

ScSpecTypeDef ScSpecTypeDef::udt(StringM<60> name) {
  return ScSpecTypeDef(Value(ScSpecTypeUdt{std::move(name)}));
}

// The unique_ptr member removes the implicit copy, so clone_owned relies on this method to
// duplicate the payload and the tree below it.
ScSpecTypeOption ScSpecTypeOption::clone() const { return {clone_owned(value_type)}; }

bool operator==(const ScSpecTypeOption& a, const ScSpecTypeOption& b) {
  return equal_owned(a.value_type, b.value_type);
}

ScSpecTypeResult ScSpecTypeResult::clone() const {
  return {clone_owned(ok_type), clone_owned(error_type)};
}

bool operator==(const ScSpecTypeResult& a, const ScSpecTypeResult& b) {
  return equal_owned(a.ok_type, b.ok_type) && equal_owned(a.error_type, b.error_type);
}

ScSpecTypeVec ScSpecTypeVec::clone() const { return {clone_owned(element_type)}; }

bool operator==(const ScSpecTypeVec& a, const ScSpecTypeVec& b) {
  return equal_owned(a.element_type, b.element_type);
}

ScSpecTypeMap ScSpecTypeMap::clone() const {
  return {clone_owned(key_type), clone_owned(value_type)};
}

bool operator==(const ScSpecTypeMap& a, const ScSpecTypeMap& b) {
  return equal_owned(a.key_type, b.key_type) && equal_owned(a.value_type, b.value_type);
}

// ===========================================================================
// The encoders the macros use, compiled here once (see to_xdr)
// ===========================================================================

template Result<std::vector<uint8_t>, Error> to_xdr(const ScSpecEntry&, Limits);
// Matches the extern template declaration in the header. Users who include only the header have no
// body to instantiate and would fail to link without these two lines.
template Result<std::vector<uint8_t>, Error> to_xdr(const ScMetaEntry&, Limits);

}  // namespace tovaran::xdr
