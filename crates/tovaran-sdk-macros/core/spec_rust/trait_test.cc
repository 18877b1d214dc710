// The trait generator: signatures in entry order with the environment
// first, the optional arrow, and the names that fail.
#include "spec_rust/trait.h"

#include <gtest/gtest.h>

#include <vector>

#include "spec_rust/test_support.h"

namespace tovaran::spec_rust {
namespace {

using namespace testing_support;

// Feeds lists of function entries to generate_trait and compares the printed trait, or the
// failure's message, with a table. This helper collects pointers into the caller's vector, which
// therefore has to outlive the call, and keeps its order. The tests look at the signatures without
// documentation, then at the full output, then at names that must fail. Each loop sets a trace
// with the row's label, so that a failed check tells which row it belongs to.
Result<tokens::TokenStream, tokens::Failure> trait_of(const std::vector<xdr::ScSpecFunctionV0>& fns,
                                                      std::string_view name = "Contract") {
  std::vector<const xdr::ScSpecFunctionV0*> refs;
  for (const auto& f : fns) refs.push_back(&f);
  return generate_trait(name, refs);
}

// Hides the `Case` of testing_support, which the using directive makes visible as if it stood in
// the enclosing namespace, so the plain name means this struct throughout the file.
struct Case {
  const char* label;
  std::vector<xdr::ScSpecFunctionV0> functions;
  const char* source;
};

TEST(GenerateTrait, SignaturesFollowTheEntries) {
  // The rows without inputs keep the comma after `Env`, while rows with inputs have none after the
  // last one. A `Void` inside a result is written `()`. The functions `zeta`, `alpha`, `mid` would
  // come out in another order if they were sorted.
  const Case cases[] = {
      {"no functions", {}, "pub trait Contract { }"},
      {"no inputs, no output", {function_entry("init", {}, {})},
       "pub trait Contract { fn init(env: tovaran_sdk::Env, ); }"},
      {"inputs keep their order and names",
       {function_entry("transfer",
                       {input("to", ScSpecType::Address), input("amount", ScSpecType::I128)},
                       {ScSpecTypeDef::result(ScSpecType::Void, udt("Error"))}, "moves funds")},
       "pub trait Contract { fn transfer(env: tovaran_sdk::Env, to: tovaran_sdk::Address, "
       "amount: i128) -> ::core::result::Result<(), Error> ; }"},
      {"entry order, not name order",
       {function_entry("zeta", {}, {ScSpecType::U32}), function_entry("alpha", {}, {}),
        function_entry("mid", {input("x", udt("Point"))}, {udt("Point")})},
       "pub trait Contract { fn zeta(env: tovaran_sdk::Env, ) -> u32; "
       "fn alpha(env: tovaran_sdk::Env, ); fn mid(env: tovaran_sdk::Env, x: Point) -> Point; }"},
      {"names beginning with two underscores stay",
       {function_entry("__check_auth", {input("payload", ScSpecTypeDef::bytes_n(32))}, {})},
       "pub trait Contract { fn __check_auth(env: tovaran_sdk::Env, payload: "
       "tovaran_sdk::BytesN<32>); }"},
      {"a raw name stays raw",
       {function_entry("r#type", {input("r#in", ScSpecType::U32)}, {})},
       "pub trait Contract { fn r#type(env: tovaran_sdk::Env, r#in: u32); }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(undocumented(trait_of(c.functions)), printed(c.source));
  }
}

// The trait and each signature are documented by a line naming it, whatever
// the function's own doc string says.
TEST(GenerateTrait, EverySignatureCarriesDocumentation) {
  // The second row gives one function a doc string with quotes and a line break, one a blank
  // string and one none. All three expect the same form of line, built from the name, with
  // `r#type` keeping its prefix.
  const Case cases[] = {
      {"no functions", {}, R"(#[doc = "The functions of the imported contract."] pub trait Contract { })"},
      {"own, blank and none",
       {function_entry("transfer", {input("to", ScSpecType::Address)}, {}, "moves \"funds\"\nat once"),
        function_entry("r#type", {}, {}, " "), function_entry("init", {}, {})},
       R"(#[doc = "The functions of the imported contract."] pub trait Contract {
            #[doc = "The contract function `transfer`."] fn transfer(env: tovaran_sdk::Env, to: tovaran_sdk::Address);
            #[doc = "The contract function `r#type`."] fn r#type(env: tovaran_sdk::Env, );
            #[doc = "The contract function `init`."] fn init(env: tovaran_sdk::Env, ); })"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // outcome() keeps all attributes, unlike undocumented() above, so a missing or additional one
    // would show here.
    EXPECT_EQ(outcome(trait_of(c.functions)), printed(c.source));
  }
}

struct FailCase {
  const char* label;
  std::vector<xdr::ScSpecFunctionV0> functions;
  // Set in every row, so that the trait's own name can be the one at fault.
  std::string_view trait_name;
  const char* message;  // a part of the failure's message
};

TEST(GenerateTrait, NamesThatAreNoIdentifiersFail) {
  // In `f\xff` one good byte precedes a byte that can never occur in UTF-8, hence valid_up_to 1
  // and error_len Some(1). `\xc3` opens a two-byte sequence that the end of the name cuts short,
  // hence valid_up_to 0 and error_len None. The plain keyword `type` fails here, although `r#type`
  // is accepted in the tests above. The row with `ok` shows that an earlier good function does not
  // save the output.
  const FailCase cases[] = {
      {"function name not UTF-8", {function_entry("f\xff", {}, {})}, "Contract",
       "Utf8Error(Utf8Error { valid_up_to: 1, error_len: Some(1) })"},
      {"input name not UTF-8", {function_entry("f", {input("\xc3", ScSpecType::U32)}, {})}, "Contract",
       "Utf8Error(Utf8Error { valid_up_to: 0, error_len: None })"},
      {"input name with a space", {function_entry("f", {input("a b", ScSpecType::U32)}, {})},
       "Contract", "`a b` is not a valid identifier"},
      {"empty function name", {function_entry("", {}, {})}, "Contract",
       "`` is not a valid identifier"},
      {"a later function", {function_entry("ok", {}, {}), function_entry("9lives", {}, {})},
       "Contract", "`9lives` is not a valid identifier"},
      {"input type", {function_entry("f", {input("a", udt("a-b"))}, {})}, "Contract",
       "`a-b` is not a valid identifier"},
      {"output type", {function_entry("f", {}, {udt("")})}, "Contract", "`` is not a valid identifier"},
      {"trait name", {}, "Con tract", "`Con tract` is not a valid identifier"},
      // The compiler would refuse the signature; the expansion fails first.
      {"keyword function name", {function_entry("type", {}, {})}, "Contract",
       "`type` is not a valid identifier"},
      {"keyword input name", {function_entry("f", {input("self", ScSpecType::U32)}, {})},
       "Contract", "`self` is not a valid identifier"},
      {"underscore input name", {function_entry("f", {input("_", ScSpecType::U32)}, {})},
       "Contract", "`_` is not a valid identifier"},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.label);
    auto out = trait_of(c.functions, c.trait_name);
    // Stops the test at the first row that unexpectedly succeeds, since there would be no error to
    // read below; the generated trait is printed instead.
    ASSERT_FALSE(out.ok()) << tokens::print(out.value());
    EXPECT_NE(out.error().message.find(c.message), std::string::npos) << out.error().message;
  }
}

}  // namespace
}  // namespace tovaran::spec_rust
