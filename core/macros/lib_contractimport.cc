// The `contractimport` entry.
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

Expansion contractimport(const TokenStream& input) { return not_available(Macro::contractimport); }

}  // namespace tovaran::macros
