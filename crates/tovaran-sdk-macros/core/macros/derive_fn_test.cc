// Exported function wrappers: the names an impl block gives its wrappers,
// the module of one method with each form of environment argument, the
// errors of a method, and the `contractimpl` output around them.
#include "macros/derive_fn.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "macros/lib.h"
#include "macros/test_support.h"
#include "macros/map_type.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/printer.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;

// A parse failure is recorded with EXPECT because ASSERT cannot be used in a function that returns
// a value. The caller then gets an empty block.
syntax::ItemImpl parse_impl(const TokenStream& item) {
  auto parsed = syntax::parse_item_impl(item);
  EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().messages()[0].text);
  return parsed.ok() ? std::move(parsed).value() : syntax::ItemImpl{};
}

// ---- the values an impl block gives its wrappers ----

TEST(ImplValues, ClientName) {
  struct Case {
    const char* item;
    const char* client;
  } cases[] = {
      {"impl Contract {}", "ContractClient"},
      {"impl my::module::Contract {}", "ContractClient"},
      {"impl Contract<T> {}", "ContractClient"},
      {"impl r#Contract {}", "r#ContractClient"},
      {"impl T for <A as B>::Contract {}", "ContractClient"},
      {"impl T for &'a Contract {}", "Client"},
      {"impl T for (A, B) {}", "Client"},
      {"impl T for [u8] {}", "Client"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    syntax::ItemImpl block = parse_impl(input(c.item));
    EXPECT_EQ(impl_client_name(*block.self_ty), c.client);
  }
}

TEST(ImplValues, CallPathKeepsTheInputTokens) {
  TokenStream item = input("impl my::Contract<u8> { pub fn add() {} }");
  syntax::ItemImpl block = parse_impl(item);
  const tokens::Ident& method = block.items[0].fn()->sig.ident;
  auto call = impl_call_path(block, method);
  ASSERT_TRUE(call.ok());
  // The self type's closing `>` is its own token, apart from the generated one.
  EXPECT_EQ(tokens::print(call.value()), reprinted("<super::my::Contract<u8> >::add"));
  // `<super::` are generated, then the self type as received.
  EXPECT_EQ(call.value()[4].origin(), item[1].origin());
  EXPECT_EQ(call.value().trees().back().span(), span_of(item, "add"));
}

TEST(ImplValues, CallPathReachesTheSelfTypeAndTraitFromTheWrapperModule) {
  struct Case {
    const char* item;
    const char* call;
  } cases[] = {
      {"impl Contract {}", "<super::Contract>::f"},
      {"impl app::Contract {}", "<super::app::Contract>::f"},
      {"impl super::Contract {}", "<super::super::Contract>::f"},
      {"impl super::super::app::Contract {}", "<super::super::super::app::Contract>::f"},
      {"impl self::Contract {}", "<super::Contract>::f"},
      {"impl self::app::Contract<u8> {}", "<super::app::Contract<u8> >::f"},
      {"impl app::Contract::<u8> {}", "<super::app::Contract::<u8> >::f"},
      {"impl crate::app::Contract {}", "<crate::app::Contract>::f"},
      {"impl ::other::Contract {}", "< ::other::Contract>::f"},
      {"impl $crate::Contract {}", "< $crate::Contract>::f"},
      // Only the keywords count: a raw `r#self` is an ordinary name.
      {"impl r#selfish::Contract {}", "<super::r#selfish::Contract>::f"},
      {"impl T for <A as B>::Contract {}", "<super:: <A as B>::Contract as T>::f"},
      // A trait impl calls through the trait, whatever its path, reached
      // the same way, except that a path starting with a plain name stands
      // as written: the wrapper's glob import of its parent brings the
      // parent's names, and the extern prelude an extern crate's.
      {"impl Counter for Contract {}", "<super::Contract as Counter>::f"},
      {"impl r#Counter for Contract {}", "<super::Contract as r#Counter>::f"},
      {"impl traits::Counter for Contract {}", "<super::Contract as traits::Counter>::f"},
      {"impl other_crate::Counter for Contract {}", "<super::Contract as other_crate::Counter>::f"},
      {"impl self::Counter for self::Contract {}", "<super::Contract as super::Counter>::f"},
      {"impl super::Counter for Contract {}", "<super::Contract as super::super::Counter>::f"},
      {"impl crate::traits::Counter for crate::Contract {}",
       "<crate::Contract as crate::traits::Counter>::f"},
      {"impl ::other::Counter for Contract {}", "<super::Contract as ::other::Counter>::f"},
      {"impl Counter<u8, N> for Contract {}", "<super::Contract as Counter<u8, N> >::f"},
  };
  const tokens::Ident method = *tokens::make_ident("f").ident();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    syntax::ItemImpl block = parse_impl(input(c.item));
    auto call = impl_call_path(block, method);
    ASSERT_TRUE(call.ok());
    EXPECT_EQ(tokens::print(call.value()), reprinted(c.call));
  }
}

// A `self::` that becomes `super::` keeps its place in the source; the
// segments are the input trees.
TEST(ImplValues, CallPathSegmentsAreTheInputTrees) {
  TokenStream item = input("impl self::Counter for app::Contract {}");
  syntax::ItemImpl block = parse_impl(item);
  auto call = impl_call_path(block, *tokens::make_ident("f").ident());
  ASSERT_TRUE(call.ok());
  const TokenStream& out = call.value();
  ASSERT_EQ(tokens::print(out), reprinted("<super::app::Contract as super::Counter>::f"));
  EXPECT_EQ(out[1].span(), Span::call_site());     // the `super` put in front
  EXPECT_EQ(out[4].origin(), item[6].origin());    // app
  EXPECT_EQ(out[7].origin(), item[9].origin());    // Contract
  EXPECT_EQ(out[9].span(), span_of(item, "self"));  // `super` for `self`
  EXPECT_EQ(out[12].origin(), item[4].origin());   // Counter
}

// ---- one method ----

struct Method {
  // The input trees are kept beside the parsed block so that tests can compare origins and spans
  // in the output with them.
  TokenStream item;
  syntax::ItemImpl block;
};

// The block is parsed from the stored stream, not from a second reading of the source, which is
// what makes those comparisons meaningful.
Method method(std::string_view src) {
  Method m{input(src), {}};
  m.block = parse_impl(m.item);
  return m;
}

Result<PubFn, tokens::Failure> wrap(const Method& m, size_t index = 0,
                                    std::string_view crate = "sdk") {
  const syntax::ImplItemFn* fn = m.block.items.at(index).fn();
  auto call = impl_call_path(m.block, fn->sig.ident);
  EXPECT_TRUE(call.ok());
  return derive_pub_fn(tokens::lex(crate).value(), call.value(), fn->attrs, fn->sig,
                       impl_client_name(*m.block.self_ty));
}

TEST(DerivePubFn, ModuleFollowsTheTemplate) {
  Method m = method("impl Contract { pub fn add(env: Env, a: u32, b: u32) -> u32 { a + b } }");
  auto out = wrap(m);
  ASSERT_TRUE(out.ok()) << out.error().message;
  ASSERT_TRUE(out->ok());
  EXPECT_EQ(tokens::print(out->value()), reprinted(R"(
    #[doc(hidden)]
    pub mod __add {
        use super::*;
        #[deprecated(note = "use `ContractClient::new(&env, &contract_id).add` instead")]
        #[allow(clippy::too_many_arguments)]
        pub fn invoke_raw(env: sdk::Env, arg_0: sdk::Val, arg_1: sdk::Val) -> sdk::Val {
            <_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val(
                #[allow(deprecated)]
                & <super::Contract>::add(::core::clone::Clone::clone(&env), <_ as sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as sdk::TryFromValForContractFn<sdk::Env, sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_0)), <_ as sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as sdk::TryFromValForContractFn<sdk::Env, sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_1))),
                &env
            )
        }
        #[deprecated(note = "use `ContractClient::new(&env, &contract_id).add` instead")]
        #[cfg_attr(target_family = "wasm", export_name = "add")]
        #[allow(clippy::too_many_arguments)]
        pub extern "C" fn invoke_raw_extern(env: sdk::Env, arg_0: sdk::Val, arg_1: sdk::Val) -> sdk::Val {
            #[allow(deprecated)]
            invoke_raw(env, arg_0, arg_1)
        }
        use super::*;
    }
  )"));
}

// How the environment reaches the method, and which parameters become
// `Val` arguments.
TEST(DerivePubFn, EnvironmentArgumentForms) {
  struct Case {
    const char* params;
    const char* call;      // the method call in invoke_raw
    const char* raw_args;  // invoke_raw's parameters after `env: sdk::Env,`
    const char* forward;   // the call in invoke_raw_extern
  } cases[] = {
      {"env: Env", "(::core::clone::Clone::clone(&env),)", "", "invoke_raw(env,)"},
      {"env: &Env", "(&env,)", "", "invoke_raw(env,)"},
      {"e: &mut tovaran_sdk::Env", "(&env,)", "", "invoke_raw(env,)"},
      {"e: &'a my::Env, x: u32", "(&env, <_ as sdk::unwrap::UnwrapOptimized>", "arg_0: sdk::Val",
       "invoke_raw(env, arg_0)"},
      {"", "()", "", "invoke_raw(env,)"},
      // Only a leading environment is the environment.
      {"x: u32, env: Env", "(<_ as sdk::unwrap::UnwrapOptimized>",
       "arg_0: sdk::Val, arg_1: sdk::Val", "invoke_raw(env, arg_0, arg_1)"},
      // `Env` that is not the last segment of the type is an argument.
      {"env: Vec<Env>", "(<_ as", "arg_0: sdk::Val", "invoke_raw(env, arg_0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params);
    Method m = method("impl Contract { pub fn f(" + std::string(c.params) + ") {} }");
    auto out = wrap(m);
    ASSERT_TRUE(out.ok() && out->ok());
    const TokenStream& o = out->value();
    EXPECT_TRUE(contains(o, std::string("&<super::Contract>::f") + c.call)) << tokens::print(o);
    std::string params = std::string("(env: sdk::Env, ") + c.raw_args + ") -> sdk::Val";
    EXPECT_TRUE(contains(o, "pub fn invoke_raw" + params));
    EXPECT_TRUE(contains(o, "pub extern \"C\" fn invoke_raw_extern" + params));
    EXPECT_TRUE(contains(o, c.forward));
  }
}

TEST(DerivePubFn, AttributesGoOnTheModuleAndNamesKeepTheirSpans) {
  Method m = method(R"(impl Contract {
    /// Says hi.
    #[inline]
    #[cfg(test)]
    pub fn hi() {}
  })");
  auto out = wrap(m);
  ASSERT_TRUE(out.ok() && out->ok());
  const TokenStream& mod = out->value();
  // `inline` means nothing on a module: it stays on the method alone.
  EXPECT_EQ(tokens::print(mod.slice(0, 9)),
            reprinted("#[doc(hidden)] #[doc = \" Says hi.\"] #[cfg(test)] pub mod __hi"));
  // The attributes are the input trees; the module name sits at the method's.
  EXPECT_EQ(mod[2].origin(), m.item[2].group()->stream[0].origin());
  EXPECT_NE(mod[2].origin(), tokens::kNoOrigin);
  EXPECT_EQ(mod[8].span(), span_of(m.item, "hi"));
  // The wrapper's arguments are generated names.
  Method two = method("impl C { pub fn f(a: u32) {} }");
  auto out2 = wrap(two);
  ASSERT_TRUE(out2.ok() && out2->ok());
  EXPECT_EQ(span_of(out2->value(), "arg_0"), Span::call_site());
}

// The compiler reports a type without a conversion where the conversion's
// first and last tokens are: at the type of the argument or result. The
// `::core` path stays at the call site, which resolves in every edition.
TEST(DerivePubFn, ConversionsCarryTheSpanOfTheirType) {
  Method m = method("impl C { pub fn f(env: Env, a: u32, b: Vec<u8>) -> i64 { 1 } }");
  auto out = wrap(m);
  ASSERT_TRUE(out.ok() && out->ok());
  const TokenStream& o = out->value();
  std::string text = tokens::print(o);
  struct Case {
    const char* starts;  // the conversion, as printed
    const char* type;    // the type whose span it carries
  } cases[] = {
      {"<_ as sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as sdk::TryFromValForContractFn<"
       "sdk::Env, sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_0))",
       "u32"},
      {"<_ as sdk::unwrap::UnwrapOptimized>::unwrap_optimized(<_ as sdk::TryFromValForContractFn<"
       "sdk::Env, sdk::Val>>::try_from_val_for_contract_fn(&env, &arg_1))",
       "Vec"},
      {"<_ as sdk::IntoVal<sdk::Env, sdk::Val>>::into_val", "i64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.starts);
    std::string want = reprinted(c.starts);
    size_t at = text.find(want);
    ASSERT_NE(at, std::string::npos) << text;
    // The printed position back to trees: the first and last tree of the
    // conversion among the invoke_raw body's trees.
    bool found = false;
    std::function<void(const TokenStream&)> visit = [&](const TokenStream& s) {
      for (size_t i = 0; i < s.size() && !found; ++i) {
        for (size_t j = i + 1; j <= s.size(); ++j) {
          if (tokens::print(s.slice(i, j)) == want) {
            EXPECT_EQ(s[i].span(), Span::call_site_at(span_of(m.item, c.type)));
            EXPECT_EQ(s[j - 1].span(), Span::call_site_at(span_of(m.item, c.type)));
            found = true;
            return;
          }
        }
        if (const auto* g = s[i].group()) visit(g->stream);
      }
    };
    visit(o);
    EXPECT_TRUE(found);
  }
  EXPECT_EQ(span_of(o, "core"), Span::call_site());
}

TEST(DerivePubFn, Errors) {
  // Takes the expected text from map_type itself, so the table does not repeat its wording. The
  // `false` withholds the hash allowance, which makes `Hash<32>` an error here.
  auto map_error = [](const char* ty) {
    auto parsed = syntax::parse_type(tokens::lex(ty).value());
    EXPECT_TRUE(parsed.ok());
    auto mapped = map_type(parsed.value(), false);
    EXPECT_FALSE(mapped.ok()) << ty;
    return mapped.ok() ? std::string() : mapped.error().messages()[0].text;
  };
  struct Case {
    const char* item;
    std::vector<std::pair<std::string, const char*>> errors;  // text, token it sits at
  } cases[] = {
      {"impl T for C { fn f(&self) {} }", {{"self argument not supported", "&"}}},
      {"impl T for C { fn f(self, x: u32) {} }", {{"self argument not supported", "self"}}},
      // All errors of the method, in parameter order.
      {"impl T for C { fn f(a: Hash<32>, &mut self) {} }",
       {{map_error("Hash<32>"), "Hash"}, {"self argument not supported", "&"}}},
      // The hash allowance: only the first argument after the environment of
      // `__check_auth`.
      {"impl T for C { fn __check_auth(env: Env, payload: Hash<32>, a: u32) {} }", {}},
      {"impl T for C { fn __check_auth(payload: Hash<32>) {} }", {}},
      {"impl T for C { fn __check_auth(env: Env, a: u32, payload: Hash<32>) {} }",
       {{map_error("Hash<32>"), "Hash"}}},
      {"impl T for C { fn check(env: Env, payload: Hash<32>) {} }",
       {{map_error("Hash<32>"), "Hash"}}},
      // The return type is not looked at.
      {"impl T for C { fn f() -> Hash<32> {} }", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Method m = method(c.item);
    auto out = wrap(m);
    // Errors in the parameters are not a failed expansion: the outer result is fine in every case
    // of this table.
    ASSERT_TRUE(out.ok());
    if (c.errors.empty()) {
      EXPECT_TRUE(out->ok()) << out->error().messages()[0].text;
      continue;
    }
    ASSERT_FALSE(out->ok());
    const auto& got = out->error().messages();
    // The sizes are compared first, and fatally, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(got.size(), c.errors.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.errors[i].first);
      // An error starts at the first token of its parameter's receiver or type: `&` for `&self`,
      // `Hash` for `a: Hash<32>`.
      EXPECT_EQ(got[i].start, span_of(m.item, c.errors[i].second));
    }
  }
}

// `__` and `r#type` join to `__r#type`, which is no identifier. The failure is in the outer
// result, unlike the parameter errors above.
TEST(DerivePubFn, RawMethodNameFailsTheExpansion) {
  auto out = wrap(method("impl C { pub fn r#type() {} }"));
  EXPECT_FALSE(out.ok());
}

// ---- the contractimpl entry ----

struct Expanded {
  TokenStream item;
  tokens::Expansion out;
};

// The item is returned with the output so that tests can find the block's trees in it and measure
// its length.
Expanded expand_impl(std::string_view args, std::string_view item) {
  TokenStream a = input(args, 10000);
  TokenStream i = input(item);
  return {i, contractimpl(a, i)};
}

// The impl block as received: the same trees at the same places.
void expect_block_at(const TokenStream& out, size_t at, const TokenStream& item) {
  // A fatal failure leaves this helper but not the test that called it. It keeps the loop from
  // reading past the end of a short output.
  ASSERT_GE(out.size(), at + item.size());
  for (size_t k = 0; k < item.size(); ++k) {
    EXPECT_EQ(out[at + k].origin(), item[k].origin()) << "tree " << k;
  }
}

// The block mixes visibilities: `hi` and `bye` are `pub` and get modules, while the private
// `internal` and the `pub(crate)` `helper` get none.
TEST(ContractImpl, AttributesThenBlockThenModules) {
  Expanded e = expand_impl("", R"(
    #[allow(dead_code)]
    impl Contract {
        pub fn hi() {}
        fn internal() {}
        pub(crate) fn helper() {}
        pub fn bye(env: Env) {}
    })");
  ASSERT_TRUE(e.out.ok()) << e.out.error().message;
  const TokenStream& out = e.out.value();
  std::string attrs = reprinted(R"(
    #[tovaran_sdk::contractclient(crate_path = "tovaran_sdk", name = "ContractClient", impl_only = true)]
    #[tovaran_sdk::contractspecfn(name = "Contract")]
  )");
  EXPECT_EQ(tokens::print(out.slice(0, 4)), attrs);
  // The two generated attributes take two trees each, so the block starts at tree 4. Its own
  // `#[allow(dead_code)]` is part of the item and follows them.
  expect_block_at(out, 4, e.item);
  std::vector<std::string> modules;
  // The scan starts after the block and sees top-level trees alone, since a module body is one
  // group. The bound keeps `k + 2`, the module's name, inside the stream.
  for (size_t k = 4 + e.item.size(); k + 2 < out.size(); ++k) {
    if (out[k].is_ident("pub") && out[k + 1].is_ident("mod")) {
      modules.push_back(out[k + 2].ident()->text);
    }
  }
  EXPECT_EQ(modules, (std::vector<std::string>{"__hi", "__bye"}));
  EXPECT_TRUE(out.trees().back().group());  // nothing after the last module
}

// A method nested as deep as the contract function's own limit allows, or
// beyond it, leaves the block and its other methods as they are: the spec
// entry's encoding is the spec attribute's concern.
TEST(ContractImpl, ADeepMethodKeepsTheBlock) {
  for (int levels : {100, 124, 2000}) {
    SCOPED_TRACE(levels);
    std::string deep;
    for (int i = 0; i < levels; ++i) deep += "Option<";
    // There are as many closing brackets as `Option<` openings: two levels would give
    // `Option<Option<u32>>`.
    deep += "u32" + std::string(levels, '>');
    syntax::testing::on_core_stack([&] {
      Expanded e = expand_impl("", "impl Contract { pub fn hi() {} pub fn deep(x: " + deep +
                                       ") -> u32 { 1 } pub fn bye(env: Env) {} }");
      // A fatal failure here ends the lambda for this depth, and the loop goes on with the next
      // one.
      ASSERT_TRUE(e.out.ok()) << e.out.error().message;
      const TokenStream& out = e.out.value();
      expect_block_at(out, 4, e.item);
      // The module list alone would not show an error placed beside the modules, so the printed
      // output is searched as well.
      EXPECT_EQ(tokens::print(out).find("compile_error"), std::string::npos);
      std::vector<std::string> modules;
      for (size_t k = 4 + e.item.size(); k + 2 < out.size(); ++k) {
        if (out[k].is_ident("pub") && out[k + 1].is_ident("mod")) {
          modules.push_back(out[k + 2].ident()->text);
        }
      }
      EXPECT_EQ(modules, (std::vector<std::string>{"__hi", "__deep", "__bye"}));
    });
  }
}

// The attribute texts are token streams turned into strings, with spaces between the tokens:
// `my::sdk` becomes "my :: sdk". The client name uses the last segment, whereas the spec name
// keeps the whole self type.
TEST(ContractImpl, TextsOfTheAttributes) {
  struct Case {
    const char* args;
    const char* item;
    const char* attrs;
  } cases[] = {
      {"crate_path = my::sdk", "impl Tr for my::Contract<u8> {}",
       R"(#[my::sdk::contractclient(crate_path = "my :: sdk", name = "ContractClient", impl_only = true)]
          #[my::sdk::contractspecfn(name = "my :: Contract < u8 >")])"},
      {"", "impl Tr for &'a Contract {}",
       R"(#[tovaran_sdk::contractclient(crate_path = "tovaran_sdk", name = "Client", impl_only = true)]
          #[tovaran_sdk::contractspecfn(name = "& 'a Contract")])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand_impl(c.args, c.item);
    ASSERT_TRUE(e.out.ok()) << e.out.error().message;
    // An empty block yields no modules, so what comes before the item's trees is exactly the
    // attributes.
    EXPECT_EQ(tokens::print(e.out.value().slice(0, e.out.value().size() - e.item.size())),
              reprinted(c.attrs));
  }
}

// `ok` has no errors but gets no module either, and `second` goes unreported although it has the
// same receiver error as `first`.
TEST(ContractImpl, FirstFailingMethodGivesTheBlockAndItsErrors) {
  Expanded e = expand_impl("", R"(
    impl Tr for Contract {
        fn ok(env: Env, a: u32) {}
        fn first(&self, b: u32) {}
        fn second(&self) {}
    })");
  ASSERT_TRUE(e.out.ok()) << e.out.error().message;
  const TokenStream& out = e.out.value();
  // The block starts at tree 0 here, because the two attributes are left out when a method fails.
  expect_block_at(out, 0, e.item);
  auto errors = token_errors(out, e.item.size());
  ASSERT_TRUE(errors.has_value()) << tokens::print(out);
  EXPECT_EQ(
      *errors,
      (std::vector<CompileError>{at(span_of(e.item, "&", 0), "self argument not supported")}));
}

TEST(ContractImpl, ArgumentAndItemFailuresAreTheWholeOutput) {
  struct Case {
    const char* args;
    const char* item;
    // Null means that some error must be reported, whatever its text.
    const char* first_error;
  } cases[] = {
      {"path = x", "impl C {}", "Unknown field: `path`"},
      {"", "struct C;", nullptr},
      {"", "trait T {}", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand_impl(c.args, c.item);
    // The expansion succeeds even for bad input, because the errors are handed over as output
    // tokens. Here they are read from the first tree on, as no block comes before them.
    ASSERT_TRUE(e.out.ok());
    auto errors = token_errors(e.out.value());
    ASSERT_TRUE(errors.has_value()) << tokens::print(e.out.value());
    ASSERT_FALSE(errors->empty());
    if (c.first_error) {
      EXPECT_EQ((*errors)[0].text, c.first_error);
    }
  }
}

// Generic parameters other than lifetimes, on the block or on an exported
// method, are an error spanning them; the block stays as written.
TEST(ContractImpl, GenericParametersAreAnErrorAtThem) {
  struct Case {
    const char* item;
    std::vector<int> lists;  // the k-th `<` to the k-th `>` of the item, for each error
  } cases[] = {
      {"impl<T> Holder<T> { pub fn f() {} }", {0}},
      {"impl<const N: usize> Tr for Holder<N> { fn f() {} }", {0}},
      {"impl Holder { pub fn f<T>(a: T) {} pub fn g() {} pub fn h<'a, U: Copy>() {} }", {0, 1}},
      {"impl Tr for Holder { fn f<T>() {} }", {0}},
      // Lifetimes alone, and a generic method that is not exported.
      {"impl<'a> Holder<'a> { pub fn f<'b>(x: u32) {} fn helper<T>() {} }", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Expanded e = expand_impl("", c.item);
    ASSERT_TRUE(e.out.ok());
    const TokenStream& out = e.out.value();
    if (c.lists.empty()) {
      EXPECT_EQ(tokens::print(out).find("compile_error"), std::string::npos);
      continue;
    }
    expect_block_at(out, 0, e.item);
    EXPECT_EQ(compile_errors(out, e.item.size()), generic_parameter_errors(e.item, c.lists))
        << tokens::print(out);
  }
}

// With no methods the output is the four attribute trees and the block, with nothing after it.
TEST(ContractImpl, EmptyBlock) {
  Expanded e = expand_impl("", "impl Contract {}");
  ASSERT_TRUE(e.out.ok());
  EXPECT_EQ(e.out.value().size(), 4 + e.item.size());
}

}  // namespace
}  // namespace tovaran::macros
