// The C ABI as the Rust bridge calls it: every call expands on the core's
// own stack, so input nested as deep as the compiler hands it over expands on
// a caller's thread of any size, and deeper input is one clean failure.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "base/stack.h"
#include "bridge/abi.h"
#include "bridge/wire.h"
#include "macros/lib.h"
#include "syntax/cursor.h"
#include "tokens/lexer.h"


namespace tovaran::bridge {
namespace {

using tokens::Delimiter;
using tokens::TokenStream;

struct Call {
  int32_t status;
  std::string text;  // the failure's message; the output's bytes otherwise
};

Call call(macros::Macro m, const std::vector<uint8_t>& in) {
  TovaranBuffer out{};
  int32_t status = tovaran_expand(static_cast<uint32_t>(m), in.data(), in.size(), &out);
  Call c{status, std::string(reinterpret_cast<const char*>(out.ptr), out.len)};
  tovaran_free(out);
  return c;
}

TokenStream lexed(const std::string& s) { return tokens::lex(s).value(); }

void put_u32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The wire input of `#[contractspecfn(name = (((..."Contract"...))))]` on
// `item`, the value inside `groups` parentheses. Written directly: a tree
// that deep would be torn down recursively on this thread.
std::vector<uint8_t> spec_input(size_t groups, const std::string& item) {
  std::vector<uint8_t> b;
  put_u32(b, 2);
  put_u32(b, 3);
  b.insert(b.end(), {1, 0});  // ident `name`
  put_u32(b, 4);
  b.insert(b.end(), {'n', 'a', 'm', 'e'});
  b.insert(b.end(), {2, '=', 0});
  for (size_t i = 0; i < groups; ++i) {
    b.insert(b.end(), {0, static_cast<uint8_t>(Delimiter::Parenthesis)});
    put_u32(b, 1);
  }
  const std::string name = "\"Contract\"";
  b.push_back(3);
  put_u32(b, static_cast<uint32_t>(name.size()));
  b.insert(b.end(), name.begin(), name.end());
  std::vector<uint8_t> rest = encode_input({lexed(item)});
  b.insert(b.end(), rest.begin() + 4, rest.end());  // without its stream count
  return b;
}

std::string options(int levels) {
  std::string t;
  for (int i = 0; i < levels; ++i) t += "Option<";
  return t + "u32" + std::string(levels, '>');
}

// The thread calling here has only the stack gtest's main thread has; every
// call that needs more gets it from the core's stack inside tovaran_expand.
TEST(Abi, DeepInputExpandsAndDeeperInputIsOneCleanFailure) {
  struct Case {
    const char* what;
    std::vector<uint8_t> input;
    int32_t status;
    std::string contains;
  } cases[] = {
      {"a spec type of 123 Options",
       spec_input(0, "impl Contract { pub fn f(x: " + options(123) + ") {} }"), 0,
       "__SPEC_XDR_FN_F"},
      {"one Option more", spec_input(0, "impl Contract { pub fn f(x: " + options(124) + ") {} }"),
       1, "DepthLimitExceeded"},
      // As deep as the compiler hands groups over: the argument's own error.
      {"10,500 groups", spec_input(10500, "impl Contract {}"), 0, "Unexpected type `paren`"},
      // As deep as the wire lets groups be: still within the parser's budget.
      {"the wire's limit", spec_input(kMaxInputNesting, "impl Contract {}"), 0,
       "Unexpected type `paren`"},
      // Deeper than the budget without groups: the parser's own error.
      {"beyond the budget",
       encode_input({lexed("name = " + std::string(60000, '-') + "\"Contract\""),
                     lexed("impl Contract {}")}),
       0, "nesting too deep: recursion limit reached while parsing"},
      {"beyond the wire's limit", spec_input(50000, "impl Contract {}"), 1,
       "internal error: bad macro input: input nested too deeply"},
      {"a bomb of a million groups", spec_input(1000000, "impl Contract {}"), 1,
       "internal error: bad macro input: input nested too deeply"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Call got = call(macros::Macro::contractspecfn, c.input);
    EXPECT_EQ(got.status, c.status) << got.text.substr(0, 200);
    EXPECT_NE(got.text.find(c.contains), std::string::npos) << got.text.substr(0, 200);
  }
}

// Where the address space leaves room only for a smaller stack, the parser's
// budget shrinks with it: input as deep as the smaller budget admits still
// expands on that stack, deeper input is the parser's nesting error, and
// without room even for the smallest stack the call fails with one line.
TEST(Abi, OnASmallerStackTheBudgetShrinksAndDeeperInputIsTheNestingError) {
  // Room for a quarter of the core's stack: the runner halves twice.
  constexpr size_t kStack = stack::kCoreStackBytes / 4;
  // Two productions a parenthesised level.
  const size_t groups = stack::nesting_units_for(kStack) / syntax::Budget::kNestCost / 2;
  ASSERT_LT(groups, size_t{10500});
  struct Case {
    const char* what;
    size_t cap;
    std::vector<uint8_t> input;
    int32_t status;
    std::string contains;
  } cases[] = {
      {"a spec type of 123 Options", kStack,
       spec_input(0, "impl Contract { pub fn f(x: " + options(123) + ") {} }"), 0,
       "__SPEC_XDR_FN_F"},
      {"as deep as the smaller budget", kStack, spec_input(groups - 8, "impl Contract {}"), 0,
       "Unexpected type `paren`"},
      {"one level deeper", kStack, spec_input(groups + 1, "impl Contract {}"), 0,
       "nesting too deep: recursion limit reached while parsing"},
      {"the core's stack", 0, spec_input(10500, "impl Contract {}"), 0,
       "Unexpected type `paren`"},
      {"no room for the smallest stack", stack::kSmallestCoreStackBytes / 2,
       spec_input(0, "impl Contract {}"), 1,
       "internal error: could not start the expansion thread: the address-space limit "
       "(ulimit -v) leaves no room for its stack of 16 MiB (pthread_create: "},
  };
  for (const Case& c : cases) {
    // A thread of its own: its own workers, and the cap ends with it.
    std::thread([&] {
      SCOPED_TRACE(c.what);
      stack::detail::cap_stack_for_testing(c.cap);
      Call got = call(macros::Macro::contractspecfn, c.input);
      EXPECT_EQ(got.status, c.status) << got.text.substr(0, 200);
      EXPECT_NE(got.text.find(c.contains), std::string::npos) << got.text.substr(0, 200);
    }).join();
  }
}

}  // namespace
}  // namespace tovaran::bridge
