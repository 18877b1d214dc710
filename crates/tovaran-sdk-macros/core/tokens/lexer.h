// The lexer: Rust source text to token trees, as the compiler hands them to
// a macro. Used for templates and for the contents of string literals that
// hold paths and types.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tokens/token.h"

namespace tovaran::tokens {

struct LexError {
  std::string message;
  size_t offset = 0;  // byte offset into the source
};

// Every token gets `span`. Doc comments become `#[doc = "..."]` attributes
// (`#![doc = "..."]` for inner ones); other comments are skipped. Delimiters
// nest at most kMaxLexNesting deep.
[[nodiscard]] Result<TokenStream, LexError> lex(std::string_view source,
                                                Span span = Span::call_site());

inline constexpr size_t kMaxLexNesting = 256;

// The byte length of the identifier (XID_Start or `_`, then XID_Continue
// characters) at the start of `text`; 0 when none starts there. A raw
// prefix `r#` is not part of it.
[[nodiscard]] size_t identifier_length(std::string_view text);

// The byte at `i`, NUL past the end: the lexer and the literal reader look
// ahead a few bytes without checking the length at every step.
inline char byte_at(std::string_view s, size_t i) { return i < s.size() ? s[i] : '\0'; }

}  // namespace tovaran::tokens
