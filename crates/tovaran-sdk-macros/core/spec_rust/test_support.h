// Test helpers for the source generator and the import entries: spec
// entries built by hand, small modules around a spec section, printed token
// streams, files in a scratch folder and the compile errors of an output.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tokens/diagnostic.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/printer.h"
#include "xdr/curr/generated.h"
#include "xdr/curr/test_support.h"

namespace tovaran::spec_rust::testing_support {

using xdr::testing_support::input;
using xdr::testing_support::str;
using xdr::testing_support::sym;
using xdr::testing_support::vecm;
using xdr::ScSpecType;
using xdr::ScSpecTypeDef;

// Source text lexed and printed back, so that expectations can be written
// as source and compared with printed output.
inline std::string printed(std::string_view src) {
  auto lexed = tokens::lex(src);
  EXPECT_TRUE(lexed.ok()) << src;
  return lexed.ok() ? tokens::print(lexed.value()) : std::string();
}

// The printed output, or the failure's message behind "failed: ".
inline std::string outcome(const Result<tokens::TokenStream, tokens::Failure>& r) {
  return r.ok() ? tokens::print(r.value()) : "failed: " + r.error().message;
}

// A stream without some of its attributes, at every depth: its
// documentation (`#[doc = "..."]`) or all the others, so that the shape of
// an output and its documentation are checked apart.
enum class Drop { Docs, AllButDocs };

inline tokens::TokenStream without_attrs(const tokens::TokenStream& s, Drop drop) {
  tokens::TokenStreamBuilder out;
  for (size_t i = 0; i < s.size(); ++i) {
    const tokens::Group* next = i + 1 < s.size() ? s[i + 1].group() : nullptr;
    if (s[i].is_punct('#') && next && next->delimiter == tokens::Delimiter::Bracket) {
      const bool doc = next->stream.size() == 3 && next->stream[0].is_ident("doc") &&
                       next->stream[1].is_punct('=');
      if (doc == (drop == Drop::Docs)) {
        ++i;
        continue;
      }
    }
    if (const tokens::Group* g = s[i].group()) {
      out.push(tokens::make_group(g->delimiter, without_attrs(g->stream, drop), s[i].span()));
      continue;
    }
    out.push(s[i]);
  }
  return out.build();
}

// outcome() of the output without its documentation, and of its
// documentation alone (on the items it documents).
inline std::string docs_only(const Result<tokens::TokenStream, tokens::Failure>& r) {
  return r.ok() ? tokens::print(without_attrs(r.value(), Drop::AllButDocs))
                : "failed: " + r.error().message;
}
inline std::string undocumented(const Result<tokens::TokenStream, tokens::Failure>& r) {
  return r.ok() ? tokens::print(without_attrs(r.value(), Drop::Docs))
                : "failed: " + r.error().message;
}

struct Field {
  std::string name;
  ScSpecTypeDef type;
  std::string doc = "";
};

inline xdr::ScSpecUdtStructV0 struct_entry(std::string_view name, std::vector<Field> fields,
                                           std::string_view lib = "",
                                           std::string_view doc = "") {
  std::vector<xdr::ScSpecUdtStructFieldV0> out;
  for (Field& f : fields) {
    out.push_back({.doc = str<1024>(f.doc), .name = str<30>(f.name), .type_ = std::move(f.type)});
  }
  return {.doc = str<1024>(doc),
          .lib = str<80>(lib),
          .name = str<60>(name),
          .fields = vecm<xdr::ScSpecUdtStructFieldV0, 40>(std::move(out))};
}

inline xdr::ScSpecUdtUnionCaseV0 void_case(std::string_view name, std::string_view doc = "") {
  return xdr::ScSpecUdtUnionCaseVoidV0{.doc = str<1024>(doc), .name = str<60>(name)};
}
inline xdr::ScSpecUdtUnionCaseV0 tuple_case(std::string_view name,
                                             std::vector<ScSpecTypeDef> types,
                                             std::string_view doc = "") {
  return xdr::ScSpecUdtUnionCaseTupleV0{.doc = str<1024>(doc),
                                        .name = str<60>(name),
                                        .value_types = vecm<ScSpecTypeDef, 12>(std::move(types))};
}
inline xdr::ScSpecUdtUnionV0 union_entry(std::string_view name,
                                         std::vector<xdr::ScSpecUdtUnionCaseV0> cases,
                                         std::string_view lib = "", std::string_view doc = "") {
  return {.doc = str<1024>(doc),
          .lib = str<80>(lib),
          .name = str<60>(name),
          .cases = vecm<xdr::ScSpecUdtUnionCaseV0, 50>(std::move(cases))};
}

struct Case {
  std::string name;
  uint32_t value;
  std::string doc = "";
};

inline xdr::ScSpecUdtEnumV0 enum_entry(std::string_view name, std::vector<Case> cases,
                                       std::string_view lib = "", std::string_view doc = "") {
  std::vector<xdr::ScSpecUdtEnumCaseV0> out;
  for (const Case& c : cases) {
    out.push_back({.doc = str<1024>(c.doc), .name = str<60>(c.name), .value = c.value});
  }
  return {.doc = str<1024>(doc),
          .lib = str<80>(lib),
          .name = str<60>(name),
          .cases = vecm<xdr::ScSpecUdtEnumCaseV0, 50>(std::move(out))};
}

inline xdr::ScSpecUdtErrorEnumV0 error_enum_entry(std::string_view name, std::vector<Case> cases,
                                                  std::string_view lib = "",
                                                  std::string_view doc = "") {
  std::vector<xdr::ScSpecUdtErrorEnumCaseV0> out;
  for (const Case& c : cases) {
    out.push_back({.doc = str<1024>(c.doc), .name = str<60>(c.name), .value = c.value});
  }
  return {.doc = str<1024>(doc),
          .lib = str<80>(lib),
          .name = str<60>(name),
          .cases = vecm<xdr::ScSpecUdtErrorEnumCaseV0, 50>(std::move(out))};
}

inline xdr::ScSpecFunctionV0 function_entry(std::string_view name,
                                            std::vector<xdr::ScSpecFunctionInputV0> inputs,
                                            std::vector<ScSpecTypeDef> outputs,
                                            std::string_view doc = "") {
  return {.doc = str<1024>(doc),
          .name = sym(name),
          .inputs = vecm<xdr::ScSpecFunctionInputV0, 10>(std::move(inputs)),
          .outputs = vecm<ScSpecTypeDef, 1>(std::move(outputs))};
}

inline ScSpecTypeDef udt(std::string_view name) { return ScSpecTypeDef::udt(str<60>(name)); }

// A module of bytes: the header, then the given sections.
using Bytes = std::vector<uint8_t>;

inline void append_leb(Bytes& out, uint32_t v) {
  do {
    uint8_t b = v & 0x7F;
    v >>= 7;
    if (v != 0) b |= 0x80;
    out.push_back(b);
  } while (v != 0);
}

inline Bytes custom_section(std::string_view name, std::span<const uint8_t> data) {
  Bytes contents;
  append_leb(contents, static_cast<uint32_t>(name.size()));
  contents.insert(contents.end(), name.begin(), name.end());
  contents.insert(contents.end(), data.begin(), data.end());
  Bytes out{0};
  append_leb(out, static_cast<uint32_t>(contents.size()));
  out.insert(out.end(), contents.begin(), contents.end());
  return out;
}

inline Bytes module(std::vector<Bytes> sections) {
  Bytes out{0x00, 'a', 's', 'm', 0x01, 0x00, 0x00, 0x00};
  for (const Bytes& s : sections) out.insert(out.end(), s.begin(), s.end());
  return out;
}

// The entries encoded one after another, as the linker concatenates them.
inline Bytes encoded(const std::vector<xdr::ScSpecEntry>& entries) {
  Bytes out;
  for (const xdr::ScSpecEntry& e : entries) {
    auto bytes = xdr::to_xdr(e, xdr::SPEC_XDR_LIMITS);
    EXPECT_TRUE(bytes.ok());
    if (bytes.ok()) out.insert(out.end(), bytes->begin(), bytes->end());
  }
  return out;
}

inline Bytes spec_module(const std::vector<xdr::ScSpecEntry>& entries) {
  return module({custom_section("contractspecv0", encoded(entries))});
}

// A fresh folder under the system's temporary folder, removed with
// everything in it when the value goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovaran-import-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "no scratch folder";
  }
  ~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }

  // Writes `bytes` to the relative path `name` and returns its full path.
  std::string write(const std::string& name, std::span<const uint8_t> bytes) const {
    std::filesystem::path full = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << full;
    return full.string();
  }

 private:
  std::string path_;
};

// Sets (or, given nothing, unsets) an environment variable for the life of
// the value and restores it afterwards.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    set(value);
  }
  ~ScopedEnv() { set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void set(const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name_, value->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

  const char* name_;
  std::optional<std::string> old_;
};

// One `compile_error! { "text" }` of an output.
struct CompileError {
  tokens::Span span;  // of the message literal
  std::string text;
};

// The compile errors of an output, in order, also when they stand in one
// block (the form for expression position); an output holding anything
// else gives nothing, so that a test expecting errors fails.
inline std::vector<CompileError> compile_errors(const tokens::TokenStream& out) {
  if (out.size() == 1 && out[0].group() && out[0].group()->delimiter == tokens::Delimiter::Brace) {
    return compile_errors(out[0].group()->stream);
  }
  std::vector<CompileError> errors;
  if (out.size() % 3 != 0) return {};
  for (size_t i = 0; i < out.size(); i += 3) {
    if (!out[i].is_ident("compile_error")) return {};
    const tokens::Group* g = out[i + 2].group();
    if (!g || g->delimiter != tokens::Delimiter::Brace || g->stream.size() != 1) return {};
    const tokens::TokenTree& lit = g->stream[0];
    auto text = tokens::string_value(lit.literal() ? lit.literal()->text : "");
    if (!text.ok()) return {};
    errors.push_back({lit.span(), std::move(text).value()});
  }
  return errors;
}

}  // namespace tovaran::spec_rust::testing_support
