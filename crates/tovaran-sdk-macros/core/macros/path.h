// File names of macro arguments, resolved against the package's manifest
// directory, and the files they name declared to the compiler.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

// An absolute `file` unchanged; a relative one (the empty name included)
// joined onto CARGO_MANIFEST_DIR, which is read only then. An unset or
// non-Unicode variable fails the expansion.
[[nodiscard]] Result<std::string, tokens::Failure> abs_from_rel_to_manifest(std::string_view file);

// `const _: &[u8] = ::core::include_bytes!("<path>");` for a file a macro
// has read: the compiler then records the file as an input of the crate,
// so that a changed file compiles the crate again and the macro reads it
// anew (a digest that no longer matches is then reported, an unchecked
// import regenerated). `path` is the resolved name, made absolute against
// the working folder if it is not; the tokens are at the call site, where
// `::core` resolves in every edition.
[[nodiscard]] Result<tokens::TokenStream, tokens::Failure> declare_input(std::string_view path);

}  // namespace tovaran::macros
