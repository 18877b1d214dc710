// Documentation strings: which attributes count, joining, and the cut.
#include "macros/doc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "syntax/attr.h"
#include "tokens/lexer.h"

namespace tovaran::macros {
namespace {

std::vector<syntax::Attribute> attrs_of(const tokens::TokenStream& stream) {
  auto parsed = syntax::parse_all(stream, [](syntax::Cursor& c) { return syntax::parse_outer_attrs(c); });
  EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().messages()[0].text);
  return parsed.ok() ? std::move(parsed).value() : std::vector<syntax::Attribute>();
}

std::string doc_of(const std::string& source) {
  auto lexed = tokens::lex(source);
  EXPECT_TRUE(lexed.ok()) << source;
  if (!lexed.ok()) return "<lex error>";
  xdr::StringM<1024> doc = docs_from_attrs(attrs_of(lexed.value()));
  return std::string(doc.as_vec().begin(), doc.as_vec().end());
}

TEST(DocsFromAttrs, WhichAttributesCountAndHowValuesJoin) {
  struct Case {
    const char* source;
    const char* doc;
  } cases[] = {
      {"", ""},
      {"#[inline] #[allow(dead_code)]", ""},
      {"/// Hello", "Hello"},
      // An empty line still takes its place between the others.
      {"/// Hello\n///\n/// World\n", "Hello\n\nWorld"},
      {"#[doc = \"\"] #[doc = \"\"]", "\n"},
      {"/// Leading and trailing spaces   \n", "Leading and trailing spaces"},
      // Only the outer white space of each value goes.
      {"/** first\n    second */", "first\n    second"},
      {"#[doc = \"\\t a \\n b \\r\\n\"]", "a \n b"},
      // Unicode white space, also beyond ASCII, and escapes resolved first.
      {"#[doc = \"\\u{3000}\\u{85}wide\\u{2028}\"]", "wide"},
      {"#[doc = \"caf\\u{e9}\"]", "caf\xc3\xa9"},
      {"#[doc = r#\"raw \"quoted\"\"#]", "raw \"quoted\""},
      // Doc attributes of other forms contribute nothing and break nothing.
      {"#[doc(hidden)] /// a\n #[doc] /// b\n", "a\nb"},
      {"#[doc = include_str!(\"x.md\")] #[doc = 1] #[doc = b\"x\"] /// c\n", "c"},
      {"#[cfg_attr(feature = \"x\", doc = \"text\")]", ""},
      // The path must be exactly `doc`.
      {"#[::doc = \"a\"] #[x::doc = \"b\"] #[r#doc = \"c\"] #[Doc = \"d\"]", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(doc_of(c.source), c.doc);
  }
}

TEST(DocsFromAttrs, LiteralInsideAnInvisibleGroup) {
  // `#[doc = $text]` of a declarative macro hands the literal over wrapped.
  tokens::TokenStreamBuilder inner;
  inner.push(tokens::make_literal("\" from a macro \""));
  tokens::TokenStreamBuilder bracket;
  bracket.push(tokens::make_ident("doc"))
      .push(tokens::make_punct('=', tokens::Spacing::Alone))
      .push(tokens::make_group(tokens::Delimiter::None, inner.build()));
  tokens::TokenStreamBuilder attr;
  attr.push(tokens::make_punct('#', tokens::Spacing::Alone))
      .push(tokens::make_group(tokens::Delimiter::Bracket, bracket.build()));
  xdr::StringM<1024> doc = docs_from_attrs(attrs_of(attr.build()));
  EXPECT_EQ(std::string(doc.as_vec().begin(), doc.as_vec().end()), "from a macro");
}

std::string doc_attr(const std::string& value) { return "#[doc = \"" + value + "\"]"; }

TEST(DocsFromAttrs, CutAt1024Bytes) {
  struct Case {
    std::string source;
    std::string doc;
  } cases[] = {
      {doc_attr(std::string(1024, 'a')), std::string(1024, 'a')},
      {doc_attr(std::string(1025, 'a')), std::string(1024, 'a')},
      // The joining line feeds count: 511 + 1 + 512 bytes.
      {doc_attr(std::string(511, 'a')) + doc_attr(std::string(600, 'b')),
       std::string(511, 'a') + "\n" + std::string(512, 'b')},
      // Trimming happens before the cut.
      {doc_attr("   " + std::string(1024, 'a') + "   "), std::string(1024, 'a')},
      // A two-byte character at bytes 1023 and 1024 stays whole; at 1024
      // and 1025 its first byte is the last one kept.
      {doc_attr(std::string(1022, 'a') + "\xc3\xa9"), std::string(1022, 'a') + "\xc3\xa9"},
      {doc_attr(std::string(1023, 'a') + "\xc3\xa9"), std::string(1023, 'a') + "\xc3"},
      {doc_attr(std::string(1022, 'a') + "\xe2\x82\xac"), std::string(1022, 'a') + "\xe2\x82"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 40));
    std::string got = doc_of(c.source);
    EXPECT_EQ(got.size(), c.doc.size());
    EXPECT_EQ(got, c.doc);
  }
}

TEST(DocsFromAttrs, ManyCommentsAfterTheCutAreDropped) {
  std::string source;
  for (int i = 0; i < 20000; ++i) source += "/// line " + std::to_string(i) + "\n";
  std::string got = doc_of(source);
  ASSERT_EQ(got.size(), 1024u);
  EXPECT_EQ(got.rfind("line 0\nline 1\n", 0), 0u);
}

}  // namespace
}  // namespace tovaran::macros
