// Compile-error tokens and string-literal quoting.
#include "tokens/diagnostic.h"

#include <cstdio>

namespace tovaran::tokens {

TokenStream Errors::to_compile_errors() const {
  TokenStreamBuilder out;
  for (const Message& m : messages_) {
    out.push(make_ident("compile_error", m.start));
    out.push(make_punct('!', Spacing::Alone, m.start));
    TokenStreamBuilder inner;
    inner.push(make_literal(quote_string(m.text), m.end));
    out.push(make_group(Delimiter::Brace, inner.build(), m.end));
  }
  return out.build();
}

TokenStream Errors::to_compile_error_expr() const {
  // An empty list also takes this path and yields an empty stream.
  if (messages_.size() <= 1) return to_compile_errors();
  // The block covers several errors, so it takes the call site's span while the tokens inside keep
  // their own.
  return TokenStream({make_group(Delimiter::Brace, to_compile_errors(), Span::call_site())});
}

std::string quote_string(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); ++i) {
    // Plain `char` may be signed. Without the cast, a UTF-8 byte such as 0xC3 could turn negative,
    // pass the `< 0x20` test and be escaped.
    unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          // Bytes of multi-byte characters pass through; the text is UTF-8.
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace tovaran::tokens
