// Diagnostics: compile errors (a message with the span range it covers) and
// expansion failures (the macro call ends without output).
#pragma once

#include <string>
#include <vector>

#include "base/result.h"
#include "tokens/token.h"

namespace tovaran::tokens {

struct Message {
  Span start;
  Span end;
  std::string text;
};

// An ordered list of compile errors. Every error this library makes has one
// span (start == end); only parse errors may cover a range.
class Errors {
 public:
  Errors() = default;
  Errors(Span span, std::string text) { add(span, std::move(text)); }
  Errors(Span start, Span end, std::string text) { add(start, end, std::move(text)); }

  void add(Span span, std::string text) { messages_.push_back({span, span, std::move(text)}); }
  void add(Span start, Span end, std::string text) {
    messages_.push_back({start, end, std::move(text)});
  }
  void append(const Errors& other) {
    messages_.insert(messages_.end(), other.messages_.begin(), other.messages_.end());
  }

  bool empty() const { return messages_.empty(); }
  size_t size() const { return messages_.size(); }
  const std::vector<Message>& messages() const { return messages_; }

  // Each message becomes `compile_error! { "text" }`: the name and the `!`
  // carry the start span, the brace group and the literal the end. The name
  // stands alone because it is the one form that resolves in every edition
  // and in a module without the prelude: the tokens carry the user's spans,
  // and in a 2015 crate `::core` would name an item of the crate root.
  TokenStream to_compile_errors() const;

  // The same errors where an expression is expected (the output of a
  // function-like macro that stands for a value). There two macro calls in a
  // row do not parse, so more than one error goes into one block, where each
  // call is a statement and the last the block's value:
  // `{ compile_error! { "a" } compile_error! { "b" } }`. A single error stays
  // bare, which is an expression already and keeps rustc from warning about
  // braces around it.
  TokenStream to_compile_error_expr() const;

 private:
  std::vector<Message> messages_;
};

// "The expansion fails": the bridge turns this into a panic carrying the
// message, which the compiler reports at the macro call.
struct Failure {
  std::string message;
};

// What every macro entry returns.
using Expansion = Result<TokenStream, Failure>;

// A Rust string literal (with quotes) holding `text`, with the escapes a
// string literal needs and the ASCII controls as `\u{..}`: the token text of
// generated literals. Messages that quote a string use debug::str.
std::string quote_string(std::string_view text);

}  // namespace tovaran::tokens
