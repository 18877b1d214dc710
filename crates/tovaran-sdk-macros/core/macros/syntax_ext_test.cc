// Syntax helpers: functions of an item, arguments, return types, Env.
#include "macros/syntax_ext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/test_support.h"
#include "syntax/testing.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace tovaran::macros {
namespace {

using syntax::testing::numbered;
using syntax::testing::Numbered;
using testing_support::reprinted;


// ---- HasFnsItem ----

TEST(ParseHasFnsItem, DropsAttributesAndPub) {
  struct Case {
    const char* source;
    bool is_trait;
    const char* name;
  } cases[] = {
      {"#[contractclient(name = \"C\")] pub trait T { fn f(env: Env); }", true, "T"},
      {"/// Docs.\ntrait r#T {}", true, "r#T"},
      {"impl Contract { pub fn a() {} }", false, "Contract"},
      {"#[a] #[b] impl Trait for my::C<u32> {}", false, "my::C<u32>"},
      {"pub impl Contract {}", false, "Contract"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // The numbered tokens let a later check name the place of an error by token, not just by
    // message.
    Numbered n = numbered(c.source);
    auto parsed = parse_has_fns_item(n.stream);
    ASSERT_TRUE(parsed.ok()) << parsed.error().messages()[0].text;
    EXPECT_EQ(parsed->as_trait() != nullptr, c.is_trait);
    // The printer spaces tokens in its own way, so the expected name is brought to the same form
    // before the texts are compared.
    EXPECT_EQ(has_fns_item_name(parsed.value()), reprinted(c.name));
    // The parsed copy carries neither the dropped attributes nor `pub`.
    if (const auto* t = parsed->as_trait()) {
      EXPECT_TRUE(t->attrs.empty());
      EXPECT_EQ(t->vis.kind, syntax::VisKind::Inherited);
    }
  }
}

TEST(ParseHasFnsItem, RefusesOtherItemsAtTheTokenAfterWhatWasDropped) {
  // `at` is the text of the offending token and its number, counted from 0 with a group's opening
  // bracket before its contents. In `#[x] auto trait T {}` that makes `#` 0, `[` 1, `x` 2 and
  // `auto` 3. For `pub(crate)` the `pub` is dropped and the error lands on the parenthesis.
  struct Case {
    const char* source;
    const char* at;
  } cases[] = {
      {"pub(crate) trait T {}", "(@1"},
      {"unsafe trait T {}", "unsafe@0"},
      {"#[x] auto trait T {}", "auto@3"},
      {"struct S;", "struct@0"},
      {"pub fn f() {}", "fn@1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Numbered n = numbered(c.source);
    auto parsed = parse_has_fns_item(n.stream);
    ASSERT_FALSE(parsed.ok());
    const tokens::Message& m = parsed.error().messages()[0];
    EXPECT_EQ(m.text, "expected `trait` or `impl`");
    EXPECT_EQ(n.at(m.start), c.at);
  }
  // Nothing at all: the end of the input.
  auto empty = parse_has_fns_item(tokens::TokenStream());
  ASSERT_FALSE(empty.ok());
  // With no token to point at, the error falls back to the call site's span.
  EXPECT_EQ(empty.error().messages()[0].start, tokens::Span::call_site());
}

// What a listed function should show. A doc comment counts as an attribute and a receiver as an
// input, so `f` in the first case has two of both: the doc line and `cfg`, then `&self` and `x`.
struct Listed {
  std::string name;
  size_t attrs;
  size_t inputs;
  bool has_output;
};

TEST(HasFnsItemFns, WhichFunctionsAreListed) {
  struct Case {
    const char* source;
    std::vector<Listed> fns;
  } cases[] = {
      // Inherent impl: plain `pub` only; other items are skipped.
      {R"(impl Contract {
           pub fn a() {}
           pub(crate) fn b() {}
           fn c() {}
           const K: u32 = 1;
           type X = u8;
           m!();
           pub(super) fn d() {}
           pub(in crate::x) fn e() {}
           /// Docs.
           #[cfg(test)]
           pub fn f(&self, x: u32) -> u32 { x }
         })",
       {{"a", 0, 0, false}, {"f", 2, 2, true}}},
      // Trait impl: every function whatever its visibility.
      {"impl Trait for Contract { fn a() {} fn b(env: Env) -> () {} const K: u32 = 1; }",
       {{"a", 0, 0, false}, {"b", 0, 1, true}}},
      // Trait: with and without a body.
      {"pub trait T { fn a(); fn b(x: u32) -> u32 { x } type Y; const C: u8; }",
       {{"a", 0, 0, false}, {"b", 0, 1, true}}},
      {"impl Contract {}", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Numbered n = numbered(c.source);
    auto parsed = parse_has_fns_item(n.stream);
    ASSERT_TRUE(parsed.ok()) << parsed.error().messages()[0].text;
    // These entries point into `parsed`, which therefore stays a named local for as long as they
    // are read.
    std::vector<Fn> fns = has_fns_item_fns(parsed.value());
    // Has to stop the test on a mismatch, since the loop below indexes both lists with the same
    // `i`.
    ASSERT_EQ(fns.size(), c.fns.size());
    for (size_t i = 0; i < fns.size(); ++i) {
      EXPECT_EQ(fns[i].ident->printed(), c.fns[i].name);
      EXPECT_EQ(fns[i].attrs->size(), c.fns[i].attrs);
      EXPECT_EQ(fns[i].inputs->size(), c.fns[i].inputs);
      // A written `-> ()` is a declared output, as for `b` in the trait impl; null stands for no
      // arrow at all.
      EXPECT_EQ(fns[i].output != nullptr, c.fns[i].has_output);
    }
  }
}

// ---- arguments ----

syntax::FnArg arg_of(const tokens::TokenStream& stream) {
  // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
  // function that returns one. After a failed parse the caller goes on with an empty argument.
  auto parsed = syntax::parse_fn_arg(stream);
  EXPECT_TRUE(parsed.ok()) << tokens::print(stream);
  return parsed.ok() ? std::move(parsed).value() : syntax::FnArg{};
}

TEST(FnArgIdent, SimpleNamesOnly) {
  struct Case {
    const char* arg;
    const char* ident;  // null: the error, at the argument's first token
  } cases[] = {
      {"x: u32", "x"},
      {"mut x: u32", "x"},
      {"ref x: u32", "x"},
      {"ref mut x: u32", "x"},
      {"x @ _: u32", "x"},
      {"r#type: u32", "r#type"},
      {"#[allow(unused)] x: u32", "x"},
      {"self", nullptr},
      {"&self", nullptr},
      {"mut self: Box<Self>", nullptr},
      {"_: u32", nullptr},
      {"(a, b): (u32, u32)", nullptr},
      {"S { a }: S", nullptr},
      {"&x: &u32", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    Numbered n = numbered(c.arg);
    // The argument is a temporary that is gone after this statement; the identifier and the error
    // are returned by value, so both remain usable.
    auto ident = fn_arg_ident(arg_of(n.stream));
    if (c.ident) {
      ASSERT_TRUE(ident.ok());
      EXPECT_EQ(ident->printed(), c.ident);
      continue;
    }
    ASSERT_FALSE(ident.ok());
    ASSERT_EQ(ident.error().size(), 1u);
    const tokens::Message& m = ident.error().messages()[0];
    EXPECT_EQ(m.text, "argument in this form is not supported, use simple named arguments only");
    // The error sits at the first token of the whole argument, so for `&self` it is the `&` and
    // not `self`.
    EXPECT_EQ(m.start, n.stream[0].span());
  }
}

// `mut x: &mut Vec<u32>` is the mixed case: the type is a reference already, so no `&` is added,
// yet the name must still lose its `mut`. Attributes and a raw `r#` prefix survive the rebuilding.
TEST(FnArgMakeRef, AddsOneSharedReference) {
  struct Case {
    const char* arg;
    const char* made;
  } cases[] = {
      {"x: Address", "x: &Address"},
      {"x: Vec<u32>", "x: &Vec<u32>"},
      {"#[a] x: (u32, u32)", "#[a] x: &(u32, u32)"},
      {"_: u32", "_: &u32"},
      // Binding modes and subpatterns are the contract's own: the name stays.
      {"mut x: u32", "x: &u32"},
      {"ref x: u32", "x: &u32"},
      {"ref mut x: u32", "x: &u32"},
      {"#[a] mut r#x: u32", "#[a] r#x: &u32"},
      {"x @ (a, b): (u32, u32)", "x: &(u32, u32)"},
      {"mut x: &mut Vec<u32>", "x: &mut Vec<u32>"},
      // References of either kind and receivers stay as they are.
      {"x: &Address", "x: &Address"},
      {"x: &'a Address", "x: &'a Address"},
      {"x: &mut Vec<u32>", "x: &mut Vec<u32>"},
      {"&self", "&self"},
      {"self: Box<Self>", "self: Box<Self>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    Numbered n = numbered(c.arg);
    tokens::TokenStream made = fn_arg_make_ref(arg_of(n.stream));
    EXPECT_EQ(tokens::print(made), reprinted(c.made));
  }
  // The argument's own trees go back unchanged; only the `&` is new.
  Numbered n = numbered("x: Address");
  // The input tokens `x`, `:` and `Address` have origins 0, 1 and 2. The result is `x : &
  // Address`, so the new `&` at index 2 has no origin and `Address` moves to index 3 with its
  // origin 2.
  tokens::TokenStream made = fn_arg_make_ref(arg_of(n.stream));
  ASSERT_EQ(made.size(), 4u);
  EXPECT_EQ(made[0].origin(), 0u);
  EXPECT_EQ(made[1].origin(), 1u);
  EXPECT_EQ(made[2].origin(), tokens::kNoOrigin);
  EXPECT_EQ(made[2].span(), tokens::Span::call_site());
  EXPECT_EQ(made[3].origin(), 2u);
}

// ---- return types ----

syntax::Type type_of(std::string_view src) {
  // Works like arg_of: a failed parse is recorded and an empty type returned, so the test runs on.
  auto parsed = syntax::parse_type(tokens::lex(src).value());
  EXPECT_TRUE(parsed.ok()) << src;
  return parsed.ok() ? std::move(parsed).value() : syntax::Type{};
}

// The refused rows cover the separate conditions: a wrong number of arguments, a lifetime, a
// binding or a constant in place of a type, another last segment, and a type that is no path, such
// as a reference.
TEST(UnpackResult, LastSegmentResultWithTwoTypes) {
  struct Case {
    const char* ty;
    const char* ok;  // null: not unpacked
    const char* err;
  } cases[] = {
      {"Result<u32, MyError>", "u32", "MyError"},
      {"core::result::Result<A, B>", "A", "B"},
      {"::std::result::Result<Vec<u32>, (u8, u8)>", "Vec<u32>", "(u8, u8)"},
      {"Result::<A, B>", "A", "B"},
      {"<X as Y>::Result<A, B>", "A", "B"},
      {"Result<A>", nullptr, nullptr},
      {"Result<A, B, C>", nullptr, nullptr},
      {"MyResult<A, B>", nullptr, nullptr},
      {"Result<'a, A>", nullptr, nullptr},
      {"Result<A, N = 3>", nullptr, nullptr},
      {"Result<A, 3>", nullptr, nullptr},
      {"r#Result<A, B>", nullptr, nullptr},
      {"Result", nullptr, nullptr},
      {"Result<A, B>::Output", nullptr, nullptr},
      {"&Result<A, B>", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ty);
    // Kept in a named local because the unpacked pair points into it; a temporary would leave both
    // pointers dangling.
    syntax::Type ty = type_of(c.ty);
    auto pair = unpack_result(ty);
    ASSERT_EQ(pair.has_value(), c.ok != nullptr);
    // Rows without an expected pair end here, before their null `err` could be used.
    if (!pair) continue;
    EXPECT_EQ(tokens::print(pair->first->tokens()), reprinted(c.ok));
    EXPECT_EQ(tokens::print(pair->second->tokens()), reprinted(c.err));
  }
}

// A crate path of one identifier, so the expected text can spell the paths as `sdk::Env` and
// `sdk::Error`.
tokens::TokenStream sdk() { return tokens::lex("sdk").value(); }

// The tokens one by one, spacing ignored: an interpolated type keeps the
// spacing of its last token as written.
std::string words(const tokens::TokenStream& s) {
  std::string out;
  for (const tokens::TokenTree& t : s) {
    if (!out.empty()) out += ' ';
    if (const auto* g = t.group()) {
      // Both tables are indexed by the numeric value of Delimiter, so their order has to follow
      // the enum: parenthesis, brace, bracket, none.
      static constexpr const char* kOpen[] = {"(", "{", "[", "<none>"};
      static constexpr const char* kClose[] = {")", "}", "]", "</none>"};
      auto d = static_cast<int>(g->delimiter);
      // Groups are walked recursively, so spacing is ignored at every depth: `>>` and `> >` both
      // come out as `> >`, and an empty group as `()`.
      out += kOpen[d] + words(g->stream) + kClose[d];
    } else {
      out += tokens::print(t);
    }
  }
  return out;
}
// Lets expected source text pass through the same flattening as the generated stream, so the two
// can be compared as strings.
std::string words(std::string_view src) { return words(tokens::lex(src).value()); }

// `t` is needed twice, once as the success type and once inside the qualified path that names its
// conversion error.
std::string try_output_with(const char* t, const char* e) {
  return words(std::string("::core::result::Result<::core::result::Result<") + t + ", <" + t +
                 " as sdk::TryFromVal<sdk::Env, sdk::Val>>::Error>, ::core::result::Result<" + e +
                 ", sdk::InvokeError> >");
}

TEST(FnReturnTypes, OutputAndTryOutput) {
  struct Case {
    const char* fn;
    const char* output;
    std::string try_output;
  } cases[] = {
      {"fn f() -> Result<u32, MyError>;", "u32", try_output_with("u32", "MyError")},
      {"fn f() -> u32;", "u32", try_output_with("u32", "sdk::Error")},
      {"fn f();", "()", try_output_with("()", "sdk::Error")},
      {"fn f() -> ();", "()", try_output_with("()", "sdk::Error")},
      {"fn f() -> core::result::Result<Vec<u32>, E>;", "Vec<u32>",
       try_output_with("Vec<u32>", "E")},
      {"fn f() -> Result<A>;", "Result<A>", try_output_with("Result<A>", "sdk::Error")},
      {"fn f() -> MyResult<A, B>;", "MyResult<A, B>", try_output_with("MyResult<A, B>", "sdk::Error")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fn);
    // A lone function is no item that the parser accepts, so it is wrapped in a trait, where a
    // signature may end in `;`.
    Numbered n = numbered(std::string("trait T { ") + c.fn + " }");
    auto parsed = parse_has_fns_item(n.stream);
    ASSERT_TRUE(parsed.ok());
    std::vector<Fn> fns = has_fns_item_fns(parsed.value());
    ASSERT_EQ(fns.size(), 1u);
    EXPECT_EQ(tokens::print(fns[0].output_type()), reprinted(c.output));
    // This comparison cannot see how the closing brackets are joined;
    // JoinedAndSeparateClosingBrackets checks that part.
    EXPECT_EQ(words(fns[0].try_output(sdk())), c.try_output);
  }
}

TEST(FnReturnTypes, JoinedAndSeparateClosingBrackets) {
  Numbered n = numbered("trait T { fn f() -> u32; }");
  auto parsed = parse_has_fns_item(n.stream);
  ASSERT_TRUE(parsed.ok());
  // The list of functions is a temporary, but it lives until the statement ends and the returned
  // stream does not borrow from it.
  tokens::TokenStream out = has_fns_item_fns(parsed.value())[0].try_output(sdk());
  std::vector<tokens::Spacing> closing;
  std::vector<size_t> at;
  for (size_t i = 0; i < out.size(); ++i) {
    // Angle brackets are plain punctuation, not groups, so a flat walk over the stream meets every
    // one of them.
    if (out[i].is_punct('>')) {
      closing.push_back(out[i].punct()->spacing);
      at.push_back(i);
    }
  }
  // `...Val>>::Error>, ::core::result::Result<sdk::Error, sdk::InvokeError> >`
  ASSERT_EQ(closing.size(), 5u);
  // The first two close `TryFromVal<..>` and the qualified path around it, and the first has to be
  // Joint to read as `>>`. The third, after `Error`, closes the inner Result.
  EXPECT_EQ(at[1], at[0] + 1);
  EXPECT_EQ(closing[0], tokens::Spacing::Joint);
  // The last two are neighbours as well, but the first of them is Alone, which keeps them apart as
  // `> >`.
  EXPECT_EQ(at[4], at[3] + 1);
  EXPECT_EQ(closing[3], tokens::Spacing::Alone);
  EXPECT_EQ(closing[4], tokens::Spacing::Alone);
  EXPECT_EQ(at[4], out.size() - 1);
}

// ---- the environment argument ----

TEST(IsEnvArg, LastSegmentBehindAtMostOneReference) {
  // Matching goes by the type's last segment and not by the argument's name, so `_: Env` counts
  // and generic arguments are ignored. A parenthesised `(Env)` or a tuple is no path and is
  // refused.
  struct Case {
    const char* arg;
    bool env;
    bool by_reference;
  } cases[] = {
      {"env: Env", true, false},
      {"env: &Env", true, true},
      {"e: &mut tovaran_sdk::Env", true, true},
      {"e: &'a Env", true, true},
      {"e: ::Env", true, false},
      {"e: Env<T>", true, false},
      {"e: <X as Y>::Env", true, false},
      {"_: Env", true, false},
      {"e: &&Env", false, false},
      {"e: Environment", false, false},
      {"e: env", false, false},
      {"e: r#Env", false, false},
      {"e: Env::Inner", false, false},
      {"e: (Env)", false, false},
      {"e: Box<Env>", false, false},
      {"e: (Env,)", false, false},
      {"self", false, false},
      {"&self", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    // Reset for every row, because is_env_arg leaves the flag alone when it answers false. The
    // `&&Env` row relies on this: a reference is seen there, yet the flag must still read false.
    bool by_reference = false;
    EXPECT_EQ(is_env_arg(arg_of(tokens::lex(c.arg).value()), &by_reference), c.env);
    EXPECT_EQ(by_reference, c.by_reference);
  }
}

}  // namespace
}  // namespace tovaran::macros
