// Token templates.
#include "quote/template.h"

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

// Parses template text once into a tree of pieces and expands it into tokens with values bound by
// name. The Template constructor lexes and parses, keeping a failure as text that expand later
// returns; otherwise expand walks the pieces with a fresh Expander. Variables are looked up in
// Bindings, where a value is a scalar, a list, an optional or a flag, and that kind decides what
// the variable emits and how it steers a repetition. A running repetition shares its position with
// the pieces inside it through a map from list name to index.
struct Bindings::Value {
  struct Scalar {
    TokenStream stream;
  };
  struct List {
    std::vector<TokenStream> items;
  };
  struct Optional {
    std::optional<TokenStream> stream;
  };
  struct Flag {
    bool on;
  };
  std::variant<Scalar, List, Optional, Flag> v;
};

Bindings& Bindings::set(std::string name, TokenStream value) {
  // Binding a name again replaces its earlier value, even one of another kind.
  values_[std::move(name)] = std::make_shared<const Value>(Value{Value::Scalar{std::move(value)}});
  return *this;
}
// Wraps the single tree in a stream, so it is stored and expanded as a scalar.
Bindings& Bindings::set(std::string name, TokenTree value) {
  TokenStreamBuilder b;
  b.push(std::move(value));
  return set(std::move(name), b.build());
}
Bindings& Bindings::list(std::string name, std::vector<TokenStream> values) {
  values_[std::move(name)] = std::make_shared<const Value>(Value{Value::List{std::move(values)}});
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
// Returns null for an unbound name; the map keeps ownership of the value.
const Bindings::Value* Bindings::find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : it->second.get();
}

// A parsed template: literal tokens, variables, groups holding variables,
// and repetitions.
struct Template::Piece {
  // `parse` fills pieces by position (kind, token, name), so the order of these members matters.
  enum Kind { kToken, kVar, kGroup, kRepeat } kind;
  std::optional<TokenTree> token;       // kToken; the separator of kRepeat
  std::string name;                     // kVar
  Delimiter delimiter = Delimiter::None;  // kGroup
  char op = 0;                          // kRepeat: '*' or '?'
  std::vector<Piece> children;          // kGroup, kRepeat
};

namespace {

using Piece = Template::Piece;
using Value = Bindings::Value;

// Need not look into children: `parse` makes a group piece only when the group holds variables,
// and leaves other groups as plain tokens.
bool has_vars(const std::vector<Piece>& pieces) {
  for (const Piece& p : pieces) {
    if (p.kind != Piece::kToken) return true;
  }
  return false;
}

// Recurses into groups and passes an inner error up unchanged. A `$` that ends its stream has
// nothing to introduce and is kept as an ordinary token.
Result<std::vector<Piece>, std::string> parse(const TokenStream& stream) {
  std::vector<Piece> out;
  for (size_t i = 0; i < stream.size(); ++i) {
    const TokenTree& t = stream[i];
    if (t.is_punct('$') && i + 1 < stream.size()) {
      const TokenTree& next = stream[i + 1];
      if (const auto* id = next.ident()) {
        out.push_back(Piece{Piece::kVar, std::nullopt, id->printed()});
        ++i;
        continue;
      }
      if (const auto* g = next.group(); g && g->delimiter == Delimiter::Parenthesis) {
        auto body = parse(g->stream);
        if (!body.ok()) return body;
        Piece rep{Piece::kRepeat};
        rep.children = std::move(body).value();
        // In `$($x),*` the `$` is at i, the group at i + 1, the separator at i + 2 and the
        // operator at i + 3.
        size_t j = i + 2;
        // A separator is one punct at most: with `=>` the `=` is taken, then `>` is found where
        // the operator must be, and parsing fails. `*` and `?` are read as operators, never as
        // separators.
        if (j < stream.size() && stream[j].punct() && !stream[j].is_punct('*') &&
            !stream[j].is_punct('?')) {
          // Rebuilt with Alone spacing, because in the template it may be lexed as joined to the
          // operator, which is not output.
          rep.token = tokens::make_punct(stream[j].punct()->ch, tokens::Spacing::Alone);
          ++j;
        }
        if (j >= stream.size() || !(stream[j].is_punct('*') || stream[j].is_punct('?'))) {
          return Err{std::string("a repetition must end in `*` or `?`")};
        }
        rep.op = stream[j].punct()->ch;
        // An optional body is emitted at most once, so there is nothing to separate.
        if (rep.op == '?' && rep.token) return Err{std::string("`?` takes no separator")};
        out.push_back(std::move(rep));
        i = j;
        continue;
      }
      return Err{std::string("`$` must be followed by a name or `(`")};
    }
    if (const auto* g = t.group()) {
      auto body = parse(g->stream);
      if (!body.ok()) return body;
      // A group without variables falls through and is kept whole as one token.
      if (has_vars(body.value())) {
        Piece grp{Piece::kGroup};
        grp.delimiter = g->delimiter;
        grp.children = std::move(body).value();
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

// The variables a repetition's body names, not looking into nested
// repetitions.
void collect_vars(const std::vector<Piece>& pieces, std::vector<std::string>& out) {
  for (const Piece& p : pieces) {
    if (p.kind == Piece::kVar) out.push_back(p.name);
    if (p.kind == Piece::kGroup) collect_vars(p.children, out);
  }
}

// Serves a single expansion. `index_` holds an entry for a list only while a repetition over that
// list runs.
class Expander {
 public:
  Expander(const Bindings& b, Span span) : bindings_(b), span_(span) {}

  Result<Unit, Failure> run(const std::vector<Piece>& pieces, TokenStreamBuilder& out) {
    for (const Piece& p : pieces) {
      switch (p.kind) {
        case Piece::kToken:
          // A call-site span means no override: the token goes out with the span it already has.
          out.push(span_.is_call_site() ? *p.token : p.token->with_span(span_));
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
          TOVARAN_TRY(repeat(p, out));
          break;
      }
    }
    return Unit{};
  }

 private:
  Result<const Value*, Failure> lookup(const std::string& name) {
    const Value* v = bindings_.find(name);
    if (!v) return Err{Failure{"internal error: template variable `$" + name + "` is not bound"}};
    return v;
  }

  // An empty optional emits nothing, and neither does a flag, so a flag can be named in a `?` body
  // purely as its condition.
  Result<Unit, Failure> var(const std::string& name, TokenStreamBuilder& out) {
    const Value* v = TOVARAN_TRY(lookup(name));
    if (auto* s = std::get_if<Value::Scalar>(&v->v)) {
      out.append(s->stream);
    } else if (auto* l = std::get_if<Value::List>(&v->v)) {
      // No index means that no enclosing repetition is stepping through this list, so there is no
      // current item to emit.
      auto it = index_.find(name);
      if (it == index_.end()) {
        return Err{Failure{"internal error: template list `$" + name + "` used outside a repetition"}};
      }
      out.append(l->items[it->second]);
    } else if (auto* o = std::get_if<Value::Optional>(&v->v)) {
      if (o->stream) out.append(*o->stream);
    }
    return Unit{};
  }

  Result<Unit, Failure> repeat(const Piece& p, TokenStreamBuilder& out) {
    std::vector<std::string> names;
    collect_vars(p.children, names);
    if (p.op == '?') {
      // The body stands only if every optional named in it has a value and every flag is on.
      // Scalars and lists are looked up but do not count, so a body with neither optional nor flag
      // is emitted.
      bool stands = true;
      for (const auto& n : names) {
        const Value* v = TOVARAN_TRY(lookup(n));
        if (auto* o = std::get_if<Value::Optional>(&v->v)) stands = stands && o->stream.has_value();
        if (auto* f = std::get_if<Value::Flag>(&v->v)) stands = stands && f->on;
      }
      if (stands) TOVARAN_TRY(run(p.children, out));
      return Unit{};
    }
    std::optional<size_t> count;
    std::vector<std::string> lists;
    for (const auto& n : names) {
      const Value* v = TOVARAN_TRY(lookup(n));
      if (auto* l = std::get_if<Value::List>(&v->v)) {
        // Lists advance together, so they must be equally long; scalars do not affect the count
        // and repeat unchanged in each round.
        if (count && *count != l->items.size()) {
          return Err{Failure{"internal error: template lists of a repetition differ in length"}};
        }
        count = l->items.size();
        lists.push_back(n);
      }
    }
    // Names inside a nested repetition are not collected, so the outer body must name a list of
    // its own.
    if (!count) return Err{Failure{"internal error: template repetition names no list"}};
    for (size_t i = 0; i < *count; ++i) {
      // The separator goes before each round but the first: three items under `$($x),*` give `a ,
      // b , c`, and an empty list gives nothing.
      if (i > 0 && p.token) out.push(span_.is_call_site() ? *p.token : p.token->with_span(span_));
      for (const auto& n : lists) index_[n] = i;
      TOVARAN_TRY(run(p.children, out));
    }
    // Dropping the indexes makes a later use outside a repetition an error again, instead of
    // repeating the last item.
    for (const auto& n : lists) index_.erase(n);
    return Unit{};
  }

  const Bindings& bindings_;
  Span span_;
  std::map<std::string, size_t> index_;
};

}  // namespace

Template::Template(std::string_view text) {
  auto stream = tokens::lex(text);
  if (!stream.ok()) {
    // `pieces_` stays null on either failure, which is how `expand` knows to return this text.
    error_ = "internal error: template does not lex: " + stream.error().message;
    return;
  }
  auto pieces = parse(stream.value());
  if (!pieces.ok()) {
    error_ = "internal error: malformed template: " + pieces.error();
    return;
  }
  pieces_ = std::make_shared<const std::vector<Piece>>(std::move(pieces).value());
}

Template::~Template() = default;

tokens::Expansion Template::expand(const Bindings& bindings, Span span) const {
  if (!pieces_) return Err{Failure{error_}};
  TokenStreamBuilder out;
  Expander e(bindings, span);
  TOVARAN_TRY(e.run(*pieces_, out));
  return out.build();
}

Result<TokenTree, Failure> format_ident(std::string_view text, Span span) {
  // A bare `r#` is too short to count as raw and then fails the identifier check because of its
  // `#`.
  bool raw = text.size() > 2 && text.substr(0, 2) == "r#";
  std::string_view body = raw ? text.substr(2) : text;
  // A raw name is tested without its prefix and must pass the second check too, since Rust bars
  // words such as `self` from the raw form.
  if (!unicode::is_identifier(body) || (raw && !unicode::is_raw_identifier_allowed(body))) {
    return Err{Failure{"`" + std::string(text) + "` is not a valid identifier"}};
  }
  return raw ? tokens::make_raw_ident(body, span) : tokens::make_ident(body, span);
}

}  // namespace tovaran::quote
