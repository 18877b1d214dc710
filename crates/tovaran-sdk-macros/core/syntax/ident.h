// Identifiers made from names given as text: a macro's `name` argument, the
// names of an imported contract's spec entries.
#pragma once

#include <string_view>

#include "base/result.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::syntax {

// The identifier that `text` names, as the compiler would accept it where an
// item or a binding is named: a plain identifier that is no keyword and not
// `_`, or `r#` and an identifier that may be raw (`r#type`, not `r#self`).
// Any other text fails the expansion: "`type` is not a valid identifier".
[[nodiscard]] Result<tokens::TokenTree, tokens::Failure> ident_from_name(
    std::string_view text, tokens::Span span = tokens::Span::call_site());

}  // namespace tovaran::syntax
