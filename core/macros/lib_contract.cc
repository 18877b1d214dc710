// The `contract` entry.
#include "macros/lib.h"

namespace tovaran::macros {

using tokens::Expansion;
using tokens::TokenStream;

Expansion contract(const TokenStream& args, const TokenStream& item) { return not_available(Macro::contract); }

}  // namespace tovaran::macros
