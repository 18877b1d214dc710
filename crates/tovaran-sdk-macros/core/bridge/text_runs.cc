// Which output trees may cross the bridge as text.
#include "bridge/text_runs.h"

#include <array>
#include <functional>

#include "tokens/printer.h"

namespace tovaran::bridge {

namespace {

using tokens::Delimiter;
using tokens::Group;
using tokens::Punct;
using tokens::Spacing;
using tokens::TokenStream;
using tokens::TokenTree;

// A run this short is cheaper built token by token on the Rust side than
// lexed.
constexpr uint32_t kMinRunWeight = 3;

constexpr std::array<bool, 256> kWordChars = [] {
  std::array<bool, 256> word{};
  for (int c = 0; c < 256; ++c) {
    word[c] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  }
  return word;
}();

// Identifiers of ASCII letters, digits and `_` lex back as themselves; the
// raw forms rustc refuses are left to the token path, which reports them.
bool plain_ident(const tokens::Ident& i) {
  if (i.text.empty() || (i.text[0] >= '0' && i.text[0] <= '9')) return false;
  for (unsigned char c : i.text) {
    if (!kWordChars[c]) return false;
  }
  if (!i.raw) return true;
  static constexpr std::string_view kNotRaw[] = {"crate", "self", "super", "Self", "_"};
  for (std::string_view k : kNotRaw) {
    if (i.text == k) return false;
  }
  return true;
}

// `-1` lexes as a punct and a literal; bytes cross as bytes.
bool literal_qualifies(const tokens::Literal& l) {
  return !l.bytes && !l.text.empty() && l.text[0] != '-';
}

// A joint punct prints without a space after it, so it lexes back joint only
// before a punct that qualifies too; a joint punct at the end of a run would
// lex back alone. A quote lexes back as the start of a lifetime: joint,
// before an identifier of its own.
bool joins(const Punct& p, const TokenTree* next) {
  if (!next) return false;
  if (p.ch == '\'') {
    const tokens::Ident* i = next->ident();
    return i && !i->raw;
  }
  const Punct* q = next->punct();
  // The printer puts a space into `//` and `/*`: they would open a comment.
  return q && q->ch != '\'' && !(p.ch == '/' && (q->ch == '/' || q->ch == '*'));
}

}  // namespace

uint32_t RunTable::add(std::string_view run) {
  const size_t hash = std::hash<std::string_view>{}(run);
  if (2 * (size_t{count_} + 1) > slots_.size()) grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.entry == kEmpty) {
      slot = {hash, static_cast<uint32_t>(text_.size() + 1), static_cast<uint32_t>(run.size()), count_};
      text_.push_back('(');
      text_.append(run);
      text_.push_back(')');
      return count_++;
    }
    if (slot.hash == hash && std::string_view(text_).substr(slot.at, slot.size) == run) return slot.entry;
  }
}

void RunTable::grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.entry == kEmpty) continue;
    size_t i = slot.hash & mask;
    while (slots_[i].entry != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

// Each tree is printed as soon as it qualifies, so that the text of a run is
// ready when the run ends. A group that qualifies so far is printed as part
// of its parent's run; when a tree inside it fails, the runs of every stream
// that was still printing end there: the parent's before the group, the
// group's own before the tree.
class RunFinder {
 public:
  explicit RunFinder(TextRuns& out) : out_(out) {}

  void walk(const TokenStream& root) {
    out_.first_run_.push_back(TextRuns::kNoRun);
    stack_.push_back(frame(root, nullptr, 0, false));
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      if (f.next == f.size) {
        finish(f);
        stack_.pop_back();
        continue;
      }
      const size_t i = f.next++;
      const TokenTree& t = f.trees[i];
      if (t.origin() != tokens::kNoOrigin) {
        fail(i);
      } else if (const tokens::Ident* id = t.ident()) {
        if (id->span.is_call_site() && plain_ident(*id)) {
          take(f, i);
          printer_.ident(*id);
        } else {
          fail(i);
        }
      } else if (const Punct* p = t.punct()) {
        punct(f, i, *p);
      } else if (const tokens::Literal* l = t.literal()) {
        if (l->span.is_call_site() && literal_qualifies(*l)) {
          take(f, i);
          printer_.literal(*l);
        } else {
          fail(i);
        }
      } else {
        group(f, i, *t.group());
      }
    }
  }

 private:
  static constexpr size_t kNone = SIZE_MAX;

  // A stream being looked at, and its run being printed, if any.
  struct Frame {
    const TokenTree* trees;
    size_t size;
    size_t next;
    const Group* group;  // whose stream this is; none for the root
    uint32_t id;         // the stream's number
    uint32_t last_run;   // its runs so far end with this one
    // Every tree so far qualifies: the group is text, if that lasts.
    bool text;
    size_t run_first;     // where the run starts, or kNone
    size_t run_text_at;   // and where its text starts in the printer's
    uint32_t run_weight;  // tokens the run prints as, delimiters included
    uint32_t run_streams;
    // Joint puncts from here on qualify only if what follows them does.
    size_t chain_first;
    size_t chain_text_at;
    size_t child_text_at;  // where the open group's text starts
  };

  // A group's stream starts with its run when the group may be text.
  Frame frame(const TokenStream& s, const Group* g, uint32_t id, bool text) {
    const size_t at = printer_.text().size();
    return {s.trees().data(), s.size(), 0, g, id, TextRuns::kNoRun, text, text ? 0 : kNone, at, 0, 0, kNone, 0, 0};
  }

  // A joint punct qualifies only if what follows it does: it waits, with
  // the joint puncts before it, for the tree after it.
  void punct(Frame& f, size_t i, const Punct& p) {
    if (!p.span.is_call_site()) return fail(i);
    if (p.spacing == Spacing::Alone) {
      // A quote lexes back only as the start of a lifetime (see `joins`).
      if (p.ch == '\'') return fail(i);
      take(f, i);
    } else {
      if (!joins(p, i + 1 < f.size ? &f.trees[i + 1] : nullptr)) return fail(i);
      if (f.chain_first == kNone) {
        extend(f, i);
        f.chain_first = i;
        f.chain_text_at = printer_.text().size();
      }
    }
    printer_.punct(p);
  }

  // A group that may be text opens as part of its parent's run; any other
  // ends that run. Either way its stream is looked at next.
  void group(Frame& f, size_t i, const Group& g) {
    const uint32_t id = static_cast<uint32_t>(out_.first_run_.size());
    out_.first_run_.push_back(TextRuns::kNoRun);
    // The delimiters of an invisible group do not print.
    const bool head = g.span.is_call_site() && g.delimiter != Delimiter::None;
    if (head) {
      extend(f, i);
      f.child_text_at = printer_.text().size();
      printer_.open(g.delimiter);
    } else {
      fail(i);
    }
    // May move the stack: `f` is not used past this point.
    stack_.push_back(frame(g.stream, &g, id, head));
  }

  // A tree that qualifies, and with it the joint puncts before it.
  void take(Frame& f, size_t i) {
    extend(f, i);
    if (f.chain_first != kNone) {
      f.run_weight += static_cast<uint32_t>(i - f.chain_first);
      f.chain_first = kNone;
    }
    f.run_weight += 1;
  }

  // Tree `i` of `f` qualifies: the run goes on, or starts with it.
  void extend(Frame& f, size_t i) {
    if (f.run_first != kNone) return;
    f.run_first = i;
    f.run_text_at = printer_.text().size();
    f.run_weight = 0;
    f.run_streams = 0;
  }

  // The end of `f`'s stream: a group that is text is one tree of its
  // parent's run; any other stream's run ends here.
  void finish(Frame& f) {
    if (f.text) {
      printer_.close(f.group->delimiter);
      Frame& parent = stack_[stack_.size() - 2];
      parent.run_weight += 2 + f.run_weight;
      parent.run_streams += static_cast<uint32_t>(out_.first_run_.size()) - f.id;
    } else if (f.run_first != kNone) {
      close(f, f.size, printer_.text().size());
      printer_.clear();
    }
  }

  // Tree `i` of the innermost stream does not qualify: every run still
  // being printed ends, and the groups around it are no text.
  void fail(size_t i) {
    size_t k = stack_.size();
    while (k > 0 && stack_[k - 1].run_first != kNone) --k;
    for (; k < stack_.size(); ++k) {
      Frame& f = stack_[k];
      if (k + 1 < stack_.size()) {
        close(f, f.next - 1, f.child_text_at);
      } else if (f.chain_first != kNone) {
        close(f, f.chain_first, f.chain_text_at);
      } else {
        close(f, i, printer_.text().size());
      }
    }
    printer_.clear();
  }

  // Ends the run of `f` before tree `end`, its text before `text_end`; a
  // run heavy enough goes into the table.
  void close(Frame& f, size_t end, size_t text_end) {
    if (f.run_weight >= kMinRunWeight) {
      uint32_t entry = out_.table_.add(printer_.text().substr(f.run_text_at, text_end - f.run_text_at));
      uint32_t k = static_cast<uint32_t>(out_.runs_.size());
      out_.runs_.push_back({f.run_first, end, entry, f.run_streams, TextRuns::kNoRun});
      (f.last_run == TextRuns::kNoRun ? out_.first_run_[f.id] : out_.runs_[f.last_run].next) = k;
      f.last_run = k;
    }
    f.run_first = kNone;
    f.chain_first = kNone;
    f.text = false;
  }

  TextRuns& out_;
  std::vector<Frame> stack_;
  tokens::TokenPrinter printer_{tokens::TokenPrinter::Layout::kCompact};
};

TextRuns::TextRuns(const TokenStream& root) { RunFinder(*this).walk(root); }

}  // namespace tovaran::bridge
