// Tests for the cursor's nesting budget as the productions claim it.
#include "syntax/cursor.h"

#include <gtest/gtest.h>

#include <functional>

#include "syntax/expr.h"
#include "syntax/item.h"
#include "syntax/pat.h"
#include "syntax/ty.h"
#include "tokens/lexer.h"

namespace tovaran::syntax {
namespace {

using Parse = std::function<bool(Cursor&)>;

template <typename F>
Parse whole_input(F f) {
  return [f](Cursor& c) { return f(c).ok() && c.eof(); };
}

// The smallest limit the input parses within; below it the parse is refused.
uint32_t least_budget(const char* source, const Parse& parse) {
  TokenStream stream = tokens::lex(source).value();
  for (uint32_t limit = 0; limit < 1000; ++limit) {
    Budget budget;
    budget.limit = limit;
    Cursor c(stream, Span::call_site(), budget);
    if (parse(c)) return limit;
    EXPECT_EQ(budget.used, 0u) << source;
  }
  return UINT32_MAX;
}

// Common shapes are read by shorter ways than the full descent (a lone
// literal, a name that binds, a type starting with a name); each still
// claims, at its deepest, what the full descent claims, so that where input
// stops parsing does not depend on the way taken.
TEST(Budget, EachShapeNeedsWhatTheFullDescentClaims) {
  const Parse expr = whole_input([](Cursor& c) { return parse_expr(c); });
  const Parse pat = whole_input([](Cursor& c) { return parse_pat(c); });
  const Parse ty = whole_input([](Cursor& c) { return parse_type(c); });
  const Parse fn_arg = whole_input([](Cursor& c) { return parse_fn_arg(c); });
  const Parse item = whole_input([](Cursor& c) { return parse_derive_input(c); });
  struct Case {
    const char* source;
    const Parse& parse;
    uint32_t least;
  } cases[] = {
      {"1", expr, 8},
      {"(1)", expr, 16},
      {"x", expr, 12},
      {"1 + x", expr, 17},
      {"x", pat, 8},
      {"x @ y", pat, 12},
      {"(x)", pat, 16},
      {"&x", pat, 12},
      {"S(x)", pat, 16},
      {"lo..=hi", pat, 12},
      {"u32", ty, 8},
      {"Vec<u32>", ty, 20},
      {"&[u8]", ty, 16},
      {"a: u32", fn_arg, 12},
      {"#[doc = \"d\"] struct S;", item, 12},
      {"struct S { a: u32 }", item, 12},
  };
  for (const Case& tc : cases) {
    EXPECT_EQ(least_budget(tc.source, tc.parse), tc.least) << tc.source;
  }
}

}  // namespace
}  // namespace tovaran::syntax
