// The token printer: token trees to text that lexes back to the same trees.
#pragma once

#include <string>

#include "tokens/token.h"

namespace tovaran::tokens {

// One space between tokens, none after a joint punct, after an opening
// delimiter or before a closing one. `Vec<u32>` prints as `Vec < u32 >`, a
// single identifier as itself.
std::string print(const TokenStream& stream);
std::string print(const TokenTree& tree);

// Appends the trees [first, last) of `stream` to `out`, printed as above
// (the first without a space before it).
void print_append(std::string& out, const TokenStream& stream, size_t first, size_t last);

}  // namespace tovaran::tokens
