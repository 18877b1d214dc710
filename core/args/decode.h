// Record decoding: fills an argument record's fields from argument items by
// key, with per-field defaults, and reports every problem of the record at
// once (unknown keys with a suggestion, duplicates, value forms and kinds,
// missing fields).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "args/items.h"
#include "syntax/path.h"
#include "syntax/ty.h"
#include "tokens/diagnostic.h"

namespace tovaran::args {

// What a field's value is written as and decodes to.
enum class FieldKind : uint8_t {
  String,            // "text"
  OptString,         // "text", or absent
  Bool,              // `key`, `key = true`, `key = "false"`; absent is false
  OptBool,           // the same, or absent
  Path,              // my::sdk or "my::sdk"; absent is the default crate path
  Type,              // "MyType" only: a string literal holding a type
  SpannedString,     // String with the span of its value
  SpannedOptString,  // OptString with the span of its value, the call site when absent
};

enum class Presence : uint8_t { Required, Optional };

// One line of a record description.
struct FieldSpec {
  std::string_view name;
  FieldKind kind;
  Presence presence;
};

struct SpannedString {
  std::string value;
  tokens::Span span;
};

struct SpannedOptString {
  std::optional<std::string> value;
  tokens::Span span;
};

// The decoded fields, in the order of the description. Only fields whose
// key was given hold a value; the record's own code applies the defaults.
class DecodedRecord {
 public:
  struct Value {
    bool present = false;
    std::string text;
    bool boolean = false;
    std::optional<syntax::Path> path;
    std::optional<syntax::Type> type;
    tokens::Span span;
  };

  explicit DecodedRecord(size_t fields) : values_(fields) {}

  bool present(size_t i) const { return values_[i].present; }
  std::string string(size_t i) const { return values_[i].text; }
  std::optional<std::string> opt_string(size_t i) const;
  bool boolean(size_t i) const { return values_[i].present && values_[i].boolean; }
  std::optional<bool> opt_bool(size_t i) const;
  std::optional<syntax::Path> path(size_t i) const { return values_[i].path; }
  std::optional<syntax::Type> type(size_t i) const { return values_[i].type; }
  SpannedString spanned_string(size_t i) const { return {values_[i].text, values_[i].span}; }
  // Absent: none, carrying `call_site`.
  SpannedOptString spanned_opt_string(size_t i, tokens::Span call_site) const;

  Value& at(size_t i) { return values_[i]; }

 private:
  std::vector<Value> values_;
};

// Decodes items into the described fields. All errors of the record come
// together: per-item errors in item order, then missing required fields in
// field order (at `call_site`).
[[nodiscard]] Result<DecodedRecord, tokens::Errors> decode_record(
    std::span<const FieldSpec> fields, const std::vector<ArgItem>& items,
    tokens::Span call_site = tokens::Span::call_site());

// Jaro–Winkler similarity over characters (code points).
[[nodiscard]] double jaro_winkler(std::string_view a, std::string_view b);

// The field whose name is most similar to `key`, when that similarity is
// above 0.8; the earlier field wins ties.
[[nodiscard]] std::optional<std::string_view> suggest_field(std::string_view key,
                                                            std::span<const FieldSpec> fields);

// The name an unsupported literal is reported by ("string", "int", ...).
std::string_view lit_kind_name(syntax::LitKind kind);

}  // namespace tovaran::args
