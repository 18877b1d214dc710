#include "macros/wasm_attr.h"

#include <gtest/gtest.h>

#include "tokens/printer.h"

namespace tovaran::macros {
namespace {

// The `unsafe(...)` form is written only for compilers that read it; any
// version text the build could record that is not a version keeps the form
// every compiler reads.
TEST(WasmAttr, UnsafeFormFollowsTheCompilerVersion) {
  struct Case {
    const char* version;
    bool reads;
  };
  const Case cases[] = {
      {"1.63.0", false},       {"1.81.0", false}, {"1.82.0", true}, {"1.95.0", true},
      {"1.96.0-nightly", true}, {"2.0.0", true},   {"1.100.1", true},
      {"unknown", false},      {"", false},       {"1", false},      {"1.", false},
      {".82", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    EXPECT_EQ(reads_unsafe_attrs(c.version), c.reads);
  }
}

// The development build records no compiler version, so the tests see the
// form every compiler reads.
TEST(WasmAttr, AttributeText) {
  auto attr = wasm_attr("link_section", "contractspecv0");
  ASSERT_TRUE(attr.ok());
  EXPECT_EQ(tokens::print(attr.value()),
            R"(# [cfg_attr (target_family = "wasm" , link_section = "contractspecv0")])");
}

}  // namespace
}  // namespace tovaran::macros
