// Manifest-relative file names.
#include "macros/path.h"

#include "base/fs.h"

namespace tovaran::macros {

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

}  // namespace tovaran::macros
