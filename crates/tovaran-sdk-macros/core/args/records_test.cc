// Argument decoding: the records of the macros, every error text with the
// token it points at, their order, and the suggestions for unknown keys.
#include "args/records.h"

#include <gtest/gtest.h>

#include "args/decode.h"
#include "syntax/testing.h"
#include "tokens/printer.h"

namespace tovaran::args {
namespace {

using syntax::testing::numbered;

// "message @ token" for each error, in order ("a@1..b@3" for a range).
template <typename Record>
std::vector<std::string> errors_in(const syntax::testing::Numbered& n) {
  // Decoding runs over the numbered stream, and the printed positions come from that same object,
  // so a position such as `name@4` counts tokens from 0: in `name = "A", name = "B"` the comma is
  // 3 and the second `name` is 4. An opening bracket takes a number too, which puts the `-` of
  // `name(-1)` at 2.
  auto r = Record::decode(n.stream);
  std::vector<std::string> out;
  // A successful decode gives an empty list, so a table row that expects errors fails on the
  // comparison rather than on a call to error().
  if (r.ok()) return out;
  for (const auto& m : r.error().messages()) {
    std::string where = n.at(m.start);
    // The end is added only when it differs from the start. An expected text without `..`
    // therefore also asserts that the error covers a single token, as for `a.b`, where just `a@2`
    // is reported.
    if (!(m.end == m.start)) where += ".." + n.at(m.end);
    out.push_back(m.text + " @ " + where);
  }
  return out;
}

// Lexes and numbers the source first, then hands it to errors_in. Each instantiation has the same
// signature whatever the record, which is what lets it be stored as a Decoder.
template <typename Record>
std::vector<std::string> errors_of(const char* source) {
  auto n = numbered(source);
  // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
  // functions returning void.
  EXPECT_TRUE(n.ok) << source;
  return errors_in<Record>(n);
}

using V = std::vector<std::string>;
using Decoder = V (*)(const char*);

// One row of the table. The record type is hidden behind the function pointer, so rows for
// different records can share one array and one loop.
struct ErrorCase {
  Decoder decode;
  const char* source;
  // Compared as a whole vector: a missing, extra or reordered message fails the row.
  V expected;
};

// Every decoding error with the token it points at, in the order reported.
const ErrorCase kErrors[] = {
    // Unknown keys, with a suggestion only above 0.8 similarity.
    {errors_of<ContractTypeArgs>, "exprt = false",
     {"Unknown field: `exprt`. Did you mean `export`? @ exprt@0"}},
    {errors_of<ContractTypeArgs>, "exprot = true",
     {"Unknown field: `exprot`. Did you mean `export`? @ exprot@0"}},
    {errors_of<ContractImplArgs>, "path = x", {"Unknown field: `path` @ path@0"}},
    {errors_of<ContractImplArgs>, "crate = x",
     {"Unknown field: `crate`. Did you mean `crate_path`? @ crate@0"}},
    {errors_of<ContractImplArgs>, "a::b = x", {"Unknown field: `a::b` @ a@0"}},
    {errors_of<ContractImplArgs>, "r#type = x", {"Unknown field: `r#type` @ r#type@0"}},
    {errors_of<ContractImplArgs>, "true = 1", {"Unknown field: `true` @ true@0"}},
    // Duplicates: the second item, its value not decoded.
    {errors_of<ContractClientArgs>, "name = \"A\", name = \"B\"",
     {"Duplicate field `name` @ name@4"}},
    {errors_of<ContractClientArgs>, "name = \"A\", name = 5", {"Duplicate field `name` @ name@4"}},
    // A field whose value failed is still seen: the repeat is a duplicate, not missing.
    {errors_of<ContractClientArgs>, "name = 5, name = \"A\"",
     {"Unexpected type `int` @ 5@2", "Duplicate field `name` @ name@4"}},
    // A repeated unknown key is unknown each time, never a duplicate.
    {errors_of<ContractImplArgs>, "foo = 1, foo = 2",
     {"Unknown field: `foo` @ foo@0", "Unknown field: `foo` @ foo@4"}},
    // An unknown key's list is not read.
    {errors_of<ContractImplArgs>, "foo(-1)", {"Unknown field: `foo` @ foo@0"}},
    // Missing fields at the call site, after every item error.
    {errors_of<ContractClientArgs>, "impl_only", {"Missing field `name` @ call_site"}},
    {errors_of<ContractSpecArgs>, "export = false", {"Missing field `name` @ call_site"}},
    {errors_of<ContractFileArgs>, "file = \"a.wasm\"", {"Missing field `sha256` @ call_site"}},
    {errors_of<MetadataArgs>, "", {"Missing field `key` @ call_site", "Missing field `val` @ call_site"}},
    {errors_of<MetadataArgs>, "kee = \"a\"",
     {"Unknown field: `kee`. Did you mean `key`? @ kee@0", "Missing field `key` @ call_site",
      "Missing field `val` @ call_site"}},
    {errors_of<MetadataArgs>, "val = \"v\", key = \"k\", key = \"x\", foo = 1",
     {"Duplicate field `key` @ key@8", "Unknown field: `foo` @ foo@12"}},
    // A literal item, then a value error.
    {errors_of<ContractTypeArgs>, "\"x\", lib = 5",
     {"Unexpected meta-item format `literal` @ \"x\"@0", "Unexpected type `int` @ 5@4"}},
    {errors_of<ContractTypeArgs>, "true", {"Unexpected meta-item format `literal` @ true@0"}},
    // Value kinds.
    {errors_of<ContractSpecArgs>, "name = MyContract", {"Unexpected type `path` @ MyContract@2"}},
    {errors_of<ContractSpecArgs>, "name = \"Vec<\"", {"Unknown literal value `Vec<` @ \"Vec<\"@2"}},
    {errors_of<ContractSpecArgs>, "name = \"\"", {"Unknown literal value `` @ \"\"@2"}},
    {errors_of<ContractSpecArgs>, "name = false", {"Unexpected type `bool` @ false@2"}},
    {errors_of<ContractImplArgs>, "crate_path = \"1x\"", {"Unknown literal value `1x` @ \"1x\"@2"}},
    {errors_of<ContractImplArgs>, "crate_path = true", {"Unexpected type `bool` @ true@2"}},
    {errors_of<ContractImplArgs>, "crate_path = 1", {"Unexpected type `int` @ 1@2"}},
    {errors_of<ContractImplArgs>, "crate_path = <T as X>::sdk", {"Unexpected type `path` @ <@2"}},
    {errors_of<ContractImplArgs>, "crate_path = a.b", {"Unexpected type `field` @ a@2"}},
    {errors_of<ContractTypeArgs>, "export = \"no\"", {"Unknown literal value `no` @ \"no\"@2"}},
    {errors_of<ContractTypeArgs>, "export = 1", {"Unexpected type `int` @ 1@2"}},
    {errors_of<ContractTypeArgs>, "export = -1", {"Unexpected type `unary` @ -@2"}},
    {errors_of<ContractTypeArgs>, "export = yes", {"Unexpected type `path` @ yes@2"}},
    {errors_of<ContractTypeArgs>, "lib = 1.5", {"Unexpected type `float` @ 1.5@2"}},
    {errors_of<ContractTypeArgs>, "lib = b'x'", {"Unexpected type `byte` @ b'x'@2"}},
    {errors_of<ContractClientArgs>, "name = b\"x\"", {"Unexpected type `byte string` @ b\"x\"@2"}},
    {errors_of<ContractClientArgs>, "name = true", {"Unexpected type `bool` @ true@2"}},
    {errors_of<ContractClientArgs>, "name = [1]", {"Unexpected type `array` @ [@2"}},
    {errors_of<ContractClientArgs>, "name = a + b", {"Unexpected type `binary` @ a@2"}},
    {errors_of<ContractClientArgs>, "name = c\"x\"", {"Unexpected type `unknown` @ c\"x\"@2"}},
    {errors_of<ContractClientArgs>, "name = 'c'", {"Unexpected type `char` @ 'c'@2"}},
    {errors_of<ContractClientArgs>, "name = &raw const x", {"Unexpected type `unknown` @ &@2"}},
    {errors_of<ContractClientArgs>, "name = f(x)", {"Unexpected type `call` @ f@2"}},
    // Value forms: a key that was given is not missing, even when its value fails.
    {errors_of<ContractClientArgs>, "name", {"Unexpected meta-item format `word` @ name@0"}},
    {errors_of<ContractClientArgs>, "name(x)", {"Unexpected meta-item format `list` @ name@0"}},
    {errors_of<ContractClientArgs>, "impl_only(true)", {"Unexpected meta-item format `list` @ impl_only@0",
                                                        "Missing field `name` @ call_site"}},
    // A list whose contents are no item list reports that failure instead.
    {errors_of<ContractClientArgs>, "name(-1)", {"expected identifier or literal @ -@2"}},
    // Malformed argument lists are one error, the parser's first.
    {errors_of<ContractImplArgs>, "-1", {"expected identifier or literal @ -@0"}},
    {errors_of<ContractImplArgs>, ", x", {"expected identifier or literal @ ,@0"}},
    {errors_of<ContractImplArgs>, "crate_path = a b", {"expected `,` @ b@3"}},
    {errors_of<ContractImplArgs>, "crate_path = ", {"unexpected end of input, expected expression @ call_site"}},
    {errors_of<MetadataArgs>, "key = \"k\",, val = \"v\"", {"expected identifier or literal @ ,@4"}},
};

TEST(Records, ErrorsWithTheirSpansInOrder) {
  // The source text is streamed into the failure, since the loop gives no other hint of which row
  // broke.
  for (const ErrorCase& tc : kErrors) EXPECT_EQ(tc.decode(tc.source), tc.expected) << tc.source;
}

// Paths and types written inside a string literal carry the literal's span,
// so that later errors about them point at the literal.
TEST(Records, TokensFromStringLiteralsCarryTheLiteralsSpan) {
  // Token 0 is `name`, 1 is `=` and 2 is the literal, hence the `@2` in the checks below.
  auto n = numbered("name = \"Vec<u32>\"");
  auto s = ContractSpecArgs::decode(n.stream);
  // This has to be an ASSERT: the lines after it dereference the result.
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(s->name.kind(), syntax::TypeKind::Path);
  // The type has several tokens (`Vec`, `<`, `u32`, `>`) though the source has one literal. Each
  // of them must map back to that literal.
  for (const auto& t : s->name.tokens()) EXPECT_EQ(n.at(t.span()), "\"Vec<u32>\"@2");
  // Goes one level into the parsed type: the first segment is `Vec` and its angle arguments are
  // `<u32>`. The span must hold in this parsed structure as well as in the flat token list above.
  const auto* args = s->name.path()->path.segments[0].arguments.angle();
  ASSERT_NE(args, nullptr);
  EXPECT_EQ(n.at(args->first_span()), "\"Vec<u32>\"@2");

  // The same rule for a path in a string, read through a different record and field type.
  auto m = numbered("crate_path = \"my::sdk\"");
  auto c = ContractArgs::decode(m.stream);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->crate_path.joined(), "my::sdk");
  EXPECT_EQ(m.at(c->crate_path.first_span()), "\"my::sdk\"@2");
  // The bare form keeps the path's own tokens.
  auto k = numbered("crate_path = my::sdk");
  // Without quotes there is no literal to point at: `my` is itself token 2, so the span names the
  // identifier and not the whole path.
  auto d = ContractArgs::decode(k.stream);
  ASSERT_TRUE(d.ok());
  EXPECT_EQ(k.at(d->crate_path.first_span()), "my@2");
  // The origin of the path's first token is its position in the input, which shows that the token
  // was kept and not made anew.
  EXPECT_EQ(d->crate_path.tokens()[0].origin(), 2u);
}

// An invisible group has no delimiters in the source; Rust wraps expressions passed through
// macro_rules in one. The lexer cannot write such a group from text, so the test builds the stream
// by hand.
TEST(Records, ValueInsideAnInvisibleGroupIsLookedThrough) {
  auto n = numbered("export = false");
  // Copies the key and the `=` unchanged. The value, token 2, is then added inside a group;
  // slice(2, 3) is half open and holds just that token.
  std::vector<tokens::TokenTree> trees(n.stream.begin(), n.stream.begin() + 2);
  trees.push_back(tokens::make_group(tokens::Delimiter::None, n.stream.slice(2, 3)));
  auto r = ContractTypeArgs::decode(tokens::TokenStream(std::move(trees)));
  ASSERT_TRUE(r.ok());
  // export_ is optional, and an empty optional never equals false, so this also proves that the
  // value was read and not skipped.
  EXPECT_EQ(r->export_, false);

  // The failing counterpart: both the type name and the position must come from the `5` inside the
  // group, not from the group around it.
  auto m = numbered("lib = 5");
  std::vector<tokens::TokenTree> bad(m.stream.begin(), m.stream.begin() + 2);
  bad.push_back(tokens::make_group(tokens::Delimiter::None, m.stream.slice(2, 3)));
  auto e = ContractTypeArgs::decode(tokens::TokenStream(std::move(bad)));
  ASSERT_FALSE(e.ok());
  EXPECT_EQ(e.error().messages()[0].text, "Unexpected type `int`");
  EXPECT_EQ(m.at(e.error().messages()[0].start), "5@2");
}

TEST(Records, AcceptedForms) {
  // These inputs are expected to lex, so value() is taken without a check. No numbering is needed
  // where a test looks at values and not at spans.
  auto lexed = [](const char* s) { return tokens::lex(s).value(); };
  // An empty argument list is valid for this record, and crate_path then takes its default.
  auto impl = ContractImplArgs::decode(lexed(""));
  ASSERT_TRUE(impl.ok());
  EXPECT_EQ(tokens::print(impl->crate_path.tokens()), "tovaran_sdk");
  // The two spellings are compared by their printed tokens, as their spans differ. The first one
  // also carries a trailing comma, which the list grammar allows.
  auto a = ContractImplArgs::decode(lexed("crate_path = my::sdk,"));
  auto b = ContractImplArgs::decode(lexed("crate_path = \"my::sdk\""));
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(tokens::print(a->crate_path.tokens()), tokens::print(b->crate_path.tokens()));

  // A boolean may be given as a string: "false" decodes to false here, while "no" is an error in
  // the table above.
  auto t = ContractTypeArgs::decode(lexed("export = \"false\", lib = \"l\""));
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->export_, false);
  EXPECT_EQ(t->lib, "l");
  // A leading `::` on a key is ignored.
  auto rooted = ContractTypeArgs::decode(lexed("::export = true"));
  ASSERT_TRUE(rooted.ok());
  EXPECT_EQ(rooted->export_, true);
  // A bare key with no value means true for a boolean field. For a string field the same form is
  // an error, as the `name` row of the table shows.
  auto word = ContractTypeArgs::decode(lexed("export"));
  ASSERT_TRUE(word.ok());
  EXPECT_EQ(word->export_, true);
  // An absent export stays nullopt, so callers can tell "not given" from an explicit false.
  EXPECT_EQ(ContractTypeArgs::decode(lexed(""))->export_, std::nullopt);

  auto c = ContractClientArgs::decode(lexed("name = \"C\", impl_only = true"));
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->name, "C");
  EXPECT_TRUE(c->impl_only);
  // Unlike export, impl_only is a plain flag: leaving it out gives false, with no third state.
  EXPECT_FALSE(ContractClientArgs::decode(lexed("name = \"C\""))->impl_only);

  auto s = ContractSpecArgs::decode(lexed("name = \"Vec<u32>\""));
  ASSERT_TRUE(s.ok());
  // The printer puts spaces between the tokens, so the text differs from the one inside the
  // literal although the type is the same.
  EXPECT_EQ(tokens::print(s->name.tokens()), "Vec < u32 >");

  // Shows two things at once: keys may come in any order, and escapes in a literal are resolved.
  // `\x76` is `v`, so `rs\x76er` becomes `rsver`.
  auto m = MetadataArgs::decode(lexed("val = \"x\", key = \"rs\\x76er\""));
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->key, "rsver");

  // sha256 is optional in this record, while ContractFileArgs reports it as missing for the same
  // kind of input.
  auto n = numbered("file = \"f\"");
  auto imp = ContractImportArgs::decode(n.stream);
  ASSERT_TRUE(imp.ok());
  EXPECT_FALSE(imp->sha256.has_value());
  // With no literal to point at, the span falls back to the call site, so it can be used whether
  // or not the hash was given.
  EXPECT_TRUE(imp->sha256_span.is_call_site());
  auto n2 = numbered("file = \"f\", sha256 = \"ab\"");
  auto imp2 = ContractImportArgs::decode(n2.stream);
  ASSERT_TRUE(imp2.ok());
  EXPECT_EQ(imp2->sha256, "ab");
  // Counting `file`, `=`, `"f"`, `,`, `sha256`, `=` as 0 to 5 makes the hash literal token 6. The
  // span is that of the value, not of its key.
  EXPECT_EQ(n2.at(imp2->sha256_span), "\"ab\"@6");
}

// The expected vectors hold one entry, so the comparison also fails if decoding goes on after the
// parser's error and adds messages of its own.
TEST(Records, MalformedListsAreOneError) {
  EXPECT_EQ(errors_of<ContractImplArgs>("-1"), V{"expected identifier or literal @ -@0"});
  EXPECT_EQ(errors_of<ContractImplArgs>("crate_path = a b"), V{"expected `,` @ b@3"});
  EXPECT_EQ(errors_of<ContractImplArgs>(", x"), V{"expected identifier or literal @ ,@0"});
}

// A value nested past the parser's budget is an error at the value, not a
// crash.
// A parenthesised value is a `paren` expression however deep it nests, as
// deep as the compiler hands groups over; only nesting beyond the parser's
// budget is the parser's error.
TEST(Records, DeeplyNestedValueIsAParenExpression) {
  // The source opens 100 parentheses after `export` and `=`, so the outermost one is token 2, and
  // that is where the error must point.
  auto n = numbered("export = " + std::string(100, '(') + "1" + std::string(100, ')'));
  auto r = ContractTypeArgs::decode(n.stream);
  ASSERT_FALSE(r.ok());
  // One error for the whole value, not one for each level of nesting.
  ASSERT_EQ(r.error().size(), 1u);
  EXPECT_EQ(r.error().messages()[0].text, "Unexpected type `paren`");
  EXPECT_EQ(n.at(r.error().messages()[0].start), "(@2");

  // The first count is a fixed number that must stay within the parser's budget. The second is
  // computed from kMaxProductions, so it moves along when the budget changes and still lands
  // beyond it.
  struct Case {
    size_t groups;
    const char* message;
  } cases[] = {
      {10500, "Unexpected type `paren`"},
      {syntax::Budget::kMaxProductions / 2 + 1,
       "nesting too deep: recursion limit reached while parsing"},
  };
  // An ASSERT inside the lambda returns from the lambda alone, so statements placed after this
  // call would still run following a failure.
  syntax::testing::on_core_stack([&] {
    for (const Case& c : cases) {
      tokens::TokenStreamBuilder args;
      // Only the key and `=` are lexed from text. The nested groups are built directly, so the
      // test reaches the argument parser without depending on how deep the lexer can go.
      args.append(tokens::lex("export = ").value())
          .append(syntax::testing::nested_groups(tokens::Delimiter::Parenthesis, "1", c.groups));
      auto deep = ContractTypeArgs::decode(args.build());
      ASSERT_FALSE(deep.ok()) << c.groups;
      ASSERT_EQ(deep.error().size(), 1u) << c.groups;
      EXPECT_EQ(deep.error().messages()[0].text, c.message) << c.groups;
    }
  });
}

TEST(JaroWinkler, KnownPairs) {
  // The empty pairs fix the edge cases in which a share of matching characters would divide by
  // zero: two empty strings count as equal (1.0), and one empty string matches nothing (0.0).
  struct {
    const char* a;
    const char* b;
    double value;
  } cases[] = {
      {"MARTHA", "MARHTA", 0.961}, {"DWAYNE", "DUANE", 0.84}, {"DIXON", "DICKSONX", 0.813},
      {"", "", 1.0},               {"a", "", 0.0},            {"abc", "abc", 1.0},
      {"exprt", "export", 0.961}, {"path", "crate_path", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "/" + c.b);
    // Compared through string_view, since == on two `const char*` compares addresses and not text.
    if (std::string_view(c.a) == "path") {
      // Only the bound matters for this pair, so its 0.0 in the table is not used. By the usual
      // formula just `a` and `t` match within the window, giving (2/4 + 2/10 + 1) / 3, about 0.57.
      // That is below the 0.8 a suggestion needs, which is why the key `path` gets none.
      EXPECT_LE(jaro_winkler(c.a, c.b), 0.8);
    } else {
      // The expected values are rounded to three places. For `exprt` and `export` all five letters
      // match in order: (5/5 + 5/6 + 1) / 3 = 0.944, and the shared prefix `exp` lifts it to
      // 0.961.
      EXPECT_NEAR(jaro_winkler(c.a, c.b), c.value, 0.001);
    }
  }
}

TEST(JaroWinkler, TiesKeepTheEarlierField) {
  static constexpr FieldSpec fields[] = {{"abcx", FieldKind::String}, {"abcy", FieldKind::String}};
  // Both fields score the same against `abcz`: three matches give 0.833, and the three-letter
  // prefix raises that to 0.883. A later field must therefore score strictly higher to replace an
  // earlier one.
  EXPECT_EQ(suggest("abcz", fields), "abcx");
  // No letter is shared with either field, so nothing passes the threshold and the result is empty
  // rather than the best of the bad matches.
  EXPECT_EQ(suggest("zzzz", fields), std::nullopt);
}

}  // namespace
}  // namespace tovaran::args
