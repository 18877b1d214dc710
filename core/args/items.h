// Argument items: the comma-separated `key`, `key(...)`, `key = value` and
// literal items that a macro's arguments are written as.
#pragma once

#include <string>
#include <vector>

#include "syntax/cursor.h"
#include "syntax/expr.h"
#include "syntax/lit.h"
#include "syntax/path.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::args {

enum class ItemForm : uint8_t {
  Literal,    // "x", 5, true
  Word,       // key
  List,       // key(...)
  NameValue,  // key = value
};

struct ArgItem {
  ItemForm form = ItemForm::Word;
  syntax::Lit lit;                  // Literal
  syntax::Path key;                 // Word, List, NameValue
  syntax::TokenSlice list;          // List: the delimited group (one token)
  syntax::Ptr<syntax::Expr> value;  // NameValue
  syntax::TokenSlice slice;

  // The key's identifiers joined with "::" (a leading `::` left out).
  std::string key_text() const;
  tokens::TokenStream list_tokens() const;
  tokens::Span span() const { return slice.first_span(); }
};

// Reads a whole argument stream as items; an empty stream is no items and a
// trailing comma is allowed. A failure is one error: where an item cannot
// start, "expected identifier or literal" at that token; otherwise the
// parser's first message at its span.
[[nodiscard]] Result<std::vector<ArgItem>, tokens::Errors> parse_arg_items(
    const tokens::TokenStream& stream);

}  // namespace tovaran::args
