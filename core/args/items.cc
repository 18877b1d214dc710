// Argument items: parsing.
#include "args/items.h"

namespace tovaran::args {

using syntax::Cursor;
using tokens::Errors;

// Splits a macro's argument stream into items, settling each item's form from its first tokens and
// then from what follows its key. parse_arg_items moves one cursor over the stream and calls
// parse_item once per round, while the two peek helpers choose between literal and key without
// consuming a token. The first failure ends the parse and drops the items read so far.
std::string ArgItem::key_text() const {
  std::string out;
  for (size_t i = 0; i < key.segments.size(); ++i) {
    if (i) out += "::";
    out += key.segments[i].ident.text;
  }
  return out;
}

tokens::TokenStream ArgItem::list_tokens() const {
  if (form != ItemForm::List) return {};
  return list[0].group()->stream;
}

namespace {

// A literal, unless it is `true`/`false` before `=`: then it is a key.
bool peek_literal_item(const Cursor& c) {
  if (!syntax::peek_lit(c)) return false;
  bool boolean = c.peek_keyword("true") || c.peek_keyword("false");
  return !(boolean && c.peek_punct_exact("=", 1));
}

bool peek_key(const Cursor& c) {
  // A leading `::` is two punct tokens, so the identifier after it sits at offset 2.
  return c.peek_any_ident() || (c.peek_punct("::") && c.peek_any_ident(2));
}

syntax::PResult<ArgItem> parse_item(Cursor& c) {
  uint32_t start = c.pos();
  ArgItem item;
  if (peek_literal_item(c)) {
    item.form = ItemForm::Literal;
    item.lit = TOVARAN_TRY(syntax::parse_lit(c));
  } else if (peek_key(c)) {
    item.key = TOVARAN_TRY(syntax::parse_path(c, syntax::PathStyle::Mod));
    auto* t = c.peek();
    // An undelimited group does not make a list; without an `=` next, such a key ends as a plain
    // word.
    if (t && t->group() && t->group()->delimiter != tokens::Delimiter::None) {
      uint32_t at = c.pos();
      c.skip();
      item.form = ItemForm::List;
      item.list = c.since(at);
    } else if (c.peek_punct_exact("=")) {
      c.skip();
      item.form = ItemForm::NameValue;
      item.value = syntax::make_ptr<syntax::Expr>(TOVARAN_TRY(syntax::parse_expr(c)));
    } else {
      item.form = ItemForm::Word;
    }
  } else {
    return Err{c.error("expected identifier or literal")};
  }
  item.slice = c.since(start);
  return item;
}

}  // namespace

Result<std::vector<ArgItem>, Errors> parse_arg_items(const tokens::TokenStream& stream) {
  syntax::Budget budget;
  Cursor c(stream, tokens::Span::call_site(), budget);
  std::vector<ArgItem> items;
  while (!c.eof()) {
    auto item = parse_item(c);
    if (!item.ok()) {
      const tokens::Message& first = item.error().messages()[0];
      return Err{Errors(first.start, first.end, first.text)};
    }
    items.push_back(std::move(item).value());
    // Testing for the end before asking for a comma lets the last item go without one.
    if (c.eof()) break;
    if (!c.eat_punct(",")) return Err{c.error("expected `,`")};
  }
  return items;
}

}  // namespace tovaran::args
