// Compile-error tokens: the exact token sequence of each error, with the
// spacing and the span of every token, and the quoting of its text.
#include "tokens/diagnostic.h"

#include <gtest/gtest.h>

namespace tovaran::tokens {
namespace {

// One word per tree: kind, text, `j` when joint, then `@` and the span
// handle; a group lists its contents in braces.
std::string shape(const TokenStream& s) {
  std::string out;
  for (const TokenTree& t : s) {
    if (!out.empty()) out += ' ';
    std::string at = "@" + std::to_string(t.span().handle);
    if (const Group* g = t.group()) {
      const char* open[] = {"(", "{", "[", "«"};
      const char* close[] = {")", "}", "]", "»"};
      int d = static_cast<int>(g->delimiter);
      out += open[d] + shape(g->stream) + close[d] + at;
    } else if (const Ident* i = t.ident()) {
      out += i->printed() + at;
    } else if (const Punct* p = t.punct()) {
      out += std::string(1, p->ch) + (p->spacing == Spacing::Joint ? "j" : "") + at;
    } else if (const Literal* l = t.literal()) {
      out += l->text + at;
    }
  }
  return out;
}

struct ErrorsCase {
  std::vector<Message> messages;
  const char* shape;
};

const ErrorsCase kCases[] = {
    // One span: every token at it.
    {{{Span{3}, Span{3}, "Missing field `name`"}},
     "compile_error@3 !@3 {\"Missing field `name`\"@3}@3"},
    // A range: the name and `!` at the start, the group and the text at the end.
    {{{Span{2}, Span{5}, "expected `,`"}},
     "compile_error@2 !@2 {\"expected `,`\"@5}@5"},
    // Several errors: one sequence each, in order, never merged.
    {{{Span{1}, Span{1}, "a"}, {Span{0}, Span{0}, "b"}},
     "compile_error@1 !@1 {\"a\"@1}@1 "
     "compile_error@0 !@0 {\"b\"@0}@0"},
    // The text as a string literal of the language.
    {{{Span{0}, Span{0}, "q\"b\\n\nt\t\x01\x7f\xc3\xa9"}},
     "compile_error@0 !@0 "
     "{\"q\\\"b\\\\n\\nt\\t\\u{1}\\u{7f}\xc3\xa9\"@0}@0"},
    // No errors, no tokens.
    {{}, ""},
};

TEST(CompileErrors, TokensSpacingAndSpans) {
  for (const ErrorsCase& tc : kCases) {
    Errors errors;
    for (const Message& m : tc.messages) errors.add(m.start, m.end, m.text);
    EXPECT_EQ(shape(errors.to_compile_errors()), tc.shape) << tc.shape;
  }
}

// Where an expression is expected the calls cannot stand in a row: more
// than one go into a block at the call site, one or none stay as they are.
TEST(CompileErrors, ExpressionPositionForm) {
  const ErrorsCase cases[] = {
      {{{Span{3}, Span{3}, "a"}}, "compile_error@3 !@3 {\"a\"@3}@3"},
      {{{Span{2}, Span{2}, "a"}, {Span{4}, Span{5}, "b"}},
       "{compile_error@2 !@2 {\"a\"@2}@2 compile_error@4 !@4 {\"b\"@5}@5}@0"},
      {{{Span{1}, Span{1}, "a"}, {Span{1}, Span{1}, "b"}, {Span{0}, Span{0}, "c"}},
       "{compile_error@1 !@1 {\"a\"@1}@1 compile_error@1 !@1 {\"b\"@1}@1 "
       "compile_error@0 !@0 {\"c\"@0}@0}@0"},
      {{}, ""},
  };
  for (const ErrorsCase& tc : cases) {
    Errors errors;
    for (const Message& m : tc.messages) errors.add(m.start, m.end, m.text);
    EXPECT_EQ(shape(errors.to_compile_error_expr()), tc.shape) << tc.shape;
  }
}

}  // namespace
}  // namespace tovaran::tokens
