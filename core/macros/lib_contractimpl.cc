// The `contractimpl` entry.
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

// Answers with the not-available result for `contractimpl`, whatever arguments and item it is
// given.
Expansion contractimpl(const TokenStream& args, const TokenStream& item) { return not_available(Macro::contractimpl); }

}  // namespace tovaran::macros
