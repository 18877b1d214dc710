// Test support: lexes source with a distinct span per token, so that tests
// can say which token an error or a node points at.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/stack.h"
#include "syntax/cursor.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"
#include "tokens/token.h"

namespace tovaran::syntax::testing {

// Token k in pre-order gets span handle k + 1 and origin k; handle 0 stays
// the call site. `names[k]` is "text@k" ("(@k" for a group, "None@k" for an
// invisible one). In the source, `$[...]` is an invisible group around what
// the brackets hold, as a macro_rules fragment (`$t:ty`) arrives.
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

// `$` before a bracket group becomes an invisible group of the brackets'
// content, at every depth.
inline tokens::TokenStream fragments(const tokens::TokenStream& in) {
  std::vector<tokens::TokenTree> trees;
  for (size_t i = 0; i < in.size(); ++i) {
    const tokens::TokenTree& t = in[i];
    const tokens::Group* next = i + 1 < in.size() ? in[i + 1].group() : nullptr;
    if (t.is_punct('$') && next && next->delimiter == tokens::Delimiter::Bracket) {
      trees.push_back(tokens::make_group(tokens::Delimiter::None, fragments(next->stream)));
      ++i;
    } else if (const tokens::Group* g = t.group()) {
      trees.push_back(tokens::make_group(g->delimiter, fragments(g->stream), g->span));
    } else {
      trees.push_back(t);
    }
  }
  return tokens::TokenStream(std::move(trees));
}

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
  out.stream = detail::renumber(detail::fragments(lexed.value()), out);
  return out;
}

// The stream with every invisible group replaced by what it holds: the
// same source written out without macro fragments.
inline tokens::TokenStream flattened(const tokens::TokenStream& in) {
  std::vector<tokens::TokenTree> trees;
  for (const tokens::TokenTree& t : in) {
    const tokens::Group* g = t.group();
    if (g && g->delimiter == tokens::Delimiter::None) {
      for (const tokens::TokenTree& inner : flattened(g->stream)) trees.push_back(inner);
    } else if (g) {
      trees.push_back(tokens::TokenTree(
          tokens::Group{g->delimiter, flattened(g->stream), g->span}, t.origin()));
    } else {
      trees.push_back(t);
    }
  }
  return tokens::TokenStream(std::move(trees));
}

// Wraps a stream in one invisible group, as a macro_rules fragment arrives.
inline tokens::TokenStream invisible(tokens::TokenStream inner) {
  return tokens::TokenStream(std::vector<tokens::TokenTree>{
      tokens::TokenTree(tokens::Group{tokens::Delimiter::None, std::move(inner), tokens::Span{999}})});
}

// Runs `body` on the core's stack, as the bridge runs every expansion: input
// nested as deep as the parser's budget allows needs far more stack than a
// test's main thread has.
template <typename F>
void on_core_stack(F&& body) {
  auto ran = stack::run_on_stack(std::forward<F>(body));
  ASSERT_TRUE(ran.ok()) << ran.error();
}

// `open` n times, then `leaf`, then `close` n times, lexed.
inline tokens::TokenStream nested(std::string_view open, std::string_view leaf,
                                  std::string_view close, size_t n) {
  std::string source;
  source.reserve((open.size() + close.size()) * n + leaf.size());
  for (size_t i = 0; i < n; ++i) source += open;
  source += leaf;
  for (size_t i = 0; i < n; ++i) source += close;
  auto lexed = tokens::lex(source);
  EXPECT_TRUE(lexed.ok()) << source.substr(0, 40);
  return lexed.ok() ? lexed.value() : tokens::TokenStream();
}

// `leaf` inside n levels, each `before` and then a group of the inner level
// and `after`: deeper than the lexer nests, as the bridge can hand groups
// over.
inline tokens::TokenStream nested_groups(tokens::Delimiter d, std::string_view leaf, size_t n,
                                         std::string_view before = "",
                                         std::string_view after = "") {
  tokens::TokenStream s = tokens::lex(leaf).value();
  tokens::TokenStream pre = tokens::lex(before).value();
  tokens::TokenStream post = tokens::lex(after).value();
  for (size_t i = 0; i < n; ++i) {
    tokens::TokenStreamBuilder inner, level;
    inner.append(s).append(post);
    level.append(pre).push(tokens::make_group(d, inner.build()));
    s = level.build();
  }
  return s;
}

// A shape of nesting: what one level of it costs in productions, and its
// input of `levels` levels.
struct NestingShape {
  const char* shape;
  size_t productions;
  tokens::TokenStream (*build)(size_t levels);
};

// The budget's worth of each shape parses with `parse` on the core's stack,
// which is what the stack was sized for, and one level more is the parser's
// error.
template <typename Parse>
void expect_budget_holds(const std::vector<NestingShape>& shapes, Parse parse) {
  // The productions around the nesting: the top of the parse and the leaf.
  constexpr size_t kSlack = 8;
  on_core_stack([&] {
    for (const NestingShape& c : shapes) {
      auto fits = parse(c.build((Budget::kMaxProductions - kSlack) / c.productions));
      EXPECT_TRUE(fits.ok()) << c.shape << ": " << fits.error().messages()[0].text;
      auto deeper = parse(c.build(Budget::kMaxProductions / c.productions + 1));
      ASSERT_FALSE(deeper.ok()) << c.shape;
      EXPECT_EQ(deeper.error().messages()[0].text, kTooDeep) << c.shape;
    }
  });
}

}  // namespace tovaran::syntax::testing
