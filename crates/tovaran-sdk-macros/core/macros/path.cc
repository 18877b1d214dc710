// Manifest-relative file names, and files declared as inputs of the crate.
#include "macros/path.h"

#include "base/fs.h"
#include "base/unicode.h"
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
    // The lookup's own error text follows the colon, so the message carries the cause as well as
    // the variable's name.
    return Err{tokens::Failure{"CARGO_MANIFEST_DIR environment variable is required to be set: " +
                               dir.error().debug_text()}};
  }
  return fs::join(dir.value(), file);
}

Result<tokens::TokenStream, tokens::Failure> declare_input(std::string_view path) {
  std::string absolute(path);
  if (fs::is_relative(path)) {
    // Only a relative CARGO_MANIFEST_DIR leaves the name relative. The
    // compiler would resolve it against the folder of the calling source
    // file, not the working folder the macro read it from, so it is made
    // absolute; where that cannot be written as a string, nothing is
    // declared rather than a file the compiler cannot find.
    auto dir = fs::current_dir();
    if (!dir.ok() || !unicode::is_valid_utf8(dir.value())) return tokens::TokenStream();
    absolute = fs::join(dir.value(), path);
  }
  return kDeclareInput.expand(quote::Bindings().set("path", tokens::make_string_literal(absolute)));
}

}  // namespace tovaran::macros
