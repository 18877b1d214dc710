// The type source generator.
#include "spec_rust/types.h"

#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "quote/template.h"
#include "syntax/ident.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/printer.h"

namespace tovaran::spec_rust {

namespace {

using tokens::Failure;
using tokens::TokenStream;
using tokens::TokenStreamBuilder;
using tokens::TokenTree;
using xdr::ScSpecType;
using xdr::ScSpecTypeDef;

enum class Conversion : uint8_t { Strict, Lossy };

// One entry per Name, found by the enumerator's value: the enum and this table expand from the
// same list in the same order, so index 2 is Lib and holds Lossy. A kind added to the list gets
// its entry here without an edit.
constexpr Conversion kConversions[] = {
#define TOVARAN_SPEC_RUST_CONVERSION(name, conversion) Conversion::conversion,
    TOVARAN_SPEC_RUST_NAMES(TOVARAN_SPEC_RUST_CONVERSION)
#undef TOVARAN_SPEC_RUST_CONVERSION
};

// The source types of the codes without parameters. X(code, source).
#define TOVARAN_SPEC_RUST_PLAIN_TYPES(X) \
  X(Val, "tovaran_sdk::Val")             \
  X(Bool, "bool")                        \
  X(Void, "()")                          \
  X(Error, "tovaran_sdk::Error")         \
  X(U32, "u32")                          \
  X(I32, "i32")                          \
  X(U64, "u64")                          \
  X(I64, "i64")                          \
  X(Timepoint, "tovaran_sdk::Timepoint") \
  X(Duration, "tovaran_sdk::Duration")   \
  X(U128, "u128")                        \
  X(I128, "i128")                        \
  X(U256, "tovaran_sdk::U256")           \
  X(I256, "tovaran_sdk::I256")           \
  X(Bytes, "tovaran_sdk::Bytes")         \
  X(String, "tovaran_sdk::String")       \
  X(Symbol, "tovaran_sdk::Symbol")       \
  X(Address, "tovaran_sdk::Address")

struct PlainType {
  ScSpecType code;
  std::string_view source;
};

// Expanded from the list above. A code has to stand either here or in the switch of
// TypeWriter::write; one in neither place ends in that switch's default failure.
constexpr PlainType kPlainTypes[] = {
#define TOVARAN_SPEC_RUST_PLAIN(code, source) {ScSpecType::code, source},
    TOVARAN_SPEC_RUST_PLAIN_TYPES(TOVARAN_SPEC_RUST_PLAIN)
#undef TOVARAN_SPEC_RUST_PLAIN
};

std::optional<std::string_view> plain_source(ScSpecType code) {
  for (const PlainType& p : kPlainTypes) {
    if (p.code == code) return p.source;
  }
  return std::nullopt;
}

// Appends the tokens of a fixed piece of source, such as `Option<`.
Status<Failure> append_source(std::string_view source, TokenStreamBuilder& out) {
  // The piece need not be a whole type: `<` is plain punctuation to the lexer, so a piece may
  // leave it open and the caller adds the `>` later. The callers pass strings fixed in this code,
  // which is why a lexing failure is called internal.
  auto lexed = tokens::lex(source);
  if (!lexed.ok()) {
    return Err{Failure{"internal error: `" + std::string(source) + "` does not lex"}};
  }
  out.append(lexed.value());
  return Unit{};
}

// Alone keeps a `>` from merging with the next one, so that two closing brackets in a row do not
// read as the shift `>>`.
void append_punct(char ch, TokenStreamBuilder& out) {
  out.push(tokens::make_punct(ch, tokens::Spacing::Alone));
}

// Writes descriptors into one builder, so that each token is made once
// however deep the nesting, and refuses nesting beyond kMaxTypeNesting.
class TypeWriter {
 public:
  // Recurses once per nested descriptor. Tokens go to out as they are made, so after a failure out
  // may hold the start of a type and the caller has to drop it, as generate_type_ident does.
  Status<Failure> write(const ScSpecTypeDef& type, TokenStreamBuilder& out) {
    // depth_ counts the levels already open, so this must come before Level raises it. With a
    // limit of 500, a descriptor entered at depth 499 is written and its child, entered at 500, is
    // refused: 499 options around a `u32` pass, 500 do not.
    if (depth_ >= kMaxTypeNesting) {
      return Err{Failure{"spec type nesting exceeds " + std::to_string(kMaxTypeNesting) +
                         " levels"}};
    }
    // Held until write returns, by whichever return or failed TOVARAN_TRY, so the second element
    // of a tuple starts at the same depth as the first.
    Level level(depth_);
    if (auto source = plain_source(type.discriminant())) return append_source(*source, out);
    switch (type.discriminant()) {
      case ScSpecType::Option: {
        // If the body is not there, p is null and so is the pointer handed to write_inner, which
        // gives `Option<Val>` rather than a failure. Result, Vec and Map do the same.
        const auto* p = type.get_if<xdr::ScSpecTypeOption>();
        TOVARAN_TRY(append_source("::core::option::Option<", out));
        TOVARAN_TRY(write_inner(p ? p->value_type.get() : nullptr, out));
        append_punct('>', out);
        return Unit{};
      }
      case ScSpecType::Result: {
        const auto* p = type.get_if<xdr::ScSpecTypeResult>();
        TOVARAN_TRY(append_source("::core::result::Result<", out));
        TOVARAN_TRY(write_inner(p ? p->ok_type.get() : nullptr, out));
        append_punct(',', out);
        TOVARAN_TRY(write_inner(p ? p->error_type.get() : nullptr, out));
        append_punct('>', out);
        return Unit{};
      }
      case ScSpecType::Vec: {
        const auto* p = type.get_if<xdr::ScSpecTypeVec>();
        TOVARAN_TRY(append_source("tovaran_sdk::Vec<", out));
        TOVARAN_TRY(write_inner(p ? p->element_type.get() : nullptr, out));
        append_punct('>', out);
        return Unit{};
      }
      case ScSpecType::Map: {
        const auto* p = type.get_if<xdr::ScSpecTypeMap>();
        TOVARAN_TRY(append_source("tovaran_sdk::Map<", out));
        TOVARAN_TRY(write_inner(p ? p->key_type.get() : nullptr, out));
        append_punct(',', out);
        TOVARAN_TRY(write_inner(p ? p->value_type.get() : nullptr, out));
        append_punct('>', out);
        return Unit{};
      }
      case ScSpecType::Tuple: {
        // `()`, `(u32,)`, `(u32, bool,)`: every element followed by a comma.
        const auto* p = type.get_if<xdr::ScSpecTypeTuple>();
        // A group token is made from a finished stream, so the elements cannot go straight to out;
        // they are gathered here and wrapped once complete.
        TokenStreamBuilder elements;
        if (p) {
          for (const ScSpecTypeDef& element : p->value_types) {
            // Going through the same writer keeps depth_ running, so tuple levels count towards
            // the limit although they have their own builder.
            TOVARAN_TRY(write(element, elements));
            append_punct(',', elements);
          }
        }
        out.push(tokens::make_group(tokens::Delimiter::Parenthesis, elements.build()));
        return Unit{};
      }
      case ScSpecType::BytesN: {
        const auto* p = type.get_if<xdr::ScSpecTypeBytesN>();
        TOVARAN_TRY(append_source("tovaran_sdk::BytesN<", out));
        // The second argument is the literal's suffix; left empty, 32 is written `BytesN<32>` and
        // not `BytesN<32u32>`.
        out.push(tokens::make_int_literal(p ? p->n : 0, ""));
        append_punct('>', out);
        return Unit{};
      }
      case ScSpecType::Udt: {
        const auto* p = type.get_if<xdr::ScSpecTypeUdt>();
        // The name is written without a path, so it resolves in the module that takes the
        // generated source. A bad name fails here and the failure passes up through the levels
        // around it.
        out.push(TOVARAN_TRY(name_ident(Name::UdtReference, p ? p->name : xdr::StringM<60>())));
        return Unit{};
      }
      default:
        return Err{Failure{"internal error: spec type code " +
                           std::to_string(xdr::to_i32(type.discriminant())) +
                           " has no source form"}};
    }
  }

 private:
  // One level of nesting, given back however the level ends.
  class Level {
   public:
    explicit Level(size_t& depth) : depth_(depth) { ++depth_; }
    ~Level() { --depth_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

   private:
    size_t& depth_;
  };

  // A descriptor's element type; the model never leaves one null, but a
  // null one is written as `Val`, the default descriptor.
  Status<Failure> write_inner(const ScSpecTypeDef* type, TokenStreamBuilder& out) {
    if (!type) return write(ScSpecTypeDef(), out);
    return write(*type, out);
  }

  size_t depth_ = 0;
};

// An optional `+` and one or more decimal digits whose value fits in 64
// bits: the names tuple-struct fields get.
bool reads_as_u64(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // Tested after the sign is gone, so a lone `+` is refused as well as the empty text.
  if (text.empty()) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before the multiplication, which could wrap. At 1844674407370955161 a next digit 5
    // gives the bound (UINT64_MAX - 5) / 10 = 1844674407370955161 and passes; a 6 gives
    // 1844674407370955160 and is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

const quote::Template kDoc(R"(
  #[doc = $text]
)");

// What an item without documentation of its own is documented with:
// "<what> `<name>`.".
std::string fallback_doc(std::string_view what, const TokenTree& name) {
  return std::string(what) + " `" + tokens::print(name) + "`.";
}

const quote::Template kStructAlias(R"(
  type $name = ::$lib::$name;
)");

const quote::Template kPubAlias(R"(
  $doc
  pub type $name = ::$lib::$name;
)");

// `$( pub $ty ),*` puts commas between the fields and none after the last. Field names have no
// place here, so the order of the `ty` list alone settles which field is which.
const quote::Template kTupleStruct(R"(
  #[tovaran_sdk::contracttype(export = false)]
  $doc
  #[derive(Debug, Clone, Eq, PartialEq, Ord, PartialOrd)]
  pub struct $name($( pub $ty ),*);
)");

const quote::Template kNamedStruct(R"(
  #[tovaran_sdk::contracttype(export = false)]
  $doc
  #[derive(Debug, Clone, Eq, PartialEq, Ord, PartialOrd)]
  pub struct $name {
      $( $field_doc pub $field: $ty, )*
  }
)");

const quote::Template kUnion(R"(
  #[tovaran_sdk::contracttype(export = false)]
  $doc
  #[derive(Debug, Clone, Eq, PartialEq, Ord, PartialOrd)]
  pub enum $name {
      $( $case_doc $case, )*
  }
)");

const quote::Template kTupleCase(R"(
  $case_name( $( $ty ),* )
)");

const quote::Template kIntEnum(R"(
  #[tovaran_sdk::$macro(export = false)]
  $doc
  #[derive(Debug, Copy, Clone, Eq, PartialEq, Ord, PartialOrd)]
  pub enum $name {
      $( $case_doc $case_name = $value, )*
  }
)");

// `pub type $name = ::$lib::$name;` for an entry that names a library.
template <typename Entry>
Result<TokenStream, Failure> pub_alias(const Entry& entry, const TokenTree& name) {
  // Lib is a lossy kind: a library name with bad bytes becomes text with U+FFFD and is refused as
  // an identifier, not as bad UTF-8.
  TokenTree lib = TOVARAN_TRY(name_ident(Name::Lib, entry.lib));
  TokenStream doc = TOVARAN_TRY(doc_attr(
      "The contract type `" + tokens::print(name) + "` of `" + tokens::print(lib) + "`."));
  return kPubAlias.expand(
      quote::Bindings().set("doc", std::move(doc)).set("name", name).set("lib", lib));
}

// The line that documents a type entry.
template <typename Entry>
Result<TokenStream, Failure> type_doc(const Entry& entry, const TokenTree& name) {
  const bool error = std::is_same_v<Entry, xdr::ScSpecUdtErrorEnumV0>;
  return doc_attr(fallback_doc(error ? "The contract error" : "The contract type", name));
}

template <typename Entry>
Result<TokenStream, Failure> generate_int_enum(const Entry& entry, std::string_view macro) {
  TokenTree name = TOVARAN_TRY(name_ident(Name::TypeName, entry.name));
  if (!entry.lib.empty()) return pub_alias(entry, name);
  // Three lists in step: entry i of each belongs to case i, and the template walks them together,
  // so every pass of the loop must add to all three.
  std::vector<TokenStream> case_docs, case_names, values;
  for (const auto& c : entry.cases) {
    TokenTree case_name = TOVARAN_TRY(name_ident(Name::EnumCase, c.name));
    case_docs.push_back(TOVARAN_TRY(doc_attr(fallback_doc("The case", case_name))));
    case_names.push_back(TokenStream({std::move(case_name)}));
    values.push_back(TokenStream({tokens::make_int_literal(c.value, "")}));
  }
  return kIntEnum.expand(quote::Bindings()
                             .set("macro", tokens::make_ident(macro))
                             .set("doc", TOVARAN_TRY(type_doc(entry, name)))
                             .set("name", name)
                             .list("case_doc", std::move(case_docs))
                             .list("case_name", std::move(case_names))
                             .list("value", std::move(values)));
}

}  // namespace

Result<TokenStream, Failure> doc_attr(std::string_view text) {
  return kDoc.expand(quote::Bindings().set("text", tokens::make_string_literal(text)));
}

bool is_lossy(Name kind) { return kConversions[static_cast<size_t>(kind)] == Conversion::Lossy; }

Result<std::string, Failure> strict_text(Result<std::string, xdr::Error> text) {
  if (!text.ok()) return Err{Failure{"spec name is not valid UTF-8: " + text.error().debug()}};
  return std::move(text).value();
}

Result<TokenTree, Failure> ident_from_text(const std::string& text) {
  return syntax::ident_from_name(text);
}

Status<Failure> write_type(const ScSpecTypeDef& type, TokenStreamBuilder& out) {
  // A new writer starts at depth 0, so each type has the whole nesting limit to itself; the fields
  // of a struct do not add up.
  TypeWriter writer;
  return writer.write(type, out);
}

Result<TokenStream, Failure> generate_type_ident(const ScSpecTypeDef& type) {
  TokenStreamBuilder out;
  TOVARAN_TRY(write_type(type, out));
  return out.build();
}

Result<TokenStream, Failure> generate_struct(const xdr::ScSpecUdtStructV0& entry) {
  TokenTree name = TOVARAN_TRY(name_ident(Name::TypeName, entry.name));
  if (!entry.lib.empty()) {
    // StructLib is strict where pub_alias reads its library lossily, so bad bytes are reported
    // here as a UTF-8 error. The return skips the fields, which are not even checked.
    TokenTree lib = TOVARAN_TRY(name_ident(Name::StructLib, entry.lib));
    return kStructAlias.expand(quote::Bindings().set("name", name).set("lib", lib));
  }
  // True until a field name is no number, so a struct without fields ends as `pub struct
  // Empty();`.
  bool tuple = true;
  for (const auto& field : entry.fields) {
    // Read for every field, even once tuple is false, so a name that is not UTF-8 fails here
    // before any field type is looked at.
    std::string text = TOVARAN_TRY(name_text(Name::StructField, field.name));
    tuple = tuple && reads_as_u64(text);
  }
  std::vector<TokenStream> types;
  // Kept in the order of the entry and not sorted by number: `1: u32, 0: bool` becomes `(pub u32,
  // pub bool)`.
  for (const auto& field : entry.fields) types.push_back(TOVARAN_TRY(generate_type_ident(field.type_)));
  TokenStream doc = TOVARAN_TRY(type_doc(entry, name));
  if (tuple) {
    return kTupleStruct.expand(
        quote::Bindings().set("doc", std::move(doc)).set("name", name).list("ty", std::move(types)));
  }
  std::vector<TokenStream> field_docs, fields;
  for (const auto& field : entry.fields) {
    // Left to the named form, since a number is no identifier. This is where a mix such as `0` and
    // `x` fails: `x` made the struct a named one, and `0` cannot name a field.
    TokenTree field_name = TOVARAN_TRY(name_ident(Name::StructField, field.name));
    field_docs.push_back(TOVARAN_TRY(doc_attr(fallback_doc("The field", field_name))));
    fields.push_back(TokenStream({std::move(field_name)}));
  }
  return kNamedStruct.expand(quote::Bindings()
                                 .set("doc", std::move(doc))
                                 .set("name", name)
                                 .list("field_doc", std::move(field_docs))
                                 .list("field", std::move(fields))
                                 .list("ty", std::move(types)));
}

Result<TokenStream, Failure> generate_union(const xdr::ScSpecUdtUnionV0& entry) {
  TokenTree name = TOVARAN_TRY(name_ident(Name::TypeName, entry.name));
  if (!entry.lib.empty()) return pub_alias(entry, name);
  std::vector<TokenStream> case_docs, cases;
  for (const xdr::ScSpecUdtUnionCaseV0& c : entry.cases) {
    // A void case is a bare name without parentheses; a tuple case with no types takes the other
    // path and is written `B()`.
    if (const auto* v = c.get_if<xdr::ScSpecUdtUnionCaseVoidV0>()) {
      TokenTree case_name = TOVARAN_TRY(name_ident(Name::UnionCase, v->name));
      case_docs.push_back(TOVARAN_TRY(doc_attr(fallback_doc("The case", case_name))));
      cases.push_back(TokenStream({std::move(case_name)}));
      continue;
    }
    const auto* t = c.get_if<xdr::ScSpecUdtUnionCaseTupleV0>();
    if (!t) return Err{Failure{"internal error: union case of no known kind"}};
    TokenTree case_name = TOVARAN_TRY(name_ident(Name::UnionCase, t->name));
    case_docs.push_back(TOVARAN_TRY(doc_attr(fallback_doc("The case", case_name))));
    std::vector<TokenStream> types;
    for (const ScSpecTypeDef& ty : t->value_types) types.push_back(TOVARAN_TRY(generate_type_ident(ty)));
    cases.push_back(TOVARAN_TRY(
        kTupleCase.expand(quote::Bindings().set("case_name", case_name).list("ty", std::move(types)))));
  }
  return kUnion.expand(quote::Bindings()
                           .set("doc", TOVARAN_TRY(type_doc(entry, name)))
                           .set("name", name)
                           .list("case_doc", std::move(case_docs))
                           .list("case", std::move(cases)));
}

Result<TokenStream, Failure> generate_enum(const xdr::ScSpecUdtEnumV0& entry) {
  return generate_int_enum(entry, "contracttype");
}

Result<TokenStream, Failure> generate_error_enum(const xdr::ScSpecUdtErrorEnumV0& entry) {
  return generate_int_enum(entry, "contracterror");
}

}  // namespace tovaran::spec_rust
