// Token model: shared storage and small constructors.
#include "tokens/token.h"

namespace tovaran::tokens {

namespace {
const std::shared_ptr<const std::vector<TokenTree>>& empty_trees() {
  static const auto* empty = new std::shared_ptr<const std::vector<TokenTree>>(
      std::make_shared<const std::vector<TokenTree>>());
  return *empty;
}
}  // namespace

TokenStream::TokenStream() : trees_(empty_trees()) {}

TokenStream::TokenStream(std::vector<TokenTree> trees)
    : trees_(trees.empty() ? empty_trees()
                           : std::make_shared<const std::vector<TokenTree>>(std::move(trees))) {}

TokenStream TokenStream::slice(size_t first, size_t last) const {
  if (first == 0 && last == size()) return *this;
  return TokenStream(std::vector<TokenTree>(trees_->begin() + first, trees_->begin() + last));
}

Span TokenTree::span() const {
  return std::visit([](const auto& k) { return k.span; }, kind_);
}

TokenTree TokenTree::with_span(Span s) const {
  Kind k = kind_;
  std::visit([s](auto& x) { x.span = s; }, k);
  return std::visit([](auto&& x) { return TokenTree(std::move(x)); }, std::move(k));
}

TokenTree make_ident(std::string_view text, Span span) {
  return TokenTree(Ident{std::string(text), false, span});
}
TokenTree make_raw_ident(std::string_view text, Span span) {
  return TokenTree(Ident{std::string(text), true, span});
}
TokenTree make_punct(char ch, Spacing spacing, Span span) {
  return TokenTree(Punct{ch, spacing, span});
}
TokenTree make_literal(std::string text, Span span) {
  return TokenTree(Literal{std::move(text), span, nullptr});
}
TokenTree make_group(Delimiter d, TokenStream stream, Span span) {
  return TokenTree(Group{d, std::move(stream), span});
}
TokenTree make_byte_string(std::vector<uint8_t> bytes, Span span) {
  // The text is only for printing in tests and diagnostics; the bridge sends
  // the bytes themselves. Spec blobs are mostly escapes: the text is written
  // in place into room for the longest form, not grown byte by byte.
  std::string text(bytes.size() * 4 + 3, '"');
  static const char* hex = "0123456789abcdef";
  char* out = text.data();
  *out++ = 'b';
  *out++ = '"';
  for (uint8_t b : bytes) {
    if (b >= 0x20 && b < 0x7f && b != '"' && b != '\\') {
      *out++ = static_cast<char>(b);
    } else {
      out[0] = '\\';
      out[1] = 'x';
      out[2] = hex[b >> 4];
      out[3] = hex[b & 15];
      out += 4;
    }
  }
  text.resize(out - text.data() + 1);  // the closing quote is in place
  Literal l{std::move(text), span,
            std::make_shared<const std::vector<uint8_t>>(std::move(bytes))};
  return TokenTree(std::move(l));
}

}  // namespace tovaran::tokens
