// Source-type mapping: a type as written in a contract (an argument, a
// result, a field) to its spec type descriptor, or the first error in it.
#pragma once

#include <string_view>

#include "base/result.h"
#include "syntax/ty.h"
#include "tokens/diagnostic.h"
#include "xdr/curr/generated.h"

namespace tovaran::macros {

// The account check: its first argument may be a `Hash<N>`.
inline constexpr std::string_view kCheckAuth = "__check_auth";

// `allow_hash` lets a top-level `Hash<N>` through as `BytesN<N>`; nested
// types are always mapped without it. The error holds exactly one message.
[[nodiscard]] Result<xdr::ScSpecTypeDef, tokens::Errors> map_type(const syntax::Type& ty,
                                                                  bool allow_hash);

}  // namespace tovaran::macros
