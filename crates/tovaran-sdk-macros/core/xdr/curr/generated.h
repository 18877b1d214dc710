// The XDR model of contract spec and meta entries and its codec: budgets,
// errors, readers and writers, bounded strings and vectors, type
// descriptors, spec entries and meta entries.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"

namespace tovaran::xdr {

// ===========================================================================
// Budgets
// ===========================================================================

// The two budgets of one encoding or decoding.
struct Limits {
  // How many more read or write steps may be open inside each other.
  uint32_t depth;
  // How many more bytes may be charged.
  size_t len;

  friend bool operator==(const Limits&, const Limits&) = default;
};

// The one budget used for every spec and meta encoding and for decoding a
// spec section.
inline constexpr Limits SPEC_XDR_LIMITS{500, 0x1000000};

// Steps open inside each other at once are refused beyond this many, whatever
// the depth budget allows: each open step holds a few stack frames, and a
// caller-chosen budget near 2^32 must not let hostile input nest deep enough
// to exhaust the stack. It is far above any depth of SPEC_XDR_LIMITS.
inline constexpr uint32_t kMaxOpenSteps = 1024;

// ===========================================================================
// Errors
// ===========================================================================

#define TOVARAN_XDR_IO_ERROR_KINDS(X) \
  X(UnexpectedEof)                    \
  X(Other)

enum class IoErrorKind : uint8_t {
#define TOVARAN_XDR_ENUMERATOR(name) name,
  TOVARAN_XDR_IO_ERROR_KINDS(TOVARAN_XDR_ENUMERATOR)
#undef TOVARAN_XDR_ENUMERATOR
};

// A failed read or write of the bytes under a reader or writer.
struct IoError {
  IoErrorKind kind = IoErrorKind::Other;
  std::string message;

  // The short read: the source ended before the bytes asked for.
  static IoError unexpected_eof();

  std::string display() const;  // the message alone
  std::string debug() const;    // IoError { kind: ..., message: "..." }
  friend bool operator==(const IoError&, const IoError&) = default;
};

// Bytes that are not UTF-8: where the valid prefix ends and how long the bad
// sequence is (nothing when the input ended inside a sequence that was well
// formed so far).
struct Utf8Error {
  size_t valid_up_to = 0;
  std::optional<uint8_t> error_len;

  std::string display() const;
  std::string debug() const;  // Utf8Error { valid_up_to: 3, error_len: Some(1) }
  friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};

// The error variants in their fixed order, with their display texts. The two
// with an inner error show the inner error's own text instead.
#define TOVARAN_XDR_ERROR_KINDS(X)                               \
  X(Invalid, "xdr value invalid")                                \
  X(Unsupported, "xdr value unsupported")                        \
  X(LengthExceedsMax, "xdr value max length exceeded")           \
  X(LengthMismatch, "xdr value length does not match")           \
  X(NonZeroPadding, "xdr padding contains non-zero bytes")       \
  X(Utf8Error, "")                                               \
  X(InvalidHex, "hex invalid")                                   \
  X(Io, "")                                                      \
  X(DepthLimitExceeded, "depth limit exceeded")                  \
  X(LengthLimitExceeded, "length limit exceeded")

enum class ErrorKind : uint8_t {
#define TOVARAN_XDR_ENUMERATOR(name, text) name,
  TOVARAN_XDR_ERROR_KINDS(TOVARAN_XDR_ENUMERATOR)
#undef TOVARAN_XDR_ENUMERATOR
};

// The variant name: "Invalid", "LengthExceedsMax", ...
std::string_view name(ErrorKind kind);

// The error of every encoding and decoding step.
class Error {
 public:
  // A variant without inner error. Given Utf8Error or Io, the inner error is
  // an empty one of its type.
  Error(ErrorKind kind);  // NOLINT: implicit, as errors are built in returns
  Error(Utf8Error inner);  // NOLINT: the conversion of a UTF-8 error
  Error(IoError inner);    // NOLINT: the conversion of an I/O error

  ErrorKind kind() const { return kind_; }
  // The inner error of Utf8Error and Io; null for the other variants.
  const Utf8Error* utf8_error() const { return std::get_if<Utf8Error>(&inner_); }
  const IoError* io_error() const { return std::get_if<IoError>(&inner_); }

  // What users read in compile errors: the variant's text, or the inner
  // error's own text.
  std::string display() const;
  // The variant name, followed for Utf8Error and Io by the inner error's
  // debug form in parentheses.
  std::string debug() const;

  friend bool operator==(const Error&, const Error&) = default;

 private:
  ErrorKind kind_;
  std::variant<std::monostate, Utf8Error, IoError> inner_;
};

// The number of zero bytes that follow an n-byte string.
[[nodiscard]] constexpr size_t pad_len(size_t n) { return (4 - n % 4) % 4; }

// ===========================================================================
// Readers and writers
// ===========================================================================

// A source of bytes: `read` fills a prefix of `out` and says how much; 0
// means the source has ended (or `out` was empty).
template <typename R>
concept ByteSource = requires(R& r, std::span<uint8_t> out) {
  { r.read(out) } -> std::same_as<Result<size_t, IoError>>;
};

// A sink of bytes: `write_all` takes all of them or fails.
template <typename W>
concept ByteSink = requires(W& w, std::span<const uint8_t> bytes) {
  { w.write_all(bytes) } -> std::same_as<Status<IoError>>;
};

// Reads exactly out.size() bytes; a source that ends first gives the short
// read (IoError::unexpected_eof).
template <typename R>
[[nodiscard]] Status<IoError> read_exact(R& reader, std::span<uint8_t> out) {
  while (!out.empty()) {
    auto got = reader.read(out);
    if (!got.ok()) return Err{std::move(got).error()};
    const size_t n = *got;
    if (n == 0) return Err{IoError::unexpected_eof()};
    out = out.subspan(n < out.size() ? n : out.size());
  }
  return Unit{};
}

// An in-memory reader over borrowed bytes with a read position. The bytes
// must outlive the reader.
class SliceReader {
 public:
  explicit SliceReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  Result<size_t, IoError> read(std::span<uint8_t> out);
  size_t position() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// An in-memory writer that appends to the byte vector it owns.
class VecWriter {
 public:
  VecWriter() = default;

  Status<IoError> write_all(std::span<const uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return Unit{};
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() && { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// A reader that buffers another reader 8,192 bytes at a time. `Source` may be
// a reference type, to borrow the source.
template <typename Source>
class BufReader {
 public:
  static constexpr size_t kCapacity = 8192;

  explicit BufReader(Source source)
      : source_(std::forward<Source>(source)),
        buf_(std::make_unique<uint8_t[]>(kCapacity)) {}

  // The buffered bytes; when none are left, the buffer is refilled from the
  // source first. Empty means the source has ended.
  Result<std::span<const uint8_t>, IoError> fill_buf() {
    if (pos_ == filled_) {
      auto got = source_.read(std::span<uint8_t>(buf_.get(), kCapacity));
      if (!got.ok()) return Err{std::move(got).error()};
      pos_ = 0;
      filled_ = *got < kCapacity ? *got : kCapacity;
    }
    return std::span<const uint8_t>(buf_.get() + pos_, filled_ - pos_);
  }
  // Marks n buffered bytes as read.
  void consume(size_t n) { pos_ = n < filled_ - pos_ ? pos_ + n : filled_; }

  Result<size_t, IoError> read(std::span<uint8_t> out) {
    // A large read with nothing buffered goes straight to the source.
    if (pos_ == filled_ && out.size() >= kCapacity) return source_.read(out);
    auto available = fill_buf();
    if (!available.ok()) return Err{std::move(available).error()};
    const size_t n = available->size() < out.size() ? available->size() : out.size();
    std::copy_n(available->data(), n, out.data());
    consume(n);
    return n;
  }

 private:
  Source source_;
  std::unique_ptr<uint8_t[]> buf_;
  size_t pos_ = 0;
  size_t filled_ = 0;
};

// A reader or writer paired with its remaining budgets. `Inner` may be a
// reference type, to borrow the reader or writer.
template <typename Inner>
class Limited {
 public:
  Limited(Inner inner, Limits limits) : inner_(std::forward<Inner>(inner)), limits_(limits) {}
  Limited(Limited&&) = default;
  Limited(const Limited&) = delete;
  Limited& operator=(const Limited&) = delete;

  std::remove_reference_t<Inner>& inner() { return inner_; }
  const Limits& limits() const { return limits_; }

  // Charges n bytes, or charges nothing and fails with LengthLimitExceeded.
  [[nodiscard]] Status<Error> consume_len(size_t n) {
    if (n > limits_.len) return Err{Error(ErrorKind::LengthLimitExceeded)};
    limits_.len -= n;
    return Unit{};
  }

  // Runs one nested step inside one depth unit. With no depth left the step
  // is not run and the result is DepthLimitExceeded; otherwise the unit is
  // given back (saturating) however the step ended.
  template <typename Step>
  [[nodiscard]] auto with_limited_depth(Step&& step) -> std::invoke_result_t<Step&, Limited&> {
    if (limits_.depth == 0 || open_steps_ >= kMaxOpenSteps) {
      return Err{Error(ErrorKind::DepthLimitExceeded)};
    }
    DepthUnit unit(*this);
    return step(*this);
  }

 private:
  class DepthUnit {
   public:
    explicit DepthUnit(Limited& limited) : limited_(limited) {
      --limited_.limits_.depth;
      ++limited_.open_steps_;
    }
    ~DepthUnit() {
      if (limited_.limits_.depth != UINT32_MAX) ++limited_.limits_.depth;
      --limited_.open_steps_;
    }
    DepthUnit(const DepthUnit&) = delete;
    DepthUnit& operator=(const DepthUnit&) = delete;

   private:
    Limited& limited_;
  };

  Inner inner_;
  Limits limits_;
  uint32_t open_steps_ = 0;
};

// ===========================================================================
// Encoding and decoding interfaces
// ===========================================================================

// The codec of one XDR type: `write(value, limited)` and `read(limited)`,
// each running its whole body inside one depth unit. Specialised for every
// type of this model in generated_codec.h.
template <typename T>
struct XdrCodec;

// Appends the encoding of `value` to the writer under `limited`.
template <typename T, typename W>
[[nodiscard]] Status<Error> write_xdr(const T& value, Limited<W>& limited) {
  return XdrCodec<T>::write(value, limited);
}

// Decodes one T from the reader under `limited`.
template <typename T, typename R>
[[nodiscard]] Result<T, Error> read_xdr(Limited<R>& limited) {
  return XdrCodec<T>::template read<R>(limited);
}

// The whole encoding of one value, or the first error (the bytes written so
// far are dropped). Defined with the codec in generated_codec.h; the
// encoders of the two entries the macros emit are compiled once, in
// generated.cc, so that their users need not include the codec.
template <typename T>
[[nodiscard]] Result<std::vector<uint8_t>, Error> to_xdr(const T& value, Limits limits);

// The values of one type decoded one after another from a source. It spends
// its own copy of the budgets: the length budget over all its values
// together, one depth unit around each value.
template <typename T, typename Source>
class ReadXdrIter {
 public:
  ReadXdrIter(Source source, Limits limits)
      : limited_(BufReader<Source>(std::forward<Source>(source)), limits) {}

  // Nothing at the end of the source, which is only seen at a value
  // boundary; otherwise one decoded value or one error. After an error the
  // iterator goes on from wherever the failed value stopped.
  std::optional<Result<T, Error>> next();

  const Limits& limits() const { return limited_.limits(); }

 private:
  Limited<BufReader<Source>> limited_;
};

// An iterator over the values read from the inner reader of `limited`, with
// a copy of its budgets: `limited` keeps its own budgets unchanged.
template <typename T, typename R>
[[nodiscard]] ReadXdrIter<T, std::remove_reference_t<R>&> read_xdr_iter(Limited<R>& limited) {
  return ReadXdrIter<T, std::remove_reference_t<R>&>(limited.inner(), limited.limits());
}

// ===========================================================================
// Bounded strings and vectors
// ===========================================================================

namespace detail {
std::optional<Utf8Error> check_utf8(std::span<const uint8_t> bytes);
std::string utf8_lossy(std::span<const uint8_t> bytes);
}  // namespace detail

// A byte string of at most N bytes; any bytes, no character check.
template <uint32_t N>
class StringM {
 public:
  StringM() = default;

  // Copies the bytes of the text; more than N bytes give LengthExceedsMax.
  [[nodiscard]] static Result<StringM, Error> try_from(std::string_view text) {
    if (text.size() > N) return Err{Error(ErrorKind::LengthExceedsMax)};
    return StringM(std::vector<uint8_t>(text.begin(), text.end()));
  }
  // Takes over the vector; more than N bytes give LengthExceedsMax.
  [[nodiscard]] static Result<StringM, Error> try_from(std::vector<uint8_t> bytes) {
    if (bytes.size() > N) return Err{Error(ErrorKind::LengthExceedsMax)};
    return StringM(std::move(bytes));
  }

  const std::vector<uint8_t>& as_vec() const { return bytes_; }
  std::vector<uint8_t> into_vec() && { return std::move(bytes_); }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  static constexpr size_t max_len() { return N; }

  // The bytes as text, or Utf8Error when they are not UTF-8.
  [[nodiscard]] Result<std::string, Error> to_utf8_string() const {
    if (auto bad = detail::check_utf8(bytes_)) return Err{Error(*bad)};
    return std::string(bytes_.begin(), bytes_.end());
  }
  // The bytes as text, each maximal invalid subpart replaced by U+FFFD.
  std::string to_utf8_string_lossy() const { return detail::utf8_lossy(bytes_); }

  StringM clone() const { return *this; }
  friend bool operator==(const StringM&, const StringM&) = default;

 private:
  explicit StringM(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::vector<uint8_t> bytes_;
};

// A vector of at most N elements.
template <typename T, uint32_t N>
class VecM {
 public:
  VecM() = default;

  // Takes over the vector; more than N elements give LengthExceedsMax.
  [[nodiscard]] static Result<VecM, Error> try_from(std::vector<T> elements) {
    if (elements.size() > N) return Err{Error(ErrorKind::LengthExceedsMax)};
    return VecM(std::move(elements));
  }

  const std::vector<T>& as_vec() const { return elements_; }
  std::vector<T> into_vec() && { return std::move(elements_); }
  size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }
  const T& operator[](size_t i) const { return elements_[i]; }
  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }
  static constexpr size_t max_len() { return N; }

  // Nothing for the empty vector, otherwise a deep copy of its one element.
  std::optional<T> to_option() const
    requires(N == 1)
  {
    if (elements_.empty()) return std::nullopt;
    return elements_[0];
  }

  VecM clone() const { return *this; }
  friend bool operator==(const VecM&, const VecM&) = default;

 private:
  explicit VecM(std::vector<T> elements) : elements_(std::move(elements)) {}
  std::vector<T> elements_;
};

// ===========================================================================
// Kinds
// ===========================================================================

// The table of one kind: its enumerators in order, with their names. The
// unions on a kind list their variants in the same order.
template <typename Kind>
struct KindTable;

template <typename Kind>
concept XdrKind = requires { KindTable<Kind>::values; };

// A kind's value as the 32-bit signed integer that carries it.
template <XdrKind Kind>
[[nodiscard]] constexpr int32_t to_i32(Kind kind) {
  return static_cast<int32_t>(kind);
}

// The enumerator carried by `value`, or Invalid for any other value.
template <XdrKind Kind>
[[nodiscard]] Result<Kind, Error> from_i32(int32_t value) {
  for (Kind kind : KindTable<Kind>::values) {
    if (static_cast<int32_t>(kind) == value) return kind;
  }
  return Err{Error(ErrorKind::Invalid)};
}

// The position of a kind in its table, which is the index of its union
// variant.
template <XdrKind Kind>
[[nodiscard]] constexpr size_t index_of(Kind kind) {
  size_t i = 0;
  while (i + 1 < KindTable<Kind>::values.size() && KindTable<Kind>::values[i] != kind) ++i;
  return i;
}

// The enumerator's name: "U32", "FunctionV0", ...
template <XdrKind Kind>
[[nodiscard]] constexpr std::string_view name(Kind kind) {
  return KindTable<Kind>::names[index_of(kind)];
}

#define TOVARAN_XDR_KIND_ENUMERATOR(name, value) name = value,
#define TOVARAN_XDR_KIND_VALUE(name, value) K::name,
#define TOVARAN_XDR_KIND_NAME(name, value) std::string_view(#name),
#define TOVARAN_XDR_DEFINE_KIND(Kind, TABLE)                                          \
  enum class Kind : int32_t { TABLE(TOVARAN_XDR_KIND_ENUMERATOR) };                   \
  template <>                                                                         \
  struct KindTable<Kind> {                                                            \
    using K = Kind;                                                                   \
    static constexpr std::array values{TABLE(TOVARAN_XDR_KIND_VALUE)};                \
    static constexpr std::array names{TABLE(TOVARAN_XDR_KIND_NAME)};                  \
  };

#define TOVARAN_XDR_SC_META_KINDS(X) X(ScMetaV0, 0)

// Type codes: 0 to 19 for types without parameters, 1000 to 1006 for
// parameterised types, 2000 for user-defined types. 15, 18 and 1003 are no
// code.
#define TOVARAN_XDR_SC_SPEC_TYPES(X) \
  X(Val, 0)                          \
  X(Bool, 1)                         \
  X(Void, 2)                         \
  X(Error, 3)                        \
  X(U32, 4)                          \
  X(I32, 5)                          \
  X(U64, 6)                          \
  X(I64, 7)                          \
  X(Timepoint, 8)                    \
  X(Duration, 9)                     \
  X(U128, 10)                        \
  X(I128, 11)                        \
  X(U256, 12)                        \
  X(I256, 13)                        \
  X(Bytes, 14)                       \
  X(String, 16)                      \
  X(Symbol, 17)                      \
  X(Address, 19)                     \
  X(Option, 1000)                    \
  X(Result, 1001)                    \
  X(Vec, 1002)                       \
  X(Map, 1004)                       \
  X(Tuple, 1005)                     \
  X(BytesN, 1006)                    \
  X(Udt, 2000)

#define TOVARAN_XDR_SC_SPEC_ENTRY_KINDS(X) \
  X(FunctionV0, 0)                         \
  X(UdtStructV0, 1)                        \
  X(UdtUnionV0, 2)                         \
  X(UdtEnumV0, 3)                          \
  X(UdtErrorEnumV0, 4)

#define TOVARAN_XDR_SC_SPEC_UDT_UNION_CASE_V0_KINDS(X) \
  X(VoidV0, 0)                                         \
  X(TupleV0, 1)

TOVARAN_XDR_DEFINE_KIND(ScMetaKind, TOVARAN_XDR_SC_META_KINDS)
TOVARAN_XDR_DEFINE_KIND(ScSpecType, TOVARAN_XDR_SC_SPEC_TYPES)
TOVARAN_XDR_DEFINE_KIND(ScSpecEntryKind, TOVARAN_XDR_SC_SPEC_ENTRY_KINDS)
TOVARAN_XDR_DEFINE_KIND(ScSpecUdtUnionCaseV0Kind, TOVARAN_XDR_SC_SPEC_UDT_UNION_CASE_V0_KINDS)

// ===========================================================================
// Meta entries (encoded only)
// ===========================================================================

struct ScMetaV0 {
  StringM<UINT32_MAX> key;
  StringM<UINT32_MAX> val;

  friend bool operator==(const ScMetaV0&, const ScMetaV0&) = default;
};

struct ScMetaEntry {
  using Kind = ScMetaKind;
  using Value = std::variant<ScMetaV0>;

  explicit ScMetaEntry(Value value) : value(std::move(value)) {}
  ScMetaEntry(ScMetaV0 v0) : value(std::move(v0)) {}  // NOLINT: the only variant

  ScMetaKind discriminant() const { return KindTable<Kind>::values[value.index()]; }
  friend bool operator==(const ScMetaEntry&, const ScMetaEntry&) = default;

  Value value;
};

// ===========================================================================
// Spec type descriptors
// ===========================================================================

// The payload of a type code without data.
template <ScSpecType Code>
struct NoData {
  friend bool operator==(NoData, NoData) = default;
};

struct ScSpecTypeBytesN {
  uint32_t n = 0;

  ScSpecTypeBytesN clone() const { return *this; }
  friend bool operator==(const ScSpecTypeBytesN&, const ScSpecTypeBytesN&) = default;
};

struct ScSpecTypeUdt {
  StringM<60> name;

  ScSpecTypeUdt clone() const { return *this; }
  friend bool operator==(const ScSpecTypeUdt&, const ScSpecTypeUdt&) = default;
};

struct ScSpecTypeOption;
struct ScSpecTypeResult;
struct ScSpecTypeVec;
struct ScSpecTypeMap;
struct ScSpecTypeTuple;

// One type at a contract's boundary: a type code and, for the parameterised
// codes, its payload. A descriptor owns its whole tree; copying it copies the
// tree.
class ScSpecTypeDef {
 public:
  using Kind = ScSpecType;
  // One variant per code, in the order of the code table.
  using Value = std::variant<  //
      NoData<ScSpecType::Val>, NoData<ScSpecType::Bool>, NoData<ScSpecType::Void>,
      NoData<ScSpecType::Error>, NoData<ScSpecType::U32>, NoData<ScSpecType::I32>,
      NoData<ScSpecType::U64>, NoData<ScSpecType::I64>, NoData<ScSpecType::Timepoint>,
      NoData<ScSpecType::Duration>, NoData<ScSpecType::U128>, NoData<ScSpecType::I128>,
      NoData<ScSpecType::U256>, NoData<ScSpecType::I256>, NoData<ScSpecType::Bytes>,
      NoData<ScSpecType::String>, NoData<ScSpecType::Symbol>, NoData<ScSpecType::Address>,
      std::unique_ptr<ScSpecTypeOption>, std::unique_ptr<ScSpecTypeResult>,
      std::unique_ptr<ScSpecTypeVec>, std::unique_ptr<ScSpecTypeMap>,
      std::unique_ptr<ScSpecTypeTuple>, ScSpecTypeBytesN, ScSpecTypeUdt>;

  // `Val`.
  ScSpecTypeDef();
  // The descriptor of a code without data (`ScSpecTypeDef(ScSpecType::U32)`).
  // A code with data gets its simplest payload (element types `Val`, no
  // tuple elements, n 0, an empty name); use the builders below for those.
  ScSpecTypeDef(ScSpecType code);  // NOLINT: implicit, to write codes as types
  explicit ScSpecTypeDef(Value value);

  ScSpecTypeDef(const ScSpecTypeDef& other);
  ScSpecTypeDef(ScSpecTypeDef&& other) noexcept;
  ScSpecTypeDef& operator=(const ScSpecTypeDef& other);
  ScSpecTypeDef& operator=(ScSpecTypeDef&& other) noexcept;
  ~ScSpecTypeDef();

  static ScSpecTypeDef option(ScSpecTypeDef value_type);
  static ScSpecTypeDef result(ScSpecTypeDef ok_type, ScSpecTypeDef error_type);
  static ScSpecTypeDef vec(ScSpecTypeDef element_type);
  static ScSpecTypeDef map(ScSpecTypeDef key_type, ScSpecTypeDef value_type);
  static ScSpecTypeDef tuple(VecM<ScSpecTypeDef, 12> value_types);
  static ScSpecTypeDef bytes_n(uint32_t n);
  static ScSpecTypeDef udt(StringM<60> name);

  ScSpecType discriminant() const { return KindTable<Kind>::values[value.index()]; }

  // The payload record of that type, or null when the descriptor holds
  // another variant (or, for a pointer variant, a null pointer).
  template <typename Payload>
  const Payload* get_if() const {
    if constexpr (std::is_same_v<Payload, ScSpecTypeBytesN> ||
                  std::is_same_v<Payload, ScSpecTypeUdt>) {
      return std::get_if<Payload>(&value);
    } else {
      const auto* owned = std::get_if<std::unique_ptr<Payload>>(&value);
      return owned ? owned->get() : nullptr;
    }
  }

  ScSpecTypeDef clone() const { return *this; }
  friend bool operator==(const ScSpecTypeDef& a, const ScSpecTypeDef& b);

  Value value;
};

struct ScSpecTypeOption {
  std::unique_ptr<ScSpecTypeDef> value_type;

  ScSpecTypeOption clone() const;
  friend bool operator==(const ScSpecTypeOption& a, const ScSpecTypeOption& b);
};

struct ScSpecTypeResult {
  std::unique_ptr<ScSpecTypeDef> ok_type;
  std::unique_ptr<ScSpecTypeDef> error_type;

  ScSpecTypeResult clone() const;
  friend bool operator==(const ScSpecTypeResult& a, const ScSpecTypeResult& b);
};

struct ScSpecTypeVec {
  std::unique_ptr<ScSpecTypeDef> element_type;

  ScSpecTypeVec clone() const;
  friend bool operator==(const ScSpecTypeVec& a, const ScSpecTypeVec& b);
};

struct ScSpecTypeMap {
  std::unique_ptr<ScSpecTypeDef> key_type;
  std::unique_ptr<ScSpecTypeDef> value_type;

  ScSpecTypeMap clone() const;
  friend bool operator==(const ScSpecTypeMap& a, const ScSpecTypeMap& b);
};

struct ScSpecTypeTuple {
  VecM<ScSpecTypeDef, 12> value_types;

  ScSpecTypeTuple clone() const { return *this; }
  friend bool operator==(const ScSpecTypeTuple&, const ScSpecTypeTuple&) = default;
};

// ===========================================================================
// Spec entries
// ===========================================================================

// What ScSymbol::try_from gives for a name over 32 bytes: nothing more.
struct ScSymbolError {
  friend bool operator==(ScSymbolError, ScSymbolError) = default;
};

// The name of a contract function: at most 32 bytes, any bytes.
class ScSymbol {
 public:
  ScSymbol() = default;
  explicit ScSymbol(StringM<32> name) : name_(std::move(name)) {}

  // Copies the name's bytes unchanged when there are at most 32 of them
  // (defined in scval_conversions.cc).
  [[nodiscard]] static Result<ScSymbol, ScSymbolError> try_from(std::string_view name);

  const StringM<32>& deref() const { return name_; }
  ScSymbol clone() const { return *this; }
  friend bool operator==(const ScSymbol&, const ScSymbol&) = default;

 private:
  StringM<32> name_;
};

struct ScSpecFunctionInputV0 {
  StringM<1024> doc;
  StringM<30> name;
  ScSpecTypeDef type_;

  friend bool operator==(const ScSpecFunctionInputV0&, const ScSpecFunctionInputV0&) = default;
};

struct ScSpecFunctionV0 {
  StringM<1024> doc;
  ScSymbol name;
  VecM<ScSpecFunctionInputV0, 10> inputs;
  VecM<ScSpecTypeDef, 1> outputs;

  friend bool operator==(const ScSpecFunctionV0&, const ScSpecFunctionV0&) = default;
};

struct ScSpecUdtStructFieldV0 {
  StringM<1024> doc;
  StringM<30> name;
  ScSpecTypeDef type_;

  friend bool operator==(const ScSpecUdtStructFieldV0&, const ScSpecUdtStructFieldV0&) = default;
};

struct ScSpecUdtStructV0 {
  StringM<1024> doc;
  StringM<80> lib;
  StringM<60> name;
  VecM<ScSpecUdtStructFieldV0, 40> fields;

  friend bool operator==(const ScSpecUdtStructV0&, const ScSpecUdtStructV0&) = default;
};

struct ScSpecUdtUnionCaseVoidV0 {
  StringM<1024> doc;
  StringM<60> name;

  friend bool operator==(const ScSpecUdtUnionCaseVoidV0&,
                         const ScSpecUdtUnionCaseVoidV0&) = default;
};

struct ScSpecUdtUnionCaseTupleV0 {
  StringM<1024> doc;
  StringM<60> name;
  VecM<ScSpecTypeDef, 12> value_types;

  friend bool operator==(const ScSpecUdtUnionCaseTupleV0&,
                         const ScSpecUdtUnionCaseTupleV0&) = default;
};

struct ScSpecUdtUnionCaseV0 {
  using Kind = ScSpecUdtUnionCaseV0Kind;
  using Value = std::variant<ScSpecUdtUnionCaseVoidV0, ScSpecUdtUnionCaseTupleV0>;

  explicit ScSpecUdtUnionCaseV0(Value value) : value(std::move(value)) {}
  ScSpecUdtUnionCaseV0(ScSpecUdtUnionCaseVoidV0 c) : value(std::move(c)) {}   // NOLINT
  ScSpecUdtUnionCaseV0(ScSpecUdtUnionCaseTupleV0 c) : value(std::move(c)) {}  // NOLINT

  ScSpecUdtUnionCaseV0Kind discriminant() const { return KindTable<Kind>::values[value.index()]; }
  template <typename Case>
  const Case* get_if() const {
    return std::get_if<Case>(&value);
  }
  friend bool operator==(const ScSpecUdtUnionCaseV0&, const ScSpecUdtUnionCaseV0&) = default;

  Value value;
};

struct ScSpecUdtUnionV0 {
  StringM<1024> doc;
  StringM<80> lib;
  StringM<60> name;
  VecM<ScSpecUdtUnionCaseV0, 50> cases;

  friend bool operator==(const ScSpecUdtUnionV0&, const ScSpecUdtUnionV0&) = default;
};

struct ScSpecUdtEnumCaseV0 {
  StringM<1024> doc;
  StringM<60> name;
  uint32_t value = 0;

  friend bool operator==(const ScSpecUdtEnumCaseV0&, const ScSpecUdtEnumCaseV0&) = default;
};

struct ScSpecUdtEnumV0 {
  StringM<1024> doc;
  StringM<80> lib;
  StringM<60> name;
  VecM<ScSpecUdtEnumCaseV0, 50> cases;

  friend bool operator==(const ScSpecUdtEnumV0&, const ScSpecUdtEnumV0&) = default;
};

struct ScSpecUdtErrorEnumCaseV0 {
  StringM<1024> doc;
  StringM<60> name;
  uint32_t value = 0;

  friend bool operator==(const ScSpecUdtErrorEnumCaseV0&,
                         const ScSpecUdtErrorEnumCaseV0&) = default;
};

struct ScSpecUdtErrorEnumV0 {
  StringM<1024> doc;
  StringM<80> lib;
  StringM<60> name;
  VecM<ScSpecUdtErrorEnumCaseV0, 50> cases;

  friend bool operator==(const ScSpecUdtErrorEnumV0&, const ScSpecUdtErrorEnumV0&) = default;
};

// One contract function or user-defined type.
struct ScSpecEntry {
  using Kind = ScSpecEntryKind;
  using Value = std::variant<ScSpecFunctionV0, ScSpecUdtStructV0, ScSpecUdtUnionV0,
                             ScSpecUdtEnumV0, ScSpecUdtErrorEnumV0>;

  explicit ScSpecEntry(Value value) : value(std::move(value)) {}
  ScSpecEntry(ScSpecFunctionV0 r) : value(std::move(r)) {}      // NOLINT
  ScSpecEntry(ScSpecUdtStructV0 r) : value(std::move(r)) {}     // NOLINT
  ScSpecEntry(ScSpecUdtUnionV0 r) : value(std::move(r)) {}      // NOLINT
  ScSpecEntry(ScSpecUdtEnumV0 r) : value(std::move(r)) {}       // NOLINT
  ScSpecEntry(ScSpecUdtErrorEnumV0 r) : value(std::move(r)) {}  // NOLINT

  ScSpecEntryKind discriminant() const { return KindTable<Kind>::values[value.index()]; }
  template <typename Record>
  const Record* get_if() const {
    return std::get_if<Record>(&value);
  }
  friend bool operator==(const ScSpecEntry&, const ScSpecEntry&) = default;

  Value value;
};

extern template Result<std::vector<uint8_t>, Error> to_xdr(const ScSpecEntry&, Limits);
extern template Result<std::vector<uint8_t>, Error> to_xdr(const ScMetaEntry&, Limits);

}  // namespace tovaran::xdr
