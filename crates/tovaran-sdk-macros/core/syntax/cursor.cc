// Parse cursor, nesting budget and lookahead.
#include "syntax/cursor.h"

#include <algorithm>
#include <array>
#include <bit>

namespace tovaran::syntax {

using tokens::Delimiter;
using tokens::Spacing;

namespace {

// Moves a cursor over a token stream and reports what was expected there, with spans that look
// through invisible groups. Peeks leave the position alone; the eat and expect methods peek first
// and advance on a match, so a failed one leaves the cursor where it was. Keywords and operators
// are looked up in tables built at compile time from the two .def files. Recursion is bounded by a
// Budget that a cursor shares with those entered from it, and on which a DepthGuard holds its
// claim until it is destroyed.
const tokens::Group* invisible_group(const TokenTree& t) {
  const tokens::Group* g = t.group();
  return g && g->delimiter == Delimiter::None ? g : nullptr;
}

}  // namespace

// Iterative, so that no depth of nested groups can exhaust the stack.
Span leading_span(const TokenTree& t) {
  const TokenTree* at = &t;
  while (const tokens::Group* g = invisible_group(*at)) {
    // An empty invisible group has no token to descend to, so its own span is the answer.
    if (g->stream.empty()) break;
    at = &g->stream[0];
  }
  return at->span();
}

Span trailing_span(const TokenTree& t) {
  const TokenTree* at = &t;
  while (const tokens::Group* g = invisible_group(*at)) {
    if (g->stream.empty()) break;
    at = &g->stream[g->stream.size() - 1];
  }
  return at->span();
}

Span TokenSlice::first_span() const {
  return empty() ? Span::call_site() : leading_span(stream[first]);
}

Span TokenSlice::last_span() const {
  return empty() ? Span::call_site() : trailing_span(stream[last - 1]);
}

bool TokenSlice::is_invisible_group() const {
  return size() == 1 && invisible_group(stream[first]) != nullptr;
}

TokenSlice whole(const TokenStream& stream) {
  return TokenSlice{stream, 0, static_cast<uint32_t>(stream.size())};
}

namespace {
thread_local uint32_t limit_of_thread = Budget::kDefaultLimit;
}  // namespace

uint32_t Budget::thread_limit() { return limit_of_thread; }

// Budgets copy the limit when they are made, so this affects those created later on the same
// thread, not ones already in use. The saved value lets scopes nest, provided they end in reverse
// order.
StackBudget::StackBudget(size_t stack_bytes) : previous_(limit_of_thread) {
  limit_of_thread = static_cast<uint32_t>(
      std::min<size_t>(Budget::kDefaultLimit, stack::nesting_units_for(stack_bytes)));
}

StackBudget::~StackBudget() { limit_of_thread = previous_; }

DepthGuard::DepthGuard(Cursor& c, uint32_t cost) : budget_(&c.budget()) {
  if (!add(cost)) exceeded_ = true;
}

DepthGuard::~DepthGuard() { budget_->used -= claimed_; }

// A refused claim adds nothing to the budget, so the destructor gives back exactly what was
// granted. The exceeded flag then stays set, even if a later, smaller claim succeeds. With the
// default limit of 48,000 * 4 = 192,000 units, a guard of cost 4 is refused once more than 191,996
// are used.
bool DepthGuard::add(uint32_t cost) {
  if (!budget_->admits(cost)) {
    exceeded_ = true;
    return false;
  }
  budget_->used += cost;
  claimed_ += cost;
  return true;
}

namespace {

constexpr std::string_view kKeywords[] = {
#define TOVARAN_KEYWORD(text) text,
#define TOVARAN_NAME_IN_2015(text) text,
#include "syntax/keyword.def"
#undef TOVARAN_NAME_IN_2015
#undef TOVARAN_KEYWORD
};

// The same .def file read again with plain keywords expanding to nothing, so this list is a subset
// of kKeywords.
constexpr std::string_view kNamesIn2015[] = {
#define TOVARAN_KEYWORD(text)
#define TOVARAN_NAME_IN_2015(text) text,
#include "syntax/keyword.def"
#undef TOVARAN_NAME_IN_2015
#undef TOVARAN_KEYWORD
};

constexpr std::string_view kOperators[] = {
#define TOVARAN_OPERATOR(text) text,
#include "syntax/punct.def"
#undef TOVARAN_OPERATOR
};

constexpr auto kBySize = [](std::string_view s) { return s.size(); };

// The longest operator of the table; every one has at least two characters.
constexpr size_t kMaxOperatorSize = std::ranges::max(kOperators, {}, kBySize).size();
// peek_operator compares from the second character on and handles lone characters apart from the
// table, so one-character entries do not belong in it.
static_assert(std::ranges::min(kOperators, {}, kBySize).size() >= 2);

// For each first character, the operators of the table that start with it
// (bit i for kOperators[i]), so that a lookup tries only those, in the
// table's longest-first order.
constexpr std::array<uint32_t, 128> kOperatorsByFirst = [] {
  // One bit per operator in a uint32_t: a 33rd operator needs a wider mask here and in
  // peek_operator.
  static_assert(std::size(kOperators) <= 32);
  std::array<uint32_t, 128> by_first{};
  for (size_t i = 0; i < std::size(kOperators); ++i) {
    by_first[static_cast<unsigned char>(kOperators[i][0])] |= uint32_t{1} << i;
  }
  return by_first;
}();

// The keywords in an open-addressed hash table, so that telling an
// identifier from a keyword costs one or two comparisons, not one per
// keyword. The hash reads the length and the first and last characters
// only, which tells the keywords apart well enough.
constexpr size_t kKeywordSlots = 256;

// The text must not be empty, as its first and last characters are read. `fn` gives 2 * 31 + 102 *
// 7 + 110 = 886, which is slot 118 modulo 256.
constexpr size_t keyword_hash(std::string_view text) {
  return (text.size() * 31 + static_cast<unsigned char>(text.front()) * 7 +
          static_cast<unsigned char>(text.back())) %
         kKeywordSlots;
}

// Slot k holds 1 + the index of a keyword in kKeywords, or 0 when empty.
constexpr std::array<uint8_t, kKeywordSlots> kKeywordTable = [] {
  // Staying under a quarter full guarantees empty slots, which is what ends a probe for a word
  // that is not in the table. It also keeps every index + 1 within a uint8_t.
  static_assert(std::size(kKeywords) < kKeywordSlots / 4);
  std::array<uint8_t, kKeywordSlots> table{};
  for (size_t i = 0; i < std::size(kKeywords); ++i) {
    size_t slot = keyword_hash(kKeywords[i]);
    while (table[slot]) slot = (slot + 1) % kKeywordSlots;
    table[slot] = static_cast<uint8_t>(i + 1);
  }
  return table;
}();

constexpr auto kKeywordSizes = std::ranges::minmax(kKeywords, {}, kBySize);

constexpr bool in_keyword_table(std::string_view text) {
  // A name shorter or longer than every keyword needs no lookup.
  if (text.size() < kKeywordSizes.min.size() || text.size() > kKeywordSizes.max.size()) return false;
  // Follows the same steps as the insertion above: start at the hash, go on slot by slot, wrap at
  // the end. An empty slot proves the word absent, because insertion would have used it.
  for (size_t slot = keyword_hash(text); kKeywordTable[slot]; slot = (slot + 1) % kKeywordSlots) {
    if (kKeywords[kKeywordTable[slot] - 1] == text) return true;
  }
  return false;
}

// Checks at compile time that each keyword can be found again, and below that near misses are
// turned away.
static_assert(std::ranges::all_of(kKeywords, in_keyword_table));
static_assert(!in_keyword_table("_") && !in_keyword_table("union") && !in_keyword_table("selfs"));

std::string_view delimiter_name(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return "parentheses";
    case Delimiter::Brace: return "curly braces";
    case Delimiter::Bracket: return "square brackets";
    case Delimiter::None: return "invisible group";
  }
  return "group";
}

std::string quoted(std::string_view s) { return "`" + std::string(s) + "`"; }

}  // namespace

bool is_keyword(std::string_view text) {
  // The table holds both kinds of word, so those that are names in 2015 are taken out again here;
  // is_reserved_word keeps them.
  return in_keyword_table(text) && std::ranges::find(kNamesIn2015, text) == std::end(kNamesIn2015);
}

bool is_reserved_word(std::string_view text) { return in_keyword_table(text); }

bool is_underscore(const TokenTree& t) {
  if (auto* i = t.ident()) return !i->raw && i->text == "_";
  return t.is_punct('_');
}

Cursor::Cursor(TokenStream stream, Span end_span, Budget& budget)
    : stream_(std::move(stream)), end_span_(end_span), budget_(&budget) {}

Span Cursor::span() const { return eof() ? end_span_ : leading_span(stream_[pos_]); }

// At the end there is no token to point at, so the enclosing span is used: "expected `,`" becomes
// "unexpected end of input, expected `,`".
Errors Cursor::error(std::string_view message) const {
  if (eof()) return Errors(end_span_, "unexpected end of input, " + std::string(message));
  return Errors(leading_span(stream_[pos_]), std::string(message));
}

bool Cursor::peek_ident(size_t n) const {
  auto* t = peek(n);
  if (!t) return false;
  auto* i = t->ident();
  if (!i) return false;
  // Accepted before the keyword test, so `r#fn` is an identifier although `fn` is not.
  if (i->raw) return true;
  return i->text != "_" && !is_keyword(i->text);
}

bool Cursor::peek_any_ident(size_t n) const {
  auto* t = peek(n);
  return t && t->ident() && !is_underscore(*t);
}

std::string_view Cursor::peek_operator(size_t n) const {
  auto* t = peek(n);
  const tokens::Punct* p = t ? t->punct() : nullptr;
  if (!p) return {};
  // The characters joined to the first one, as many as the longest operator.
  char chars[kMaxOperatorSize] = {p->ch};
  size_t joined = 1;
  // Stops at the first character that is not Joint, since whatever follows it is a separate
  // operator even when it is punctuation too.
  while (joined < kMaxOperatorSize && p->spacing == Spacing::Joint) {
    auto* next = peek(n + joined);
    p = next ? next->punct() : nullptr;
    if (!p) break;
    chars[joined++] = p->ch;
  }
  if (joined > 1) {
    auto first = static_cast<unsigned char>(chars[0]);
    uint32_t candidates = first < kOperatorsByFirst.size() ? kOperatorsByFirst[first] : 0;
    // Clearing the lowest set bit moves on to the next candidate: 0b0110 tries operator 1, then
    // 0b0100 tries operator 2. Lower bits are longer operators, so the first match is the longest.
    for (; candidates; candidates &= candidates - 1) {
      std::string_view op = kOperators[std::countr_zero(candidates)];
      // The first character already matches through the table; the size test keeps the comparison
      // within the characters that were read.
      if (op.size() <= joined && std::equal(op.begin() + 1, op.end(), chars + 1)) return op;
    }
  }
  // A lone character: a view of a static one-character string.
  static constexpr std::string_view kSingles =
      "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
  size_t at = kSingles.find(chars[0]);
  if (at == std::string_view::npos) return {};
  // The view points into static storage, so it stays valid after the cursor and its stream are
  // gone.
  return kSingles.substr(at, 1);
}

bool Cursor::peek_lifetime(size_t n) const {
  auto* t = peek(n);
  auto* after = peek(n + 1);
  return t && t->is_punct('\'') && after && after->ident();
}

bool Cursor::peek_literal(size_t n) const {
  auto* t = peek(n);
  return t && t->literal();
}

bool Cursor::peek_group(Delimiter d, size_t n) const {
  auto* t = peek(n);
  return t && t->group() && t->group()->delimiter == d;
}

bool Cursor::peek_underscore(size_t n) const {
  auto* t = peek(n);
  return t && is_underscore(*t);
}

bool Cursor::eat_keyword(std::string_view kw) {
  if (!peek_keyword(kw)) return false;
  ++pos_;
  return true;
}

// Each character is a token of its own, hence the advance by op.size(). The match may be the front
// of a longer operator: eating `>` from a joined `>>` leaves the second `>` to be read next.
// Callers that must not split an operator need peek_punct_exact.
bool Cursor::eat_punct(std::string_view op) {
  if (!peek_punct(op)) return false;
  pos_ += static_cast<uint32_t>(op.size());
  return true;
}

PResult<Span> Cursor::expect_keyword(std::string_view kw) {
  if (!peek_keyword(kw)) return Err{error("expected " + quoted(kw))};
  return next().span();
}

PResult<Span> Cursor::expect_punct(std::string_view op) {
  if (!peek_punct(op)) return Err{error("expected " + quoted(op))};
  // Taken before advancing, so it is the span of the operator's first character.
  Span s = span();
  pos_ += static_cast<uint32_t>(op.size());
  return s;
}

PResult<tokens::Ident> Cursor::expect_ident() {
  if (peek_ident()) return *next().ident();
  auto* t = peek();
  // peek_ident has already failed, so an identifier other than `_` can only be a keyword here, and
  // the message names it.
  if (t && t->ident() && !is_underscore(*t)) {
    return Err{error("expected identifier, found keyword " + quoted(t->ident()->text))};
  }
  return Err{error("expected identifier")};
}

PResult<tokens::Ident> Cursor::expect_any_ident() {
  if (peek_any_ident()) return *next().ident();
  return Err{error("expected identifier")};
}

PResult<Cursor> Cursor::expect_group(Delimiter d) {
  if (!peek_group(d)) return Err{error("expected " + std::string(delimiter_name(d)))};
  return enter(*next().group());
}

// The group's span becomes the end span, so input that runs out inside a group is reported at that
// group. This cursor does not move; callers step over the group themselves, as expect_group does
// with next().
Cursor Cursor::enter(const tokens::Group& g) const { return Cursor(g.stream, g.span, *budget_); }

PResult<Unit> Cursor::expect_end() const {
  if (!eof()) return Err{error("unexpected token")};
  return Unit{};
}

bool Lookahead::check(bool matched, std::string_view what) {
  if (!matched) expected_.emplace_back(what);
  return matched;
}

// The quoted names are made only for alternatives that did not match.
bool Lookahead::keyword(std::string_view kw) {
  if (cursor_.peek_keyword(kw)) return true;
  expected_.push_back(quoted(kw));
  return false;
}

bool Lookahead::punct(std::string_view op) {
  if (cursor_.peek_punct(op)) return true;
  expected_.push_back(quoted(op));
  return false;
}

bool Lookahead::ident() { return check(cursor_.peek_ident(), "identifier"); }

bool Lookahead::lifetime() { return check(cursor_.peek_lifetime(), "lifetime"); }

bool Lookahead::literal() { return check(cursor_.peek_literal(), "literal"); }

bool Lookahead::group(Delimiter d) { return check(cursor_.peek_group(d), delimiter_name(d)); }

// Reports at the position the cursor has now, not where the tests were made. The cursor is held by
// reference, so it must outlive the lookahead and should not be advanced between the first test
// and this call.
Errors Lookahead::error() const {
  std::string message;
  switch (expected_.size()) {
    case 0: message = "unexpected token"; break;
    case 1: message = "expected " + expected_[0]; break;
    case 2: message = "expected " + expected_[0] + " or " + expected_[1]; break;
    default: {
      message = "expected one of: ";
      for (size_t i = 0; i < expected_.size(); ++i) {
        if (i) message += ", ";
        message += expected_[i];
      }
    }
  }
  return cursor_.error(message);
}

Cursor inside_invisible_groups(const Cursor& c) {
  // Works on a copy, so c stays in front of the group. An empty invisible group leaves the result
  // at its end, even if more tokens follow the group in the outer stream.
  Cursor at = c;
  while (at.peek_group(Delimiter::None)) at = at.enter(*at.peek()->group());
  return at;
}

size_t count_punct(const Cursor& c, char ch) {
  size_t n = 0;
  // Commas between angle brackets are at this level too, so the count can exceed the separators of
  // the list itself: `A<B, C>, D` counts two for a list of two items.
  for (size_t i = c.pos(); i < c.stream().size(); ++i) n += c.stream()[i].is_punct(ch);
  return n;
}

PResult<Lifetime> parse_lifetime(Cursor& c) {
  if (!c.peek_lifetime()) return Err{c.error("expected lifetime")};
  uint32_t start = c.pos();
  c.skip();
  // The peek above vouches for both tokens, so the identifier is there. It must be consumed before
  // since() is called, for the slice to cover the quote and the name.
  tokens::Ident ident = *c.next().ident();
  return Lifetime{std::move(ident), c.since(start)};
}

}  // namespace tovaran::syntax
