// Macro arguments as items.
#include "args/meta.h"

namespace tovaran::args {

namespace {

using syntax::Cursor;
using tokens::Errors;
using tokens::Span;

// Splits a token stream into items, leaving it to the caller to decide which keys and forms are
// acceptable. parse_items loops over the stream, and parse_item chooses an item's kind from the
// tokens ahead, using parse_key for all but literals. The first syntax error ends the parse, and
// no items are returned.
bool peek_bool_literal(const Cursor& c) { return c.peek_keyword("true") || c.peek_keyword("false"); }

// key: `::`? ident (`::` ident)*, keywords allowed, no generic arguments.
Result<std::string, Errors> parse_key(Cursor& c) {
  std::string key;
  // A leading `::` is consumed but not recorded, so `::a::b` and `a::b` give the same key.
  c.eat_punct("::");
  while (true) {
    auto id = c.expect_any_ident();
    if (!id.ok()) return Err{std::move(id).error()};
    if (!key.empty()) key += "::";
    key += id->printed();
    if (!c.peek_punct("::")) return key;
    c.eat_punct("::");
  }
}

Result<ArgItem, Errors> parse_item(Cursor& c) {
  ArgItem item;
  item.first = c.span();
  uint32_t start = c.pos();
  // true and false count as literals unless `=` follows, which makes them keys: `true` alone is a
  // Literal, `true = 1` a NameValue.
  const bool literal_start = syntax::peek_lit(c) && !(peek_bool_literal(c) && c.peek_punct("=", 1));
  if (literal_start) {
    auto lit = syntax::parse_lit(c);
    if (!lit.ok()) return Err{std::move(lit).error()};
    item.kind = ItemKind::Literal;
    item.lit = std::move(lit).value();
  } else if (c.peek_any_ident() || c.peek_punct("::")) {
    auto key = parse_key(c);
    if (!key.ok()) return Err{std::move(key).error()};
    item.key = std::move(key).value();
    if (c.peek_group(tokens::Delimiter::Parenthesis)) {
      item.kind = ItemKind::List;
      uint32_t g = c.pos();
      c.skip();
      // Taken after the skip, so the slice holds just the group, whose content is still unparsed.
      item.list = c.since(g);
    } else if (c.peek_punct_exact("=")) {
      c.eat_punct("=");
      auto value = syntax::parse_expr(c);
      if (!value.ok()) return Err{std::move(value).error()};
      item.kind = ItemKind::NameValue;
      item.value = syntax::make_ptr<syntax::Expr>(std::move(value).value());
    } else {
      // Whatever follows the key is left unread; in `a b` the item `a` succeeds and parse_items
      // then fails for want of a comma.
      item.kind = ItemKind::Word;
    }
  } else {
    return Err{c.error("expected identifier or literal")};
  }
  // Every successful branch has consumed a token, so the slice is not empty.
  item.last = c.since(start).last_span();
  return item;
}

}  // namespace

Result<std::vector<ArgItem>, Errors> parse_items(const tokens::TokenStream& stream) {
  return syntax::parse_all(stream, [](Cursor& c) -> Result<std::vector<ArgItem>, Errors> {
    std::vector<ArgItem> items;
    while (!c.eof()) {
      auto item = parse_item(c);
      if (!item.ok()) return Err{std::move(item).error()};
      items.push_back(std::move(item).value());
      // After a trailing comma the loop condition ends the parse instead. In `a,,b` the second
      // comma reaches parse_item and is an error.
      if (c.eof()) break;
      auto comma = c.expect_punct(",");
      if (!comma.ok()) return Err{std::move(comma).error()};
    }
    return items;
  });
}

}  // namespace tovaran::args
