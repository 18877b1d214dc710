// The attributes a method's generated items carry: one table of attributes
// against the three kinds of item, the rebuilt `cfg_attr`, and the input
// trees kept.
#include "macros/attrs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macros/test_support.h"

namespace tovaran::macros {
namespace {

using namespace testing_support;

struct Parsed {
  TokenStream item;
  std::vector<syntax::Attribute> attrs;
};

Parsed method_attrs(std::string_view attrs) {
  Parsed p{input("impl C {\n" + std::string(attrs) + "\npub fn f() {} }"), {}};
  auto block = syntax::parse_item_impl(p.item);
  EXPECT_TRUE(block.ok()) << attrs;
  if (block.ok()) p.attrs = block->items.at(0).fn()->attrs;
  return p;
}

std::string printed(const std::vector<TokenStream>& attrs) {
  std::string out;
  for (const TokenStream& a : attrs) out += (out.empty() ? "" : " ") + tokens::print(a);
  return out;
}

TEST(AttrsFor, WhichAttributesGoWhere) {
  struct Case {
    const char* attr;
    const char* module;  // what the wrapper module gets; "" for nothing
    const char* spec;    // the spec static and constant function
    const char* client;  // the client methods
  } cases[] = {
      {"/// Docs.", "#[doc = \" Docs.\"]", "#[doc = \" Docs.\"]", "#[doc = \" Docs.\"]"},
      {"#[doc(hidden)]", "#[doc(hidden)]", "#[doc(hidden)]", "#[doc(hidden)]"},
      {"#[cfg(test)]", "#[cfg(test)]", "#[cfg(test)]", "#[cfg(test)]"},
      {"#[allow(unused)]", "#[allow(unused)]", "#[allow(unused)]", "#[allow(unused)]"},
      {"#[warn(unused)]", "#[warn(unused)]", "#[warn(unused)]", "#[warn(unused)]"},
      {"#[deny(unused)]", "#[deny(unused)]", "#[deny(unused)]", "#[deny(unused)]"},
      {"#[forbid(unused)]", "#[deny(unused)]", "#[deny(unused)]", "#[deny(unused)]"},
      {"#[cfg_attr(test, forbid(deprecated))]", "#[cfg_attr(test, deny(deprecated))]",
       "#[cfg_attr(test, deny(deprecated))]", "#[cfg_attr(test, deny(deprecated))]"},
      {"#[inline]", "", "", "#[inline]"},
      {"#[inline(always)]", "", "", "#[inline(always)]"},
      {"#[cold]", "", "", "#[cold]"},
      {"#[must_use]", "", "", "#[must_use]"},
      {"#[track_caller]", "", "", "#[track_caller]"},
      {"#[deprecated(note = \"x\")]", "", "", "#[deprecated(note = \"x\")]"},
      {"#[expect(unused)]", "", "", ""},
      {"#[no_mangle]", "", "", ""},
      {"#[unsafe(no_mangle)]", "", "", ""},
      {"#[export_name = \"g\"]", "", "", ""},
      {"#[link_section = \".s\"]", "", "", ""},
      {"#[clippy::inline]", "", "", ""},
      {"#[::inline]", "", "", ""},
      {"#[r#inline]", "", "", ""},
      // A `cfg_attr` keeps its condition and what may go on the item.
      {"#[cfg_attr(test, inline, allow(unused))]", "#[cfg_attr(test, allow(unused))]",
       "#[cfg_attr(test, allow(unused))]", "#[cfg_attr(test, inline, allow(unused))]"},
      {"#[cfg_attr(all(a, b), inline)]", "", "", "#[cfg_attr(all(a, b), inline)]"},
      {"#[cfg_attr(test, unsafe(export_name = \"g\"))]", "", "", ""},
      {"#[cfg_attr(a, cfg_attr(b, inline, doc = \"d\"))]", "#[cfg_attr(a, cfg_attr(b, doc = \"d\"))]",
       "#[cfg_attr(a, cfg_attr(b, doc = \"d\"))]", "#[cfg_attr(a, cfg_attr(b, inline, doc = \"d\"))]"},
      {"#[cfg_attr(a, cfg_attr(b, no_mangle), cold)]", "", "", "#[cfg_attr(a, cold)]"},
      {"#[cfg_attr(test, doc = \"d\",)]", "#[cfg_attr(test, doc = \"d\",)]",
       "#[cfg_attr(test, doc = \"d\",)]", "#[cfg_attr(test, doc = \"d\",)]"},
      // Nothing to keep, or no condition.
      {"#[cfg_attr(test)]", "", "", ""},
      {"#[cfg_attr(test,)]", "", "", ""},
      {"#[cfg_attr]", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    Parsed p = method_attrs(c.attr);
    ASSERT_EQ(p.attrs.size(), 1u);
    EXPECT_EQ(printed(attrs_for(p.attrs, AttrTarget::WrapperModule)), reprinted(c.module));
    EXPECT_EQ(printed(attrs_for(p.attrs, AttrTarget::SpecItem)), reprinted(c.spec));
    EXPECT_EQ(printed(attrs_for(p.attrs, AttrTarget::ClientMethod)), reprinted(c.client));
  }
}

// Kept attributes are the input trees, in their order; a rebuilt
// `cfg_attr` keeps the trees of its condition and of what it keeps, and
// the spans of its `#`, brackets, name and parentheses.
TEST(AttrsFor, KeptAttributesAreTheInputTrees) {
  Parsed p = method_attrs("#[cold] #[cfg(x)] #[inline] #[cfg_attr(any(y), inline, doc = \"d\")]");
  std::vector<TokenStream> out = attrs_for(p.attrs, AttrTarget::SpecItem);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0][0].origin(), p.attrs[1].tokens()[0].origin());
  EXPECT_EQ(out[0][1].origin(), p.attrs[1].tokens()[1].origin());

  const TokenStream& rebuilt = out[1];
  const TokenStream original = p.attrs[3].tokens();
  ASSERT_EQ(tokens::print(rebuilt), reprinted("#[cfg_attr(any(y), doc = \"d\")]"));
  EXPECT_EQ(rebuilt[0].origin(), original[0].origin());
  EXPECT_EQ(rebuilt[1].span(), original[1].span());
  const TokenStream& inner = rebuilt[1].group()->stream;
  const TokenStream& was = original[1].group()->stream;
  EXPECT_EQ(inner[0].origin(), was[0].origin());  // cfg_attr
  EXPECT_EQ(inner[1].span(), was[1].span());      // its parentheses
  const TokenStream& list = inner[1].group()->stream;
  const TokenStream& was_list = was[1].group()->stream;
  EXPECT_EQ(list[0].origin(), was_list[0].origin());  // any
  EXPECT_EQ(list[1].origin(), was_list[1].origin());  // (y)
  EXPECT_EQ(list[3].origin(), was_list[5].origin());  // doc
}

}  // namespace
}  // namespace tovaran::macros
