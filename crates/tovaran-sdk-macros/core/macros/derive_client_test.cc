// The generated client: the type and its constructor, the method pairs with
// their argument, symbol and result forms, the argument errors collected
// over all functions, and the `contract` and `contractclient` outputs.
#include "macros/derive_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macros/lib.h"
#include "macros/test_support.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/printer.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;

// Lexes a crate path into the tokens that the generators splice in: `my::sdk` becomes several
// trees, not one name. The result is unwrapped unchecked, so the text must be one that lexes.
TokenStream sdk(std::string_view text = "sdk") { return tokens::lex(text).value(); }

// ---- the client type ----

TEST(DeriveClientType, StructAndConstructor) {
  // The whole output is compared, with the expected text sent through the same printer so that its
  // layout does not matter. The `///` lines of the template appear as doc attributes whose text
  // starts with a space, as Rust turns them.
  auto out = derive_client_type(sdk(), "Calc", "CalcClient");
  ASSERT_TRUE(out.ok()) << out.error().message;
  EXPECT_EQ(tokens::print(out.value()), reprinted(R"(
    #[doc = "CalcClient is a client for calling the contract defined in \"Calc\"."]
    pub struct CalcClient<'a> {
        #[doc = " The environment the contract is called in."]
        pub env: sdk::Env,
        #[doc = " The address of the contract."]
        pub address: sdk::Address,
        #[doc(hidden)]
        _phantom: ::core::marker::PhantomData<&'a ()>,
    }
    impl<'a> CalcClient<'a> {
        #[doc = " A client calling the contract at `address` in `env`."]
        pub fn new(env: &sdk::Env, address: &sdk::Address) -> Self {
            Self {
                env: ::core::clone::Clone::clone(env),
                address: ::core::clone::Clone::clone(address),
                _phantom: ::core::marker::PhantomData,
            }
        }
    }
  )"));
}

// The type text goes into the doc as a quoted string, and the doc is then itself a literal. The
// type a"b\c therefore reads "a\"b\\c" in the doc's value, and the literal in the output escapes
// that once more.
TEST(DeriveClientType, DocQuotesTheTypeTextAndNamesMustBeIdentifiers) {
  struct Case {
    const char* type_text;
    const char* client;
    const char* doc_value;  // null: the expansion fails
  } cases[] = {
      {"r#Calc", "r#CalcClient",
       "r#CalcClient is a client for calling the contract defined in \"r#Calc\"."},
      {"my :: Calc < u8 >", "Client",
       "Client is a client for calling the contract defined in \"my :: Calc < u8 >\"."},
      {"a\"b\\c", "X", "X is a client for calling the contract defined in \"a\\\"b\\\\c\"."},
      {"Calc", "1x", nullptr},
      {"Calc", "a-b", nullptr},
      {"Calc", "a b", nullptr},
      {"Calc", "", nullptr},
  };
  // The client name is checked as an identifier while the type text is free: `my :: Calc < u8 >`
  // is accepted, whereas `1x`, `a-b`, `a b` and the empty name fail. A raw name such as
  // r#CalcClient keeps its prefix in the doc and in the struct's name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.client);
    auto out = derive_client_type(sdk(), c.type_text, c.client);
    if (!c.doc_value) {
      ASSERT_FALSE(out.ok());
      EXPECT_EQ(out.error().message, "`" + std::string(c.client) + "` is not a valid identifier");
      continue;
    }
    ASSERT_TRUE(out.ok()) << out.error().message;
    // #[doc = "..."]: the literal inside the first bracket group.
    const TokenStream& attr = out.value()[1].group()->stream;
    // The three trees are doc, = and the literal.
    ASSERT_EQ(attr.size(), 3u);
    auto doc = tokens::string_value(attr[2].literal()->text);
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc.value(), c.doc_value);
    // The name is the fifth tree, after the `#`, the bracket group, pub and struct.
    EXPECT_EQ(tokens::print(out.value()[4]), c.client);
  }
}

// ---- the client methods ----

struct Item {
  // Keeps together everything the views in fns depend on. A copy of an Item would have fns that
  // still point into the original's parsed, so it is filled in place and passed by reference.
  TokenStream tokens;
  syntax::HasFnsItem parsed;
  std::vector<Fn> fns;
};

// Parsed in place: the Fn views borrow from `parsed`.
void parse_into(Item& item, std::string_view src) {
  // A failing ASSERT leaves only this function, and the caller goes on with an Item whose fns are
  // empty.
  item.tokens = input(src);
  auto parsed = parse_has_fns_item(item.tokens);
  ASSERT_TRUE(parsed.ok()) << parsed.error().messages()[0].text;
  // The parse result is moved to its final place before the views are taken. Taken from the local
  // result, they would dangle once this function returns.
  item.parsed = std::move(parsed).value();
  item.fns = has_fns_item_fns(item.parsed);
}

// Follows one function through the whole template. The leading env is dropped, a: u32 becomes a
// reference while b: &Bytes stays as it is, and the plain method returns the u32 out of
// Result<u32, MyError>. The twin keeps both failure kinds: the inner Result has the conversion
// error of u32, and the outer error holds MyError or an InvokeError.
TEST(DeriveClientImpl, MethodPairFollowsTheTemplate) {
  Item item;
  parse_into(item, R"(trait T {
    /// Adds.
    fn add(env: Env, a: u32, b: &Bytes) -> Result<u32, MyError>;
  })");
  auto out = derive_client_impl(sdk(), "TClient", item.fns);
  ASSERT_TRUE(out.ok()) << out.error().message;
  // Only the plain method imports Not. Both methods call the contract by the same symbol, "add";
  // the `try_` prefix is on the Rust name alone.
  EXPECT_EQ(tokens::print(out.value()), reprinted(R"(
    impl<'a> TClient<'a> {
        #[doc = " Adds."]
        #[allow(clippy::too_many_arguments)]
        pub fn add(&self, a: &u32, b: &Bytes) -> u32 {
            use ::core::ops::Not;
            use sdk::{IntoVal, FromVal};
            let res = self.env.invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: sdk::Symbol = sdk::Symbol::short("add"); SYMBOL }, sdk::vec![&self.env, <_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(a, &self.env), <_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(b, &self.env)],);
            res
        }
        #[doc = " Adds."]
        #[allow(clippy::too_many_arguments)]
        pub fn try_add(&self, a: &u32, b: &Bytes) -> ::core::result::Result<::core::result::Result<u32, <u32 as sdk::TryFromVal<sdk::Env, sdk::Val>>::Error>, ::core::result::Result<MyError, sdk::InvokeError> > {
            use sdk::{IntoVal, FromVal};
            let res = self.env.try_invoke_contract(&self.address, &{ #[allow(deprecated)] const SYMBOL: sdk::Symbol = sdk::Symbol::short("add"); SYMBOL }, sdk::vec![&self.env, <_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(a, &self.env), <_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(b, &self.env)],);
            res
        }
    }
  )"));
}

// One function each; the parts of its method pair that the case is about.
TEST(DeriveClientImpl, ArgumentSymbolAndResultForms) {
  // The symbol's form depends on the name's length: abcdefghi, with nine characters, is a constant
  // made by Symbol::short, while transfer_from, with thirteen, is built by Symbol::new with the
  // client's own env. A raw name is measured and checked with its prefix, so the `#` of r#type
  // (character 35) is refused as a symbol, yet the expansion as a whole still succeeds.
  struct Case {
    const char* fn;
    // Fragments that must occur somewhere in the output; their order and number are not checked.
    std::vector<const char*> present;
    // Fragments that must not occur at all, such as the other symbol form or an attribute that has
    // to be dropped.
    std::vector<const char*> absent;
  } cases[] = {
      {"fn f();",
       {"pub fn f(&self,) -> ()", "sdk::vec![&self.env,],",
        "pub fn try_f(&self,) -> ::core::result::Result<::core::result::Result<(),", "::core::result::Result<sdk::Error, sdk::InvokeError> >"},
       {}},
      {"fn f(env: Env);", {"pub fn f(&self,) -> ()", "sdk::vec![&self.env,],"}, {}},
      {"fn f(env: &Env);", {"pub fn f(&self,) -> ()"}, {}},
      {"fn f(e: &mut my::Env, x: u32);",
       {"pub fn f(&self, x: &u32) -> ()", "sdk::vec![&self.env, <_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(x, &self.env)],"},
       {}},
      // Only a leading environment is dropped.
      {"fn f(x: u32, env: Env);",
       {"pub fn f(&self, x: &u32, env: &Env)",
        "sdk::vec![&self.env, <_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(x, &self.env), <_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(env, &self.env)],"},
       {}},
      {"fn f(a: &Bytes, b: &mut Vec<u32>, mut c: u32);",
       {"pub fn f(&self, a: &Bytes, b: &mut Vec<u32>, c: &u32)",
        "<_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(a, &self.env), <_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(b, &self.env), <_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(c, &self.env)"},
       {}},
      {"fn f() -> u32;", {"-> u32 {", "::core::result::Result<::core::result::Result<u32, <u32 as sdk::TryFromVal"}, {}},
      {"fn transfer_from();",
       {"&{ sdk::Symbol::new(&self.env, \"transfer_from\") }", "pub fn try_transfer_from"},
       {}},
      {"fn abcdefghi();", {"sdk::Symbol::short(\"abcdefghi\")"}, {"Symbol::new"}},
      // Long names are built at run time whatever their characters.
      {"fn r#transfer_from_it();",
       {"pub fn r#transfer_from_it(", "pub fn try_transfer_from_it(",
        "sdk::Symbol::new(&self.env, \"r#transfer_from_it\")"},
       {}},
      // A short raw name holds `#`: the symbol's error stands in its place,
      // and the twin is named without the prefix.
      {"fn r#type();",
       {"pub fn r#type(&self,)", "pub fn try_type(&self,)",
        "&compile_error! { \"symbol bad char: encountered 35, supported range "
        "[a-zA-Z0-9_]\" }"},
       {"try_r#type"}},
      // The attributes valid on a function are copied onto both methods;
      // without doc comments of its own each method gets one.
      {"#[cfg(test)] fn f();",
       {"#[cfg(test)] #[doc = \" Calls the contract function `f`.\"] "
        "#[allow(clippy::too_many_arguments)] pub fn f(",
        "#[cfg(test)] #[doc = \" Calls the contract function `f`, with its failures as values.\"] "
        "#[allow(clippy::too_many_arguments)] pub fn try_f("},
       {}},
      {"#[inline] #[unsafe(no_mangle)] #[must_use] #[expect(unused)] /** D. */ fn f();",
       {"#[inline] #[must_use] #[doc = \" D. \"] #[allow(clippy::too_many_arguments)] pub fn f(",
        "#[inline] #[must_use] #[doc = \" D. \"] #[allow(clippy::too_many_arguments)] pub fn try_f("},
       {"no_mangle", "expect", "Calls the contract"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fn);
    Item item;
    parse_into(item, "trait T { " + std::string(c.fn) + " }");
    auto out = derive_client_impl(sdk(), "C", item.fns);
    ASSERT_TRUE(out.ok()) << out.error().message;
    // The output and every fragment go through the same squash, so that a fragment need not copy
    // the printer's spacing.
    std::string text = squash(tokens::print(out.value()));
    for (const char* p : c.present) {
      EXPECT_NE(text.find(squash(p)), std::string::npos) << p << "\n" << text;
    }
    for (const char* a : c.absent) EXPECT_EQ(text.find(squash(a)), std::string::npos) << a;
  }
}

// A trait or a trait impl gives a pair for each function, an inherent impl only for its `pub`
// ones: private and pub(crate) functions and constants are passed over. A name with two leading
// underscores is skipped before its arguments are looked at, so the tuple argument of __check_auth
// is no error. One underscore is an ordinary name, and _c gets the twin try__c.
TEST(DeriveClientImpl, WhichFunctionsGetMethods) {
  struct Case {
    const char* item;
    std::vector<std::string> methods;
  } cases[] = {
      {"trait T { fn a(); fn __check_auth(env: Env, (x, y): (u32, u32)); fn __b(); fn _c(); }",
       {"a", "try_a", "_c", "try__c"}},
      {"impl C { pub fn a() {} fn b() {} pub(crate) fn c() {} const K: u32 = 1; }", {"a", "try_a"}},
      {"impl T for C { fn a() {} fn b() {} }", {"a", "try_a", "b", "try_b"}},
      {"trait T {}", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Item item;
    parse_into(item, c.item);
    auto out = derive_client_impl(sdk(), "C", item.fns);
    ASSERT_TRUE(out.ok()) << out.error().message;
    std::vector<std::string> got;
    // The last tree of the output is the impl's brace group, which holds the methods.
    const TokenStream& body = out.value().trees().back().group()->stream;
    // Looks for the run pub, fn, name. The bound is written as k + 2 < size because size - 2 would
    // wrap around for the empty body that `trait T {}` gives.
    for (size_t k = 0; k + 2 < body.size(); ++k) {
      if (body[k].is_ident("pub") && body[k + 1].is_ident("fn")) {
        got.push_back(body[k + 2].ident()->printed());
      }
    }
    EXPECT_EQ(got, c.methods);
  }
}

TEST(DeriveClientImpl, NamesKeepTheirInputSpans) {
  Item item;
  // Errors about a generated method should lead to the function it came from. So the method, its
  // twin and the symbol's literal all carry the span of `hello`, although the last two are new
  // tokens.
  parse_into(item, "trait T { fn hello(who: Address); }");
  auto out = derive_client_impl(sdk(), "C", item.fns);
  ASSERT_TRUE(out.ok());
  const TokenStream& o = out.value();
  EXPECT_EQ(span_of(o, "hello"), span_of(item.tokens, "hello"));
  EXPECT_EQ(span_of(o, "try_hello"), span_of(item.tokens, "hello"));
  EXPECT_EQ(span_of(o, "\"hello\""), span_of(item.tokens, "hello"));
  EXPECT_EQ(span_of(o, "who", 0), span_of(item.tokens, "who"));  // parameter
  EXPECT_EQ(span_of(o, "who", 1), span_of(item.tokens, "who"));  // argument
  // The client name arrives as text without a span, so it gets the call site's.
  EXPECT_EQ(span_of(o, "C"), Span::call_site());
}

// Where the compiler reports a type without a conversion: the argument's
// conversion and the call that converts the result carry the span of the
// type, and so does the `try_` method's conversion error type, which starts
// with `<`; the `::core` paths stay at the call site.
TEST(DeriveClientImpl, ConversionsCarryTheSpanOfTheirType) {
  Item item;
  // The types are picked so that each starts with a token that is easy to find: usize, & for
  // &Bytes, and f64 for the value inside the Result. Neither usize nor f64 needs a conversion for
  // the expansion to succeed, as the types are checked only when the generated code is compiled.
  parse_into(item, "trait T { fn f(a: usize, b: &Bytes) -> Result<f64, E>; }");
  auto out = derive_client_impl(sdk(), "C", item.fns);
  ASSERT_TRUE(out.ok());
  const TokenStream& o = out.value();
  // The expected span is made with call_site_at and is not the type's own span: the position is
  // the type's, the name resolution the call site's.
  EXPECT_EQ(span_of(o, "into_val", 0), Span::call_site_at(span_of(item.tokens, "usize")));
  EXPECT_EQ(span_of(o, "into_val", 1), Span::call_site_at(span_of(item.tokens, "&")));
  // The result's span comes from the first token of the value type, f64, and not from the written
  // Result.
  EXPECT_EQ(span_of(o, "invoke_contract"), Span::call_site_at(span_of(item.tokens, "f64")));
  EXPECT_EQ(span_of(o, "try_invoke_contract"), Span::call_site_at(span_of(item.tokens, "f64")));
  // Here the span is the type's own, without the step through call_site_at.
  EXPECT_EQ(span_of(o, "Error"), span_of(item.tokens, "f64"));
  EXPECT_EQ(span_of(o, "core"), Span::call_site());
  // `self` is resolved like a local: every one sits at the call site, where
  // the receiver is, also inside the conversions.
  std::function<void(const TokenStream&)> each_self = [&](const TokenStream& s) {
    // The tokens to check are nested in groups at several depths, so the walk goes into each
    // group. The std::function gives the lambda a name by which it can call itself.
    for (const TokenTree& t : s) {
      if (t.is_ident("self")) EXPECT_EQ(t.span(), Span::call_site());
      if (const auto* g = t.group()) each_self(g->stream);
    }
  };
  each_self(o);
}

TEST(DeriveClientImpl, ArgumentErrorsOfAllFunctionsAreTheWholeOutput) {
  constexpr const char* kText =
      "argument in this form is not supported, use simple named arguments only";
  struct Case {
    const char* item;
    // In the order in which the errors must come out. `self` and `_` are looked up in the item by
    // their text, and a tuple by its place in the tree.
    std::vector<const char*> at;  // the first token of each failing argument
  } cases[] = {
      {"trait T { fn f(env: Env, (x, y): (u32, u32)); }", {"("}},
      {"trait T { fn f(_: u32, ok: u32); }", {"_"}},
      {"trait T { fn f(&self); }", {"&"}},
      // Function order, then argument order; functions in between still
      // count but emit nothing.
      {"trait T { fn f(_: u32); fn g(ok: u32); fn h(self, _: i64); }", {"_", "self", "_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Item item;
    parse_into(item, c.item);
    auto out = derive_client_impl(sdk(), "C", item.fns);
    // Argument errors are a successful expansion whose tokens are compile errors. No impl block
    // stands beside them, even for functions without a fault such as g in the last case.
    ASSERT_TRUE(out.ok()) << out.error().message;
    auto errors = token_errors(out.value());
    ASSERT_TRUE(errors.has_value()) << tokens::print(out.value());
    std::vector<CompileError> want;
    // Counts how often a token was looked up, by its first character, so that a repeated token
    // means its next occurrence. For `_`, `self`, `_` the two underscores ask for occurrences 0
    // and 1, the ones in f and in h. Two different tokens with the same first character in one
    // case would share a count.
    std::vector<int> seen(128, 0);
    for (const char* tok : c.at) {
      // `(` stands for the tuple pattern's group: the fifth tree of the
      // parameter list `(env: Env, (x, y): ...)`.
      Span s = tok[0] == '('
                   ? item.tokens[2].group()->stream[2].group()->stream[4].span()
                   : span_of(item.tokens, tok, seen[static_cast<unsigned char>(tok[0])]++);
      want.push_back(at(s, kText));
    }
    // Compares the spans, the texts and the order in one step.
    EXPECT_EQ(*errors, want);
  }
}

TEST(DeriveClientImpl, ClientNameIsCheckedOnlyWithoutErrors) {
  Item good, bad;
  parse_into(good, "trait T { fn f(); }");
  parse_into(bad, "trait T { fn f(_: u32); }");
  // Each name is tried on both items. With a sound function the bad name fails the expansion,
  // while with a faulty argument the errors are returned before the name is looked at.
  for (const char* name : {"1x", "a-b", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(derive_client_impl(sdk(), name, good.fns).ok());
    auto out = derive_client_impl(sdk(), name, bad.fns);
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(token_errors(out.value()).has_value());
  }
  auto raw = derive_client_impl(sdk(), "r#Client", good.fns);
  ASSERT_TRUE(raw.ok());
  // The ten trees are impl, <, ', a, >, r#Client, <, ', a and >, since a lifetime counts as two:
  // its quote and its name.
  EXPECT_EQ(tokens::print(raw.value().slice(0, 10)), reprinted("impl<'a> r#Client<'a>"));
}

// ---- the entries ----

struct Expanded {
  // The stream that was given to the macro, kept so that the output can be held against it tree by
  // tree.
  TokenStream item;
  tokens::Expansion out;
};

// Arguments are numbered apart from the item so their spans differ.
Expanded expand_contract(std::string_view args, std::string_view item) {
  // Lexed once, and the same stream goes to the macro and into the result. expect_item_first
  // compares origins, so both sides have to start from the same trees.
  TokenStream i = input(item);
  return {i, contract(input(args, 10000), i)};
}
Expanded expand_client(std::string_view args, std::string_view item) {
  TokenStream i = input(item);
  return {i, contractclient(input(args, 10000), i)};
}

// The item as received: the same trees at the start of the output.
void expect_item_first(const Expanded& e) {
  // A failing ASSERT here returns to the caller, which goes on. Tests that use the output
  // afterwards check for success themselves.
  ASSERT_TRUE(e.out.ok());
  ASSERT_GE(e.out.value().size(), e.item.size());
  for (size_t k = 0; k < e.item.size(); ++k) {
    // Compares where each tree came from, not its text, and looks only at the top level.
    EXPECT_EQ(e.out.value()[k].origin(), e.item[k].origin()) << "tree " << k;
  }
}

std::string after_item(const Expanded& e) {
  // Needs a successful expansion that begins with the item: the item's trees are skipped by count
  // and not searched for.
  const TokenStream& o = e.out.value();
  return tokens::print(o.slice(e.item.size(), o.size()));
}

std::string client_type(std::string_view crate, std::string_view type_text, std::string_view name) {
  // The expected text comes from the generator itself, whose exact output is fixed by the
  // DeriveClientType tests. The entry tests that use it check only how the parts are put together.
  auto t = derive_client_type(sdk(crate), type_text, name);
  EXPECT_TRUE(t.ok());
  return t.ok() ? tokens::print(t.value()) : std::string();
}

TEST(Contract, ItemThenClientType) {
  struct Case {
    const char* args;
    const char* item;
    const char* crate;
    const char* type_text;
  } cases[] = {
      {"", "#[derive(Clone)] pub struct Calc;", "tovaran_sdk", "Calc"},
      {"crate_path = my::sdk", "struct Calc { a: u32 }", "my::sdk", "Calc"},
      {"crate_path = \"my::sdk\",", "pub(crate) struct Calc(u32);", "my::sdk", "Calc"},
      {"", "struct r#Calc;", "tovaran_sdk", "r#Calc"},
  };
  // The crate path may be a path or a string and falls back to tovaran_sdk when it is not given.
  // The client's name is the struct's name with Client added, so r#Calc gives r#CalcClient with
  // the raw prefix kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand_contract(c.args, c.item);
    ASSERT_TRUE(e.out.ok()) << e.out.error().message;
    expect_item_first(e);
    EXPECT_EQ(after_item(e),
              client_type(c.crate, c.type_text, std::string(c.type_text) + "Client"));
  }
}

TEST(Contract, ArgumentAndItemFailuresAreTheWholeOutput) {
  // Covers an argument key that is not accepted, and two items that are no struct. The errors are
  // read from the first tree on, so the item is not given back.
  for (auto [args, item] : {std::pair{"crate = x", "struct Calc;"}, std::pair{"", "enum Calc {}"},
                            std::pair{"", "impl Calc {}"}}) {
    SCOPED_TRACE(item);
    Expanded e = expand_contract(args, item);
    ASSERT_TRUE(e.out.ok());
    auto errors = token_errors(e.out.value());
    ASSERT_TRUE(errors.has_value()) << tokens::print(e.out.value());
    EXPECT_FALSE(errors->empty());
  }
}

// The output is the item, then the client type unless impl_only is set, then the methods. The flag
// may be written alone or with true, and `impl_only = false` acts as if it were left out.
TEST(ContractClient, ItemThenTypeUnlessImplOnlyThenMethods) {
  struct Case {
    const char* args;
    const char* item;
    // Otherwise the text that the type's doc quotes. For an impl it is the printed form of the
    // type, hence the spaces in `my :: C < u8 >`.
    const char* type_text;  // null: impl_only
  } cases[] = {
      {"name = \"TClient\"", "pub trait T { fn f(); }", "T"},
      {"name = \"TClient\", impl_only = false", "#[other] trait T { fn f(); }", "T"},
      {"name = \"TClient\", impl_only", "trait T { fn f(); }", nullptr},
      {"crate_path = \"sdk\", name = \"TClient\", impl_only = true",
       "#[sdk::contractspecfn(name = \"C\")] impl C { pub fn f() {} }", nullptr},
      {"name = \"TClient\"", "impl my::C<u8> { pub fn f() {} }", "my :: C < u8 >"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Expanded e = expand_client(c.args, c.item);
    ASSERT_TRUE(e.out.ok()) << e.out.error().message;
    expect_item_first(e);
    // Only one case sets the crate path, and its quoted "sdk" is what this looks for.
    std::string crate =
        std::string(c.args).find("\"sdk\"") != std::string::npos ? "sdk" : "tovaran_sdk";
    std::string want;
    // The printer puts one space between the closing brace of the type's part and the impl that
    // follows, so joining two separate prints needs it added.
    if (c.type_text) want = client_type(crate, c.type_text, "TClient") + " ";
    Item item;
    // Parsed a second time, apart from the entry's own run. Only the printed text is compared
    // below, so it does not matter that these trees are others.
    parse_into(item, c.item);
    auto impl = derive_client_impl(sdk(crate), "TClient", item.fns);
    ASSERT_TRUE(impl.ok());
    want += tokens::print(impl.value());
    EXPECT_EQ(after_item(e), want);
  }
}

TEST(ContractClient, ArgumentErrorsFollowTheItemAndTheType) {
  // One faulty argument in each of two functions: the unnamed `_` and the tuple pattern.
  Expanded e =
      expand_client("name = \"TClient\"", "trait T { fn f(_: u32); fn g((a, b): (u8, u8)); }");
  ASSERT_TRUE(e.out.ok());
  expect_item_first(e);
  std::string type = client_type("tovaran_sdk", "T", "TClient");
  std::string rest = after_item(e);
  // Finding the text at position 0 means that the rest begins with the whole client type. Bad
  // arguments replace only the method block, and the type is still emitted.
  ASSERT_EQ(rest.rfind(type, 0), 0u) << rest;
  auto type_tokens = derive_client_type(sdk("tovaran_sdk"), "T", "TClient");
  ASSERT_TRUE(type_tokens.ok());
  // The start is counted in top-level trees, past the item and the type, so from there on the
  // output must consist of errors alone.
  auto errors = token_errors(e.out.value(), e.item.size() + type_tokens.value().size());
  ASSERT_TRUE(errors.has_value()) << rest;
  EXPECT_EQ(errors->size(), 2u);
}

TEST(ContractClient, NameThatIsNoIdentifierFailsTheExpansion) {
  // The third case asks for no client type, so there the name is refused while the method block is
  // made.
  for (const char* args : {"name = \"1x\"", "name = \"a-b\"", "name = \"1x\", impl_only"}) {
    SCOPED_TRACE(args);
    EXPECT_FALSE(expand_client(args, "trait T { fn f(); }").out.ok());
  }
  // With argument errors the name is never made into a method block's name.
  Expanded e = expand_client("name = \"1x\", impl_only", "trait T { fn f(_: u32); }");
  ASSERT_TRUE(e.out.ok());
  EXPECT_TRUE(token_errors(e.out.value(), e.item.size()).has_value());
}

// Generic parameters other than lifetimes, on the trait or on a function,
// are an error spanning them after the item as received.
TEST(ContractClient, GenericParametersAreAnErrorAtThem) {
  struct Case {
    const char* item;
    // Counted from 0 over the whole item. In the second case list 0 is the trait's <const N:
    // usize> and list 1 is g's <'a, X: Copy>, which is refused for X although it also has a
    // lifetime. An empty vector means that the item is accepted.
    std::vector<int> lists;  // the k-th `<` to the k-th `>` of the item, for each error
  } cases[] = {
      {"trait T { fn f<X>(a: u32); }", {0}},
      {"trait T<const N: usize> { fn f(a: u32); fn g<'a, X: Copy>(); }", {0, 1}},
      {"impl<X> C<X> { pub fn f() {} }", {0}},
      {"trait T<'a> { fn f<'b>(a: u32); }", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand_client("name = \"TClient\"", c.item);
    ASSERT_TRUE(e.out.ok());
    expect_item_first(e);
    if (c.lists.empty()) {
      // Lifetimes alone, on the trait and on the function, must leave no error anywhere in the
      // output.
      EXPECT_EQ(tokens::print(e.out.value()).find("compile_error"), std::string::npos);
      continue;
    }
    // Read from the end of the item on, so the item must still stand in front, unlike for the
    // failures in the next test.
    EXPECT_EQ(compile_errors(e.out.value(), e.item.size()),
              generic_parameter_errors(e.item, c.lists))
        << after_item(e);
  }
}

// The cases are a missing name, a name given twice, an item that is neither trait nor impl, and a
// trait that is only pub(crate). The errors begin at the first tree, so neither the item nor any
// client code comes with them.
TEST(ContractClient, ArgumentAndItemFailuresAreTheWholeOutput) {
  struct Case {
    const char* args;
    const char* item;
  } cases[] = {
      {"impl_only", "trait T {}"},
      {"name = \"A\", name = \"B\"", "trait T {}"},
      {"name = \"A\"", "struct S;"},
      {"name = \"A\"", "pub(crate) trait T {}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand_client(c.args, c.item);
    ASSERT_TRUE(e.out.ok());
    auto errors = token_errors(e.out.value());
    ASSERT_TRUE(errors.has_value()) << tokens::print(e.out.value());
    EXPECT_FALSE(errors->empty());
  }
}

}  // namespace
}  // namespace tovaran::macros
