// The `contractmeta` entry.
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

Expansion contractmeta(const TokenStream& input) { return not_available(Macro::contractmeta); }

}  // namespace tovaran::macros
