// Record decoding: fills an argument record's fields from argument items by
// key, with per-field defaults left to the record, and reports every problem
// of the record at once: unknown keys (with the closest field as a
// suggestion), duplicates, unsupported value forms and kinds, missing fields.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "args/meta.h"
#include "base/result.h"
#include "syntax/path.h"
#include "syntax/ty.h"
#include "tokens/diagnostic.h"

namespace tovaran::args {

// What a field's value is written as and decodes to.
enum class FieldKind : uint8_t {
  String,                 // "text"
  OptionalString,         // "text"; none when absent
  Bool,                   // `key`, `key = true`, `key = "false"`; false when absent
  OptionalBool,           // the same; none when absent
  Path,                   // my::sdk or "my::sdk"
  TypeString,             // "MyType": only a string literal holding a type
  SpannedString,          // a String with the span of its value
  SpannedOptionalString,  // an OptionalString with the span of its value
};

// One line of a record's description: the key, the kind, whether the key
// must be given. Records list their fields in declared order; that order is
// the order of the missing-field errors and of the suggestion candidates.
struct FieldSpec {
  std::string_view name;
  FieldKind kind;
  bool required = false;
};

// One field's decoded value; `given` is false when the key was absent (the
// record then applies its default).
struct FieldValue {
  bool given = false;
  std::string string;               // the string kinds
  bool boolean = false;             // the boolean kinds
  std::optional<syntax::Path> path;  // Path
  std::optional<syntax::Type> type;  // TypeString
  tokens::Span span;                // where the value was written
};

// Decodes the items into one value per field, in field order, or fails with
// every error found: the errors of the items in item order, then "Missing
// field" for each required field not given, in field order, at the call
// site.
[[nodiscard]] Result<std::vector<FieldValue>, tokens::Errors> decode_record(
    std::span<const FieldSpec> fields, const std::vector<ArgItem>& items);

// Jaro–Winkler similarity of two texts, over characters (code points).
[[nodiscard]] double jaro_winkler(std::string_view a, std::string_view b);

// The field most similar to an unknown key, when its similarity is above
// 0.8; on equal similarity the earlier field wins.
[[nodiscard]] std::optional<std::string_view> suggest(std::string_view key,
                                                      std::span<const FieldSpec> fields);

}  // namespace tovaran::args
