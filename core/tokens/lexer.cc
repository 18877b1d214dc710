// The lexer.
#include "tokens/lexer.h"

#include <cctype>
#include <optional>
#include <vector>

#include "tokens/diagnostic.h"

namespace tovaran::tokens {

namespace {

// Limit on open delimiters. The lexer keeps its own stack, but code that walks the finished trees
// recursively, as the tests' shape() does, goes as deep as the groups nest.
constexpr size_t kMaxNesting = 256;

// The quote is in the set so that a punct directly before a lifetime comes out Joint, as the `&`
// of `&'a` does. token() handles a leading quote before it asks this function, so a quote does not
// reach the punct branch itself.
bool is_punct_char(char c) {
  switch (c) {
    case '=': case '<': case '>': case '!': case '~': case '+': case '-': case '*': case '/':
    case '%': case '^': case '&': case '|': case '@': case '.': case ',': case ';': case ':':
    case '#': case '$': case '?': case '\'':
      return true;
    default:
      return false;
  }
}

// Takes an unsigned char because std::isalpha is undefined for negative values, which a plain char
// may hold. Bytes from 0x80 up are all accepted, so a multi-byte UTF-8 letter passes byte by byte
// without being decoded.
bool is_ident_start(unsigned char c) { return c == '_' || std::isalpha(c) || c >= 0x80; }
bool is_ident_continue(unsigned char c) { return c == '_' || std::isalnum(c) || c >= 0x80; }

// Turns source text into token trees in a single forward pass. run() alternates between
// skip_trivia() and token(), and collects trees per open delimiter. The scanning helpers share
// `pos_`: each starts at it and on success leaves it just past what it read, so a token's text is
// the slice from the saved start to `pos_`.
class Lexer {
 public:
  Lexer(std::string_view src, Span span) : src_(src), span_(span) {}

  Result<TokenStream, LexError> run() {
    // One delimiter still open: the closer it waits for, where it was opened, for the error, and
    // the trees read inside it so far.
    struct Open {
      char close;
      size_t offset;
      std::vector<TokenTree> trees;
    };
    std::vector<Open> stack;
    // The bottom entry stands for the top level. Its `close` of 0 matches no closing delimiter,
    // and it stays on the stack until the end, so stack.back() is valid throughout.
    stack.push_back({0, 0, {}});
    while (true) {
      // Runs before the end test, so that comments after the last token are consumed too. Doc
      // comments are added to the innermost open group, in source order with its other trees.
      if (auto e = skip_trivia(stack.back().trees)) return Err{*e};
      if (pos_ >= src_.size()) break;
      char c = src_[pos_];
      if (c == '(' || c == '[' || c == '{') {
        // The stack also holds the top-level entry, so a size of 257 means 256 open delimiters:
        // the 256th is accepted and the 257th is refused.
        if (stack.size() > kMaxNesting) return error("delimiters nested too deeply");
        stack.push_back({c == '(' ? ')' : c == '[' ? ']' : '}', pos_, {}});
        ++pos_;
        continue;
      }
      if (c == ')' || c == ']' || c == '}') {
        // A size of 1 means nothing is open, as with a lone `)`; the second test catches a
        // mismatch such as `( ]`.
        if (stack.size() == 1 || stack.back().close != c) {
          return error(std::string("unexpected closing delimiter `") + c + "`");
        }
        // Moved out before the pop destroys it; after the pop, back() is the parent that receives
        // the finished group.
        Open done = std::move(stack.back());
        stack.pop_back();
        Delimiter d = c == ')' ? Delimiter::Parenthesis : c == ']' ? Delimiter::Bracket
                                                                   : Delimiter::Brace;
        stack.back().trees.push_back(make_group(d, TokenStream(std::move(done.trees)), span_));
        ++pos_;
        continue;
      }
      auto t = token();
      if (!t.ok()) return Err{t.error()};
      for (auto& tree : t.value()) stack.back().trees.push_back(std::move(tree));
    }
    if (stack.size() > 1) {
      // Reports the innermost delimiter still open, at the place where it was opened rather than
      // at the end of the source.
      pos_ = stack.back().offset;
      return error("unclosed delimiter");
    }
    return TokenStream(std::move(stack.back().trees));
  }

 private:
  // Takes the offset from `pos_`, so a scanner that has moved ahead must set it back to the place
  // to report before it fails.
  Err<LexError> error(std::string message) const { return Err{LexError{std::move(message), pos_}}; }

  // Gives NUL past the end, which lets callers look two or more bytes ahead without bounds checks
  // of their own.
  char peek(size_t ahead = 0) const {
    return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0';
  }

  // Skips white space and comments; doc comments become attributes.
  std::optional<LexError> skip_trivia(std::vector<TokenTree>& out) {
    while (pos_ < src_.size()) {
      unsigned char c = src_[pos_];
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        ++pos_;
      } else if (c == 0xC2 && peek(1) == '\x85') {
        // These code points are matched by their UTF-8 bytes here because is_ident_start() accepts
        // any byte from 0x80 up and would otherwise make them part of an identifier.
        pos_ += 2;  // U+0085
      } else if (c == 0xE2 && peek(1) == '\x80' &&
                 (peek(2) == '\x8E' || peek(2) == '\x8F' || peek(2) == '\xA8' ||
                  peek(2) == '\xA9')) {
        pos_ += 3;  // U+200E, U+200F, U+2028, U+2029
      } else if (c == '/' && peek(1) == '/') {
        size_t start = pos_;
        size_t end = src_.find('\n', pos_);
        if (end == std::string_view::npos) end = src_.size();
        std::string_view body = src_.substr(start + 2, end - start - 2);
        // Stops on the newline, which the next pass of the loop skips as white space.
        pos_ = end;
        // `///` is an outer doc comment unless it is `////...`; `//!` inner.
        if (!body.empty() && body[0] == '/' && (body.size() < 2 || body[1] != '/')) {
          doc(out, body.substr(1), false);
        } else if (!body.empty() && body[0] == '!') {
          doc(out, body.substr(1), true);
        }
      } else if (c == '/' && peek(1) == '*') {
        size_t start = pos_;
        pos_ += 2;
        size_t depth = 1;
        while (pos_ < src_.size() && depth > 0) {
          if (src_[pos_] == '/' && peek(1) == '*') {
            ++depth;
            pos_ += 2;
          } else if (src_[pos_] == '*' && peek(1) == '/') {
            --depth;
            pos_ += 2;
          } else {
            ++pos_;
          }
        }
        if (depth > 0) {
          pos_ = start;
          return LexError{"unterminated block comment", start};
        }
        std::string_view body = src_.substr(start + 2, pos_ - start - 4);
        // `/**` is outer doc unless it is `/***` or `/**/`; `/*!` is inner.
        if (body.size() >= 1 && body[0] == '*' && !(body.size() >= 2 && body[1] == '*') &&
            body != "*") {
          doc(out, body.substr(1), false);
        } else if (!body.empty() && body[0] == '!') {
          doc(out, body.substr(1), true);
        }
      } else {
        break;
      }
    }
    return std::nullopt;
  }

  // Writes the comment as the attribute it stands for: `/// x` becomes `#[doc = " x"]` and `//! x`
  // becomes `#![doc = " x"]`. The text keeps its leading space, and quote_string() turns it into a
  // literal.
  void doc(std::vector<TokenTree>& out, std::string_view text, bool inner) {
    out.push_back(make_punct('#', inner ? Spacing::Joint : Spacing::Alone, span_));
    if (inner) out.push_back(make_punct('!', Spacing::Alone, span_));
    TokenStreamBuilder b;
    b.push(make_ident("doc", span_));
    b.push(make_punct('=', Spacing::Alone, span_));
    b.push(make_literal(quote_string(text), span_));
    out.push_back(make_group(Delimiter::Bracket, b.build(), span_));
  }

  // Reads one token at `pos_`, which must be inside the source and past any trivia. The result is
  // a vector because a lifetime gives two trees, a Joint quote and an identifier.
  Result<std::vector<TokenTree>, LexError> token() {
    unsigned char c = src_[pos_];
    size_t start = pos_;
    // Prefixed literals: b'', b"", br"", r"", r#"", c"", cr"".
    if (c == 'b' || c == 'r' || c == 'c') {
      // Has to come before the identifier branch, since b, r and c also start identifiers. An
      // empty optional leaves `pos_` where it was, so `break` or `r#type` can go on to that
      // branch.
      if (auto lit = prefixed_literal()) {
        if (!lit->ok()) return Err{lit->error()};
        return std::vector<TokenTree>{make_literal(std::string(src_.substr(start, pos_ - start)), span_)};
      }
    }
    if (is_ident_start(c)) {
      bool raw = false;
      if (c == 'r' && peek(1) == '#' && is_ident_start(static_cast<unsigned char>(peek(2)))) {
        raw = true;
        pos_ += 2;
        // Moves the start past `r#`, so the identifier's text is the bare name and rawness is
        // carried by the kind of token made.
        start = pos_;
      }
      while (pos_ < src_.size() && is_ident_continue(static_cast<unsigned char>(src_[pos_]))) ++pos_;
      std::string text(src_.substr(start, pos_ - start));
      return std::vector<TokenTree>{raw ? make_raw_ident(text, span_) : make_ident(text, span_)};
    }
    if (std::isdigit(c)) {
      TOVARAN_TRY(number());
      return std::vector<TokenTree>{make_literal(std::string(src_.substr(start, pos_ - start)), span_)};
    }
    if (c == '"') {
      TOVARAN_TRY(quoted('"'));
      suffix();
      return std::vector<TokenTree>{make_literal(std::string(src_.substr(start, pos_ - start)), span_)};
    }
    if (c == '\'') {
      // A char literal, or a lifetime/label: `'a` not followed by `'`.
      if (is_ident_start(static_cast<unsigned char>(peek(1))) && peek(2) != '\'') {
        // Scans ahead with `p` and leaves `pos_` on the quote until it is clear whether this is a
        // lifetime or a char literal.
        size_t p = pos_ + 1;
        bool raw = false;
        if (src_[p] == 'r' && p + 2 < src_.size() && src_[p + 1] == '#') {
          raw = true;
          p += 2;
        }
        size_t id = p;
        while (p < src_.size() && is_ident_continue(static_cast<unsigned char>(src_[p]))) ++p;
        // A multi-byte char literal like 'é' also starts with a non-ASCII byte.
        if (p < src_.size() && src_[p] == '\'' && !raw) {
          // The name ran straight into a quote, so this is a char literal; for `'é'`, `p` passed
          // two bytes. quoted() needs `pos_` on the opening quote, where it still is. `'ab'` also
          // becomes one literal here, and char_value() refuses it later.
          TOVARAN_TRY(quoted('\''));
          suffix();
          return std::vector<TokenTree>{make_literal(std::string(src_.substr(start, pos_ - start)), span_)};
        }
        pos_ = p;
        std::string text(src_.substr(id, p - id));
        return std::vector<TokenTree>{make_punct('\'', Spacing::Joint, span_),
                                      raw ? make_raw_ident(text, span_) : make_ident(text, span_)};
      }
      TOVARAN_TRY(quoted('\''));
      suffix();
      return std::vector<TokenTree>{make_literal(std::string(src_.substr(start, pos_ - start)), span_)};
    }
    if (is_punct_char(static_cast<char>(c))) {
      ++pos_;
      // Joint depends on the very next byte: in `>>` the first half is Joint, in `> >` neither is.
      Spacing s = pos_ < src_.size() && is_punct_char(src_[pos_]) ? Spacing::Joint : Spacing::Alone;
      // A `'` starting a lifetime after a punct counts as a following punct.
      return std::vector<TokenTree>{make_punct(static_cast<char>(c), s, span_)};
    }
    return error("unknown start of token");
  }

  // Returns nothing when the text at pos_ is not a prefixed literal.
  std::optional<Result<Unit, LexError>> prefixed_literal() {
    size_t p = pos_;
    bool byte = false, cstr = false, raw = false;
    if (src_[p] == 'b') {
      byte = true;
      ++p;
    } else if (src_[p] == 'c') {
      cstr = true;
      ++p;
    }
    if (p < src_.size() && src_[p] == 'r') {
      raw = true;
      ++p;
    }
    // No prefix letter was found, so a bare quote is left to token().
    if (!byte && !cstr && !raw) return std::nullopt;
    if (raw) {
      size_t hashes = 0;
      while (p < src_.size() && src_[p] == '#') {
        ++hashes;
        ++p;
      }
      // Without a quote after the hashes this is an identifier: `break` gets as far as `br`, and
      // `r#type` as far as one hash.
      if (p >= src_.size() || src_[p] != '"') return std::nullopt;
      if (hashes > 255) {
        pos_ = p;
        return Result<Unit, LexError>(error("too many `#` in raw string"));
      }
      ++p;
      // Raw strings have no escapes, so the first quote followed by the same number of hashes ends
      // the literal: in `r##"a"#b"##` the quote before `#b` is too short a match.
      std::string close = "\"" + std::string(hashes, '#');
      size_t end = src_.find(close, p);
      if (end == std::string_view::npos) {
        return Result<Unit, LexError>(error("unterminated raw string"));
      }
      pos_ = end + close.size();
      suffix();
      return Result<Unit, LexError>(Unit{});
    }
    if (p < src_.size() && (src_[p] == '"' || (byte && src_[p] == '\''))) {
      // Skips the prefix, since quoted() expects the opening quote at `pos_`. Only `b` may come
      // before a single quote.
      pos_ = p;
      auto r = quoted(src_[p]);
      if (!r.ok()) return Result<Unit, LexError>(Err{r.error()});
      suffix();
      return Result<Unit, LexError>(Unit{});
    }
    return std::nullopt;
  }

  // A quoted literal body from pos_ (at the opening quote) past the closing
  // quote; escapes are checked later, when a value is asked for.
  Result<Unit, LexError> quoted(char q) {
    size_t start = pos_;
    ++pos_;
    while (pos_ < src_.size()) {
      char c = src_[pos_];
      if (c == '\\') {
        // Steps over the escaped character, so `\"` does not close the string. A backslash at the
        // very end moves past the source, which ends the loop and reports an unterminated literal.
        pos_ += 2;
        continue;
      }
      if (c == q) {
        ++pos_;
        return Unit{};
      }
      // A char literal may not cross a line, whereas a string may.
      if (q == '\'' && c == '\n') break;
      ++pos_;
    }
    // Back to the opening quote, which is the offset that error() reports.
    pos_ = start;
    return error(q == '"' ? "unterminated double quote string" : "unterminated character literal");
  }

  // Takes any identifier directly after a literal as its suffix, without checking that it is a
  // known one; `"s"suffix` is a single token.
  void suffix() {
    if (pos_ < src_.size() && is_ident_start(static_cast<unsigned char>(src_[pos_]))) {
      while (pos_ < src_.size() && is_ident_continue(static_cast<unsigned char>(src_[pos_]))) ++pos_;
    }
  }

  Result<Unit, LexError> number() {
    auto digits = [&](auto pred) {
      while (pos_ < src_.size() && (pred(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '_')) ++pos_;
    };
    auto dec = [](unsigned char c) { return std::isdigit(c) != 0; };
    if (src_[pos_] == '0' && (peek(1) == 'x' || peek(1) == 'o' || peek(1) == 'b')) {
      // The scan below also runs for `0o` and `0b`, so a digit too large for the base stays in the
      // token: `0b12` is one literal, and int_value() reports the 2.
      pos_ += 2;
      // Hex digits include `e`; the suffix starts at the first other letter.
      digits([](unsigned char c) { return std::isxdigit(c) != 0; });
      suffix();
      return Unit{};
    }
    digits(dec);
    // A fraction: `.` followed by a digit, or by nothing that could start a
    // field, method or range (`1.` is a float, `1..2` a range, `1.foo` a call).
    if (peek() == '.' && peek(1) != '.' && !is_ident_start(static_cast<unsigned char>(peek(1)))) {
      ++pos_;
      // Without a digit the literal ends at the dot, as in `3.`.
      if (std::isdigit(static_cast<unsigned char>(peek()))) digits(dec);
    }
    if ((peek() == 'e' || peek() == 'E') &&
        (std::isdigit(static_cast<unsigned char>(peek(1))) ||
         ((peek(1) == '+' || peek(1) == '-') && std::isdigit(static_cast<unsigned char>(peek(2)))))) {
      // Skips the `e` and the byte after it, either a sign or the first digit. In `1e10` that
      // leaves `0` to read, in `2.5e-3f64` the `3`.
      pos_ += 2;
      digits(dec);
    }
    suffix();
    return Unit{};
  }

  // A view, not a copy: the source has to stay alive while the Lexer runs.
  std::string_view src_;
  Span span_;
  size_t pos_ = 0;
};

}  // namespace

Result<TokenStream, LexError> lex(std::string_view source, Span span) {
  return Lexer(source, span).run();
}

}  // namespace tovaran::tokens
