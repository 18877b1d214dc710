// The `contractclient` entry.
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

// Answers with the not-available result for `contractclient`, whatever arguments and item it is
// given.
Expansion contractclient(const TokenStream& args, const TokenStream& item) { return not_available(Macro::contractclient); }

}  // namespace tovaran::macros
