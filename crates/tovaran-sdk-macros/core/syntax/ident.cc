// Identifiers from names.
#include "syntax/ident.h"

#include <string>

#include "base/unicode.h"
#include "syntax/cursor.h"

namespace tovaran::syntax {

Result<tokens::TokenTree, tokens::Failure> ident_from_name(std::string_view text,
                                                           tokens::Span span) {
  const bool raw = text.starts_with("r#");
  const std::string_view body = raw ? text.substr(2) : text;
  // is_identifier refuses `_` alone; the reserved words are the parser's own
  // list, `try` included.
  const bool ok = raw ? unicode::is_raw_identifier_allowed(body)
                      : unicode::is_identifier(body) && !is_reserved_word(body);
  if (!ok) return Err{tokens::Failure{"`" + std::string(text) + "` is not a valid identifier"}};
  return raw ? tokens::make_raw_ident(body, span) : tokens::make_ident(body, span);
}

}  // namespace tovaran::syntax
