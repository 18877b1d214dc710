// Decoding argument items into a record.
#include "args/decode.h"

#include <algorithm>
#include <iterator>

#include "base/unicode.h"
#include "tokens/lexer.h"

namespace tovaran::args {

namespace {

using syntax::Expr;
using syntax::Lit;
using syntax::LitKind;
using tokens::Errors;
using tokens::Span;

// The names literals are reported by, in the order of LitKind. A C-string
// literal has no name of its own here.
constexpr std::string_view kLitKindNames[] = {
    "string",  // Str
    "byte string",  // ByteStr
    "unknown",  // CStr
    "byte",  // Byte
    "char",  // Char
    "int",  // Int
    "float",  // Float
    "bool",  // Bool
    "verbatim",  // Verbatim
};
// The table is indexed by the enum's numeric value. This check stops the build when the number of
// names and kinds differ, but it can't notice names in the wrong order.
static_assert(std::size(kLitKindNames) == static_cast<size_t>(LitKind::Verbatim) + 1);

std::string_view lit_kind_name(LitKind k) { return kLitKindNames[static_cast<size_t>(k)]; }

bool is_bool_kind(FieldKind k) { return k == FieldKind::Bool || k == FieldKind::OptionalBool; }
bool is_string_kind(FieldKind k) {
  return k == FieldKind::String || k == FieldKind::OptionalString ||
         k == FieldKind::SpannedString || k == FieldKind::SpannedOptionalString;
}

// A value error carries its own span: the literal's, else the value
// expression's, else the item's.
struct ValueError {
  Span start, end;
  std::string text;
};

// Settles the value by elimination: a bool literal fits only the boolean kinds, any other
// non-string literal is refused, and a string is then read as the field kind asks. With `key = 5`
// the result is "Unexpected type `int`", whatever the kind.
Result<FieldValue, ValueError> decode_literal(const Lit& lit, FieldKind kind) {
  FieldValue v;
  v.given = true;
  v.span = lit.span();
  auto fail = [&](std::string text) { return Err{ValueError{lit.span(), lit.span(), std::move(text)}}; };
  if (lit.kind == LitKind::Bool) {
    if (is_bool_kind(kind)) {
      v.boolean = lit.bool_value();
      return v;
    }
    return fail("Unexpected type `bool`");
  }
  if (lit.kind != LitKind::Str) return fail("Unexpected type `" + std::string(lit_kind_name(lit.kind)) + "`");
  auto value = lit.string_value();
  if (!value.ok()) return fail("Unexpected type `string`");
  const std::string& s = value.value();
  if (is_string_kind(kind)) {
    v.string = s;
    return v;
  }
  if (is_bool_kind(kind)) {
    // The match is exact, so "True" or " true" is an unknown value.
    if (s == "true" || s == "false") {
      v.boolean = s == "true";
      return v;
    }
    return fail("Unknown literal value `" + s + "`");
  }
  // A path or a type written inside the literal: its tokens carry the
  // literal's span, so that later errors point at the literal.
  auto tokens = tokens::lex(s, lit.span());
  // Lexing and parsing failures share one message that quotes the text; the parser's own message
  // is dropped.
  if (!tokens.ok()) return fail("Unknown literal value `" + s + "`");
  if (kind == FieldKind::Path) {
    auto path = syntax::parse_path(tokens.value());
    if (!path.ok()) return fail("Unknown literal value `" + s + "`");
    v.path = std::move(path).value();
    return v;
  }
  // Only TypeString is left here. A new FieldKind needs its own branch above, or its strings would
  // be parsed as types.
  auto type = syntax::parse_type(tokens.value());
  if (!type.ok()) return fail("Unknown literal value `" + s + "`");
  v.type = std::move(type).value();
  return v;
}

// Handles the item's form first and leaves literals to decode_literal. A bare word counts as true
// for the boolean kinds and is an error for the others.
Result<FieldValue, ValueError> decode_value(const ArgItem& item, FieldKind kind) {
  auto at_item = [&](std::string text) { return Err{ValueError{item.first, item.first, std::move(text)}}; };
  switch (item.kind) {
    case ItemKind::Word:
      if (is_bool_kind(kind)) {
        FieldValue v;
        v.given = true;
        v.boolean = true;
        v.span = item.first;
        return v;
      }
      return at_item("Unexpected meta-item format `word`");
    case ItemKind::List: {
      // Needs `list` to hold a group as its first token. No field kind accepts a list, so this
      // parse only picks the error: a malformed inside is reported first, at its own span.
      auto inner = parse_items(item.list[0].group()->stream);
      if (!inner.ok()) {
        const auto& m = inner.error().messages().front();
        return Err{ValueError{m.start, m.end, m.text}};
      }
      return at_item("Unexpected meta-item format `list`");
    }
    case ItemKind::Literal:
      // decode_record reports literal items before it looks up a key, so its calls don't arrive
      // here.
      return at_item("Unexpected meta-item format `literal`");
    case ItemKind::NameValue:
      break;
  }
  const Expr& value = *item.value;
  if (auto* lit = value.lit()) return decode_literal(lit->lit, kind);
  // Unquoted paths are for Path fields only, without a qualified self. An unquoted type such as
  // `key = MyType` falls through to the error below.
  if (auto* path = value.path(); path && kind == FieldKind::Path && !path->qself) {
    FieldValue v;
    v.given = true;
    v.path = path->path;
    v.span = value.first_span();
    return v;
  }
  return Err{ValueError{value.first_span(), value.first_span(),
                        "Unexpected type `" + std::string(value.kind_name()) + "`"}};
}

std::u32string chars(std::string_view s) {
  std::u32string out;
  while (!s.empty()) {
    auto step = unicode::decode_utf8(s);
    out.push_back(step.code_point);
    s.remove_prefix(step.length);
  }
  return out;
}

}  // namespace

double jaro_winkler(std::string_view a8, std::string_view b8) {
  std::u32string a = chars(a8), b = chars(b8);
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;
  // Raising the half length to at least 1 keeps the unsigned subtraction from wrapping for
  // one-character texts. Two texts of six characters get a window of 2.
  const size_t window = std::max<size_t>(std::max(a.size(), b.size()) / 2, 1) - 1;
  std::vector<bool> a_hit(a.size()), b_hit(b.size());
  size_t matches = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    size_t lo = i > window ? i - window : 0;
    // When `a` is much longer than `b`, `lo` can pass `hi`; the inner loop then simply doesn't
    // run.
    size_t hi = std::min(b.size(), i + window + 1);
    for (size_t j = lo; j < hi; ++j) {
      // Each character of `b` can be matched once, so "aa" against "a" counts one match.
      if (!b_hit[j] && a[i] == b[j]) {
        a_hit[i] = b_hit[j] = true;
        ++matches;
        break;
      }
    }
  }
  if (matches == 0) return 0.0;
  size_t transpositions = 0;
  // Walks the matched characters of both texts in step. Both sides have equally many hits, so the
  // search for the next hit in `b` stays in range.
  for (size_t i = 0, j = 0; i < a.size(); ++i) {
    if (!a_hit[i]) continue;
    while (!b_hit[j]) ++j;
    if (a[i] != b[j]) ++transpositions;
    ++j;
  }
  const double m = static_cast<double>(matches);
  // For "exprot" and "export", 6 matches and 2 out of place give (1 + 1 + 5/6) / 3, about 0.944;
  // the shared prefix of 3 then lifts it to about 0.961.
  const double jaro = (m / a.size() + m / b.size() + (m - transpositions / 2.0) / m) / 3.0;
  if (jaro <= 0.7) return jaro;
  size_t prefix = 0;
  while (prefix < 4 && prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix]) ++prefix;
  return jaro + 0.1 * static_cast<double>(prefix) * (1.0 - jaro);
}

std::optional<std::string_view> suggest(std::string_view key, std::span<const FieldSpec> fields) {
  std::optional<std::string_view> best;
  double best_score = 0.8;
  for (const FieldSpec& f : fields) {
    double score = jaro_winkler(key, f.name);
    // The strict comparison excludes a score of exactly 0.8 and keeps the earlier field on a tie.
    if (score > best_score) {
      best = f.name;
      best_score = score;
    }
  }
  return best;
}

Result<std::vector<FieldValue>, Errors> decode_record(std::span<const FieldSpec> fields,
                                                      const std::vector<ArgItem>& items) {
  Errors errors;
  std::vector<FieldValue> values(fields.size());
  std::vector<bool> seen(fields.size());
  for (const ArgItem& item : items) {
    if (item.kind == ItemKind::Literal) {
      errors.add(item.lit.span(), "Unexpected meta-item format `literal`");
      continue;
    }
    auto it = std::find_if(fields.begin(), fields.end(),
                           [&](const FieldSpec& f) { return f.name == item.key; });
    if (it == fields.end()) {
      std::string text = "Unknown field: `" + item.key + "`";
      if (auto s = suggest(item.key, fields)) text += ". Did you mean `" + std::string(*s) + "`?";
      errors.add(item.first, std::move(text));
      continue;
    }
    size_t i = static_cast<size_t>(it - fields.begin());
    if (seen[i]) {
      errors.add(item.first, "Duplicate field `" + std::string(it->name) + "`");
      continue;
    }
    // Set before decoding, so a field with a bad value isn't also reported as missing. For a
    // required `name`, the items `name = 5, name = "x"` give a type error and a duplicate error,
    // nothing more.
    seen[i] = true;
    auto value = decode_value(item, it->kind);
    if (!value.ok()) {
      errors.add(value.error().start, value.error().end, value.error().text);
      continue;
    }
    values[i] = std::move(value).value();
  }
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!seen[i] && fields[i].required) {
      errors.add(Span::call_site(), "Missing field `" + std::string(fields[i].name) + "`");
    }
  }
  // One error is enough to discard all decoded values; the caller gets a full record or the
  // errors.
  if (!errors.empty()) return Err{std::move(errors)};
  return values;
}

}  // namespace tovaran::args
