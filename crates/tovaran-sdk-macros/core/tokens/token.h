// The token model shared by every layer: token trees as the compiler hands
// them to a macro, with span handles that point back at the input.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tovaran::tokens {

// A span is a handle the bridge resolves on the compiler's side. Handle 0 is
// the macro's call site; handle k + 1 is the span of input token tree k (in
// the bridge's pre-order numbering of the call's input).
struct Span {
  uint32_t handle = 0;

  // Bit 31 of a handle: the place of the input tree the other bits name,
  // with the call site's hygiene and edition. Generated code under such a
  // span is reported at the user's token, while its names (locals, `::core`
  // paths) resolve as the macro's own, also in a 2015 crate or when the
  // token came through another macro.
  static constexpr uint32_t kCallSiteAt = 1u << 31;

  static constexpr Span call_site() { return Span{0}; }
  // The call site placed at `at`; the call site itself stays as it is.
  static constexpr Span call_site_at(Span at) {
    return at.handle == 0 ? at : Span{at.handle | kCallSiteAt};
  }
  bool is_call_site() const { return handle == 0; }
  // The handle of the input tree whose place this span has (0: none).
  uint32_t tree_handle() const { return handle & ~kCallSiteAt; }
  friend bool operator==(Span, Span) = default;
};

enum class Delimiter : uint8_t { Parenthesis, Brace, Bracket, None };
enum class Spacing : uint8_t { Alone, Joint };

// Trees that came from the input carry their pre-order index so that the
// bridge can hand the original tree back instead of rebuilding it.
inline constexpr uint32_t kNoOrigin = UINT32_MAX;

class TokenTree;

// An immutable, cheaply copied sequence of token trees. Copies share storage.
class TokenStream {
 public:
  TokenStream();
  explicit TokenStream(std::vector<TokenTree> trees);

  const std::vector<TokenTree>& trees() const { return *trees_; }
  size_t size() const;
  bool empty() const;
  const TokenTree& operator[](size_t i) const;
  std::vector<TokenTree>::const_iterator begin() const;
  std::vector<TokenTree>::const_iterator end() const;

  // The trees [first, last) as a new stream (copies the tree handles only).
  TokenStream slice(size_t first, size_t last) const;

 private:
  std::shared_ptr<const std::vector<TokenTree>> trees_;
};

struct Ident {
  std::string text;  // without the r# prefix
  bool raw = false;
  Span span;

  // The printed text: a raw identifier keeps its r# prefix.
  std::string printed() const { return raw ? "r#" + text : text; }
};

struct Punct {
  char ch = 0;
  Spacing spacing = Spacing::Alone;
  Span span;
};

struct Literal {
  // The literal's source text exactly as written ("a\x62c", 0x20u8, b"..").
  std::string text;
  Span span;
  // Set only for byte-string literals built from raw bytes by a generator;
  // they cross the bridge as bytes, never as escaped text.
  std::shared_ptr<const std::vector<uint8_t>> bytes;
};

struct Group {
  Delimiter delimiter = Delimiter::None;
  TokenStream stream;
  Span span;  // the whole group, delimiters included
};

class TokenTree {
 public:
  using Kind = std::variant<Group, Ident, Punct, Literal>;

  TokenTree(Group g, uint32_t origin = kNoOrigin) : kind_(std::move(g)), origin_(origin) {}
  TokenTree(Ident i, uint32_t origin = kNoOrigin) : kind_(std::move(i)), origin_(origin) {}
  TokenTree(Punct p, uint32_t origin = kNoOrigin) : kind_(p), origin_(origin) {}
  TokenTree(Literal l, uint32_t origin = kNoOrigin) : kind_(std::move(l)), origin_(origin) {}

  const Kind& kind() const { return kind_; }
  uint32_t origin() const { return origin_; }

  const Group* group() const { return std::get_if<Group>(&kind_); }
  const Ident* ident() const { return std::get_if<Ident>(&kind_); }
  const Punct* punct() const { return std::get_if<Punct>(&kind_); }
  const Literal* literal() const { return std::get_if<Literal>(&kind_); }

  Span span() const;
  // A copy carrying another span (no longer an unchanged input tree).
  TokenTree with_span(Span s) const;

  bool is_ident(std::string_view text) const {
    auto* i = ident();
    return i && !i->raw && i->text == text;
  }
  bool is_punct(char c) const {
    auto* p = punct();
    return p && p->ch == c;
  }

 private:
  Kind kind_;
  uint32_t origin_;
};

// TokenStream's accessors need the complete TokenTree.
inline size_t TokenStream::size() const { return trees_->size(); }
inline bool TokenStream::empty() const { return trees_->empty(); }
inline const TokenTree& TokenStream::operator[](size_t i) const { return (*trees_)[i]; }
inline std::vector<TokenTree>::const_iterator TokenStream::begin() const { return trees_->begin(); }
inline std::vector<TokenTree>::const_iterator TokenStream::end() const { return trees_->end(); }

// Small constructors for generators.
TokenTree make_ident(std::string_view text, Span span = Span::call_site());
TokenTree make_raw_ident(std::string_view text, Span span = Span::call_site());
TokenTree make_punct(char ch, Spacing spacing, Span span = Span::call_site());
TokenTree make_literal(std::string text, Span span = Span::call_site());
TokenTree make_group(Delimiter d, TokenStream stream, Span span = Span::call_site());
TokenTree make_byte_string(std::vector<uint8_t> bytes, Span span = Span::call_site());

// Appends trees and streams; the one mutable helper for building output.
class TokenStreamBuilder {
 public:
  TokenStreamBuilder& push(TokenTree t) {
    trees_.push_back(std::move(t));
    return *this;
  }
  TokenStreamBuilder& append(const TokenStream& s) {
    trees_.insert(trees_.end(), s.begin(), s.end());
    return *this;
  }
  size_t size() const { return trees_.size(); }
  TokenStream build() { return TokenStream(std::move(trees_)); }

 private:
  std::vector<TokenTree> trees_;
};

}  // namespace tovaran::tokens
