// Symbol and section attributes of generated items.
#include "macros/wasm_attr.h"

#include <charconv>

#include "macros/build_info.h"
#include "quote/template.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

// Builds a wasm-only attribute from a name and a string value. The recorded compiler version picks
// one of two templates, both parsed once at static initialization and expanded anew on each call.
const quote::Template kWasmAttr(R"(
  #[cfg_attr(target_family = "wasm", $name = $value)]
)");

const quote::Template kUnsafeWasmAttr(R"(
  #[cfg_attr(target_family = "wasm", unsafe($name = $value))]
)");

}  // namespace

bool reads_unsafe_attrs(std::string_view version) {
  unsigned major = 0, minor = 0;
  const char* end = version.data() + version.size();
  auto [p, ec] = std::from_chars(version.data(), end, major);
  if (ec != std::errc() || p == end || *p != '.') return false;
  auto [q, ec2] = std::from_chars(p + 1, end, minor);
  if (ec2 != std::errc()) return false;
  // Numeric comparison, not textual: 1.100.1 passes because 100 >= 82, 1.81.0 fails both tests,
  // and 2.0.0 passes on its major alone.
  return major > 1 || minor >= 82;
}

tokens::Expansion wasm_attr(std::string_view name, std::string_view value) {
  // Decided on the first call and kept for the life of the process.
  static const bool kUnsafe = reads_unsafe_attrs(build_info::kRustcVersion);
  return (kUnsafe ? kUnsafeWasmAttr : kWasmAttr)
      .expand(quote::Bindings()
                  .set("name", tokens::make_ident(name))
                  .set("value", tokens::make_string_literal(value)));
}

}  // namespace tovaran::macros
