// The `contracttype` entry.
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

// Answers with the not-available result for `contracttype`, whatever arguments and item it is
// given.
Expansion contracttype(const TokenStream& args, const TokenStream& item) { return not_available(Macro::contracttype); }

}  // namespace tovaran::macros
