// Conversions between text and the symbol type of spec entries.
#include "xdr/curr/scval_conversions.h"

namespace tovaran::xdr {

Result<ScSymbol, ScSymbolError> ScSymbol::try_from(std::string_view name) {
  // The bound is the only check: any bytes make a symbol. The string's own
  // error is not passed on; callers word their own message.
  auto bounded = StringM<32>::try_from(name);
  if (!bounded.ok()) return Err{ScSymbolError{}};
  return ScSymbol(std::move(bounded).value());
}

Result<std::string, Error> to_utf8_string(const ScSymbol& symbol) {
  return symbol.deref().to_utf8_string();
}

}  // namespace tovaran::xdr
