// The token printer: token trees to text that lexes back to the same trees.
#pragma once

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

// Prints token by token, spaced as above, for callers that decide tree by
// tree what goes into the text (the bridge's text runs). print() walks the
// trees with it.
class TokenPrinter {
 public:
  std::string_view text() const { return {buf_.data(), size_}; }
  // Empties the text; the next token starts it without a space.
  void clear() {
    size_ = 0;
    at_start_ = true;
    joint_ = false;
  }
  std::string take() {
    buf_.resize(size_);
    clear();
    return std::move(buf_);
  }

  // An identifier, punct or literal.
  void leaf(const TokenTree& t);
  void ident(const Ident& i) {
    separate(false);
    if (i.raw) put("r#");
    put(i.text);
    end_word();
  }
  void punct(const Punct& p) {
    separate(p.ch == '/' || p.ch == '*');
    put(p.ch);
    at_start_ = false;
    joint_ = p.spacing == Spacing::Joint;
  }
  void literal(const Literal& l) {
    separate(false);
    put(l.text);
    end_word();
  }
  // A group's delimiters: an invisible group's print as nothing.
  void open(Delimiter d);
  void close(Delimiter d);

 private:
  // A space before the next token unless it follows an opening delimiter
  // or a joint punct. A joint `/` before `/` or `*` still gets one: the two
  // together would open a comment.
  void separate(bool slash_or_star) {
    if (at_start_) return;
    if (joint_ && !(slash_or_star && buf_[size_ - 1] == '/')) return;
    put(' ');
  }
  void end_word() {
    at_start_ = false;
    joint_ = false;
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
  bool at_start_ = true;  // nothing yet, or just after an opening delimiter
  bool joint_ = false;    // the last token was a joint punct
};

}  // namespace tovaran::tokens
