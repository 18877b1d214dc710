// The `contractmetabuiltin` entry.
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

// Answers with the not-available result for `contractmetabuiltin`, whatever input it is given.
Expansion contractmetabuiltin(const TokenStream& input) { return not_available(Macro::contractmetabuiltin); }

}  // namespace tovaran::macros
