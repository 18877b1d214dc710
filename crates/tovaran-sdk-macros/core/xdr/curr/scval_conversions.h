// Conversions between text and the symbol type of spec entries.
#pragma once

#include <string>

#include "base/result.h"
#include "xdr/curr/generated.h"

namespace tovaran::xdr {

// ScSymbol::try_from(name), declared with ScSymbol, is defined beside these.

// The symbol's bytes as text, or Utf8Error when they are not UTF-8.
[[nodiscard]] Result<std::string, Error> to_utf8_string(const ScSymbol& symbol);

}  // namespace tovaran::xdr
