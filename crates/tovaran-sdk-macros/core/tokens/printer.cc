// The token printer: iterative, so that no nesting depth can exhaust the
// stack.
#include "tokens/printer.h"

#include <vector>

namespace tovaran::tokens {

namespace {

class Printer {
 public:
  explicit Printer(std::string& out) : out_(out) {}

  // Prints the trees [first, last) of `s`.
  void stream(const TokenStream& s, size_t first, size_t last) {
    // Each frame is a stream being printed, where it ends, and the delimiter
    // that closes it (none for the outermost stream and for invisible
    // groups).
    struct Frame {
      const TokenStream* stream;
      size_t next;
      size_t end;
      char close;
    };
    std::vector<Frame> stack{{&s, first, last, 0}};
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.end) {
        if (f.close) {
          out_.push_back(f.close);
          end_word();
        }
        stack.pop_back();
        continue;
      }
      const TokenTree& t = (*f.stream)[f.next++];
      if (const Group* g = t.group()) {
        char open = 0, close = 0;
        switch (g->delimiter) {
          case Delimiter::Parenthesis: open = '(', close = ')'; break;
          case Delimiter::Brace: open = '{', close = '}'; break;
          case Delimiter::Bracket: open = '[', close = ']'; break;
          case Delimiter::None: break;
        }
        if (open) {
          separate(false);
          out_.push_back(open);
          end_word();
          at_start_ = true;
        }
        stack.push_back({&g->stream, 0, g->stream.size(), close});
        continue;
      }
      leaf(t);
    }
  }

  // An identifier, punct or literal.
  void leaf(const TokenTree& t) {
    if (const Ident* i = t.ident()) {
      separate(false);
      if (i->raw) out_ += "r#";
      out_ += i->text;
    } else if (const Punct* p = t.punct()) {
      separate(p->ch == '/' || p->ch == '*');
      out_.push_back(p->ch);
      at_start_ = false;
      joint_ = p->spacing == Spacing::Joint;
      return;
    } else if (const Literal* l = t.literal()) {
      separate(false);
      out_ += l->text;
    }
    end_word();
  }

 private:
  void end_word() {
    at_start_ = false;
    joint_ = false;
  }

  // A space before the next token unless it follows an opening delimiter
  // or a joint punct. A joint `/` before `/` or `*` still gets one: the two
  // together would open a comment.
  void separate(bool slash_or_star) {
    if (at_start_) return;
    if (joint_ && !(slash_or_star && out_.back() == '/')) return;
    out_.push_back(' ');
  }

  std::string& out_;
  bool at_start_ = true;  // nothing yet, or just after an opening delimiter
  bool joint_ = false;    // the last token was a joint punct
};

}  // namespace

std::string print(const TokenStream& stream) {
  std::string out;
  Printer(out).stream(stream, 0, stream.size());
  return out;
}

std::string print(const TokenTree& tree) {
  std::string out;
  Printer p(out);
  if (tree.group()) {
    TokenStream one(std::vector<TokenTree>{tree});  // shares the group's stream
    p.stream(one, 0, 1);
  } else {
    p.leaf(tree);
  }
  return out;
}

void print_append(std::string& out, const TokenStream& stream, size_t first, size_t last) {
  Printer(out).stream(stream, first, last);
}

}  // namespace tovaran::tokens
