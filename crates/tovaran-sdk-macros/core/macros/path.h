// File names of macro arguments, resolved against the package's manifest directory.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "tokens/diagnostic.h"

namespace tovaran::macros {

// An absolute `file` unchanged; a relative one (the empty name included)
// joined onto CARGO_MANIFEST_DIR, which is read only then. An unset or
// non-Unicode variable fails the expansion.
[[nodiscard]] Result<std::string, tokens::Failure> abs_from_rel_to_manifest(std::string_view file);

}  // namespace tovaran::macros
