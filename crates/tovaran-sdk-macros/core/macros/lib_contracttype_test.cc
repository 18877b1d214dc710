// The two type macros: which writer or error each item shape gets, the
// export flag, the item re-emitted as received, and the failures of the
// arguments, the parse and the spec bounds.
#include <gtest/gtest.h>

#include "macros/test_support.h"
#include "macros/lib.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;

// Runs the two type macros on source text and checks the writer, error, span or encoded spec entry
// that each item gets. expand() is the common path: it turns item and arguments into tokens, calls
// the macro that MacroUse selects, and separates the re-emitted item from the tokens behind it.
// Two kinds of failure are kept apart throughout: compile errors are tokens inside a successful
// expansion and are read with compile_errors(), while a failed Expansion has no tokens and is read
// through out.error().
enum class MacroUse { Type, Error };

// item_first tells an empty `generated` that means nothing followed the item from one that means
// the item was not found at the front of the output.
struct Expanded {
  TokenStream item;
  tokens::Expansion out;
  // The output after the re-emitted item; empty when the item is not there.
  TokenStream generated;
  bool item_first = false;
};

Expanded expand(MacroUse m, std::string_view args, std::string_view item) {
  // `out` starts as a failure only to have a value; the macro's result replaces it below.
  Expanded e{input(item), Err{tokens::Failure{}}, {}};
  TokenStream a = input(args, 10000);
  e.out = m == MacroUse::Type ? contracttype(a, e.item) : contracterror(a, e.item);
  if (!e.out.ok()) return e;
  const TokenStream& out = e.out.value();
  // The item comes back as the very trees received, origins included.
  bool same = out.size() >= e.item.size();
  // An output shorter than the item has already made `same` false, so out[i] stays in range. The
  // loop ends at the first tree whose origin, span or text differs.
  for (size_t i = 0; same && i < e.item.size(); ++i) {
    same = out[i].origin() == e.item[i].origin() && out[i].span() == e.item[i].span() &&
           tokens::print(out[i]) == tokens::print(e.item[i]);
  }
  e.item_first = same;
  if (same) e.generated = out.slice(e.item.size(), out.size());
  return e;
}

// A substring search over printed text, so `src` may be any fragment of the output and need not be
// a whole item.
bool has(const TokenStream& s, std::string_view src) {
  return canonical(s).find(printed(src)) != std::string::npos;
}

// Each row names text that only its writer emits.
TEST(ContractType, DispatchesByShape) {
  // Two markers are error texts, because the enum writer itself refuses named fields and an enum
  // without variants. contracterror takes the same empty enum, as all_of is true for an empty
  // range. `A(u32) = 1` shows that the discriminants alone pick the integer writer, whatever the
  // variant carries.
  struct Case {
    MacroUse macro;
    const char* item;
    const char* marker;
  } cases[] = {
      {MacroUse::Type, "struct S { a: u32 }", "const KEYS"},
      {MacroUse::Type, "struct S {}", "const KEYS: [&'static str; 0usize] = [];"},
      {MacroUse::Type, "struct S(u32);", "let vec: VecObject"},
      {MacroUse::Type, "struct S();", "let vec: VecObject"},
      {MacroUse::Type, "enum E { A, B(u32) }", "const CASES"},
      {MacroUse::Type, "enum E { A { x: u32 } }", "enum variant A has unsupported named fields"},
      {MacroUse::Type, "enum E {}", "enum E must have variants"},
      {MacroUse::Type, "enum E { A = 1, B = 2 }", "let discriminant: u32"},
      {MacroUse::Type, "enum E { A(u32) = 1 }", "let discriminant: u32"},
      {MacroUse::Error, "enum E { A = 1, B = 2 }", "impl ::core::convert::TryFrom<tovaran_sdk::InvokeError> for E"},
      {MacroUse::Error, "enum E {}", "impl ::core::convert::TryFrom<tovaran_sdk::InvokeError> for E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand(c.macro, "", c.item);
    ASSERT_TRUE(e.out.ok()) << e.out.error().message;
    ASSERT_TRUE(e.item_first);
    EXPECT_TRUE(has(e.generated, c.marker)) << canonical(e.generated);
  }
}

// Each refusal must be exactly one compile error behind an intact item. Mixed enums are marked
// from first token to last, unsupported structs and unions only at their keyword, and the unit
// struct of contracttype at the call site.
TEST(ContractType, UnsupportedShapesGetOneErrorAfterTheItem) {
  const char* kMixedType =
      "enums are supported as contract types only when all variants have an explicit integer "
      "literal, or when all variants are unit or single field";
  const char* kMixedError =
      "enums are supported as contract errors only when all variants have an explicit integer "
      "literal";
  struct Case {
    MacroUse macro;
    const char* item;
    const char* text;
    const char* first;  // the token the error starts at; "" for the call site
    const char* last;   // where it ends; "" for where it starts
  } cases[] = {
      {MacroUse::Type, "struct S;", "unit structs are not supported as contract types", "", ""},
      {MacroUse::Type, "/// Doc.\npub enum E { A = 1, B }", kMixedType, "#", "{A = 1 , B}"},
      {MacroUse::Type, "enum E { A, B = 2 }", kMixedType, "enum", "{A , B = 2}"},
      {MacroUse::Type, "pub union U { a: u32 }", "unions are unsupported as contract types",
       "union", ""},
      {MacroUse::Error, "pub struct S(u32);", "structs are unsupported as contract errors",
       "struct", ""},
      {MacroUse::Error, "struct S { a: u32 }", "structs are unsupported as contract errors",
       "struct", ""},
      {MacroUse::Error, "struct S;", "structs are unsupported as contract errors", "struct", ""},
      {MacroUse::Error, "enum E { A = 1, B }", kMixedError, "enum", "{A = 1 , B}"},
      {MacroUse::Error, "pub(crate) enum E { A }", kMixedError, "pub", "{A}"},
      {MacroUse::Error, "union U { a: u32 }", "unions are unsupported as contract errors", "union",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand(c.macro, "", c.item);
    ASSERT_TRUE(e.out.ok()) << e.out.error().message;
    ASSERT_TRUE(e.item_first);
    auto errors = compile_errors(e.generated);
    ASSERT_TRUE(errors.has_value()) << canonical(e.generated);
    // In the `/// Doc.` row the error starts at `#`, because a doc comment reaches a macro as a
    // `#[doc = ...]` attribute and whole_item_error begins at the item's first token.
    Span first = *c.first ? span_of(e.item, c.first) : Span::call_site();
    Span last = *c.last ? span_of(e.item, c.last) : first;
    EXPECT_EQ(*errors, (std::vector<CompileError>{{c.text, first, last}}));
  }
}

// With no argument only a plain `pub` exports; each restricted form, even `pub(self)` or `pub(in
// ...)`, counts as private. An argument overrides the visibility either way, and a bare `export`
// or the string "true" reads as true.
TEST(ContractType, ExportFlag) {
  struct Case {
    const char* args;
    const char* vis;
    bool exported;
  } cases[] = {
      {"", "pub", true},
      {"", "", false},
      {"", "pub(crate)", false},
      {"", "pub(super)", false},
      {"", "pub(self)", false},
      {"", "pub(in crate::a)", false},
      {"export = true", "", true},
      {"export", "pub(crate)", true},
      {"export = \"true\"", "", true},
      {"export = false", "pub", false},
  };
  for (MacroUse m : {MacroUse::Type, MacroUse::Error}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.args << " / " << c.vis);
      // Both macros go through type_macro_entry and must agree on the flag, but contracterror
      // refuses structs, so it gets an enum of the same name. The shared name S lets one static
      // name be looked up below.
      std::string item = m == MacroUse::Type ? std::string(c.vis) + " struct S { a: u32 }"
                                             : std::string(c.vis) + " enum S { A = 1 }";
      Expanded e = expand(m, c.args, item);
      ASSERT_TRUE(e.out.ok()) << e.out.error().message;
      ASSERT_TRUE(e.item_first);
      // The spec entry shows up as one embedded byte string and one static named after the type;
      // an unexported type must have neither.
      EXPECT_EQ(embedded_bytes(e.generated).size(), c.exported ? 1u : 0u);
      EXPECT_EQ(canonical(e.generated).find("__SPEC_XDR_TYPE_S") != std::string::npos, c.exported);
    }
  }
}

// Field types nest as deep as they like; only an exported type's spec entry
// meets the encoder's depth budget.
TEST(ContractType, DeeplyNestedFields) {
  // nested(2) gives `Option<Option<u32>>`, and nested(0) plain `u32`.
  auto nested = [](int levels) {
    std::string t;
    for (int i = 0; i < levels; ++i) t += "Option<";
    t += "u32";
    for (int i = 0; i < levels; ++i) t += ">";
    return t;
  };
  // The private type passes at 2000 levels since no spec entry is encoded for it. For the exported
  // one, 100 levels still fit and 124 do not.
  struct Case {
    const char* vis;
    int levels;
    const char* failure;  // empty when the expansion succeeds
  } cases[] = {
      {"", 100, ""},
      {"", 2000, ""},
      {"pub", 100, ""},
      {"pub", 124, "spec entry of type `S` cannot be encoded as XDR: depth limit exceeded"},
  };
  syntax::testing::on_core_stack([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.vis << " / " << c.levels);
      Expanded e = expand(MacroUse::Type, "",
                          std::string(c.vis) + " struct S { a: " + nested(c.levels) + " }");
      // Running out of depth fails the Expansion itself, so that row has no output to inspect and
      // the loop moves on.
      if (*c.failure) {
        ASSERT_FALSE(e.out.ok());
        EXPECT_EQ(e.out.error().message, c.failure);
        continue;
      }
      ASSERT_TRUE(e.out.ok()) << e.out.error().message;
      ASSERT_TRUE(e.item_first);
      EXPECT_EQ(tokens::print(e.generated).find("compile_error"), std::string::npos);
      // The first character of `vis` serves as the flag here: "pub" expects one entry, the empty
      // string none.
      EXPECT_EQ(embedded_bytes(e.generated).size(), *c.vis ? 1u : 0u);
    }
  });
}

// The expected entry is built by hand and compared as encoded bytes, which checks the lib name,
// type name, field name and field type together. The crate path is not set in that entry, so it is
// checked in the generated code.
TEST(ContractType, ArgumentsReachTheWriter) {
  Expanded e =
      expand(MacroUse::Type, R"(crate_path = "my::sdk", lib = "mylib")", "pub struct S { a: u32 }");
  ASSERT_TRUE(e.out.ok());
  EXPECT_TRUE(has(e.generated, "impl my::sdk::TryFromVal<my::sdk::Env, my::sdk::Val> for S"));
  xdr::ScSpecUdtStructV0 want;
  want.lib = sm<80>("mylib");
  want.name = sm<60>("S");
  xdr::ScSpecUdtStructFieldV0 a;
  a.name = sm<30>("a");
  a.type_ = xdr::ScSpecType::U32;
  want.fields = xdr::VecM<xdr::ScSpecUdtStructFieldV0, 40>::try_from({a}).value();
  auto bytes = embedded_bytes(e.generated);
  ASSERT_EQ(bytes.size(), 1u);
  EXPECT_EQ(bytes[0], encoded(xdr::ScSpecEntry(want)));

  // crate_path may also be written as a bare path instead of a string, and the other macro has to
  // pass it on too.
  Expanded bare = expand(MacroUse::Error, "crate_path = crate", "enum E { A = 1 }");
  ASSERT_TRUE(bare.out.ok());
  EXPECT_TRUE(has(bare.generated, "crate::Error::from_contract_error(1u32)"));
}

// Argument and parse failures are the whole output: no item, nothing generated.
TEST(ContractType, ArgumentAndParseErrorsAreTheWholeOutput) {
  // An empty `texts` means that the wording is the parser's and only the presence of an error is
  // checked. The row with `"x", lib = 5` expects two messages, so the decoder has to go on
  // collecting after its first error. The last row has two items, of which a type macro accepts
  // just one.
  struct Case {
    MacroUse macro;
    const char* args;
    const char* item;
    std::vector<std::string> texts;
  } cases[] = {
      {MacroUse::Type,
       "exprt = false",
       "pub struct S { a: u32 }",
       {"Unknown field: `exprt`. Did you mean `export`?"}},
      {MacroUse::Error,
       "\"x\", lib = 5",
       "enum E { A = 1 }",
       {"Unexpected meta-item format `literal`", "Unexpected type `int`"}},
      {MacroUse::Type, "", "fn f() {}", {}},
      {MacroUse::Error, "", "impl S {}", {}},
      {MacroUse::Type, "", "struct S { a: u32 } struct T;", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand(c.macro, c.args, c.item);
    // The expansion still succeeds, because type_macro_entry returns these errors as tokens;
    // item_first is false since it returns before the item is appended.
    ASSERT_TRUE(e.out.ok()) << e.out.error().message;
    EXPECT_FALSE(e.item_first);
    auto errors = compile_errors(e.out.value());
    ASSERT_TRUE(errors.has_value()) << canonical(e.out.value());
    if (c.texts.empty()) {
      EXPECT_FALSE(errors->empty());  // the parser's own message
      continue;
    }
    ASSERT_EQ(errors->size(), c.texts.size());
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ((*errors)[i].text, c.texts[i]);
  }
}

// Both bad fields are reported, not just the first. The error of `a` comes before that of `b`
// although `b` is written first, so the order follows the field names and not the source.
TEST(ContractType, WriterErrorsFollowTheItem) {
  Expanded e = expand(MacroUse::Type, "", "pub struct S { b: &u8, a: [u8; 2] }");
  ASSERT_TRUE(e.out.ok());
  ASSERT_TRUE(e.item_first);
  auto errors = compile_errors(e.generated);
  ASSERT_TRUE(errors.has_value()) << canonical(e.generated);
  ASSERT_EQ(errors->size(), 2u);
  EXPECT_EQ((*errors)[0].start, span_of(e.item, "[u8 ; 2]"));
  EXPECT_EQ((*errors)[1].start, span_of(e.item, "&"));
}

// The `#` of the `occurrence`-th attribute in `stream` (pre-order) and the
// bracket group after it.
bool find_attr(const TokenStream& stream, int& occurrence, CompileError& out) {
  for (size_t i = 0; i < stream.size(); ++i) {
    // The count goes down only for a `#` that has a tree after it, as the && stops earlier
    // otherwise. In `/// Doc.\npub enum E { A, #[cfg(x)] B(u32) }` with occurrence 1, the doc
    // attribute lowers it to 0 and the `#` before `cfg` matches.
    if (stream[i].is_punct('#') && i + 1 < stream.size() && occurrence-- == 0) {
      out.start = stream[i].span();
      out.end = stream[i + 1].span();
      return true;
    }
    // `occurrence` is a reference, so the count carries on through nested groups and back out of
    // them.
    if (const auto* g = stream[i].group(); g && find_attr(g->stream, occurrence, out)) return true;
  }
  return false;
}

// A field or variant the compiler may still remove is refused at the
// attribute that could remove it; documentation and lint levels under a
// condition are not. The errors stand behind the item, in place of what the
// writer would emit.
TEST(ContractType, ConditionalMembersAreRefusedAtTheirAttribute) {
  const std::string kCfg =
      "`cfg` on fields and variants of contract types is not supported: the contract spec of "
      "the type cannot leave them out";
  const std::string kCfgAttr =
      "`cfg_attr` on fields and variants of contract types may add only documentation and lint "
      "levels: the contract spec of the type cannot depend on the condition";
  // `text` points at one of the two strings above, which therefore have to live as long as the
  // table.
  struct Refused {
    const std::string* text;
    int attr;  // which attribute of the item, in source order
  };
  // One attribute outside the permitted kinds is enough to refuse a `cfg_attr`, as `inline` beside
  // `doc` shows, and a nested `cfg_attr` is judged by what it finally adds. `cfg_attr(x)` adds
  // nothing and passes. In the row with two refusals the indices are 0 and 2, because the plain
  // `doc` attribute on B takes index 1.
  struct Case {
    MacroUse macro;
    const char* item;
    std::vector<Refused> refused;  // empty: accepted
  } cases[] = {
      {MacroUse::Type, "pub struct S { a: u32, #[cfg(x)] b: u32 }", {{&kCfg, 0}}},
      {MacroUse::Type, "pub struct S(u32, #[cfg(x)] u32);", {{&kCfg, 0}}},
      {MacroUse::Type, "/// Doc.\npub enum E { A, #[cfg(x)] B(u32) }", {{&kCfg, 1}}},
      {MacroUse::Type, "pub enum E { A(u32, #[cfg(x)] u32) }", {{&kCfg, 0}}},
      {MacroUse::Type, "pub enum E { A = 1, #[cfg(x)] B = 2 }", {{&kCfg, 0}}},
      {MacroUse::Error, "pub enum E { #[cfg(x)] A = 1 }", {{&kCfg, 0}}},
      {MacroUse::Type, "pub struct S { #[cfg_attr(x, cfg(y))] a: u32 }", {{&kCfgAttr, 0}}},
      {MacroUse::Type, "pub struct S { #[cfg_attr(x, doc = \"d\", inline)] a: u32 }",
       {{&kCfgAttr, 0}}},
      {MacroUse::Type, "pub struct S { #[cfg_attr(x, cfg_attr(y, cfg(z)))] a: u32 }",
       {{&kCfgAttr, 0}}},
      {MacroUse::Type, "pub struct S { #[cfg_attr(x, cfg_attr)] a: u32 }", {{&kCfgAttr, 0}}},
      {MacroUse::Type, "pub struct S { #[cfg_attr(x, clippy::cfg)] a: u32 }", {{&kCfgAttr, 0}}},
      {MacroUse::Type, "pub enum E { #[cfg(x)] A, #[doc = \"d\"] B, #[cfg_attr(x, cfg(y))] C }",
       {{&kCfg, 0}, {&kCfgAttr, 2}}},
      {MacroUse::Type, "pub struct S { #[cfg_attr(x, doc = \"d\")] a: u32 }", {}},
      {MacroUse::Type,
       "pub struct S { #[cfg_attr(all(x, y), allow(a), warn(b), deny(c), forbid(d), expect(e),)] "
       "a: u32 }",
       {}},
      {MacroUse::Type, "pub struct S { #[cfg_attr(x, cfg_attr(y, doc(hidden)))] a: u32 }", {}},
      {MacroUse::Type, "pub struct S { #[cfg_attr(x)] a: u32 }", {}},
      {MacroUse::Type, "pub enum E { #[cfg_attr(x, doc = \"d\")] A(#[cfg_attr(x, allow(y))] u32) }",
       {}},
      {MacroUse::Error, "pub enum E { #[cfg_attr(x, deny(y))] A = 1 }", {}},
      // On the item itself a condition keeps or removes the whole type.
      {MacroUse::Type, "#[cfg(x)] pub struct S { a: u32 }", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand(c.macro, "", c.item);
    ASSERT_TRUE(e.out.ok()) << e.out.error().message;
    ASSERT_TRUE(e.item_first);
    auto errors = compile_errors(e.generated);
    if (c.refused.empty()) {
      // An accepted condition must leave the writer's normal output, which is not a list of
      // compile errors.
      EXPECT_FALSE(errors.has_value()) << canonical(e.generated);
      continue;
    }
    std::vector<CompileError> want;
    for (const Refused& r : c.refused) {
      CompileError at{*r.text, {}, {}};
      // find_attr counts its argument down, so each search starts from a fresh copy of the index.
      int occurrence = r.attr;
      ASSERT_TRUE(find_attr(e.item, occurrence, at));
      want.push_back(at);
    }
    ASSERT_TRUE(errors.has_value()) << canonical(e.generated);
    EXPECT_EQ(*errors, want);
  }
}

// fields(2) gives "f0: u32, f1: u32, "; Rust allows the trailing comma in a field list.
std::string fields(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += "f" + std::to_string(i) + ": u32, ";
  return s;
}

// The bounds hold only for exported types, and the first that fails (lib,
// then name, then the list) is the message.
TEST(ContractType, SpecBoundsFailTheExpansionOfExportedTypes) {
  // Each pair holds one length just past a bound and one exactly on it: 81 and 80 for the lib, 61
  // and 60 for the type name. The first row puts both at the maximum and has to pass.
  std::string lib81 = "lib = \"" + std::string(81, 'l') + "\"";
  std::string lib80 = "lib = \"" + std::string(80, 'l') + "\"";
  std::string name61(61, 'N'), name60(60, 'N');
  // Rows that break two bounds at once fix the order of the checks: lib81 with name61 reports the
  // lib, and name61 with 41 fields reports the name. The raw identifiers fail for another reason:
  // their `r#` is upper-cased into the name of the spec static, and `#` cannot stand in an
  // identifier.
  struct Case {
    std::string args;
    std::string item;  // `{vis}` is replaced by `pub` or nothing
    std::string failure;
  } cases[] = {
      {lib80, "{vis} struct " + name60 + " { a: u32 }", ""},
      {lib81, "{vis} struct S { a: u32 }",
       "lib name `" + std::string(81, 'l') +
           "` of type `S` is too long for the contract spec: 81 bytes, max is 80"},
      {"", "{vis} struct " + name61 + " { a: u32 }",
       "type name `" + name61 + "` is too long for the contract spec: 61 bytes, max is 60"},
      {lib81, "{vis} enum " + name61 + " { A }",
       "lib name `" + std::string(81, 'l') + "` of type `" + name61 +
           "` is too long for the contract spec: 81 bytes, max is 80"},
      {"", "{vis} struct " + name61 + " { " + fields(41) + "}",
       "type name `" + name61 + "` is too long for the contract spec: 61 bytes, max is 60"},
      {"", "{vis} struct S { " + fields(41) + "}",
       "type `S` has too many fields for the contract spec: 41, max is 40"},
      {"", "{vis} struct r#union { a: u32 }",
       "`__SPEC_XDR_TYPE_R#UNION` is not a valid identifier"},
      {"", "{vis} enum r#E { A = 1 }", "`__SPEC_XDR_TYPE_R#E` is not a valid identifier"},
  };
  for (const Case& c : cases) {
    for (bool pub : {false, true}) {
      std::string item = c.item;
      // 5 is the length of "{vis}", so the placeholder goes and the space after it stays.
      item.replace(item.find("{vis}"), 5, pub ? "pub" : "");
      // Cut to 40 characters, since items with 41 fields would swamp the trace.
      SCOPED_TRACE(c.args + " " + item.substr(0, 40));
      Expanded e = expand(MacroUse::Type, c.args, item);
      // The private twin of each failing row must expand without errors, which shows that the
      // bounds belong to the spec entry and not to the type.
      if (!pub || c.failure.empty()) {
        ASSERT_TRUE(e.out.ok()) << e.out.error().message;
        EXPECT_TRUE(e.item_first);
        EXPECT_FALSE(compile_errors(e.generated).has_value());
      } else {
        ASSERT_FALSE(e.out.ok());
        EXPECT_EQ(e.out.error().message, c.failure);
      }
    }
  }
}

// Upper-casing has to follow Unicode and not ASCII alone: the two escaped bytes are the UTF-8 form
// of ß, which becomes SS, so the name grows by a letter. The literal is split after \x9f because
// the following `e` would otherwise be read as another hex digit of the escape.
TEST(ContractType, SpecStaticNameIsUpperCased) {
  struct Case {
    const char* item;
    const char* static_name;
  } cases[] = {
      {"pub struct Point { a: u32 }", "__SPEC_XDR_TYPE_POINT"},
      {"pub struct stra\xc3\x9f"
       "e { a: u32 }",
       "__SPEC_XDR_TYPE_STRASSE"},
      {"pub enum snake_case { A }", "__SPEC_XDR_TYPE_SNAKE_CASE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand(MacroUse::Type, "", c.item);
    ASSERT_TRUE(e.out.ok()) << e.out.error().message;
    EXPECT_TRUE(has(e.generated, std::string("pub static ") + c.static_name + ":"));
  }
}

}  // namespace
}  // namespace tovaran::macros
