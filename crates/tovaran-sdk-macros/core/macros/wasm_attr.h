// The attributes that place generated items in a WebAssembly module: the
// exported symbol of a wrapper and the custom sections of the spec and meta
// statics.
#pragma once

#include <string_view>

#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

// Whether the compiler of that version (`$RUSTC --version`'s number, as the
// build records it) reads `unsafe(...)` around an attribute. From edition
// 2024 on, symbol and section attributes must be written so; compilers
// before 1.82 do not know the form. A version that does not read as
// `major.minor...` gives false.
bool reads_unsafe_attrs(std::string_view rustc_version);

// `#[cfg_attr(target_family = "wasm", <name> = "<value>")]`, the inner
// attribute as `unsafe(<name> = "<value>")` when the compiler that loads the
// library reads that form, so that a 2024 crate built for WebAssembly
// accepts it. `name` is `export_name` or `link_section`.
[[nodiscard]] tokens::Expansion wasm_attr(std::string_view name, std::string_view value);

}  // namespace tovaran::macros
