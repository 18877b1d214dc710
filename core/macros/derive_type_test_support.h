// Test helpers for the contract type writers: items parsed from source with
// one span per token, printed outputs, the spec bytes an output embeds, and
// the compile errors it holds.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "syntax/item.h"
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
// included) printed as `text` in `stream`; the call site when there is none.
inline bool find_span(const TokenStream& stream, std::string_view text, int& occurrence,
                      Span& out) {
  for (const TokenTree& t : stream) {
    if (tokens::print(t) == text && occurrence-- == 0) {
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

// Reads `::core::compile_error! { "text" }` sequences; nullopt when the
// output holds anything else.
inline std::optional<std::vector<CompileError>> compile_errors(const TokenStream& out) {
  std::vector<CompileError> errors;
  size_t i = 0;
  while (i < out.size()) {
    if (i + 7 >= out.size() || !out[i + 2].is_ident("core") ||
        !out[i + 5].is_ident("compile_error")) {
      return std::nullopt;
    }
    const auto* g = out[i + 7].group();
    if (!g || g->stream.size() != 1 || !g->stream[0].literal()) return std::nullopt;
    auto text = tokens::string_value(g->stream[0].literal()->text);
    if (!text.ok()) return std::nullopt;
    errors.push_back({text.value(), out[i].span(), out[i + 7].span()});
    i += 8;
  }
  return errors;
}

// A compile error whose start and end are one span.
inline CompileError at(Span s, std::string text) { return {std::move(text), s, s}; }

}  // namespace tovaran::macros::testing_support
