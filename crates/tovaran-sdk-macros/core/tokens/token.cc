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
  // the bytes themselves. Spec blobs are mostly escapes, so the text is sized
  // once and written in place rather than grown byte by byte.
  auto plain = [](uint8_t b) { return b >= 0x20 && b < 0x7f && b != '"' && b != '\\'; };
  size_t size = 3;
  for (uint8_t b : bytes) size += plain(b) ? 1 : 4;
  std::string text(size, '"');
  text[0] = 'b';
  static const char* hex = "0123456789abcdef";
  char* out = text.data() + 2;
  for (uint8_t b : bytes) {
    if (plain(b)) {
      *out++ = static_cast<char>(b);
    } else {
      *out++ = '\\';
      *out++ = 'x';
      *out++ = hex[b >> 4];
      *out++ = hex[b & 15];
    }
  }
  Literal l{std::move(text), span,
            std::make_shared<const std::vector<uint8_t>>(std::move(bytes))};
  return TokenTree(std::move(l));
}

}  // namespace tovaran::tokens
