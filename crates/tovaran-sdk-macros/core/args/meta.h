// Macro arguments as items: a comma-separated list of literals, `key`,
// `key(...)` and `key = value`, before any record reads them.
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "syntax/expr.h"
#include "syntax/lit.h"
#include "syntax/path.h"
#include "tokens/diagnostic.h"

namespace tovaran::args {

enum class ItemKind { Literal, Word, List, NameValue };

struct ArgItem {
  ItemKind kind = ItemKind::Word;
  syntax::Lit lit;                    // Literal
  std::string key;                    // Word, List, NameValue: the segments joined with "::"
  syntax::TokenSlice list;            // List: the parenthesised group
  syntax::Ptr<syntax::Expr> value;    // NameValue
  tokens::Span first;                 // the item's first and last tokens
  tokens::Span last;
};

// The whole stream as items. An empty stream is an empty list; a
// trailing comma is allowed. A failure holds the parser's messages.
[[nodiscard]] Result<std::vector<ArgItem>, tokens::Errors> parse_items(
    const tokens::TokenStream& stream);

}  // namespace tovaran::args
