// The argument records of the macros.
#include "args/records.h"

#include "args/decode.h"
#include "args/meta.h"

namespace tovaran::args {

namespace {

using K = FieldKind;

// Defines what arguments each macro accepts and builds its record from them. Every decode function
// describes its fields in a kFields table and passes it to decode_fields, which parses the tokens
// into items and has decode_record match them to the table. The values come back in table order,
// so the indexes into v must change along with kFields. Defaults for absent fields are applied
// last, while the record is built.
Result<std::vector<FieldValue>, tokens::Errors> decode_fields(std::span<const FieldSpec> fields,
                                                              const tokens::TokenStream& args) {
  auto items = parse_items(args);
  if (!items.ok()) {
    // A malformed list is one error: the parser's first message.
    const auto& m = items.error().messages().front();
    return Err{tokens::Errors(m.start, m.end, m.text)};
  }
  return decode_record(fields, items.value());
}

// A given Path field holds a path, because decoding sets both together. The path is moved out, so
// call this once per value.
syntax::Path crate_path_or_default(FieldValue& v) {
  return v.given ? std::move(*v.path) : default_crate_path();
}

// Keeps an explicit false apart from an absent key, which becomes nullopt.
std::optional<bool> optional_bool(const FieldValue& v) {
  return v.given ? std::optional<bool>(v.boolean) : std::nullopt;
}

// Moves the string out of v; its other members, such as the span, stay readable.
std::optional<std::string> optional_string(FieldValue& v) {
  return v.given ? std::optional<std::string>(std::move(v.string)) : std::nullopt;
}

}  // namespace

syntax::Path default_crate_path() {
  return syntax::make_ident_path(tokens::Ident{"tovaran_sdk", false, tokens::Span::call_site()});
}

Result<ContractSpecArgs, tokens::Errors> ContractSpecArgs::decode(const tokens::TokenStream& args) {
  static constexpr FieldSpec kFields[] = {{"name", K::TypeString, true}, {"export", K::OptionalBool}};
  auto v = TOVARAN_TRY(decode_fields(kFields, args));
  // The type can be dereferenced without a check: name is required, so decoding fails before this
  // point if it is absent or does not parse. With `name = "MyType", export` the record holds that
  // type and true.
  return ContractSpecArgs{std::move(*v[0].type), optional_bool(v[1])};
}

Result<ContractArgs, tokens::Errors> ContractArgs::decode(const tokens::TokenStream& args) {
  static constexpr FieldSpec kFields[] = {{"crate_path", K::Path}};
  auto v = TOVARAN_TRY(decode_fields(kFields, args));
  // With no arguments at all the decode still succeeds and the path is `tovaran_sdk`.
  return ContractArgs{crate_path_or_default(v[0])};
}

Result<ContractImplArgs, tokens::Errors> ContractImplArgs::decode(const tokens::TokenStream& args) {
  static constexpr FieldSpec kFields[] = {{"crate_path", K::Path}};
  auto v = TOVARAN_TRY(decode_fields(kFields, args));
  return ContractImplArgs{crate_path_or_default(v[0])};
}

Result<MetadataArgs, tokens::Errors> MetadataArgs::decode(const tokens::TokenStream& args) {
  static constexpr FieldSpec kFields[] = {{"key", K::String, true}, {"val", K::String, true}};
  auto v = TOVARAN_TRY(decode_fields(kFields, args));
  // Both fields are required, so empty arguments produce two errors, for key and then for val.
  return MetadataArgs{std::move(v[0].string), std::move(v[1].string)};
}

Result<ContractTypeArgs, tokens::Errors> ContractTypeArgs::decode(const tokens::TokenStream& args) {
  static constexpr FieldSpec kFields[] = {
      {"crate_path", K::Path}, {"lib", K::OptionalString}, {"export", K::OptionalBool}};
  auto v = TOVARAN_TRY(decode_fields(kFields, args));
  return ContractTypeArgs{crate_path_or_default(v[0]), optional_string(v[1]), optional_bool(v[2])};
}

Result<ContractFileArgs, tokens::Errors> ContractFileArgs::decode(const tokens::TokenStream& args) {
  static constexpr FieldSpec kFields[] = {{"file", K::String, true},
                                          {"sha256", K::SpannedString, true}};
  auto v = TOVARAN_TRY(decode_fields(kFields, args));
  // The span is that of the literal, which lets a later complaint about sha256 point at it.
  return ContractFileArgs{std::move(v[0].string), SpannedString{std::move(v[1].string), v[1].span}};
}

Result<ContractClientArgs, tokens::Errors> ContractClientArgs::decode(const tokens::TokenStream& args) {
  static constexpr FieldSpec kFields[] = {
      {"crate_path", K::Path}, {"name", K::String, true}, {"impl_only", K::Bool}};
  auto v = TOVARAN_TRY(decode_fields(kFields, args));
  // impl_only is read without looking at `given`, since an absent field's boolean is already
  // false.
  return ContractClientArgs{crate_path_or_default(v[0]), std::move(v[1].string), v[2].boolean};
}

Result<ContractImportArgs, tokens::Errors> ContractImportArgs::decode(const tokens::TokenStream& args) {
  static constexpr FieldSpec kFields[] = {{"file", K::String, true},
                                          {"sha256", K::SpannedOptionalString}};
  auto v = TOVARAN_TRY(decode_fields(kFields, args));
  // sha256 may be absent here, unlike in ContractFileArgs; the record then holds nullopt and the
  // span a FieldValue starts with.
  return ContractImportArgs{std::move(v[0].string), optional_string(v[1]), v[1].span};
}

}  // namespace tovaran::args
