// The `contractfile` entry.
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

Expansion contractfile(const TokenStream& input) { return not_available(Macro::contractfile); }

}  // namespace tovaran::macros
