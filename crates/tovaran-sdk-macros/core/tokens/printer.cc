// The token printer: iterative, so that no nesting depth can exhaust the
// stack.
#include "tokens/printer.h"

#include <algorithm>
#include <vector>

namespace tovaran::tokens {

namespace {

char opening(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return '(';
    case Delimiter::Brace: return '{';
    case Delimiter::Bracket: return '[';
    case Delimiter::None: break;
  }
  return 0;
}

char closing(Delimiter d) {
  switch (d) {
    case Delimiter::Parenthesis: return ')';
    case Delimiter::Brace: return '}';
    case Delimiter::Bracket: return ']';
    case Delimiter::None: break;
  }
  return 0;
}

// Prints the trees of `root` with `p`, groups as deep as they go.
void walk(TokenPrinter& p, const TokenStream& root) {
  struct Frame {
    const TokenStream* stream;
    size_t next;
    Delimiter delimiter;  // of the group whose stream it is
  };
  std::vector<Frame> stack{{&root, 0, Delimiter::None}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next == f.stream->size()) {
      p.close(f.delimiter);
      stack.pop_back();
      continue;
    }
    const TokenTree& t = (*f.stream)[f.next++];
    if (const Group* g = t.group()) {
      p.open(g->delimiter);
      stack.push_back({&g->stream, 0, g->delimiter});  // `f` is not used past this point
    } else {
      p.leaf(t);
    }
  }
}

}  // namespace

void TokenPrinter::leaf(const TokenTree& t) {
  if (const Ident* i = t.ident()) {
    ident(*i);
  } else if (const Punct* p = t.punct()) {
    punct(*p);
  } else if (const Literal* l = t.literal()) {
    literal(*l);
  }
}

void TokenPrinter::grow(size_t n) { buf_.resize(std::max(2 * buf_.size(), size_ + n + 64)); }

void TokenPrinter::open(Delimiter d) {
  if (char c = opening(d)) {
    separate(Next::kOpen, c);
    put(c);
    last_ = Last::kStart;
  }
}

void TokenPrinter::close(Delimiter d) {
  if (char c = closing(d)) {
    put(c);
    last_ = Last::kClose;
  }
}

std::string print(const TokenStream& stream) {
  TokenPrinter p;
  walk(p, stream);
  return p.take();
}

std::string print(const TokenTree& tree) {
  TokenPrinter p;
  if (tree.group()) {
    walk(p, TokenStream(std::vector<TokenTree>{tree}));  // shares the group's stream
  } else {
    p.leaf(tree);
  }
  return p.take();
}

}  // namespace tovaran::tokens
