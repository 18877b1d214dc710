// Function spec entries: entries, errors, failures and the entry macro.
#include "macros/derive_spec_fn.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "macros/lib.h"
#include "macros/syntax_ext.h"
#include "macros/test_support.h"
#include "syntax/testing.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/printer.h"
#include "xdr/curr/test_support.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;
using xdr::testing_support::hex;

// The byte-string literal of a generated entry.
const std::vector<uint8_t>* entry_bytes(const TokenStream& s) {
  // Depth-first search that stops at the first byte string. The entry sits in the body of the
  // constant function, inside the braces of the impl, so a flat scan would miss it. The returned
  // pointer is to data held by the literal, so the tokens must outlive its use.
  for (const TokenTree& t : s) {
    if (const auto* l = t.literal(); l && l->bytes) return l->bytes.get();
    if (const auto* g = t.group()) {
      if (const auto* b = entry_bytes(g->stream)) return b;
    }
  }
  return nullptr;
}

// `U32`, `Vec(Symbol)`, `BytesN(32)`, `Udt("Env")`, `Tuple()`.
std::string describe(const xdr::ScSpecTypeDef& t) {
  // A type is one variant at a time, so at most one branch below adds to the name. Variants
  // without a branch, such as maps and results, print as the bare name and their inner types are
  // not compared.
  std::string out(xdr::name(t.discriminant()));
  if (const auto* v = t.get_if<xdr::ScSpecTypeVec>()) out += "(" + describe(*v->element_type) + ")";
  if (const auto* o = t.get_if<xdr::ScSpecTypeOption>()) out += "(" + describe(*o->value_type) + ")";
  if (const auto* b = t.get_if<xdr::ScSpecTypeBytesN>()) out += "(" + std::to_string(b->n) + ")";
  if (const auto* u = t.get_if<xdr::ScSpecTypeUdt>()) {
    out += "(\"" + std::string(u->name.as_vec().begin(), u->name.as_vec().end()) + "\")";
  }
  if (const auto* tu = t.get_if<xdr::ScSpecTypeTuple>()) {
    out += "(";
    // The separator goes before each element but the first, so an empty tuple prints as Tuple()
    // with nothing between the parentheses.
    for (size_t i = 0; i < tu->value_types.size(); ++i) out += (i ? ", " : "") + describe(tu->value_types[i]);
    out += ")";
  }
  return out;
}

// Templated on the length bound because names and docs are strings of different maximum lengths,
// and each bound is a type of its own.
template <uint32_t N>
std::string text_of(const xdr::StringM<N>& s) {
  return std::string(s.as_vec().begin(), s.as_vec().end());
}

// `name(a: U32, b: Symbol) -> Vec(Symbol)`, with ` /// doc` when there is one.
std::string describe(const xdr::ScSpecEntry& entry) {
  // The null check lets a wrong kind of entry show up as a readable mismatch in the test output
  // instead of a crash.
  const auto* fn = entry.get_if<xdr::ScSpecFunctionV0>();
  if (!fn) return "<not a function>";
  std::string out = text_of(fn->name.deref()) + "(";
  for (size_t i = 0; i < fn->inputs.size(); ++i) {
    const auto& in = fn->inputs[i];
    out += (i ? ", " : "") + text_of(in.name) + ": " + describe(in.type_);
    // Printing a non-empty argument doc is what makes the Not kept case meaningful: if the doc
    // leaked into the entry, the text would no longer match.
    if (!in.doc.empty()) out += " /// " + text_of(in.doc);
  }
  out += ")";
  // An absent output prints nothing, which keeps f() distinct from f() -> Tuple().
  for (const auto& o : fn->outputs) out += " -> " + describe(o);
  if (!fn->doc.empty()) out += " /// " + text_of(fn->doc);
  return out;
}

// One function as `derive_fn_spec` sees it: the functions of a trait impl.
struct Function {
  // Kept after parsing because the error tests look up the expected spans in these same tokens.
  TokenStream tokens;
  syntax::HasFnsItem item;
  // Collected from item once that has reached its final place. The entries hold pointers to their
  // parts, so item must not be replaced while they are in use.
  std::vector<Fn> fns;
  syntax::Type ty;
};

// False (with the failure recorded) when the source is no one function.
bool parse_fn(Function& f, const std::string& fn_source) {
  // The wrapper is a trait impl, where functions carry no pub, so the sources in the tables can
  // leave it out.
  f.tokens = syntax::testing::numbered("impl T for Contract { " + fn_source + " }").stream;
  auto parsed = parse_has_fns_item(f.tokens);
  // EXPECT is used instead of ASSERT because a fatal assertion can only return from a void
  // function; the explicit return false below does that job.
  EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().messages()[0].text);
  if (!parsed.ok()) return false;
  f.item = std::move(parsed).value();
  f.fns = has_fns_item_fns(f.item);
  EXPECT_EQ(f.fns.size(), 1u);
  auto ty = syntax::parse_type(tokens::lex("Contract").value());
  if (!ty.ok()) return false;
  f.ty = std::move(ty).value();
  // Repeats the count check as a return value: EXPECT_EQ above records the mismatch but does not
  // stop, and derive reads fns[0].
  return f.fns.size() == 1;
}

// Needs a Function for which parse_fn returned true, since the first element is read without a
// check.
Result<FnSpec, tokens::Failure> derive(const Function& f, bool export_ = true) {
  const Fn& fn = f.fns[0];
  return derive_fn_spec(f.ty, *fn.ident, *fn.attrs, *fn.inputs, fn.output, export_);
}

// The separator is also written before a0 when there is a prefix. A count of 2 gives a0: u32, a1:
// u32, and with the prefix env: Env it gives env: Env, a0: u32, a1: u32.
std::string repeat_args(int count, const char* prefix = "") {
  std::string s = prefix;
  for (int i = 0; i < count; ++i) s += std::string(i || *prefix ? ", " : "") + "a" + std::to_string(i) + ": u32";
  return s;
}

// Checks entries by a round trip: derive the tokens, pull out the byte string, decode it and
// compare its description. The expected text therefore covers both the mapping of the types and
// the encoding.
TEST(DeriveFnSpec, EntryOfOneFunction) {
  // The longest names that are accepted. ErrorsInTheOrderFound uses 31 and 33 characters for the
  // other side of the same bounds.
  const std::string name30(30, 'n');
  const std::string name32(32, 'f');
  struct Case {
    std::string fn;
    std::string entry;
  } cases[] = {
      {"fn hello(to: Symbol) -> Vec<Symbol> {}", "hello(to: Symbol) -> Vec(Symbol)"},
      // The environment argument is left out, by value or behind a reference.
      {"fn f(env: Env, a: u32) {}", "f(a: U32)"},
      {"fn f(env: &Env, a: u32) {}", "f(a: U32)"},
      {"fn f(e: &mut tovaran_sdk::Env) {}", "f()"},
      // Only in first place.
      {"fn f(a: u32, env: Env) {}", "f(a: U32, env: Udt(\"Env\"))"},
      // The hash allowance: the first argument after the environment of
      // `__check_auth`, and every result.
      {"fn __check_auth(env: Env, payload: Hash<32>, sigs: Vec<Val>) {}",
       "__check_auth(payload: BytesN(32), sigs: Vec(Val))"},
      {"fn __check_auth(payload: Hash<32>) {}", "__check_auth(payload: BytesN(32))"},
      {"fn f() -> Hash<32> {}", "f() -> BytesN(32)"},
      // Without `->` there is no output; `-> ()` is one.
      {"fn f() {}", "f()"},
      {"fn f() -> () {}", "f() -> Tuple()"},
      // Names of the patterns that bind one identifier.
      {"fn f(mut a: u32, ref b: u32, c @ _: u32, r#type: u32) {}",
       "f(a: U32, b: U32, c: U32, r#type: U32)"},
      // Doc comments are the function's doc; arguments get none.
      {"/// Says\n/// hi.\n#[cfg(test)]\nfn f(\n/// Not kept.\nx: u32) {}", "f(x: U32) /// Says\nhi."},
      // Lengths at their bounds.
      {"fn " + name32 + "(" + name30 + ": u32) {}", name32 + "(" + name30 + ": U32)"},
      {"fn f(" + repeat_args(10) + ") {}",
       "f(a0: U32, a1: U32, a2: U32, a3: U32, a4: U32, a5: U32, a6: U32, a7: U32, a8: U32, a9: U32)"},
      {"fn f(" + repeat_args(10, "env: Env") + ") {}",
       "f(a0: U32, a1: U32, a2: U32, a3: U32, a4: U32, a5: U32, a6: U32, a7: U32, a8: U32, a9: U32)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fn);
    Function f;
    if (!parse_fn(f, c.fn)) continue;
    auto out = derive(f);
    // The outer result has to be checked first, because the next line reaches through it to the
    // inner one.
    ASSERT_TRUE(out.ok()) << out.error().message;
    ASSERT_TRUE(out->ok()) << out->error().messages()[0].text;
    const std::vector<uint8_t>* bytes = entry_bytes(out->value());
    ASSERT_NE(bytes, nullptr);
    // XDR pads its items to four bytes, so a size that is no multiple of four means a broken
    // encoding.
    EXPECT_EQ(bytes->size() % 4, 0u);
    auto decoded = xdr::testing_support::decode<xdr::ScSpecEntry>(*bytes);
    ASSERT_TRUE(decoded.result.ok());
    // The decoder must use up the whole literal; bytes left over after a valid entry would
    // otherwise go unnoticed.
    EXPECT_EQ(decoded.consumed, bytes->size());
    EXPECT_EQ(describe(decoded.result.value()), c.entry);
  }
}

// The static name is upper-cased while the constant function keeps the spelling of the source, so
// Get gives GET in one and Get in the other.
TEST(DeriveFnSpec, GeneratedNames) {
  struct Case {
    const char* fn;
    const char* static_name;
    const char* fn_name;
  } cases[] = {
      {"fn transfer() {}", "__SPEC_XDR_FN_TRANSFER", "spec_xdr_transfer"},
      {"fn Get() {}", "__SPEC_XDR_FN_GET", "spec_xdr_Get"},
      {"fn get_2x() {}", "__SPEC_XDR_FN_GET_2X", "spec_xdr_get_2x"},
      // Full Unicode upper-casing: one letter may become two.
      {"fn straße() {}", "__SPEC_XDR_FN_STRASSE", "spec_xdr_straße"},
      {"fn ünï() {}", "__SPEC_XDR_FN_ÜNÏ", "spec_xdr_ünï"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fn);
    Function f;
    if (!parse_fn(f, c.fn)) continue;
    auto out = derive(f);
    ASSERT_TRUE(out.ok() && out->ok());
    std::string text = tokens::print(out->value());
    // The expected text goes through reprinted so that its spacing matches the printer's. The
    // colon after the name pins its end; without it __SPEC_XDR_FN_GET would also be found in
    // __SPEC_XDR_FN_GET_2X.
    EXPECT_NE(text.find(reprinted(std::string("pub static ") + c.static_name + ":")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(reprinted(std::string("pub const fn ") + c.fn_name + "()")),
              std::string::npos);
    // The static is initialised by calling the constant function, so this name must follow the
    // function's case and not the static's.
    EXPECT_NE(text.find(reprinted(std::string("= Contract::") + c.fn_name + "();")),
              std::string::npos);
  }
}

struct Expected {
  std::string text;
  std::string token;  // the token the error is at
  // Counted from zero over the whole source, wrapper included. In fn f((a, b): (u32, u32)) the
  // first parenthesis opens the argument list, so the pattern is at occurrence 1.
  int nth = 0;        // which occurrence of that token
};

constexpr const char* kSelf = "self argument not supported";
constexpr const char* kPattern = "argument not supported";
constexpr const char* kUnsupported = "unsupported type";
constexpr const char* kHash =
    "Hash<N> can only be used in contexts where there is a guarantee that the hash has been "
    "sourced from a secure cryptographic hash function";
constexpr const char* kTooMany = "contract function has too many parameters, max count 10 parameters";

// Compares the number, the texts, the positions and the order of the errors. The order follows the
// steps of derive_fn_spec: arguments from left to right, then the result, the function name and
// the argument count.
TEST(DeriveFnSpec, ErrorsInTheOrderFound) {
  // One character over the limits of 30 and 32.
  const std::string long_arg(31, 'x');
  const std::string long_fn(33, 'g');
  struct Case {
    std::string fn;
    std::vector<Expected> errors;
  } cases[] = {
      {"fn f(&self) {}", {{kSelf, "&"}}},
      {"fn f(mut self: Box<Self>) {}", {{kSelf, "mut"}}},
      // A receiver is not the environment: its place counts.
      {"fn f(&self, x: &u32) {}", {{kSelf, "&"}, {kUnsupported, "&", 1}}},
      {"fn f((a, b): (u32, u32)) {}", {{kPattern, "(", 1}}},
      // One argument can give two errors: its pattern's, then its type's.
      {"fn f(_: Foo<u8>) {}",
       {{kPattern, "_"}, {"generics unsupported on user-defined types in contract functions", "<"}}},
      // Every argument is checked; the output after them.
      {"fn f(" + long_arg + ": u32, b: &u32) -> &u32 {}",
       {{"argument name too long, max length 30 characters", long_arg},
        {kUnsupported, "&"},
        {kUnsupported, "&", 1}}},
      // A type error replaces the name check of its argument.
      {"fn f(" + long_arg + ": &u32) {}", {{kUnsupported, "&"}}},
      {"fn f(env: Env, payload: Hash<32>) {}", {{kHash, "Hash"}}},
      {"fn __check_auth(env: Env, a: u32, payload: Hash<32>) {}", {{kHash, "Hash"}}},
      {"fn __check_auth(a: Option<Hash<32>>) {}", {{kHash, "Hash"}}},
      {"fn f() -> Option<Hash<32>> {}", {{kHash, "Hash"}}},
      {"fn " + long_fn + "() {}", {{"contract function name is too long: 33, max is 32", long_fn}}},
      // The count error sits at the eleventh argument as written.
      {"fn f(" + repeat_args(11) + ") {}", {{kTooMany, "a10"}}},
      {"fn f(" + repeat_args(11, "env: Env") + ") {}", {{kTooMany, "a9"}}},
      // All of them together, in the order of the steps.
      {"fn " + long_fn + "(" + repeat_args(10, "a: &u8") + ") -> &u8 {}",
       {{kUnsupported, "&"},
        {kUnsupported, "&", 1},
        {"contract function name is too long: 33, max is 32", long_fn},
        {kTooMany, "a9"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fn);
    Function f;
    if (!parse_fn(f, c.fn)) continue;
    auto out = derive(f);
    // Errors in the function are an ordinary outcome: the outer result succeeds and the inner one
    // holds them.
    ASSERT_TRUE(out.ok()) << out.error().message;
    ASSERT_FALSE(out->ok());
    const auto& got = out->error().messages();
    // Has to be fatal, since the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), c.errors.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.errors[i].text);
      // Spans are looked up in the tokens that were parsed. Lexing the source a second time would
      // not be sure to give spans that compare equal.
      EXPECT_EQ(got[i].start, span_of(f.tokens, c.errors[i].token, c.errors[i].nth)) << got[i].text;
    }
  }
}

// `levels` of `open` ... `close` around `u32`.
std::string nested(int levels, std::string_view open = "(", std::string_view close = ",)") {
  // With the defaults, nested(2) gives ((u32,),). The comma makes each level a one-element tuple;
  // without it Rust reads the parentheses as mere grouping and no level is added.
  std::string t;
  for (int i = 0; i < levels; ++i) t += open;
  t += "u32";
  for (int i = 0; i < levels; ++i) t += close;
  return t;
}

// Covers the outer result alone. A row with fails set to false may still hold errors inside, and
// its contains text is not looked at. The Option<Vec<...>> row wraps 122 tuple levels in two more
// containers, which makes 124, the first depth that does not fit.
TEST(DeriveFnSpec, ExpansionFailures) {
  struct Case {
    std::string fn;
    bool fails;
    const char* contains;
  } cases[] = {
      // The encoder's depth budget: 123 levels fit, 124 do not, as argument
      // or as result, whatever the containers, also when errors were found.
      {"fn f(x: " + nested(123) + ") {}", false, ""},
      {"fn f() -> " + nested(123) + " {}", false, ""},
      {"fn f(x: " + nested(124) + ") {}", true, "DepthLimitExceeded"},
      {"fn f() -> " + nested(124) + " {}", true, "DepthLimitExceeded"},
      {"fn f(x: Option<Vec<" + nested(122) + ">>) {}", true, "DepthLimitExceeded"},
      {"fn f(&self, x: " + nested(124) + ") {}", true, "DepthLimitExceeded"},
      // The same for every container: the encoder's budget decides, not the
      // parser's.
      {"fn f(x: " + nested(63, "Option<", ">") + ") {}", false, ""},
      {"fn f(x: " + nested(100, "Vec<", ">") + ") {}", false, ""},
      {"fn f(x: " + nested(123, "Option<", ">") + ") {}", false, ""},
      {"fn f(x: " + nested(123, "Map<u32, ", ">") + ") {}", false, ""},
      {"fn f() -> " + nested(123, "Result<", ", u32>") + " {}", false, ""},
      {"fn f(x: " + nested(124, "Option<", ">") + ") {}", true, "DepthLimitExceeded"},
      {"fn f(x: " + nested(124, "Vec<", ">") + ") {}", true, "DepthLimitExceeded"},
      {"fn f(x: " + nested(124, "Map<u32, ", ">") + ") {}", true, "DepthLimitExceeded"},
      {"fn f() -> " + nested(124, "Result<", ", u32>") + " {}", true, "DepthLimitExceeded"},
      {"fn f(x: " + nested(5000, "Option<", ">") + ") {}", true, "DepthLimitExceeded"},
      // A raw name keeps `r#` inside the generated identifiers.
      {"fn r#type() {}", true, "R#TYPE"},
      {"fn r#type(&self) {}", true, "R#TYPE"},
  };
  // The sources nest up to 5000 levels. Parsing, deriving and the destruction of f all happen
  // inside this callback, so further steps that walk the deep trees belong in it as well.
  syntax::testing::on_core_stack([&] {
    for (const Case& c : cases) {
      // The trace is cut to 40 characters because the deepest source is huge: 5000 levels of
      // Option<...> alone take 40000 bytes.
      SCOPED_TRACE(::testing::Message()
                   << c.fn.substr(0, 40) << " (" << c.fn.size() << " bytes)");
      Function f;
      if (!parse_fn(f, c.fn)) continue;
      auto out = derive(f);
      // The row with &self and 124 levels must fail here although the receiver error was recorded
      // first, which shows that encoding runs before the errors are returned.
      EXPECT_EQ(!out.ok(), c.fails);
      if (!out.ok()) {
        EXPECT_NE(out.error().message.find(c.contains), std::string::npos) << out.error().message;
      }
    }
  });
}

// ---- the contractspecfn entry ----

struct Expanded {
  // The input is kept beside the output because the macro puts the item in front of what it
  // generates; its size tells the tests where the generated part begins.
  TokenStream item;
  tokens::Expansion out;
};

// The item is lexed through numbered, as the tests compare its spans and origins, while the
// arguments go through the plain lexer. Both must lex, since bad tokens are not what these tests
// examine.
Expanded expand(std::string_view args, std::string_view item) {
  TokenStream i = syntax::testing::numbered(item).stream;
  TokenStream a = tokens::lex(args).value();
  return {i, contractspecfn(a, i)};
}

// 52 bytes: kind, empty doc, "hello", one input (empty doc, "to", Symbol),
// one output (Vec of Symbol).
constexpr const char* kHelloEntry =
    "00000000 00000000 00000005 68656c6c 6f000000 00000001"
    "00000000 00000002 746f0000 00000011 00000001 000003ea 00000011";

// The environment argument does not reach the entry, which is why the expected bytes hold one
// input. The function body has no effect on the entry either.
const char* kHelloItem = R"(impl Contract {
    pub fn hello(env: Env, to: Symbol) -> Vec<Symbol> {
        vec![&env, symbol_short!("Hello"), to]
    }
})";

// Pins the complete output for one function: the untouched item, the exact bytes and the text of
// both generated items. A change to the template, to its attributes or to the encoding shows up
// here first.
TEST(ContractSpecFn, HelloEntryByteForByte) {
  Expanded e = expand("name = \"Contract\"", kHelloItem);
  ASSERT_TRUE(e.out.ok()) << e.out.error().message;
  const TokenStream& out = e.out.value();
  // The item first, as received.
  ASSERT_GT(out.size(), e.item.size());
  // Compares origins and not printed text, so an item that merely reads the same is not enough.
  // The size assertion above keeps the index within the output.
  for (size_t i = 0; i < e.item.size(); ++i) EXPECT_EQ(out[i].origin(), e.item[i].origin());
  const std::vector<uint8_t> bytes = hex(kHelloEntry);
  // Guards the hex constant itself: thirteen groups of four bytes make 52, the number written into
  // both array types below.
  ASSERT_EQ(bytes.size(), 52u);
  const std::vector<uint8_t>* got = entry_bytes(out);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(*got, bytes);
  // Printed by the same printer and spliced into the expected text, so the escaping of the bytes
  // does not have to be spelled out here.
  const std::string lit = tokens::print(tokens::make_byte_string(bytes));
  // The slice starts behind the item, so the comparison sees generated tokens alone. The section
  // attribute is expected on the static and not on the function.
  EXPECT_EQ(tokens::print(out.slice(e.item.size(), out.size())), reprinted(R"(
    #[doc(hidden)]
    #[allow(non_snake_case)]
    #[allow(non_upper_case_globals)]
    #[cfg_attr(target_family = "wasm", link_section = "contractspecv0")]
    pub static __SPEC_XDR_FN_HELLO: [u8; 52usize] = Contract::spec_xdr_hello();
    impl Contract {
        #[doc(hidden)]
        #[allow(non_snake_case)]
        pub const fn spec_xdr_hello() -> [u8; 52usize] {
            *)" + lit + R"(
        }
    }
  )"));
}

// The static and the constant function carry the conditions and doc
// comments of the function, not what means something only on a function.
TEST(ContractSpecFn, AttributesAndExport) {
  // A mix of attributes to keep and to drop: the doc comment and the cfg must reach both generated
  // items, inline and deprecated neither of them.
  const char* item = R"(impl Contract {
    /// Docs.
    #[inline]
    #[cfg(feature = "x")]
    #[deprecated]
    pub fn f() {}
  })";
  // The first row leaves export out and expects the same as export = true, so the default is to
  // place the static in the section.
  struct Case {
    const char* args;
    bool in_section;
  } cases[] = {
      {"name = \"Contract\"", true},
      {"name = \"Contract\", export = true", true},
      {"name = \"Contract\", export = false", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Expanded e = expand(c.args, item);
    ASSERT_TRUE(e.out.ok());
    std::string text = tokens::print(e.out->slice(e.item.size(), e.out->size()));
    // The doc comment arrives as a doc attribute with the space after the slashes still in it. The
    // kept attributes stay in source order.
    const std::string attrs = "#[doc = \" Docs.\"] #[cfg(feature = \"x\")] ";
    const std::string section =
        c.in_section ? "#[cfg_attr(target_family = \"wasm\", link_section = \"contractspecv0\")] " : "";
    // Calling rfind with position 0 can match nowhere but at the start, so this is a prefix test:
    // the attributes must come first and in exactly this order.
    EXPECT_EQ(text.rfind(reprinted("#[doc(hidden)] #[allow(non_snake_case)] #[allow(non_upper_case_globals)] " +
                                   attrs + section + "pub static __SPEC_XDR_FN_F"),
                         0),
              0u)
        << text;
    // The constant function gets no allow for upper-case globals and no section; both concern the
    // static alone.
    EXPECT_NE(text.find(reprinted("#[doc(hidden)] #[allow(non_snake_case)] " + attrs +
                                  "pub const fn spec_xdr_f()")),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("inline"), std::string::npos);
    EXPECT_EQ(text.find("deprecated"), std::string::npos);
    // Looks at the whole generated text, so a section attribute that landed on the function by
    // mistake would be caught for export = false.
    EXPECT_EQ(text.find("link_section") != std::string::npos, c.in_section);
    // The entry's doc is the comment's.
    auto decoded = xdr::testing_support::decode<xdr::ScSpecEntry>(*entry_bytes(e.out.value()));
    ASSERT_TRUE(decoded.result.ok());
    // The attribute keeps the leading space of the comment but the entry does not: its doc is
    // Docs. and the space seen here comes from describe.
    EXPECT_EQ(describe(decoded.result.value()), "f() /// Docs.");
  }
}

// The compile-error texts and spans after the first `skip` trees.
std::vector<std::pair<std::string, Span>> compile_errors(const TokenStream& out, size_t skip) {
  // Reads the output in steps of three trees: the name compile_error, the exclamation mark and the
  // group with the message. skip must not exceed the size of out, as the subtraction at the end is
  // unsigned.
  std::vector<std::pair<std::string, Span>> errors;
  for (size_t i = skip; i + 3 <= out.size(); i += 3) {
    EXPECT_TRUE(out[i].is_ident("compile_error"));
    const auto* g = out[i + 2].group();
    // A group of the wrong shape ends the walk early, which leaves the list short and fails the
    // caller's size check.
    if (!g || g->stream.empty()) break;
    // The message is the value of the literal, with quotes and escapes removed. The position is
    // taken from the macro name, where the error is expected to point.
    errors.emplace_back(tokens::string_value(g->stream[0].literal()->text).value(), out[i].span());
  }
  // Catches one or two trees left over at the end, which the loop condition passes over in
  // silence.
  EXPECT_EQ((out.size() - skip) % 3, 0u);
  return errors;
}

// Functions are expanded in order up to the first with errors. The rows without errors also show
// which ones take part: in an inherent impl the private and pub(crate) functions are passed over
// in spite of their bad types, while in a trait each function counts without pub.
TEST(ContractSpecFn, FirstFailingFunctionOnly) {
  struct Case {
    const char* item;
    std::vector<Expected> errors;  // none: every function succeeded
    size_t statics;                // when none failed
  } cases[] = {
      // The second fails; the third, also bad, is not examined; the first's
      // output is dropped.
      {R"(impl Contract {
            pub fn a(x: u32) {}
            pub fn b(&self, y: &u32) {}
            pub fn c(z: &u64) {}
          })",
       {{kSelf, "&"}, {kUnsupported, "&", 1}},
       0},
      {"impl Contract {}", {}, 0},
      {"impl Contract { fn private(x: &u8) {} pub(crate) fn c(x: &u8) {} pub fn a() {} }", {}, 1},
      {"pub trait T { fn a(); fn b(x: u32) -> u32; }", {}, 2},
      // Same static twice: the compiler, not this macro, rejects it.
      {"impl Contract { pub fn get() {} pub fn Get() {} }", {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand("name = \"Contract\"", c.item);
    ASSERT_TRUE(e.out.ok()) << e.out.error().message;
    const TokenStream& out = e.out.value();
    // The item comes first whether or not a function failed, so its definitions stay visible next
    // to the errors.
    EXPECT_EQ(tokens::print(out.slice(0, e.item.size())), tokens::print(e.item));
    std::string generated = tokens::print(out.slice(e.item.size(), out.size()));
    if (c.errors.empty()) {
      size_t statics = 0;
      // One static is generated per function, so the hits give the number of expanded functions.
      // Only the part behind the item is searched, so the source text cannot add to the count.
      for (size_t at = generated.find("pub static"); at != std::string::npos;
           at = generated.find("pub static", at + 1)) {
        ++statics;
      }
      EXPECT_EQ(statics, c.statics) << generated;
      EXPECT_EQ(generated.find("compile_error"), std::string::npos);
      continue;
    }
    // Since each group of three must be a compile_error, a static left over from the first, good
    // function would fail in here.
    auto errors = compile_errors(out, e.item.size());
    ASSERT_EQ(errors.size(), c.errors.size()) << generated;
    for (size_t i = 0; i < errors.size(); ++i) {
      EXPECT_EQ(errors[i].first, c.errors[i].text);
      EXPECT_EQ(errors[i].second, span_of(e.item, c.errors[i].token, c.errors[i].nth));
    }
  }
}

// Bad arguments or an item of the wrong kind still give a successful expansion, whose output is a
// single compile error. Unlike the errors of a function, it does not come after the item.
TEST(ContractSpecFn, ArgumentAndItemFailuresAreTheWholeOutput) {
  struct Case {
    std::string args;
    const char* item;
    const char* text;
  } cases[] = {
      {"export = false", "impl Contract {}", "Missing field `name`"},
      {"name = Contract", "impl Contract {}", "Unexpected type `path`"},
      {"name = " + std::string(100, '(') + "\"Contract\"" + std::string(100, ')'),
       "impl Contract {}", "Unexpected type `paren`"},
      {"name = \"Contract\"", "struct S;", "expected `trait` or `impl`"},
      {"name = \"Contract\"", "pub(crate) trait T {}", "expected `trait` or `impl`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.args) + " / " + c.item);
    Expanded e = expand(c.args, c.item);
    ASSERT_TRUE(e.out.ok());
    // Nothing is skipped: if the item were emitted first, its first tree would not be
    // compile_error and the check would fail.
    auto errors = compile_errors(e.out.value(), 0);
    ASSERT_EQ(errors.size(), 1u) << tokens::print(e.out.value());
    EXPECT_EQ(errors[0].first, c.text);
  }
}

// The raw name cannot become part of an identifier, so the whole expansion fails, even though the
// function before it expands well. No compile error is emitted for it; the failure is the outer
// result itself.
TEST(ContractSpecFn, ExpansionFailurePassesThrough) {
  Expanded e = expand("name = \"Contract\"", "impl Contract { pub fn ok() {} pub fn r#type() {} }");
  EXPECT_FALSE(e.out.ok());
}

}  // namespace
}  // namespace tovaran::macros
