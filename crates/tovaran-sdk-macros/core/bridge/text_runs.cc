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

}  // namespace

void TextRuns::mark(const TokenStream& s, uint32_t first, std::vector<uint8_t>& ok,
                    std::vector<uint32_t>& ids) const {
  ids.assign(s.size(), 0);
  uint32_t next = first;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i].group() && s[i].origin() == tokens::kNoOrigin) {
      ids[i] = next;
      next += 1 + groups_[next].inside;
    }
  }
  // Right to left, since a joint punct qualifies only when the punct after
  // it does: printed without a space between them they lex back joint, and
  // a joint punct at the end of a run would lex back alone.
  ok.assign(s.size(), 0);
  for (size_t i = s.size(); i-- > 0;) {
    const TokenTree& t = s[i];
    if (!generated_at_call_site(t)) continue;
    if (const tokens::Ident* id = t.ident()) {
      ok[i] = plain_ident(*id);
    } else if (const tokens::Punct* p = t.punct()) {
      const tokens::Ident* next_ident = i + 1 < s.size() && ok[i + 1] ? s[i + 1].ident() : nullptr;
      const tokens::Punct* next_punct = i + 1 < s.size() && ok[i + 1] ? s[i + 1].punct() : nullptr;
      if (p->ch == '\'') {
        // A quote lexes back only as the start of a lifetime: joint, before
        // an identifier of its own.
        ok[i] = p->spacing == Spacing::Joint && next_ident && !next_ident->raw;
      } else if (p->spacing == Spacing::Alone) {
        ok[i] = 1;
      } else if (next_punct && next_punct->ch != '\'') {
        // The printer puts a space into `//` and `/*`: they would open a
        // comment.
        ok[i] = !(p->ch == '/' && (next_punct->ch == '/' || next_punct->ch == '*'));
      }
    } else if (const tokens::Literal* l = t.literal()) {
      // `-1` lexes as a punct and a literal; bytes cross as bytes.
      ok[i] = !l->bytes && !l->text.empty() && l->text[0] != '-';
    } else {
      ok[i] = groups_[ids[i]].text;
    }
  }
}

TextRuns::TextRuns(const TokenStream& root) {
  // Pre-order numbers are handed out on the way down; a group is decided on
  // the way up, once all the groups inside it are.
  struct Frame {
    const TokenStream* stream;
    size_t next;
    uint32_t id;  // of the group whose stream this is; unused for the root
  };
  std::vector<Frame> stack{{&root, 0, 0}};
  std::vector<uint8_t> ok;
  std::vector<uint32_t> ids;
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.stream->size()) {
      const TokenTree& t = (*f.stream)[f.next++];
      if (const Group* g = t.group(); g && t.origin() == tokens::kNoOrigin) {
        uint32_t id = static_cast<uint32_t>(groups_.size());
        groups_.emplace_back();
        stack.push_back({&g->stream, 0, id});
      }
      continue;
    }
    if (stack.size() > 1) {
      const TokenTree& owner = (*stack[stack.size() - 2].stream)[stack[stack.size() - 2].next - 1];
      uint32_t id = f.id;
      GroupInfo gi;
      gi.inside = static_cast<uint32_t>(groups_.size()) - id - 1;
      if (group_head_ok(*owner.group())) {
        mark(*f.stream, id + 1, ok, ids);
        gi.text = true;
        gi.weight = 2;
        for (size_t i = 0; i < f.stream->size() && gi.text; ++i) {
          gi.text = ok[i];
          gi.weight += weight((*f.stream)[i], ids[i]);
        }
      }
      groups_[id] = gi;
    }
    stack.pop_back();
  }
}

}  // namespace tovaran::bridge
