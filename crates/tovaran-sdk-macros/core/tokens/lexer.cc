// The lexer: source text to token trees, iteratively, with a nesting budget.
#include "tokens/lexer.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "base/debug_str.h"
#include "base/unicode.h"
#include "tokens/literal.h"

namespace tovaran::tokens {

namespace {

// Turns source text into a token stream in one forward pass. Invalid UTF-8 is refused first, so
// later steps can decode with no further check. A cursor then moves over the bytes: trivia is
// skipped, and the next byte selects an opener, a closer or a token. Open delimiters wait on an
// explicit stack, and each finished token or group joins the tree list on top of it. The first
// error ends the pass with a message and a byte offset.
bool is_punct_char(char c) {
  switch (c) {
    case '=': case '<': case '>': case '!': case '~': case '+': case '-': case '*': case '/':
    case '%': case '^': case '&': case '|': case '@': case '.': case ',': case ';': case ':':
    case '#': case '$': case '?':
      return true;
    default:
      return false;
  }
}

bool is_ascii_ident_char(unsigned char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The length of the code point at the start of `text` when it may continue
// (or, with `start`, begin) an identifier; 0 otherwise.
size_t ident_char_length(std::string_view text, bool start) {
  if (text.empty()) return 0;
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) {
    if (start && c >= '0' && c <= '9') return 0;
    return is_ascii_ident_char(c) ? 1 : 0;
  }
  auto step = unicode::decode_utf8(text);
  // identifier_length() can be called with text that run() has not checked, so malformed bytes
  // count as no identifier character.
  if (!step.valid) return 0;
  bool ok = start ? unicode::is_xid_start(step.code_point) : unicode::is_xid_continue(step.code_point);
  return ok ? step.length : 0;
}

// The length of the XID_Continue characters at the start of `text`.
size_t ident_continue_length(std::string_view text) {
  size_t n = 0;
  while (size_t m = ident_char_length(text.substr(n), false)) n += m;
  return n;
}

// White space of the language: Pattern_White_Space.
size_t white_space_length(std::string_view s, size_t i) {
  // The caller must pass an i inside s. The cases compare raw bytes, so the lead byte alone does
  // not decide: C2 85 is white space of length 2, while C2 A0, the no-break space, gives 0.
  switch (s[i]) {
    case ' ': case '\t': case '\n': case '\r': case '\v': case '\f':
      return 1;
    case '\xC2':
      return byte_at(s, i + 1) == '\x85' ? 2 : 0;  // U+0085
    case '\xE2':
      if (byte_at(s, i + 1) == '\x80') {
        char c = byte_at(s, i + 2);
        // U+200E, U+200F, U+2028, U+2029
        if (c == '\x8E' || c == '\x8F' || c == '\xA8' || c == '\xA9') return 3;
      }
      return 0;
    default:
      return 0;
  }
}

// A character of a doc comment as the compiler escapes it for the doc
// attribute's literal: the debug form of each character on its own.
void append_doc_char(std::string& out, char32_t c) {
  debug::append_char(out, c, debug::Quotes::Both);
}

class Lexer {
 public:
  Lexer(std::string_view src, Span span) : src_(src), span_(span) {}

  Result<TokenStream, LexError> run() {
    if (auto bad = first_invalid_utf8()) return Err{LexError{"source is not valid UTF-8", *bad}};
    struct Open {
      char close;
      size_t offset;
      std::vector<TokenTree> trees;
    };
    // The stack replaces recursion, so deep input cannot use up the call stack. The bottom entry
    // stands for the top level: its close of 0 is never compared, and it is never popped.
    std::vector<Open> stack;
    stack.push_back({0, 0, {}});
    while (true) {
      // Trivia comes before the end test because doc comments add trees. One just before a closing
      // delimiter must land in the group still open.
      TOVARAN_TRY(skip_trivia(stack.back().trees));
      if (pos_ >= src_.size()) break;
      char c = src_[pos_];
      if (c == '(' || c == '[' || c == '{') {
        // The bottom entry counts, so size is 1 plus the open depth. With 255 groups open it is
        // 256 and one more may open; with 256 open it is 257 and the next opener fails.
        if (stack.size() > kMaxLexNesting) {
          return error("delimiters nested too deeply (more than " +
                       std::to_string(kMaxLexNesting) + " levels)");
        }
        stack.push_back({c == '(' ? ')' : c == '[' ? ']' : '}', pos_, {}});
        ++pos_;
        continue;
      }
      if (c == ')' || c == ']' || c == '}') {
        if (stack.size() == 1) return error(std::string("unexpected closing delimiter: `") + c + "`");
        if (stack.back().close != c) {
          return error(std::string("mismatched closing delimiter: `") + c + "`, expected `" +
                       stack.back().close + "`");
        }
        // Move the entry out before the pop destroys it. The group then goes to the new top, which
        // is its parent.
        Open done = std::move(stack.back());
        stack.pop_back();
        Delimiter d = c == ')' ? Delimiter::Parenthesis
                      : c == ']' ? Delimiter::Bracket
                                 : Delimiter::Brace;
        stack.back().trees.push_back(make_group(d, TokenStream(std::move(done.trees)), span_));
        ++pos_;
        continue;
      }
      TOVARAN_TRY(token(stack.back().trees));
    }
    if (stack.size() > 1) {
      // Go back to the innermost opener still open: in `x (a [b]` the brackets have closed, so the
      // error names `(` at offset 2.
      pos_ = stack.back().offset;
      return error(std::string("unclosed delimiter: `") + src_[pos_] + "`");
    }
    return TokenStream(std::move(stack.back().trees));
  }

 private:
  Err<LexError> error(std::string message) const { return error_at(std::move(message), pos_); }
  static Err<LexError> error_at(std::string message, size_t offset) {
    return Err{LexError{std::move(message), offset}};
  }

  std::optional<size_t> first_invalid_utf8() const {
    for (size_t i = 0; i < src_.size();) {
      if (static_cast<unsigned char>(src_[i]) < 0x80) {
        ++i;
        continue;
      }
      auto step = unicode::decode_utf8(src_.substr(i));
      if (!step.valid) return i;
      i += step.length;
    }
    return std::nullopt;
  }

  // Skips white space and comments; doc comments become attributes.
  Result<Unit, LexError> skip_trivia(std::vector<TokenTree>& out) {
    while (pos_ < src_.size()) {
      if (size_t n = white_space_length(src_, pos_)) {
        pos_ += n;
      } else if (src_[pos_] == '/' && byte_at(src_, pos_ + 1) == '/') {
        size_t start = pos_;
        size_t end = src_.find('\n', pos_);
        if (end == std::string_view::npos) end = src_.size();
        pos_ = end;
        // `///` is an outer doc comment unless it is `////...`; `//!` inner.
        char third = byte_at(src_, start + 2), fourth = byte_at(src_, start + 3);
        bool outer = third == '/' && !(start + 3 < end && fourth == '/');
        bool inner = third == '!';
        if (outer || inner) {
          // The body follows three marker bytes: for `/// doc` with end at 7 its length is 7 - 0 -
          // 3 = 4. The subtraction cannot wrap, as the third byte was `/` or `!` and so lies
          // before end.
          std::string_view body = src_.substr(start + 3, end - start - 3);
          if (!body.empty() && body.back() == '\r') body.remove_suffix(1);  // CR LF line ends
          TOVARAN_TRY(doc(out, body, inner, start));
        }
      } else if (src_[pos_] == '/' && byte_at(src_, pos_ + 1) == '*') {
        size_t start = pos_;
        pos_ += 2;
        size_t depth = 1;
        while (pos_ < src_.size() && depth > 0) {
          if (src_[pos_] == '/' && byte_at(src_, pos_ + 1) == '*') {
            ++depth;
            pos_ += 2;
          } else if (src_[pos_] == '*' && byte_at(src_, pos_ + 1) == '/') {
            --depth;
            pos_ += 2;
          } else {
            ++pos_;
          }
        }
        if (depth > 0) return error_at("unterminated block comment", start);
        // `/**` is an outer doc comment unless it is `/***` or `/**/`;
        // `/*!` is inner.
        char third = byte_at(src_, start + 2), fourth = byte_at(src_, start + 3);
        bool outer = third == '*' && fourth != '*' && fourth != '/';
        bool inner = third == '!';
        if (outer || inner) {
          TOVARAN_TRY(doc(out, src_.substr(start + 3, pos_ - start - 5), inner, start));
        }
      } else {
        break;
      }
    }
    return Unit{};
  }

  // `#[doc = "text"]`, `#![doc = "text"]`: both marks stand alone, as the
  // compiler hands them over.
  Result<Unit, LexError> doc(std::vector<TokenTree>& out, std::string_view text, bool inner,
                             size_t offset) {
    std::string lit = "\"";
    lit.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size();) {
      if (text[i] == '\r') {
        // Only a CR right before LF is accepted. The error points to the start of the comment, not
        // to the CR.
        if (byte_at(text, i + 1) != '\n') return error_at("bare CR not allowed in doc comment", offset);
        ++i;  // CR LF reads as LF
        continue;
      }
      auto step = unicode::decode_utf8(text.substr(i));
      append_doc_char(lit, step.code_point);
      i += step.length;
    }
    lit.push_back('"');
    out.push_back(make_punct('#', Spacing::Alone, span_));
    if (inner) out.push_back(make_punct('!', Spacing::Alone, span_));
    TokenStreamBuilder b;
    b.push(make_ident("doc", span_));
    b.push(make_punct('=', Spacing::Alone, span_));
    b.push(make_literal(std::move(lit), span_));
    out.push_back(make_group(Delimiter::Bracket, b.build(), span_));
    return Unit{};
  }

  // Expects pos_ on a byte that is neither trivia nor a delimiter. Each branch moves pos_ forward
  // or returns an error, so the loop in run() ends. Prefixed literals are tried first because `r`,
  // `b` and `c` also start identifiers.
  Result<Unit, LexError> token(std::vector<TokenTree>& out) {
    const size_t start = pos_;
    const char c = src_[pos_];
    const char next = byte_at(src_, pos_ + 1);
    const char next2 = byte_at(src_, pos_ + 2);
    // Prefixed literals: r"", r#""#, b'', b"", br"", c"", cr"".
    bool raw_start = next == '"' || (next == '#' && ident_char_length(src_.substr(pos_ + 2), true) == 0);
    // raw_start separates `r#"a"#` from `r#type`: an identifier start after the `#` means a raw
    // identifier. `r##x` goes to literal() and gets its error there.
    if ((c == 'r' && raw_start) || (c == 'b' && (next == '\'' || next == '"')) ||
        (c == 'c' && next == '"') ||
        ((c == 'b' || c == 'c') && next == 'r' && (next2 == '"' || next2 == '#'))) {
      return literal(out);
    }
    if (c == 'r' && next == '#') return raw_ident(out);
    if (size_t n = ident_char_length(src_.substr(pos_), true)) {
      pos_ += n;
      pos_ += ident_continue_length(src_.substr(pos_));
      // An identifier directly followed by `#`, a quote or an apostrophe
      // (a prefix the language reserves) is lexed as separate tokens; what
      // parses the tokens refuses them where they do not belong.
      out.push_back(make_ident(src_.substr(start, pos_ - start), span_));
      return Unit{};
    }
    if (c >= '0' && c <= '9') return literal(out);
    if (c == '"') return literal(out);
    if (c == '\'') return quote(out);
    if (is_punct_char(c)) {
      ++pos_;
      // Joint when another punctuation token follows at once; a comment is
      // white space, and an apostrophe starts a lifetime or a character.
      char n = byte_at(src_, pos_);
      bool comment = n == '/' && (byte_at(src_, pos_ + 1) == '/' || byte_at(src_, pos_ + 1) == '*');
      // In `..=` before a name both dots are Joint and the `=` is Alone. At the end of the source
      // byte_at gives NUL, so the last punct is Alone too.
      Spacing s = is_punct_char(n) && !comment ? Spacing::Joint : Spacing::Alone;
      out.push_back(make_punct(c, s, span_));
      return Unit{};
    }
    return error(unknown_char_message());
  }

  std::string unknown_char_message() const {
    auto step = unicode::decode_utf8(src_.substr(pos_));
    unsigned char c = static_cast<unsigned char>(src_[pos_]);
    if (c >= 0x21 && c < 0x7F) return std::string("unknown start of token: ") + src_[pos_];
    char buf[32];
    std::snprintf(buf, sizeof buf, "unknown start of token: U+%04X", static_cast<unsigned>(step.code_point));
    return buf;
  }

  Result<Unit, LexError> literal(std::vector<TokenTree>& out) {
    const size_t start = pos_;
    // The scan finds where the literal ends, then the check judges its contents. Both errors are
    // reported at the start of the literal.
    auto extent = scan_literal(src_.substr(pos_));
    if (!extent.ok()) return error_at(std::move(extent).error(), start);
    std::string_view text = src_.substr(start, extent->end);
    if (auto ok = check_literal(text); !ok.ok()) return error_at(std::move(ok).error(), start);
    // extent->end counts from start, since the scan saw only the rest of the source. The token
    // keeps its source spelling, with quotes, escapes and suffix.
    pos_ = start + extent->end;
    out.push_back(make_literal(std::string(text), span_));
    return Unit{};
  }

  // r#name
  Result<Unit, LexError> raw_ident(std::vector<TokenTree>& out) {
    const size_t start = pos_;
    pos_ += 2;
    size_t n = identifier_length(src_.substr(pos_));
    std::string_view text = src_.substr(pos_, n);
    pos_ += n;
    // identifier_length() accepts `_` as a name, so it has to be refused here.
    if (text == "_") return error_at("`_` cannot be a raw identifier", start);
    if (!unicode::is_raw_identifier_allowed(text)) {
      return error_at("`" + std::string(text) + "` cannot be a raw identifier", start);
    }
    out.push_back(make_raw_ident(text, span_));
    return Unit{};
  }

  // After `'`: a lifetime or label (`'a`, `'r#a`), else a character literal.
  Result<Unit, LexError> quote(std::vector<TokenTree>& out) {
    const size_t start = pos_;
    std::string_view rest = src_.substr(pos_ + 1);
    // The byte length of the first character, so that the quote test looks past a whole character:
    // 2 for `é`.
    size_t first = rest.empty() ? 0 : unicode::decode_utf8(rest).length;
    bool second_is_quote = byte_at(rest, first) == '\'';
    bool digit = !rest.empty() && rest[0] >= '0' && rest[0] <= '9';
    bool can_be_lifetime = !second_is_quote && (ident_char_length(rest, true) > 0 || digit);
    if (!can_be_lifetime) return literal(out);
    if (rest[0] == 'r' && byte_at(rest, 1) == '#' && ident_char_length(rest.substr(2), true) > 0) {
      size_t n = identifier_length(rest.substr(2));
      std::string_view text = rest.substr(2, n);
      if (!unicode::is_raw_identifier_allowed(text) || text == "_") {
        return error_at("`" + std::string(text) + "` cannot be a raw lifetime", start);
      }
      // The 3 covers the apostrophe, `r` and `#`, so `'r#a` moves 4 bytes.
      pos_ += 3 + n;
      out.push_back(make_punct('\'', Spacing::Joint, span_));
      out.push_back(make_raw_ident(text, span_));
      return Unit{};
    }
    // The first character is counted apart because it may be a digit. For `'1a`, n is 1 + 1 = 2,
    // no quote follows, and the digit test refuses it. `'12'` ends in a quote and goes to
    // literal() before that test.
    size_t n = first + ident_continue_length(rest.substr(first));
    if (byte_at(rest, n) == '\'') return literal(out);  // `'ab'`: a character literal, judged as one
    if (digit) return error_at("lifetimes cannot start with a number", start);
    pos_ += 1 + n;
    // A lifetime is two tokens, and Joint ties the apostrophe to the name after it.
    out.push_back(make_punct('\'', Spacing::Joint, span_));
    out.push_back(make_ident(rest.substr(0, n), span_));
    return Unit{};
  }

  std::string_view src_;
  Span span_;
  size_t pos_ = 0;
};

}  // namespace

Result<TokenStream, LexError> lex(std::string_view source, Span span) {
  return Lexer(source, span).run();
}

size_t identifier_length(std::string_view text) {
  size_t n = ident_char_length(text, true);
  return n == 0 ? 0 : n + ident_continue_length(text.substr(n));
}

}  // namespace tovaran::tokens
