// Documentation strings: the doc comments of an item, field or case as one
// spec `doc` text.
#pragma once

#include <span>

#include "syntax/attr.h"
#include "xdr/curr/generated.h"

namespace tovaran::macros {

// Never fails: the joined, trimmed `#[doc = "..."]` values, cut at 1024 bytes.
[[nodiscard]] xdr::StringM<1024> docs_from_attrs(std::span<const syntax::Attribute> attrs);

}  // namespace tovaran::macros
