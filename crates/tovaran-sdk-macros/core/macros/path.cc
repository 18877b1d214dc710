// Manifest-relative file names, and files declared as inputs of the crate.
#include "macros/path.h"

#include "base/fs.h"
#include "quote/template.h"
#include "tokens/literal.h"

namespace tovaran::macros {

namespace {

const quote::Template kDeclareInput(R"(
  const _: &[u8] = ::core::include_bytes!($path);
)");

}  // namespace

Result<std::string, tokens::Failure> abs_from_rel_to_manifest(std::string_view file) {
  if (fs::is_absolute(file)) return std::string(file);
  auto dir = fs::get_env("CARGO_MANIFEST_DIR");
  if (!dir.ok()) {
    return Err{tokens::Failure{"CARGO_MANIFEST_DIR environment variable is required to be set: " +
                               dir.error().debug_text()}};
  }
  return fs::join(dir.value(), file);
}

Result<tokens::TokenStream, tokens::Failure> declare_input(std::string_view path) {
  return kDeclareInput.expand(quote::Bindings().set("path", tokens::make_string_literal(path)));
}

}  // namespace tovaran::macros
