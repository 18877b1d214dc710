// The `contracterror` entry.
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

// Answers with the not-available result for `contracterror`, whatever arguments and item it is
// given.
Expansion contracterror(const TokenStream& args, const TokenStream& item) { return not_available(Macro::contracterror); }

}  // namespace tovaran::macros
