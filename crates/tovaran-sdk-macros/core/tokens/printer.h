// The token printer: token trees to text that lexes back to the same trees.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tokens/token.h"

namespace tovaran::tokens {

// One space between tokens, none after a joint punct, after an opening
// delimiter or before a closing one. `Vec<u32>` prints as `Vec < u32 >`, a
// single identifier as itself.
std::string print(const TokenStream& stream);
std::string print(const TokenTree& tree);

// Prints token by token, for callers that decide tree by tree what goes
// into the text (the bridge's text runs). print() walks the trees with it,
// spaced as above. Compact text leaves out every space the lexer does not
// need to tell the tokens apart: the compiler lexes it to the same tokens
// with less to read.
class TokenPrinter {
 public:
  enum class Layout { kSpaced, kCompact };
  explicit TokenPrinter(Layout layout = Layout::kSpaced) : compact_(layout == Layout::kCompact) {}

  std::string_view text() const { return {buf_.data(), size_}; }
  // Empties the text; the next token starts it without a space.
  void clear() {
    size_ = 0;
    last_ = Last::kStart;
  }
  std::string take() {
    buf_.resize(size_);
    clear();
    return std::move(buf_);
  }

  // An identifier, punct or literal.
  void leaf(const TokenTree& t);
  void ident(const Ident& i) {
    separate(Next::kWord, 0);
    if (i.raw) put("r#");
    put(i.text);
    last_ = Last::kWord;
  }
  void punct(const Punct& p) {
    separate(Next::kPunct, p.ch);
    put(p.ch);
    last_ = p.spacing == Spacing::Joint ? Last::kJoint : Last::kAlone;
    last_ch_ = p.ch;
  }
  void literal(const Literal& l) {
    separate(Next::kLiteral, 0);
    put(l.text);
    last_ = Last::kLiteral;
  }
  // A group's delimiters: an invisible group's print as nothing.
  void open(Delimiter d);
  void close(Delimiter d);

 private:
  // What was printed last, and what comes next.
  enum class Last : uint8_t { kStart, kWord, kLiteral, kJoint, kAlone, kClose };
  enum class Next : uint8_t { kWord, kLiteral, kPunct, kOpen };

  // Spaced text has a space before every token but after an opening
  // delimiter or a joint punct. A joint `/` before `/` or `*` still gets
  // one: the two together would open a comment.
  void separate(Next next, char ch) {
    switch (last_) {
      case Last::kStart:
        return;
      case Last::kJoint:
        if (last_ch_ == '/' && next == Next::kPunct && (ch == '/' || ch == '*')) put(' ');
        return;
      default:
        if (!compact_ || needs_space(next, ch)) put(' ');
    }
  }
  // Compact text keeps a space only where the two tokens would lex as one
  // or as others: two words or literals (`a b`, `1 u8`, a literal's suffix),
  // a word before `#` or `'` (`r#x`, `b'x'`, a reserved prefix), a literal
  // before a punct (`1 .0` is no float), an alone punct before a punct (it
  // would lex joint) or after `#` before a literal (`#"x"` is reserved), and
  // after a quote.
  bool needs_space(Next next, char ch) const {
    switch (last_) {
      case Last::kWord:
        return next == Next::kWord || next == Next::kLiteral ||
               (next == Next::kPunct && (ch == '#' || ch == '\''));
      case Last::kLiteral:
        return next == Next::kWord || next == Next::kLiteral ||
               (next == Next::kPunct && ch != ',' && ch != ';');
      case Last::kAlone:
        return next == Next::kPunct || last_ch_ == '\'' ||
               (last_ch_ == '#' && next == Next::kLiteral);
      default:
        return false;
    }
  }

  // The text is the first size_ bytes of buf_, which grows by doubling and
  // is kept through clear(): many texts in a row cost few allocations.
  void put(char c) {
    if (size_ == buf_.size()) grow(1);
    buf_[size_++] = c;
  }
  void put(std::string_view s) {
    if (buf_.size() - size_ < s.size()) grow(s.size());
    std::memcpy(buf_.data() + size_, s.data(), s.size());
    size_ += s.size();
  }
  void grow(size_t n);  // out of line, so that put() inlines

  std::string buf_;
  size_t size_ = 0;
  bool compact_;
  Last last_ = Last::kStart;  // kStart: nothing yet, or an opening delimiter
  char last_ch_ = 0;          // the last punct
};

}  // namespace tovaran::tokens
