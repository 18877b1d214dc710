// The attributes of a contract method that its generated items carry: one
// table of attribute names and the items each may be copied onto.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "syntax/attr.h"
#include "tokens/token.h"

namespace tovaran::macros {

// The items generated for one contract method.
enum class AttrTarget : uint8_t {
  WrapperModule,  // the hidden module of the exported wrapper
  SpecItem,       // the spec static and the constant function it is built from
  ClientMethod,   // the client's method and its `try_` twin
};

// The attributes of `attrs` that are valid on `target` and mean there what
// they mean on the method, in order, each as `#[...]` tokens: doc comments,
// `cfg`, `cfg_attr` and lint levels everywhere; `inline`, `cold`,
// `must_use`, `track_caller` and `deprecated` on client methods only;
// nothing else (symbol names, sections, `expect`, tool attributes). A
// `cfg_attr` keeps its condition and only the attributes allowed on the
// target, and is dropped when none is left. Kept attributes are the input
// tokens.
[[nodiscard]] std::vector<tokens::TokenStream> attrs_for(std::span<const syntax::Attribute> attrs,
                                                         AttrTarget target);

// `cfg_attr(predicate, a, b, ...)` read apart: the predicate's tokens, then
// each attribute it adds as written and as the attribute it reads as (none
// for tokens that read as none; a `$m:meta` fragment reads as what it
// holds). Empty pieces after a trailing comma are left out.
struct CfgAttr {
  struct Item {
    tokens::TokenStream tokens;
    std::optional<syntax::Attribute> attr;
  };
  tokens::TokenStream predicate;
  std::vector<Item> items;
};
// None for an attribute that is no `cfg_attr(...)` list, or one without a
// predicate.
[[nodiscard]] std::optional<CfgAttr> read_cfg_attr(const syntax::Attribute& attr);

}  // namespace tovaran::macros
