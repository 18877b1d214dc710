// Parse cursor over a token stream: token views for syntax nodes, peeking and
// consuming tokens, the nesting budget and the "expected one of" lookahead.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "base/stack.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::syntax {

using tokens::Errors;
using tokens::Span;
using tokens::TokenStream;
using tokens::TokenTree;

template <typename T>
using PResult = Result<T, Errors>;

// Nodes of other syntax families are held behind shared, immutable pointers:
// copies of a tree are cheap and a parsed tree is never changed.
template <typename T>
using Ptr = std::shared_ptr<const T>;

template <typename T, typename... A>
Ptr<T> make_ptr(A&&... a) {
  return std::make_shared<const T>(std::forward<A>(a)...);
}

// The alternative T of a fresh node's variant, for the node to be read into
// in place: the variant's default alternative is used as it is.
template <typename T, typename V>
T& alternative(V& v) {
  if (T* t = std::get_if<T>(&v)) return *t;
  return v.template emplace<T>();
}

// The tokens a node was parsed from: a range of one shared stream (the
// stream of the group that holds the node). Copying one copies a handle and
// two indices, so every node can keep its tokens at no cost.
struct TokenSlice {
  TokenStream stream;
  uint32_t first = 0;
  uint32_t last = 0;

  bool empty() const { return first == last; }
  size_t size() const { return last - first; }
  const TokenTree& operator[](size_t i) const { return stream[first + i]; }
  std::span<const TokenTree> trees() const {
    return std::span<const TokenTree>(stream.trees()).subspan(first, size());
  }
  // The node's tokens again: the original trees, origins included.
  TokenStream tokens() const { return stream.slice(first, last); }
  // Spans of the first and last token; the call site for an empty node
  // (an absent visibility, a unit struct's field list). A token that is an
  // invisible group gives the span of its first or last token inside: the
  // group is a macro fragment, and errors belong at what the user wrote.
  Span first_span() const;
  Span last_span() const;
  // Exactly one invisible group: a node read from a macro fragment.
  bool is_invisible_group() const;
};

// The span of a token, or for an invisible group the span of its first
// (last) token inside, as deep as such groups nest; an empty group's own.
Span leading_span(const TokenTree& t);
Span trailing_span(const TokenTree& t);

// The tokens of a whole input. The cursor starts here.
TokenSlice whole(const TokenStream& stream);

// Limits how deep the parser recurses, so that deeply nested input is an
// error instead of a stack overflow. Every recursive production claims
// kNestCost while it runs; operator chains that build left-deep trees in a
// loop claim one unit per operator, which bounds the depth of the tree, and
// of its destruction, as well.
//
// The limit admits whatever the compiler's own parser hands over: about
// 12,700 nested generic arguments in an item (`Option<Option<...>>`, three
// productions a level) and about 10,500 nested groups in an attribute's
// arguments (a parenthesised expression, two productions a level), so it is
// 48,000 productions, a quarter above the deeper of the two.
//
// The parser runs on the core's stack (base/stack.h), sized from this limit
// by what a unit takes, measured for each compiler (that file says how); the
// largest frames are those of parenthesised, bracketed and closure
// expressions, generic arguments take a third of theirs, and chains of
// operators less. Where the address space leaves room only for a smaller
// stack, the bridge scales the limit to it (StackBudget) and deeper input is
// the nesting error; what the generators do with a parsed tree (mapping its
// types, encoding, tearing it down) takes less per level than parsing it.
struct Budget {
  static constexpr uint32_t kNestCost = 4;
  static constexpr uint32_t kMaxProductions = 48000;
  static constexpr uint32_t kDefaultLimit = kMaxProductions * kNestCost;
  uint32_t used = 0;
  uint32_t limit = thread_limit();

  // Whether a claim of `cost` more would be granted.
  bool admits(uint32_t cost) const { return used + cost <= limit; }

  // The limit a budget made on this thread starts with: kDefaultLimit, or
  // less while a StackBudget for a smaller stack is in scope.
  static uint32_t thread_limit();
  // The same in productions: how deep a tree this thread may build, for the
  // walks that bound trees made by other means than parsing.
  static uint32_t thread_max_productions() { return thread_limit() / kNestCost; }
};
static_assert(stack::nesting_units_for(stack::kCoreStackBytes) >= Budget::kDefaultLimit,
              "the core's stack must hold the parser's whole budget");

// While in scope, budgets made on this thread hold what a stack of
// `stack_bytes` has room for, at most kDefaultLimit.
class StackBudget {
 public:
  explicit StackBudget(size_t stack_bytes);
  ~StackBudget();
  StackBudget(const StackBudget&) = delete;
  StackBudget& operator=(const StackBudget&) = delete;

 private:
  uint32_t previous_;
};

class Cursor;

// RAII claim on the budget; released when the production returns.
class DepthGuard {
 public:
  explicit DepthGuard(Cursor& c, uint32_t cost = Budget::kNestCost);
  ~DepthGuard();
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

  // Claims more (one unit per operator of a chain); false when exhausted.
  [[nodiscard]] bool add(uint32_t cost = 1);
  [[nodiscard]] bool exceeded() const { return exceeded_; }

 private:
  Budget* budget_;
  uint32_t claimed_ = 0;
  bool exceeded_ = false;
};

inline constexpr std::string_view kTooDeep = "nesting too deep: recursion limit reached while parsing";

// A word the parser does not read as an identifier (`try` it does).
bool is_keyword(std::string_view text);
// A word no identifier made from text may be, in any edition: the keywords
// and `try`.
bool is_reserved_word(std::string_view text);
// The identifier `_` (some producers hand it over as punctuation).
bool is_underscore(const TokenTree& t);

// A position in a token stream. Cursors are cheap values; a production that
// may fail tries on a copy (a fork) and commits by assignment.
class Cursor {
 public:
  // `end_span` is where "unexpected end of input" is reported: the enclosing
  // group, or the call site for a whole input.
  Cursor(TokenStream stream, Span end_span, Budget& budget);

  bool eof() const { return pos_ >= stream_.size(); }
  uint32_t pos() const { return pos_; }
  const TokenStream& stream() const { return stream_; }
  Budget& budget() const { return *budget_; }

  // The token n ahead, or null past the end.
  const TokenTree* peek(size_t n = 0) const {
    return pos_ + n < stream_.size() ? &stream_[pos_ + n] : nullptr;
  }
  const TokenTree& next() { return stream_[pos_++]; }
  void skip(size_t n = 1) { pos_ += static_cast<uint32_t>(n); }

  // Tokens from `start` (a pos() taken earlier) to here.
  TokenSlice since(uint32_t start) const { return TokenSlice{stream_, start, pos_}; }

  // Span of the next token (of its first token inside, when it is an
  // invisible group), or of the end.
  Span span() const;
  Span end_span() const { return end_span_; }

  // An error at the next token; at the end "unexpected end of input, " is
  // put in front.
  Errors error(std::string_view message) const;
  Errors too_deep() const { return error(kTooDeep); }

  // Token tests, n tokens ahead. The keyword and punctuation tests are
  // inline so that, where a caller's literal is seen, the comparisons can
  // fold into a few character compares.
  bool peek_keyword(std::string_view kw, size_t n = 0) const {
    auto* t = peek(n);
    return t && t->is_ident(kw);
  }
  // A non-keyword identifier (raw identifiers are never keywords).
  bool peek_ident(size_t n = 0) const;
  // Any identifier token, keywords included.
  bool peek_any_ident(size_t n = 0) const;
  // Joined punctuation: every character but the last must be Joint.
  bool peek_punct(std::string_view op, size_t n = 0) const {
    if (op.empty() || pos_ + n + op.size() > stream_.size()) return false;
    for (size_t i = 0; i < op.size(); ++i) {
      auto* p = stream_[pos_ + n + i].punct();
      if (!p || p->ch != op[i]) return false;
      if (i + 1 < op.size() && p->spacing != tokens::Spacing::Joint) return false;
    }
    return true;
  }
  // `op` and not the start of a longer operator (`=` but not `==`).
  bool peek_punct_exact(std::string_view op, size_t n = 0) const {
    // The operator at n starts with the character there: anything else is
    // told apart without working out the whole operator.
    auto* t = peek(n);
    auto* p = t ? t->punct() : nullptr;
    if (!p || op.empty()) return op.empty() && peek_operator(n).empty();
    if (p->ch != op[0]) return false;
    return peek_operator(n) == op;
  }
  bool peek_lifetime(size_t n = 0) const;
  bool peek_literal(size_t n = 0) const;
  bool peek_group(tokens::Delimiter d, size_t n = 0) const;
  bool peek_underscore(size_t n = 0) const;

  // The operator at the cursor by maximal munch ("" when no punctuation).
  std::string_view peek_operator(size_t n = 0) const;

  // Consumers.
  bool eat_keyword(std::string_view kw);
  bool eat_punct(std::string_view op);
  [[nodiscard]] PResult<Span> expect_keyword(std::string_view kw);
  [[nodiscard]] PResult<Span> expect_punct(std::string_view op);
  // A non-keyword identifier (raw allowed): "expected identifier".
  [[nodiscard]] PResult<tokens::Ident> expect_ident();
  // Any identifier, keywords included.
  [[nodiscard]] PResult<tokens::Ident> expect_any_ident();
  // A delimited group; returns a cursor over its contents.
  [[nodiscard]] PResult<Cursor> expect_group(tokens::Delimiter d);
  // A cursor over a group's contents, sharing this cursor's budget.
  Cursor enter(const tokens::Group& g) const;
  // Fails with "unexpected token" unless the cursor is at the end.
  [[nodiscard]] PResult<Unit> expect_end() const;

 private:
  TokenStream stream_;
  uint32_t pos_ = 0;
  Span end_span_;
  Budget* budget_;
};

// Collects the alternatives peeked at one position and, when none matched,
// reports them: "expected `trait` or `impl`", "expected one of: identifier,
// lifetime, `const`".
class Lookahead {
 public:
  explicit Lookahead(const Cursor& c) : cursor_(c) {}

  bool keyword(std::string_view kw);
  bool punct(std::string_view op);
  bool ident();
  bool lifetime();
  bool literal();
  bool group(tokens::Delimiter d);
  // Records an alternative by name without peeking (for tests made elsewhere).
  bool check(bool matched, std::string_view what);

  [[nodiscard]] Errors error() const;

 private:
  const Cursor& cursor_;
  std::vector<std::string> expected_;
};

// A declarative macro hands each `$t:ty`, `$e:expr`, `$p:path` or `$p:pat`
// fragment on in an invisible group, which is read as what it holds. This is
// a cursor at the first token inside the invisible groups that open at `c`
// (at `c` itself when none does), for telling what the next node starts
// with; the production then enters the group itself.
Cursor inside_invisible_groups(const Cursor& c);

// How many `ch` punctuation tokens lie from the cursor to the end of its
// stream (at this level: a group counts as one token); a bound for the
// length of a separated list, so that it is reserved once.
size_t count_punct(const Cursor& c, char ch);

// Parses a whole stream with `f(Cursor&)` and requires that nothing is left.
// `a, b, c` to the end of `inner`, a trailing comma allowed: the list form
// of tuples, arrays, tuple patterns and the like. `element` parses one item.
template <typename T, typename F>
[[nodiscard]] PResult<std::vector<Ptr<T>>> parse_comma_separated(Cursor& inner, F&& element,
                                                                bool* trailing_comma) {
  std::vector<Ptr<T>> elems;
  bool comma = false;
  while (!inner.eof()) {
    auto item = element(inner);
    if (!item.ok()) return Err{std::move(item).error()};
    elems.push_back(make_ptr<T>(std::move(item).value()));
    comma = false;
    if (inner.eof()) break;
    auto sep = inner.expect_punct(",");
    if (!sep.ok()) return Err{std::move(sep).error()};
    comma = true;
  }
  if (trailing_comma) *trailing_comma = comma;
  return elems;
}

template <typename F>
auto parse_all(const TokenStream& stream, F&& f) -> decltype(f(std::declval<Cursor&>())) {
  Budget budget;
  Cursor c(stream, Span::call_site(), budget);
  auto result = f(c);
  if (!result.ok()) return result;
  if (!c.eof()) return Err{c.error("unexpected token")};
  return result;
}

// A lifetime `'a` (two tokens: the quote and the identifier).
struct Lifetime {
  tokens::Ident ident;
  TokenSlice slice;

  TokenStream tokens() const { return slice.tokens(); }
  Span span() const { return slice.first_span(); }
};

[[nodiscard]] PResult<Lifetime> parse_lifetime(Cursor& c);

}  // namespace tovaran::syntax
