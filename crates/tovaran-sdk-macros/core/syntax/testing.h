// Test support: lexes source with a distinct span per token, so that tests
// can say which token an error or a node points at.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tokens/lexer.h"
#include "tokens/printer.h"
#include "tokens/token.h"

namespace tovaran::syntax::testing {

// Token k in pre-order gets span handle k + 1 and origin k; handle 0 stays
// the call site. `names[k]` is "text@k" ("(@k" for a group).
struct Numbered {
  tokens::TokenStream stream;
  std::vector<std::string> names;
  bool ok = true;

  // "text@k" of the token with this span, or "call_site".
  std::string at(tokens::Span s) const {
    if (s.is_call_site()) return "call_site";
    if (s.handle - 1 < names.size()) return names[s.handle - 1];
    return "?" + std::to_string(s.handle);
  }
};

namespace detail {

inline tokens::TokenStream renumber(const tokens::TokenStream& in, Numbered& out) {
  std::vector<tokens::TokenTree> trees;
  for (const tokens::TokenTree& t : in) {
    uint32_t index = static_cast<uint32_t>(out.names.size());
    tokens::Span span{index + 1};
    if (auto* g = t.group()) {
      static constexpr const char* kOpen[] = {"(", "{", "[", "None"};
      out.names.push_back(std::string(kOpen[static_cast<int>(g->delimiter)]) + "@" +
                          std::to_string(index));
      tokens::TokenStream inner = renumber(g->stream, out);
      trees.emplace_back(tokens::Group{g->delimiter, inner, span}, index);
    } else {
      out.names.push_back(tokens::print(t) + "@" + std::to_string(index));
      tokens::TokenTree copy = t.with_span(span);
      std::visit([&](auto k) { trees.emplace_back(std::move(k), index); }, copy.kind());
    }
  }
  return tokens::TokenStream(std::move(trees));
}

}  // namespace detail

inline Numbered numbered(std::string_view source) {
  Numbered out;
  auto lexed = tokens::lex(source);
  if (!lexed.ok()) {
    out.ok = false;
    return out;
  }
  out.stream = detail::renumber(lexed.value(), out);
  return out;
}

// Wraps a stream in one invisible group, as a macro_rules fragment arrives.
inline tokens::TokenStream invisible(tokens::TokenStream inner) {
  return tokens::TokenStream(std::vector<tokens::TokenTree>{
      tokens::TokenTree(tokens::Group{tokens::Delimiter::None, std::move(inner), tokens::Span{999}})});
}

}  // namespace tovaran::syntax::testing
