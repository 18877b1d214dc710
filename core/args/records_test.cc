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

// "message @ first-token .. last-token" for each error, in order.
template <typename Record>
std::vector<std::string> errors_of(const char* source) {
  auto n = numbered(source);
  EXPECT_TRUE(n.ok);
  auto r = Record::decode(n.stream);
  std::vector<std::string> out;
  // A decode that succeeds gives an empty list, so an expected error that never came shows up as a
  // mismatch.
  if (r.ok()) return out;
  for (const auto& m : r.error().messages()) {
    std::string where = n.at(m.start);
    // The end is written only when it differs from the start, so an error on one token reads
    // `MyContract@2`.
    if (!(m.end == m.start)) where += ".." + n.at(m.end);
    out.push_back(m.text + " @ " + where);
  }
  return out;
}

using V = std::vector<std::string>;

TEST(Records, ErrorsWithTheirSpansInOrder) {
  EXPECT_EQ(errors_of<ContractTypeArgs>("exprt = false"),
            V{"Unknown field: `exprt`. Did you mean `export`? @ exprt@0..false@2"});
  // No suggestion here: `path` matches only two characters of `crate_path` within the window,
  // about 0.57 and well under the 0.8 limit.
  EXPECT_EQ(errors_of<ContractImplArgs>("path = x"), V{"Unknown field: `path` @ path@0..x@2"});
  // `crate` is a full prefix: Jaro gives (5/5 + 5/10 + 1) / 3 = 0.833, and the four-character
  // prefix bonus lifts it to 0.9.
  EXPECT_EQ(errors_of<ContractImplArgs>("crate = x"),
            V{"Unknown field: `crate`. Did you mean `crate_path`? @ crate@0..x@2"});
  // The second item is blamed, from its key at token 4 to its value at token 6.
  EXPECT_EQ(errors_of<ContractClientArgs>("name = \"A\", name = \"B\""),
            V{"Duplicate field `name` @ name@4..\"B\"@6"});
  EXPECT_EQ(errors_of<ContractClientArgs>("impl_only"), V{"Missing field `name` @ call_site"});
  EXPECT_EQ(errors_of<ContractSpecArgs>("export = false"), V{"Missing field `name` @ call_site"});
  EXPECT_EQ(errors_of<ContractSpecArgs>("name = MyContract"),
            V{"Unexpected type `path` @ MyContract@2"});
  // The text of the string fails as a path, since no segment may start with a digit; the error
  // stays on the literal.
  EXPECT_EQ(errors_of<ContractImplArgs>("crate_path = \"1x\""),
            V{"Unknown literal value `1x` @ \"1x\"@2"});
  EXPECT_EQ(errors_of<ContractTypeArgs>("export = \"no\""), V{"Unknown literal value `no` @ \"no\"@2"});
  EXPECT_EQ(errors_of<ContractTypeArgs>("export = 1"), V{"Unexpected type `int` @ 1@2"});
  // Both items are reported by one decode. The comma is token 1, which puts `lib` at 2 and its
  // value at 4.
  EXPECT_EQ(errors_of<ContractTypeArgs>("\"x\", lib = 5"),
            (V{"Unexpected meta-item format `literal` @ \"x\"@0", "Unexpected type `int` @ 5@4"}));
  // A duplicate does not stop the items after it from being checked.
  EXPECT_EQ(errors_of<MetadataArgs>("val = \"v\", key = \"k\", key = \"x\", foo = 1"),
            (V{"Duplicate field `key` @ key@8..\"x\"@10", "Unknown field: `foo` @ foo@12..1@14"}));
  EXPECT_EQ(errors_of<MetadataArgs>(""), (V{"Missing field `key` @ call_site", "Missing field `val` @ call_site"}));
  EXPECT_EQ(errors_of<ContractFileArgs>("file = \"a.wasm\""), V{"Missing field `sha256` @ call_site"});
  // A misspelt key does not count as giving the field it resembles, so `key` is also reported
  // missing.
  EXPECT_EQ(errors_of<MetadataArgs>("kee = \"a\""),
            (V{"Unknown field: `kee`. Did you mean `key`? @ kee@0..\"a\"@2", "Missing field `key` @ call_site",
               "Missing field `val` @ call_site"}));
}

TEST(Records, ValueForms) {
  // A key that was given is not missing, even when its value fails.
  EXPECT_EQ(errors_of<ContractClientArgs>("name"), V{"Unexpected meta-item format `word` @ name@0"});
  // A delimited group is one token labelled by its opening delimiter, so the range ends at 1
  // although `x` follows inside.
  EXPECT_EQ(errors_of<ContractClientArgs>("name(x)"), V{"Unexpected meta-item format `list` @ name@0..(@1"});
  EXPECT_EQ(errors_of<ContractClientArgs>("name = b\"x\""), V{"Unexpected type `byte string` @ b\"x\"@2"});
  EXPECT_EQ(errors_of<ContractClientArgs>("name = true"), V{"Unexpected type `bool` @ true@2"});
  EXPECT_EQ(errors_of<ContractClientArgs>("name = [1]"), V{"Unexpected type `array` @ [@2"});
  // The span covers the whole expression, tokens 2 to 4, not just its operator.
  EXPECT_EQ(errors_of<ContractClientArgs>("name = a + b"), V{"Unexpected type `binary` @ a@2..b@4"});
  EXPECT_EQ(errors_of<ContractClientArgs>("name = c\"x\""), V{"Unexpected type `unknown` @ c\"x\"@2"});
  EXPECT_EQ(errors_of<ContractClientArgs>("name = 'c'"), V{"Unexpected type `char` @ 'c'@2"});
}

TEST(Records, AcceptedForms) {
  auto lexed = [](const char* s) { return tokens::lex(s).value(); };
  auto impl = ContractImplArgs::decode(lexed(""));
  ASSERT_TRUE(impl.ok());
  EXPECT_EQ(tokens::print(impl->crate_path.tokens()), "tovaran_sdk");
  // The bare path, here with a trailing comma, and the quoted one must decode to the same tokens.
  auto a = ContractImplArgs::decode(lexed("crate_path = my::sdk,"));
  auto b = ContractImplArgs::decode(lexed("crate_path = \"my::sdk\""));
  ASSERT_TRUE(a.ok());
  ASSERT_TRUE(b.ok());
  EXPECT_EQ(tokens::print(a->crate_path.tokens()), tokens::print(b->crate_path.tokens()));

  auto t = ContractTypeArgs::decode(lexed("export = \"false\", lib = \"l\""));
  ASSERT_TRUE(t.ok());
  EXPECT_EQ(t->export_, false);
  EXPECT_EQ(t->lib, "l");
  auto word = ContractTypeArgs::decode(lexed("export"));
  ASSERT_TRUE(word.ok());
  EXPECT_EQ(word->export_, true);
  // An absent optional flag stays distinct from false, unlike `impl_only` below, which falls back
  // to false.
  EXPECT_EQ(ContractTypeArgs::decode(lexed(""))->export_, std::nullopt);

  auto c = ContractClientArgs::decode(lexed("name = \"C\", impl_only = true"));
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(c->name, "C");
  EXPECT_TRUE(c->impl_only);
  EXPECT_FALSE(ContractClientArgs::decode(lexed("name = \"C\""))->impl_only);

  auto s = ContractSpecArgs::decode(lexed("name = \"Vec<u32>\""));
  ASSERT_TRUE(s.ok());
  // The spaces between tokens show that the string was parsed as a type and not kept as text.
  EXPECT_EQ(tokens::print(s->name.tokens()), "Vec < u32 >");

  auto m = MetadataArgs::decode(lexed("val = \"x\", key = \"rs\\x76er\""));
  ASSERT_TRUE(m.ok());
  // The lexer sees the escape `\x76`, which is `v`, so the field holds the unescaped value.
  EXPECT_EQ(m->key, "rsver");

  auto n = numbered("file = \"f\"");
  auto imp = ContractImportArgs::decode(n.stream);
  ASSERT_TRUE(imp.ok());
  EXPECT_FALSE(imp->sha256.has_value());
  // With no value to point at, the span falls back to the call site.
  EXPECT_TRUE(imp->sha256_span.is_call_site());
  auto n2 = numbered("file = \"f\", sha256 = \"ab\"");
  auto imp2 = ContractImportArgs::decode(n2.stream);
  ASSERT_TRUE(imp2.ok());
  EXPECT_EQ(imp2->sha256, "ab");
  // The span is that of the value alone: `sha256` is token 4, `=` is 5 and the literal is 6.
  EXPECT_EQ(n2.at(imp2->sha256_span), "\"ab\"@6");
}

TEST(Records, MalformedListsAreOneError) {
  EXPECT_EQ(errors_of<ContractImplArgs>("-1"), V{"expected identifier or literal @ -@0"});
  // The value ends after `a`, so `b` stands where a comma is due.
  EXPECT_EQ(errors_of<ContractImplArgs>("crate_path = a b"), V{"expected `,` @ b@3"});
  EXPECT_EQ(errors_of<ContractImplArgs>(", x"), V{"expected identifier or literal @ ,@0"});
}

TEST(JaroWinkler, KnownPairs) {
  // For MARTHA/MARHTA all six letters match with one transposition: (1 + 1 + 5/6) / 3 = 0.944, and
  // a shared prefix of three adds 0.3 * 0.056, giving 0.961.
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
    // The 0.0 in this row is a placeholder; what counts is that the pair stays at or below the
    // suggestion limit.
    if (std::string_view(c.a) == "path") {
      EXPECT_LE(jaro_winkler(c.a, c.b), 0.8);
    } else {
      EXPECT_NEAR(jaro_winkler(c.a, c.b), c.value, 0.001);
    }
  }
}

TEST(JaroWinkler, TiesKeepTheEarlierField) {
  // Both names share `abc` with `abcz` and score 0.883, above the limit, so only their order
  // decides.
  static constexpr FieldSpec fields[] = {{"abcx", FieldKind::String}, {"abcy", FieldKind::String}};
  EXPECT_EQ(suggest("abcz", fields), "abcx");
  EXPECT_EQ(suggest("zzzz", fields), std::nullopt);
}

}  // namespace
}  // namespace tovaran::args
