// The token printer.
#include "tokens/printer.h"

namespace tovaran::tokens {

namespace {

void print_into(std::string& out, const TokenStream& stream);

// Whether a space goes before the next token, given what was printed last.
struct State {
  bool at_start = true;  // nothing yet, or just after an opening delimiter
  bool joint = false;    // the last token was a joint punct
};

void print_tree(std::string& out, const TokenTree& t, State& s) {
  if (!s.at_start && !s.joint) out.push_back(' ');
  s.at_start = false;
  s.joint = false;
  if (const Group* g = t.group()) {
    const char* open = "";
    const char* close = "";
    switch (g->delimiter) {
      case Delimiter::Parenthesis: open = "("; close = ")"; break;
      case Delimiter::Brace: open = "{"; close = "}"; break;
      case Delimiter::Bracket: open = "["; close = "]"; break;
      case Delimiter::None: break;
    }
    out += open;
    print_into(out, g->stream);
    out += close;
  } else if (const Ident* i = t.ident()) {
    if (i->raw) out += "r#";
    out += i->text;
  } else if (const Punct* p = t.punct()) {
    out.push_back(p->ch);
    s.joint = p->spacing == Spacing::Joint;
  } else if (const Literal* l = t.literal()) {
    out += l->text;
  }
}

void print_into(std::string& out, const TokenStream& stream) {
  State s;
  for (const TokenTree& t : stream) print_tree(out, t, s);
}

}  // namespace

std::string print(const TokenStream& stream) {
  std::string out;
  print_into(out, stream);
  return out;
}

std::string print(const TokenTree& tree) {
  std::string out;
  State s;
  print_tree(out, tree, s);
  return out;
}

}  // namespace tovaran::tokens
