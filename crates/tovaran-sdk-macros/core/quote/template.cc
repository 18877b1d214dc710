// Token templates: parsed once into pieces, expanded per call.
#include "quote/template.h"

#include <algorithm>
#include <variant>

#include "base/unicode.h"
#include "tokens/lexer.h"

namespace tovaran::quote {

using tokens::Delimiter;
using tokens::Failure;
using tokens::Span;
using tokens::TokenStream;
using tokens::TokenTree;
using Value = Bindings::Value;
using Nested = std::vector<std::vector<TokenStream>>;

Bindings& Bindings::put(Name name, Value value) {
  for (auto& [bound, v] : values_) {
    if (bound == name.text()) {
      v = std::move(value);
      return *this;
    }
  }
  // Generators bind a handful of names; one allocation holds them.
  if (values_.empty()) values_.reserve(8);
  values_.emplace_back(name.text(), std::move(value));
  return *this;
}
Bindings& Bindings::set(Name name, TokenStream value) {
  return put(name, Value(std::in_place_type<TokenStream>, std::move(value)));
}
Bindings& Bindings::set(Name name, TokenTree value) {
  return put(name, Value(std::in_place_type<TokenTree>, std::move(value)));
}
Bindings& Bindings::list(Name name, std::vector<TokenStream> values) {
  return put(name, Value(std::in_place_type<std::vector<TokenStream>>, std::move(values)));
}
Bindings& Bindings::trees(Name name, std::vector<TokenTree> values) {
  return put(name, Value(std::in_place_type<std::vector<TokenTree>>, std::move(values)));
}
Bindings& Bindings::nested(Name name, Nested values) {
  return put(name, Value(std::in_place_type<Nested>, std::move(values)));
}
Bindings& Bindings::optional(Name name, std::optional<TokenStream> value) {
  return put(name, Value(std::in_place_type<std::optional<TokenStream>>, std::move(value)));
}
Bindings& Bindings::flag(Name name, bool value) {
  return put(name, Value(std::in_place_type<bool>, value));
}
const Bindings::Value* Bindings::find(std::string_view name) const {
  for (const auto& [bound, v] : values_) {
    if (bound == name) return &v;
  }
  return nullptr;
}

// A parsed template: runs of tokens that stand for themselves (groups
// without variables among them, whole), variables, groups holding
// variables, and repetitions. Variables are numbered by first appearance,
// so expanding finds each binding once, not at every use.
struct Template::Piece {
  enum Kind : uint8_t { kTokens, kVar, kGroup, kRepeat };
  explicit Piece(Kind k) : kind(k) {}

  Kind kind;
  Delimiter delimiter = Delimiter::None;  // kGroup
  char op = 0;                            // kRepeat: '*' or '?'
  unsigned slot = 0;                      // kVar: the index of its name
  std::vector<TokenTree> tokens;          // kTokens
  std::optional<TokenTree> separator;     // kRepeat
  std::vector<Piece> children;            // kGroup, kRepeat
  // kRepeat: the variables inside, each with the number of repetitions
  // between it and this one (0: in the body itself, groups included).
  std::vector<std::pair<unsigned, unsigned>> vars;
};

namespace {

using Piece = Template::Piece;

void collect_vars(const std::vector<Piece>& pieces, unsigned depth,
                  std::vector<std::pair<unsigned, unsigned>>& out) {
  for (const Piece& p : pieces) {
    if (p.kind == Piece::kVar) {
      auto it = std::find_if(out.begin(), out.end(), [&](auto& v) { return v.first == p.slot; });
      if (it == out.end()) {
        out.emplace_back(p.slot, depth);
      } else {
        it->second = std::min(it->second, depth);
      }
    }
    if (p.kind == Piece::kGroup) collect_vars(p.children, depth, out);
    if (p.kind == Piece::kRepeat) collect_vars(p.children, depth + 1, out);
  }
}

bool has_vars(const std::vector<Piece>& pieces) {
  for (const Piece& p : pieces) {
    if (p.kind != Piece::kTokens) return true;
  }
  return false;
}

unsigned slot_of(std::string name, std::vector<std::string>& names) {
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<unsigned>(it - names.begin());
  names.push_back(std::move(name));
  return static_cast<unsigned>(names.size() - 1);
}

void push_token(std::vector<Piece>& out, TokenTree t) {
  if (out.empty() || out.back().kind != Piece::kTokens) out.push_back(Piece(Piece::kTokens));
  out.back().tokens.push_back(std::move(t));
}

// template  = piece*
// piece     = '$' name | '$' '(' template ')' separator? ('*' | '?') | group | token
Result<std::vector<Piece>, std::string> parse(const TokenStream& stream,
                                              std::vector<std::string>& names) {
  std::vector<Piece> out;
  for (size_t i = 0; i < stream.size(); ++i) {
    const TokenTree& t = stream[i];
    if (t.is_punct('$')) {
      const TokenTree* next = i + 1 < stream.size() ? &stream[i + 1] : nullptr;
      if (next && next->ident()) {
        Piece var(Piece::kVar);
        var.slot = slot_of(next->ident()->printed(), names);
        out.push_back(std::move(var));
        ++i;
        continue;
      }
      const tokens::Group* g = next ? next->group() : nullptr;
      if (!g || g->delimiter != Delimiter::Parenthesis) {
        return Err{std::string("`$` must be followed by a name or `(`")};
      }
      Piece rep(Piece::kRepeat);
      rep.children = TOVARAN_TRY(parse(g->stream, names));
      size_t j = i + 2;
      if (j < stream.size() && stream[j].punct() && !stream[j].is_punct('*') &&
          !stream[j].is_punct('?')) {
        rep.separator = tokens::make_punct(stream[j].punct()->ch, tokens::Spacing::Alone);
        ++j;
      }
      if (j >= stream.size() || !(stream[j].is_punct('*') || stream[j].is_punct('?'))) {
        return Err{std::string("a repetition must end in `*`, `?` or a separator and `*`")};
      }
      rep.op = stream[j].punct()->ch;
      if (rep.op == '?' && rep.separator) return Err{std::string("`?` takes no separator")};
      collect_vars(rep.children, 0, rep.vars);
      if (rep.vars.empty()) {
        return Err{std::string(rep.op == '?'
                                   ? "`$( ... )?` names no variable: bind a flag or an optional to decide it"
                                   : "`$( ... )*` names no variable to repeat over")};
      }
      out.push_back(std::move(rep));
      i = j;
      continue;
    }
    if (const auto* g = t.group()) {
      auto body = TOVARAN_TRY(parse(g->stream, names));
      if (has_vars(body)) {
        Piece grp(Piece::kGroup);
        grp.delimiter = g->delimiter;
        grp.children = std::move(body);
        out.push_back(std::move(grp));
        continue;
      }
    }
    // `$` is template syntax, not output: a punct written right before it
    // was lexed as joined to it, but stands alone in the expansion.
    if (const auto* p = t.punct(); p && p->spacing == tokens::Spacing::Joint &&
                                   i + 1 < stream.size() && stream[i + 1].is_punct('$')) {
      push_token(out, tokens::make_punct(p->ch, tokens::Spacing::Alone, p->span));
      continue;
    }
    push_token(out, t);
  }
  return out;
}

// A template token with the expansion's span, its inner tokens too. The
// depth is the template's own, which the lexer bounds.
TokenTree respan(const TokenTree& t, Span span) {
  const tokens::Group* g = t.group();
  if (!g) return t.with_span(span);
  std::vector<TokenTree> inner;
  inner.reserve(g->stream.size());
  for (const TokenTree& c : g->stream) inner.push_back(respan(c, span));
  return tokens::make_group(g->delimiter, TokenStream(std::move(inner)), span);
}

// What a variable stands for at a point of the expansion: its binding, or
// the element an enclosing repetition stands at.
using View = std::variant<const TokenStream*, const TokenTree*, const std::vector<TokenStream>*,
                          const std::vector<TokenTree>*, const Nested*,
                          const std::optional<TokenStream>*, const bool*>;

View view_of(const Value& v) {
  return std::visit([](const auto& x) -> View { return &x; }, v);
}

// 1 for a list, 2 for a list of lists, 0 for the rest.
unsigned list_depth(const View& v) {
  if (std::holds_alternative<const std::vector<TokenStream>*>(v) ||
      std::holds_alternative<const std::vector<TokenTree>*>(v)) {
    return 1;
  }
  if (std::holds_alternative<const Nested*>(v)) return 2;
  return 0;
}

// The length and the elements of a list of any kind.
size_t list_size(const View& v) {
  if (auto* l = std::get_if<const std::vector<TokenStream>*>(&v)) return (*l)->size();
  if (auto* l = std::get_if<const std::vector<TokenTree>*>(&v)) return (*l)->size();
  return std::get<const Nested*>(v)->size();
}
View element(const View& v, size_t i) {
  if (auto* l = std::get_if<const std::vector<TokenStream>*>(&v)) return &(**l)[i];
  if (auto* l = std::get_if<const std::vector<TokenTree>*>(&v)) return &(**l)[i];
  return &(*std::get<const Nested*>(v))[i];
}

// The trees a scalar or an optional interpolates: none for the rest.
const TokenTree* scalar_trees(const View& v, size_t& size) {
  if (auto* s = std::get_if<const TokenStream*>(&v)) {
    size = (*s)->size();
    return (*s)->trees().data();
  }
  if (auto* t = std::get_if<const TokenTree*>(&v)) {
    size = 1;
    return *t;
  }
  if (auto* o = std::get_if<const std::optional<TokenStream>*>(&v); o && **o) {
    size = (**o)->size();
    return (**o)->trees().data();
  }
  size = 0;
  return nullptr;
}

class Expander {
 public:
  Expander(std::vector<View> views, const std::vector<std::string>& names, Span span)
      : views_(std::move(views)), names_(names), span_(span) {}

  // The number of trees `pieces` expand to, a group counting as one: what
  // to reserve before expanding them. A misused variable counts nothing
  // here; `run` reports it.
  size_t count(const std::vector<Piece>& pieces) {
    size_t n = 0;
    for (const Piece& p : pieces) {
      switch (p.kind) {
        case Piece::kTokens:
          n += p.tokens.size();
          break;
        case Piece::kVar: {
          size_t size = 0;
          scalar_trees(views_[p.slot], size);
          n += size;
          break;
        }
        case Piece::kGroup:
          ++n;
          break;
        case Piece::kRepeat:
          if (p.op == '?') {
            auto on = stands(p);
            if (on.ok() && *on) n += count(p.children);
          } else {
            auto counted = each(p, [&](size_t i) -> Result<Unit, Failure> {
              n += (i > 0 && p.separator) + count(p.children);
              return Unit{};
            });
            static_cast<void>(counted);
          }
          break;
      }
    }
    return n;
  }

  Result<Unit, Failure> run(const std::vector<Piece>& pieces, std::vector<TokenTree>& out) {
    for (const Piece& p : pieces) {
      switch (p.kind) {
        case Piece::kTokens:
          if (span_.is_call_site()) {
            out.insert(out.end(), p.tokens.begin(), p.tokens.end());
          } else {
            for (const TokenTree& t : p.tokens) out.push_back(respan(t, span_));
          }
          break;
        case Piece::kVar:
          TOVARAN_TRY(var(p.slot, out));
          break;
        case Piece::kGroup: {
          std::vector<TokenTree> inner;
          inner.reserve(count(p.children));
          TOVARAN_TRY(run(p.children, inner));
          out.push_back(tokens::make_group(p.delimiter, TokenStream(std::move(inner)), span_));
          break;
        }
        case Piece::kRepeat:
          if (p.op == '?') {
            if (TOVARAN_TRY(stands(p))) TOVARAN_TRY(run(p.children, out));
          } else {
            TOVARAN_TRY(each(p, [&](size_t i) {
              if (i > 0 && p.separator) {
                out.push_back(span_.is_call_site() ? *p.separator : p.separator->with_span(span_));
              }
              return run(p.children, out);
            }));
          }
          break;
      }
    }
    return Unit{};
  }

 private:
  Result<Unit, Failure> var(unsigned slot, std::vector<TokenTree>& out) {
    const View& v = views_[slot];
    if (list_depth(v) > 0) {
      return Err{Failure{"internal error: template list `$" + names_[slot] +
                         "` is used outside a repetition over it"}};
    }
    size_t size = 0;
    const TokenTree* trees = scalar_trees(v, size);
    out.insert(out.end(), trees, trees + size);
    return Unit{};
  }

  // Whether a `$( ... )?` stands: all its optionals present, all its flags on.
  Result<bool, Failure> stands(const Piece& p) const {
    bool decided = false, on = true;
    for (const auto& [slot, depth] : p.vars) {
      if (depth != 0) continue;
      const View& v = views_[slot];
      if (auto* o = std::get_if<const std::optional<TokenStream>*>(&v)) {
        decided = true;
        on = on && (*o)->has_value();
      } else if (auto* f = std::get_if<const bool*>(&v)) {
        decided = true;
        on = on && **f;
      }
    }
    if (!decided) {
      return Err{Failure{"internal error: template `$( ... )?` over " + var_list(p) +
                         " names no optional value or flag"}};
    }
    return on;
  }

  // Runs `step(i)` for each element of a `$( ... )*`, its variables standing
  // at element i meanwhile. A variable drives the repetition when its list
  // is deeper than the repetitions between them: a plain list inside a
  // nested repetition is that one's to step through.
  template <class Step>
  Result<Unit, Failure> each(const Piece& p, Step step) {
    const size_t base = drivers_.size();
    size_t length = 0;
    for (const auto& [slot, depth] : p.vars) {
      const View& v = views_[slot];
      if (list_depth(v) <= depth) continue;
      const size_t size = list_size(v);
      if (drivers_.size() > base && size != length) {
        std::string first = names_[drivers_[base].first];
        drivers_.resize(base);
        return Err{Failure{"internal error: template lists `$" + first + "` (" +
                           std::to_string(length) + ") and `$" + names_[slot] + "` (" +
                           std::to_string(size) + ") of one repetition differ in length"}};
      }
      length = size;
      drivers_.emplace_back(slot, v);
    }
    if (drivers_.size() == base) {
      return Err{Failure{"internal error: template repetition over " + var_list(p) +
                         " names no list"}};
    }
    Result<Unit, Failure> r = Unit{};
    for (size_t i = 0; i < length && r.ok(); ++i) {
      for (size_t k = base; k < drivers_.size(); ++k) {
        views_[drivers_[k].first] = element(drivers_[k].second, i);
      }
      r = step(i);
    }
    for (size_t k = base; k < drivers_.size(); ++k) views_[drivers_[k].first] = drivers_[k].second;
    drivers_.resize(base);
    return r;
  }

  std::string var_list(const Piece& p) const {
    std::string out;
    for (const auto& v : p.vars) {
      if (!out.empty()) out += ", ";
      out += "`$" + names_[v.first] + "`";
    }
    return out;
  }

  std::vector<View> views_;  // by the template's variable numbering
  const std::vector<std::string>& names_;
  Span span_;
  // The lists that enclosing repetitions step through, innermost last, each
  // with the view it had before.
  std::vector<std::pair<unsigned, View>> drivers_;
};

}  // namespace

Template::Template(std::string_view text) {
  auto stream = tokens::lex(text);
  if (!stream.ok()) {
    error_ = "internal error: template does not lex: " + stream.error().message + " (at byte " +
             std::to_string(stream.error().offset) + ")";
    return;
  }
  auto pieces = parse(stream.value(), names_);
  if (!pieces.ok()) {
    error_ = "internal error: malformed template: " + pieces.error();
    names_.clear();
    return;
  }
  pieces_ = std::make_shared<const std::vector<Piece>>(std::move(pieces).value());
}

Template::~Template() = default;

tokens::Expansion Template::expand(const Bindings& bindings, Span span) const {
  if (!pieces_) return Err{Failure{error_}};
  // Every name must be bound, also in parts that do not stand this time: a
  // misspelt name shows on the first expansion, not the rare one.
  std::vector<View> views;
  views.reserve(names_.size());
  for (const std::string& n : names_) {
    const Value* v = bindings.find(n);
    if (!v) return Err{Failure{"internal error: template variable `$" + n + "` is not bound"}};
    views.push_back(view_of(*v));
  }
  Expander e(std::move(views), names_, span);
  std::vector<TokenTree> out;
  out.reserve(e.count(*pieces_));
  TOVARAN_TRY(e.run(*pieces_, out));
  return TokenStream(std::move(out));
}

namespace {

// The language's identifier rule. Generated names are ASCII, where the
// identifier characters are plain ranges and no Unicode table is needed.
bool is_identifier(std::string_view text) {
  auto ascii = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
  if (!std::all_of(text.begin(), text.end(), ascii)) return unicode::is_identifier(text);
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  auto word = [&](char c) { return letter(c) || (c >= '0' && c <= '9'); };
  return !text.empty() && text != "_" && letter(text[0]) &&
         std::all_of(text.begin(), text.end(), word);
}

}  // namespace

Result<TokenTree, Failure> format_ident(std::string_view text, Span span) {
  bool raw = text.size() > 2 && text.substr(0, 2) == "r#";
  std::string_view body = raw ? text.substr(2) : text;
  bool ok = raw ? is_identifier(body) && unicode::is_raw_identifier_allowed(body)
                : body == "_" || is_identifier(body);
  if (!ok) return Err{Failure{"`" + std::string(text) + "` is not a valid identifier"}};
  return raw ? tokens::make_raw_ident(body, span) : tokens::make_ident(body, span);
}

}  // namespace tovaran::quote
