// Which output trees may cross the bridge as text.
#include "bridge/text_runs.h"

#include <string_view>

namespace tovaran::bridge {

namespace {

using tokens::Delimiter;
using tokens::Group;
using tokens::Spacing;
using tokens::TokenStream;
using tokens::TokenTree;

bool generated_at_call_site(const TokenTree& t) {
  return t.origin() == tokens::kNoOrigin && t.span().is_call_site();
}

// Identifiers of ASCII letters, digits and `_` lex back as themselves; the
// raw forms rustc refuses are left to the token path, which reports them.
bool plain_ident(const tokens::Ident& i) {
  if (i.text.empty() || (i.text[0] >= '0' && i.text[0] <= '9')) return false;
  for (char c : i.text) {
    bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word) return false;
  }
  if (!i.raw) return true;
  static constexpr std::string_view kNotRaw[] = {"crate", "self", "super", "Self", "_"};
  for (std::string_view k : kNotRaw) {
    if (i.text == k) return false;
  }
  return true;
}

// A group's own part, once its tree is neither an input tree nor spanned
// elsewhere: the delimiters of an invisible group do not print.
bool group_head_ok(const Group& g) {
  return g.span.is_call_site() && g.delimiter != Delimiter::None;
}

// Right to left, since a joint punct qualifies only when the punct after it
// does: printed without a space between them they lex back joint, and a
// joint punct at the end of a run would lex back alone. `group_ok` answers
// for the groups of `s`.
template <typename GroupOk>
void mark_stream(const TokenStream& s, std::vector<uint8_t>& ok, GroupOk group_ok) {
  ok.assign(s.size(), 0);
  for (size_t i = s.size(); i-- > 0;) {
    const TokenTree& t = s[i];
    if (!generated_at_call_site(t)) continue;
    if (const tokens::Ident* id = t.ident()) {
      ok[i] = plain_ident(*id);
    } else if (const tokens::Punct* p = t.punct()) {
      // A quote prints as the start of a lifetime or a character literal.
      if (p->ch == '\'') continue;
      if (p->spacing == Spacing::Alone) {
        ok[i] = 1;
      } else if (i + 1 < s.size() && ok[i + 1] && s[i + 1].punct()) {
        // The printer puts a space into `//` and `/*`: they would open a
        // comment.
        char next = s[i + 1].punct()->ch;
        ok[i] = !(p->ch == '/' && (next == '/' || next == '*'));
      }
    } else if (const tokens::Literal* l = t.literal()) {
      // `-1` lexes as a punct and a literal; bytes cross as bytes.
      ok[i] = !l->bytes && !l->text.empty() && l->text[0] != '-';
    } else {
      ok[i] = group_ok(*t.group());
    }
  }
}

}  // namespace

TextRuns::TextRuns(const TokenStream& root) {
  // Post-order over the groups that are not unchanged input trees: a group
  // is decided once all the groups inside it are.
  struct Frame {
    const Group* group;  // null for the root
    size_t next;
  };
  std::vector<Frame> stack{{nullptr, 0}};
  std::vector<uint8_t> ok;
  while (!stack.empty()) {
    Frame& f = stack.back();
    const TokenStream& s = f.group ? f.group->stream : root;
    if (f.next < s.size()) {
      const TokenTree& t = s[f.next++];
      const Group* g = t.group();
      if (g && t.origin() == tokens::kNoOrigin && !groups_.count(g)) stack.push_back({g, 0});
      continue;
    }
    if (f.group) {
      GroupInfo gi;
      if (group_head_ok(*f.group)) {
        mark_stream(s, ok, [this](const Group& inner) { return info(inner)->text; });
        gi.text = true;
        gi.weight = 2;
        for (size_t i = 0; i < s.size() && gi.text; ++i) {
          gi.text = ok[i];
          gi.weight += weight(s[i]);
        }
      }
      groups_[f.group] = gi;
    }
    stack.pop_back();
  }
}

const TextRuns::GroupInfo* TextRuns::info(const Group& g) const {
  static const GroupInfo kNotText;
  auto it = groups_.find(&g);
  return it == groups_.end() ? &kNotText : &it->second;
}

void TextRuns::mark(const TokenStream& s, std::vector<uint8_t>& ok) const {
  mark_stream(s, ok, [this](const Group& g) { return info(g)->text; });
}

uint32_t TextRuns::weight(const TokenTree& t) const {
  if (const Group* g = t.group()) return info(*g)->weight;
  return 1;
}

}  // namespace tovaran::bridge
