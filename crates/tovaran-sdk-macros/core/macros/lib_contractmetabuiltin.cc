// The `contractmetabuiltin` entry: two meta entries recording the build of
// this library. Its input is ignored.
#include "macros/build_info.h"
#include "macros/lib.h"
#include "quote/template.h"
#include "tokens/literal.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

namespace {

// `contractmeta` is named without a path: it must be in scope at the use.
const quote::Template kBuiltin(R"(
  contractmeta!(key = "rsver", val = $compiler_version,);
  contractmeta!(key = "rssdkver", val = $sdk_version,);
)");

}  // namespace

Expansion contractmetabuiltin(const TokenStream& /*input*/) {
  std::string sdk_version =
      std::string(build_info::kPackageVersion) + "#" + build_info::kSourceRevision;
  return kBuiltin.expand(
      quote::Bindings()
          .set("compiler_version", tokens::make_string_literal(build_info::kRustcVersion))
          .set("sdk_version", tokens::make_string_literal(sdk_version)));
}

}  // namespace tovaran::macros
