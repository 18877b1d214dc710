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
using tokens::TokenStreamBuilder;
using tokens::TokenTree;

struct Bindings::Value {
  struct Scalar {
    TokenStream stream;
  };
  // depth 1: elements are scalars; depth 2: elements are lists of depth 1.
  struct List {
    std::vector<Value> items;
    unsigned depth;
  };
  struct Optional {
    std::optional<TokenStream> stream;
  };
  struct Flag {
    bool on;
  };
  std::variant<Scalar, List, Optional, Flag> v;
};

namespace {

using Value = Bindings::Value;

Value scalar_list(std::vector<TokenStream> values) {
  Value::List l{{}, 1};
  l.items.reserve(values.size());
  for (TokenStream& s : values) l.items.push_back(Value{Value::Scalar{std::move(s)}});
  return Value{std::move(l)};
}

}  // namespace

Bindings& Bindings::set(std::string name, TokenStream value) {
  values_[std::move(name)] = std::make_shared<const Value>(Value{Value::Scalar{std::move(value)}});
  return *this;
}
Bindings& Bindings::set(std::string name, TokenTree value) {
  TokenStreamBuilder b;
  b.push(std::move(value));
  return set(std::move(name), b.build());
}
Bindings& Bindings::list(std::string name, std::vector<TokenStream> values) {
  values_[std::move(name)] = std::make_shared<const Value>(scalar_list(std::move(values)));
  return *this;
}
Bindings& Bindings::nested(std::string name, std::vector<std::vector<TokenStream>> values) {
  Value::List outer{{}, 2};
  outer.items.reserve(values.size());
  for (auto& inner : values) outer.items.push_back(scalar_list(std::move(inner)));
  values_[std::move(name)] = std::make_shared<const Value>(Value{std::move(outer)});
  return *this;
}
Bindings& Bindings::optional(std::string name, std::optional<TokenStream> value) {
  values_[std::move(name)] =
      std::make_shared<const Value>(Value{Value::Optional{std::move(value)}});
  return *this;
}
Bindings& Bindings::flag(std::string name, bool value) {
  values_[std::move(name)] = std::make_shared<const Value>(Value{Value::Flag{value}});
  return *this;
}
const Bindings::Value* Bindings::find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : it->second.get();
}

// A parsed template: tokens that stand for themselves (groups without
// variables among them, whole), variables, groups holding variables, and
// repetitions.
struct Template::Piece {
  enum Kind { kToken, kVar, kGroup, kRepeat } kind;
  std::optional<TokenTree> token;         // kToken; the separator of kRepeat
  std::string name;                       // kVar
  Delimiter delimiter = Delimiter::None;  // kGroup
  char op = 0;                            // kRepeat: '*' or '?'
  std::vector<Piece> children;            // kGroup, kRepeat
  // kRepeat: the variables inside, each with the number of repetitions
  // between it and this one (0: in the body itself, groups included).
  std::vector<std::pair<std::string, unsigned>> vars;
};

namespace {

using Piece = Template::Piece;

void collect_vars(const std::vector<Piece>& pieces, unsigned depth,
                  std::vector<std::pair<std::string, unsigned>>& out) {
  for (const Piece& p : pieces) {
    if (p.kind == Piece::kVar) {
      auto it = std::find_if(out.begin(), out.end(), [&](auto& v) { return v.first == p.name; });
      if (it == out.end()) {
        out.emplace_back(p.name, depth);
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
    if (p.kind != Piece::kToken) return true;
  }
  return false;
}

// template  = piece*
// piece     = '$' name | '$' '(' template ')' separator? ('*' | '?') | group | token
Result<std::vector<Piece>, std::string> parse(const TokenStream& stream) {
  std::vector<Piece> out;
  for (size_t i = 0; i < stream.size(); ++i) {
    const TokenTree& t = stream[i];
    if (t.is_punct('$')) {
      const TokenTree* next = i + 1 < stream.size() ? &stream[i + 1] : nullptr;
      if (next && next->ident()) {
        out.push_back(Piece{Piece::kVar, std::nullopt, next->ident()->printed()});
        ++i;
        continue;
      }
      const tokens::Group* g = next ? next->group() : nullptr;
      if (!g || g->delimiter != Delimiter::Parenthesis) {
        return Err{std::string("`$` must be followed by a name or `(`")};
      }
      Piece rep{Piece::kRepeat};
      rep.children = TOVARAN_TRY(parse(g->stream));
      size_t j = i + 2;
      if (j < stream.size() && stream[j].punct() && !stream[j].is_punct('*') &&
          !stream[j].is_punct('?')) {
        rep.token = tokens::make_punct(stream[j].punct()->ch, tokens::Spacing::Alone);
        ++j;
      }
      if (j >= stream.size() || !(stream[j].is_punct('*') || stream[j].is_punct('?'))) {
        return Err{std::string("a repetition must end in `*`, `?` or a separator and `*`")};
      }
      rep.op = stream[j].punct()->ch;
      if (rep.op == '?' && rep.token) return Err{std::string("`?` takes no separator")};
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
      auto body = TOVARAN_TRY(parse(g->stream));
      if (has_vars(body)) {
        Piece grp{Piece::kGroup};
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
      out.push_back(Piece{Piece::kToken, tokens::make_punct(p->ch, tokens::Spacing::Alone, p->span)});
      continue;
    }
    out.push_back(Piece{Piece::kToken, t});
  }
  return out;
}

void all_vars(const std::vector<Piece>& pieces, std::vector<std::string>& out) {
  for (const Piece& p : pieces) {
    if (p.kind == Piece::kVar && std::find(out.begin(), out.end(), p.name) == out.end()) {
      out.push_back(p.name);
    }
    all_vars(p.children, out);
  }
}

// A template token with the expansion's span, its inner tokens too. The
// depth is the template's own, which the lexer bounds.
TokenTree respan(const TokenTree& t, Span span) {
  const tokens::Group* g = t.group();
  if (!g) return t.with_span(span);
  TokenStreamBuilder inner;
  for (const TokenTree& c : g->stream) inner.push(respan(c, span));
  return tokens::make_group(g->delimiter, inner.build(), span);
}

std::string var_list(const std::vector<std::pair<std::string, unsigned>>& vars) {
  std::string out;
  for (const auto& v : vars) {
    if (!out.empty()) out += ", ";
    out += "`$" + v.first + "`";
  }
  return out;
}

class Expander {
 public:
  Expander(const Bindings& b, Span span) : bindings_(b), span_(span) {}

  Result<Unit, Failure> run(const std::vector<Piece>& pieces, TokenStreamBuilder& out) {
    for (const Piece& p : pieces) {
      switch (p.kind) {
        case Piece::kToken:
          out.push(span_.is_call_site() ? *p.token : respan(*p.token, span_));
          break;
        case Piece::kVar:
          TOVARAN_TRY(var(p.name, out));
          break;
        case Piece::kGroup: {
          TokenStreamBuilder inner;
          TOVARAN_TRY(run(p.children, inner));
          out.push(tokens::make_group(p.delimiter, inner.build(), span_));
          break;
        }
        case Piece::kRepeat:
          TOVARAN_TRY(p.op == '?' ? optional(p, out) : repeat(p, out));
          break;
      }
    }
    return Unit{};
  }

 private:
  // The value a name has here: the current element inside repetitions that
  // step through it, else its binding (checked bound before expanding).
  const Value& lookup(const std::string& name) const {
    for (auto it = current_.rbegin(); it != current_.rend(); ++it) {
      if (it->first == name) return *it->second;
    }
    return *bindings_.find(name);
  }

  Result<Unit, Failure> var(const std::string& name, TokenStreamBuilder& out) {
    const Value& v = lookup(name);
    if (auto* s = std::get_if<Value::Scalar>(&v.v)) {
      out.append(s->stream);
    } else if (std::holds_alternative<Value::List>(v.v)) {
      return Err{Failure{"internal error: template list `$" + name +
                         "` is used outside a repetition over it"}};
    } else if (auto* o = std::get_if<Value::Optional>(&v.v)) {
      if (o->stream) out.append(*o->stream);
    }
    return Unit{};
  }

  Result<Unit, Failure> optional(const Piece& p, TokenStreamBuilder& out) {
    bool decided = false, stands = true;
    for (const auto& [name, depth] : p.vars) {
      if (depth != 0) continue;
      const Value& v = lookup(name);
      if (auto* o = std::get_if<Value::Optional>(&v.v)) {
        decided = true;
        stands = stands && o->stream.has_value();
      } else if (auto* f = std::get_if<Value::Flag>(&v.v)) {
        decided = true;
        stands = stands && f->on;
      }
    }
    if (!decided) {
      return Err{Failure{"internal error: template `$( ... )?` over " + var_list(p.vars) +
                         " names no optional value or flag"}};
    }
    if (stands) TOVARAN_TRY(run(p.children, out));
    return Unit{};
  }

  // A variable drives a repetition when its list is deeper than the
  // repetitions between them: a plain list inside a nested repetition is
  // that one's to step through.
  Result<Unit, Failure> repeat(const Piece& p, TokenStreamBuilder& out) {
    std::vector<std::pair<const std::string*, const Value::List*>> drivers;
    for (const auto& [name, depth] : p.vars) {
      auto* l = std::get_if<Value::List>(&lookup(name).v);
      if (!l || l->depth <= depth) continue;
      if (!drivers.empty() && drivers[0].second->items.size() != l->items.size()) {
        return Err{Failure{"internal error: template lists `$" + *drivers[0].first + "` (" +
                           std::to_string(drivers[0].second->items.size()) + ") and `$" + name +
                           "` (" + std::to_string(l->items.size()) +
                           ") of one repetition differ in length"}};
      }
      drivers.emplace_back(&name, l);
    }
    if (drivers.empty()) {
      return Err{Failure{"internal error: template repetition over " + var_list(p.vars) +
                         " names no list"}};
    }
    const size_t base = current_.size();
    for (const auto& d : drivers) current_.emplace_back(*d.first, nullptr);
    const size_t count = drivers[0].second->items.size();
    for (size_t i = 0; i < count; ++i) {
      if (i > 0 && p.token) out.push(span_.is_call_site() ? *p.token : p.token->with_span(span_));
      for (size_t k = 0; k < drivers.size(); ++k) current_[base + k].second = &drivers[k].second->items[i];
      auto r = run(p.children, out);
      if (!r.ok()) {
        current_.resize(base);
        return r;
      }
    }
    current_.resize(base);
    return Unit{};
  }

  const Bindings& bindings_;
  Span span_;
  // The elements that enclosing repetitions stand at, innermost last.
  std::vector<std::pair<std::string, const Value*>> current_;
};

}  // namespace

Template::Template(std::string_view text) {
  auto stream = tokens::lex(text);
  if (!stream.ok()) {
    error_ = "internal error: template does not lex: " + stream.error().message + " (at byte " +
             std::to_string(stream.error().offset) + ")";
    return;
  }
  auto pieces = parse(stream.value());
  if (!pieces.ok()) {
    error_ = "internal error: malformed template: " + pieces.error();
    return;
  }
  all_vars(pieces.value(), names_);
  pieces_ = std::make_shared<const std::vector<Piece>>(std::move(pieces).value());
}

Template::~Template() = default;

tokens::Expansion Template::expand(const Bindings& bindings, Span span) const {
  if (!pieces_) return Err{Failure{error_}};
  // Every name must be bound, also in parts that do not stand this time: a
  // misspelt name shows on the first expansion, not the rare one.
  for (const std::string& n : names_) {
    if (!bindings.find(n)) {
      return Err{Failure{"internal error: template variable `$" + n + "` is not bound"}};
    }
  }
  TokenStreamBuilder out;
  Expander e(bindings, span);
  TOVARAN_TRY(e.run(*pieces_, out));
  return out.build();
}

Result<TokenTree, Failure> format_ident(std::string_view text, Span span) {
  bool raw = text.size() > 2 && text.substr(0, 2) == "r#";
  std::string_view body = raw ? text.substr(2) : text;
  bool ok = raw ? unicode::is_identifier(body) && unicode::is_raw_identifier_allowed(body)
                : body == "_" || unicode::is_identifier(body);
  if (!ok) return Err{Failure{"`" + std::string(text) + "` is not a valid identifier"}};
  return raw ? tokens::make_raw_ident(body, span) : tokens::make_ident(body, span);
}

}  // namespace tovaran::quote
