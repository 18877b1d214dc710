// Token templates: generators write the code they emit as Rust token text
// with `$name` interpolation and `$( ... )*`, `$( ... ),*`, `$( ... )?`
// repetitions, and bind the values by name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "tokens/diagnostic.h"
#include "tokens/token.h"

namespace tovaran::quote {

// The values a template is expanded with.
//  - set: a scalar, interpolated as is (repeated inside repetitions);
//  - list (or trees, a list of single trees): drives `$( ... )*` and
//    `$( ... ),*` (all lists inside one repetition must be equally long);
//  - nested: a list of lists, for `$( ... $( $x ),* ... )*`: the outer
//    repetition steps through the outer list, the inner one through the
//    current element (a plain list inside an inner repetition drives only
//    that one, whole, on every outer step);
//  - optional: inside `$( ... )?`, the group stands when it is present;
//    elsewhere it interpolates its value or nothing;
//  - flag: expands to nothing; inside `$( ... )?` the group stands iff true.
// A `$( ... )?` stands when all its optionals are present and all its
// flags true; it must name at least one of them.
class Bindings {
 public:
  // A variable's name as templates spell it (`r#type` for `$r#type`). Names
  // are literals, so the bindings refer to them rather than copy them.
  class Name {
   public:
    template <size_t N>
    consteval Name(const char (&text)[N]) : text_(text, N - 1) {}
    std::string_view text() const { return text_; }

   private:
    std::string_view text_;
  };

  Bindings& set(Name name, tokens::TokenStream value);
  Bindings& set(Name name, tokens::TokenTree value);
  Bindings& list(Name name, std::vector<tokens::TokenStream> values);
  // A list whose elements are single trees, without a stream around each.
  Bindings& trees(Name name, std::vector<tokens::TokenTree> values);
  Bindings& nested(Name name, std::vector<std::vector<tokens::TokenStream>> values);
  Bindings& optional(Name name, std::optional<tokens::TokenStream> value);
  Bindings& flag(Name name, bool value);

  // A scalar is a stream or a single tree; a list holds streams or trees; a
  // nested list holds lists.
  using Value = std::variant<tokens::TokenStream, tokens::TokenTree,
                             std::vector<tokens::TokenStream>, std::vector<tokens::TokenTree>,
                             std::vector<std::vector<tokens::TokenStream>>,
                             std::optional<tokens::TokenStream>, bool>;
  const Value* find(std::string_view name) const;

 private:
  Bindings& put(Name name, Value value);

  // Few per call: a flat list searched in order beats a tree of nodes.
  std::vector<std::pair<std::string_view, Value>> values_;
};

class Template {
 public:
  // Parsed once; a template that does not lex or is malformed reports the
  // problem from every expand. Every variable it names must be bound, also
  // those in parts that do not stand.
  explicit Template(std::string_view text);
  ~Template();

  // The template's own tokens carry `span`; interpolated tokens keep theirs.
  [[nodiscard]] tokens::Expansion expand(const Bindings& bindings,
                                         tokens::Span span = tokens::Span::call_site()) const;

  struct Piece;

 private:
  std::shared_ptr<const std::vector<Piece>> pieces_;
  std::vector<std::string> names_;  // every variable named, each once
  std::string error_;
};

// An identifier from text, by the language's identifier rules (Unicode;
// keywords and `_` included): `r#x` gives a raw identifier (not `r#_`,
// `r#self` and the other words that cannot be raw). Text that is no
// identifier fails (the expansion fails with a message naming the text).
[[nodiscard]] Result<tokens::TokenTree, tokens::Failure> format_ident(
    std::string_view text, tokens::Span span = tokens::Span::call_site());

}  // namespace tovaran::quote
