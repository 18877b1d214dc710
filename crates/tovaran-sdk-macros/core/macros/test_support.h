// Test helpers for the macros: inputs lexed from source with one span per
// token, the spans of their tokens, outputs printed for comparison, the spec
// bytes an output embeds, and the compile errors it holds.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/item.h"
#include "syntax/testing.h"
#include "tokens/diagnostic.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "tokens/printer.h"
#include "xdr/curr/generated.h"

namespace tovaran::macros::testing_support {

using tokens::Span;
using tokens::TokenStream;
using tokens::TokenTree;

// Gives every tree the span handle k + 1 and the origin k, k being its
// pre-order index, as the bridge numbers an input.
inline TokenStream number_trees(const TokenStream& in, uint32_t& next) {
  tokens::TokenStreamBuilder out;
  for (const TokenTree& t : in) {
    uint32_t k = next++;
    TokenTree::Kind kind = t.kind();
    if (auto* g = std::get_if<tokens::Group>(&kind)) g->stream = number_trees(g->stream, next);
    out.push(std::visit(
        [&](auto& node) {
          node.span = Span{k + 1};
          return TokenTree(std::move(node), k);
        },
        kind));
  }
  return out.build();
}

// Source text as the bridge hands it over: every token its own span. A
// second input of the same call numbers on from `first`.
inline TokenStream input(std::string_view src, uint32_t first = 0) {
  auto lexed = tokens::lex(src);
  EXPECT_TRUE(lexed.ok()) << src;
  uint32_t next = first;
  return number_trees(lexed.ok() ? lexed.value() : TokenStream(), next);
}

// The span of the `occurrence`-th tree (pre-order, from 0, groups
// included) printed as `text` in `stream`; "(" stands for a parenthesised
// group. The call site when there is none.
inline bool prints_as(const TokenTree& t, std::string_view text) {
  if (text == "(" && t.group() && t.group()->delimiter == tokens::Delimiter::Parenthesis) {
    return true;
  }
  return tokens::print(t) == text;
}
inline bool find_span(const TokenStream& stream, std::string_view text, int& occurrence,
                      Span& out) {
  for (const TokenTree& t : stream) {
    if (prints_as(t, text) && occurrence-- == 0) {
      out = t.span();
      return true;
    }
    if (const auto* g = t.group(); g && find_span(g->stream, text, occurrence, out)) return true;
  }
  return false;
}
inline Span span_of(const TokenStream& stream, std::string_view text, int occurrence = 0) {
  Span s = Span::call_site();
  EXPECT_TRUE(find_span(stream, text, occurrence, s)) << "no token " << text;
  return s;
}

// The spans of every tree printed as `text` in `stream`, in pre-order.
inline std::vector<Span> spans_of(const TokenStream& stream, std::string_view text) {
  std::vector<Span> spans;
  Span s;
  for (int k = 0;; ++k) {
    int occurrence = k;
    if (!find_span(stream, text, occurrence, s)) return spans;
    spans.push_back(s);
  }
}

// The span of the first group (pre-order) whose printed form starts with
// `printed_prefix`: "(u32" finds the group `(u32, i64)`.
inline bool find_group(const TokenStream& stream, std::string_view printed_prefix, Span& out) {
  for (const TokenTree& t : stream) {
    if (const auto* g = t.group()) {
      if (tokens::print(t).rfind(printed_prefix, 0) == 0) {
        out = t.span();
        return true;
      }
      if (find_group(g->stream, printed_prefix, out)) return true;
    }
  }
  return false;
}
inline Span group_span(const TokenStream& stream, std::string_view printed_prefix) {
  Span s = Span::call_site();
  EXPECT_TRUE(find_group(stream, printed_prefix, s)) << "no group " << printed_prefix;
  return s;
}

inline syntax::DeriveInput parse_item(const TokenStream& item) {
  auto parsed = syntax::parse_derive_input(item);
  EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().messages()[0].text);
  return std::move(parsed).value();
}

// Whether a joint `a` followed by `b` reads as one operator (or `'` as the
// start of a lifetime): only there does spacing change what rustc sees.
inline bool joins(char a, const TokenTree& next) {
  if (a == '\'') return next.ident() != nullptr;
  const auto* p = next.punct();
  if (!p) return false;
  static constexpr std::string_view kPairs[] = {
      "::", "->", "=>", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=",
      "*=", "/=", "%=", "^=", "&=", "|=", "<<", ">>", "..", ".="};
  for (std::string_view pair : kPairs) {
    if (pair[0] == a && pair[1] == p->ch) return true;
  }
  return false;
}

// Tokens as text with one space between every two, except inside a joint
// operator: outputs compare equal exactly when rustc reads the same tokens.
inline std::string canonical(const TokenStream& stream) {
  std::string out;
  for (size_t i = 0; i < stream.size(); ++i) {
    const TokenTree& t = stream[i];
    if (const auto* g = t.group()) {
      static constexpr const char* kOpen[] = {"(", "{", "[", ""};
      static constexpr const char* kClose[] = {")", "}", "]", ""};
      auto d = static_cast<size_t>(g->delimiter);
      out += kOpen[d] + canonical(g->stream) + kClose[d];
    } else {
      out += tokens::print(t);
    }
    if (i + 1 < stream.size()) {
      const auto* p = t.punct();
      if (!(p && p->spacing == tokens::Spacing::Joint && joins(p->ch, stream[i + 1]))) out += ' ';
    }
  }
  return out;
}

// Expected output written as source, in canonical form.
inline std::string printed(std::string_view src) {
  auto lexed = tokens::lex(src);
  EXPECT_TRUE(lexed.ok()) << src;
  return lexed.ok() ? canonical(lexed.value()) : std::string();
}

// Source lexed and printed back: what an output prints as when it holds
// exactly these tokens with the printer's spacing.
inline std::string reprinted(std::string_view src) {
  auto lexed = tokens::lex(src);
  EXPECT_TRUE(lexed.ok()) << src;
  return lexed.ok() ? tokens::print(lexed.value()) : std::string();
}

// Text without spaces, for finding a piece of an output that need not be
// balanced tokens.
inline std::string squash(std::string_view text) {
  std::string out;
  for (char ch : text) {
    if (ch != ' ' && ch != '\n') out += ch;
  }
  return out;
}
inline bool contains(const TokenStream& out, std::string_view piece) {
  return squash(tokens::print(out)).find(squash(piece)) != std::string::npos;
}

inline TokenStream crate_path(std::string_view text = "tovaran_sdk") {
  return tokens::lex(text).value();
}

// The bytes of the byte-string literals that a generator built from raw
// bytes, in output order.
inline void collect_bytes(const TokenStream& stream, std::vector<std::vector<uint8_t>>& out) {
  for (const TokenTree& t : stream) {
    if (const auto* l = t.literal(); l && l->bytes) out.push_back(*l->bytes);
    if (const auto* g = t.group()) collect_bytes(g->stream, out);
  }
}
inline std::vector<std::vector<uint8_t>> embedded_bytes(const TokenStream& stream) {
  std::vector<std::vector<uint8_t>> out;
  collect_bytes(stream, out);
  return out;
}

inline std::vector<uint8_t> encoded(const xdr::ScSpecEntry& entry) {
  auto bytes = xdr::to_xdr(entry, xdr::SPEC_XDR_LIMITS);
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? bytes.value() : std::vector<uint8_t>();
}

template <uint32_t N>
xdr::StringM<N> sm(std::string_view text) {
  return xdr::StringM<N>::try_from(text).value();
}

// A compile error as this library emits it, read back from the output.
struct CompileError {
  std::string text;
  Span start;
  Span end;
  friend bool operator==(const CompileError&, const CompileError&) = default;
};

inline void PrintTo(const CompileError& e, std::ostream* os) {
  *os << "{\"" << e.text << "\" at " << e.start.handle << ".." << e.end.handle << "}";
}

// Reads `compile_error! { "text" }` sequences from the tree `from`
// on; nullopt when the output holds anything else there.
inline std::optional<std::vector<CompileError>> compile_errors(const TokenStream& out,
                                                               size_t from = 0) {
  std::vector<CompileError> errors;
  size_t i = from;
  while (i < out.size()) {
    if (i + 2 >= out.size() || !out[i].is_ident("compile_error") || !out[i + 1].is_punct('!')) {
      return std::nullopt;
    }
    const auto* g = out[i + 2].group();
    if (!g || g->stream.size() != 1 || !g->stream[0].literal()) return std::nullopt;
    auto text = tokens::string_value(g->stream[0].literal()->text);
    if (!text.ok()) return std::nullopt;
    errors.push_back({text.value(), out[i].span(), out[i + 2].span()});
    i += 3;
  }
  return errors;
}

// A compile error whose start and end are one span.
inline CompileError at(Span s, std::string text) { return {std::move(text), s, s}; }

// The compile errors as above when each of them starts and ends at one
// span (one token); nullopt as well when one does not.
inline std::optional<std::vector<CompileError>> token_errors(const TokenStream& out,
                                                             size_t from = 0) {
  auto errors = compile_errors(out, from);
  if (!errors) return std::nullopt;
  for (const CompileError& e : *errors) {
    if (e.start != e.end) return std::nullopt;
  }
  return errors;
}

// The errors of generic parameter lists of `item`: for each k of `lists`,
// the one error spanning the k-th `<` to the k-th `>`.
inline std::vector<CompileError> generic_parameter_errors(const TokenStream& item,
                                                          const std::vector<int>& lists) {
  std::vector<CompileError> want;
  for (int k : lists) {
    want.push_back({"contract functions and their impl blocks cannot be generic",
                    span_of(item, "<", k), span_of(item, ">", k)});
  }
  return want;
}

// An item as the bridge hands it over, and what a type writer made of it.
struct Derived {
  TokenStream item;
  tokens::Expansion out;
};

// Numbers `src` as the bridge does, parses it as a derive item and hands
// that to `write`.
template <typename Write>
Derived derive_with(std::string_view src, Write&& write) {
  TokenStream item = input(src);
  syntax::DeriveInput parsed = parse_item(item);
  return {item, write(parsed)};
}

// Text as a string literal of Rust source.
inline std::string literal_of(const std::string& s) { return tokens::quote_string(s); }

// "call_site", or "@k" for the token k of the numbered input.
inline std::string where(const syntax::testing::Numbered& in, Span span) {
  std::string at = in.at(span);
  return span.is_call_site() ? at : at.substr(at.rfind('@'));
}

}  // namespace tovaran::macros::testing_support
