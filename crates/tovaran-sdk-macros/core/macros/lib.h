// The twelve macro entries: the dispatch from the registration table to each
// macro's flow (arguments, then item parse, then generator).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::macros {

enum class MacroKind { FunctionLike, Attribute };

enum class Macro : uint32_t {
#define TOVARAN_MACRO(name, kind) name,
#include "macros/macros.def"
#undef TOVARAN_MACRO
};

inline constexpr uint32_t kMacroCount = 12;

std::optional<Macro> macro_from_index(uint32_t index);
std::string_view macro_name(Macro m);
MacroKind macro_kind(Macro m);

// Runs one macro call. `args` is empty for function-like macros; `item` is
// the annotated item, or the whole input of a function-like macro.
[[nodiscard]] tokens::Expansion expand(Macro m, const tokens::TokenStream& args,
                                       const tokens::TokenStream& item);


// The entries, one file each (lib_<macro>.cc). Attribute entries take the
// argument tokens and the item; function-like entries their whole input.
[[nodiscard]] tokens::Expansion contractspecfn(const tokens::TokenStream& args, const tokens::TokenStream& item);
[[nodiscard]] tokens::Expansion contract(const tokens::TokenStream& args, const tokens::TokenStream& item);
[[nodiscard]] tokens::Expansion contractimpl(const tokens::TokenStream& args, const tokens::TokenStream& item);
[[nodiscard]] tokens::Expansion contractmetabuiltin(const tokens::TokenStream& input);
[[nodiscard]] tokens::Expansion contractmeta(const tokens::TokenStream& input);
[[nodiscard]] tokens::Expansion contracttype(const tokens::TokenStream& args, const tokens::TokenStream& item);
[[nodiscard]] tokens::Expansion contracterror(const tokens::TokenStream& args, const tokens::TokenStream& item);
[[nodiscard]] tokens::Expansion contractfile(const tokens::TokenStream& input);
[[nodiscard]] tokens::Expansion contractclient(const tokens::TokenStream& args, const tokens::TokenStream& item);
[[nodiscard]] tokens::Expansion contractimport(const tokens::TokenStream& input);

}  // namespace tovaran::macros
