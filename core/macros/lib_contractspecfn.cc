// The `contractspecfn` entry.
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

// Answers with the not-available result for `contractspecfn`, whatever arguments and item it is
// given.
Expansion contractspecfn(const TokenStream& args, const TokenStream& item) { return not_available(Macro::contractspecfn); }

}  // namespace tovaran::macros
