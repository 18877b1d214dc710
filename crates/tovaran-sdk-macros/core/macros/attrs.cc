// The attributes a contract method's generated items carry.
#include "macros/attrs.h"

#include <optional>
#include <string_view>

#include "syntax/cursor.h"

namespace tovaran::macros {

namespace {

using tokens::TokenStream;
using tokens::TokenStreamBuilder;
using tokens::TokenTree;

constexpr uint8_t target_bit(AttrTarget t) { return uint8_t(1u << static_cast<unsigned>(t)); }

constexpr uint8_t kAnyItem = target_bit(AttrTarget::WrapperModule) |
                             target_bit(AttrTarget::SpecItem) |
                             target_bit(AttrTarget::ClientMethod);
constexpr uint8_t kClientOnly = target_bit(AttrTarget::ClientMethod);

struct CopiedAttr {
  std::string_view name;
  uint8_t targets;
};

// Every attribute copied from a method, by its one-segment name, and the
// items it may go on. Conditions, documentation and lint levels mean the
// same on every item; the hints about a function's code and use fit the
// client method, which is a function calling the contract, but not a module
// or a static. Anything not listed stays on the method alone: symbol names
// and sections would define the method's symbol twice, and a lint
// expectation would go unfulfilled on the copies. A `forbid` is copied as
// `deny`: the generated items allow lints of their own making inside
// (`deprecated` around the wrapper's call, `clippy::too_many_arguments`),
// which a forbidden lint would turn into an error of code the user did not
// write.
constexpr CopiedAttr kCopiedAttrs[] = {
    {"doc", kAnyItem},
    {"cfg", kAnyItem},
    {"cfg_attr", kAnyItem},  // with its attributes filtered in turn
    {"allow", kAnyItem},
    {"warn", kAnyItem},
    {"deny", kAnyItem},
    {"forbid", kAnyItem},
    {"inline", kClientOnly},
    {"cold", kClientOnly},
    {"must_use", kClientOnly},
    {"track_caller", kClientOnly},
    {"deprecated", kClientOnly},
};

// Deeper `cfg_attr` nesting than anyone writes is not copied at all.
constexpr int kMaxCfgAttrDepth = 64;

std::string_view attr_name(const syntax::Attribute& a) {
  const syntax::Path& p = a.path;
  if (p.leading_colon || p.segments.size() != 1 || p.segments[0].ident.raw) return {};
  return p.segments[0].ident.text;
}

bool allowed_on(std::string_view name, AttrTarget target) {
  for (const CopiedAttr& c : kCopiedAttrs) {
    if (c.name == name) return (c.targets & target_bit(target)) != 0;
  }
  return false;
}

// The pieces of a list between its top-level commas; empty pieces (after a
// trailing comma) are left out.
std::vector<TokenStream> split_at_commas(const TokenStream& list) {
  std::vector<TokenStream> pieces;
  size_t start = 0;
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && !list[i].is_punct(',')) continue;
    if (i > start) pieces.push_back(list.slice(start, i));
    start = i + 1;
  }
  return pieces;
}

// One attribute of a `cfg_attr` list, read as the content of `#[...]`.
std::optional<syntax::Attribute> parse_meta(const TokenStream& meta) {
  TokenStreamBuilder b;
  b.push(tokens::make_punct('#', tokens::Spacing::Alone));
  b.push(tokens::make_group(tokens::Delimiter::Bracket, meta));
  syntax::Budget budget;
  syntax::Cursor c(b.build(), tokens::Span::call_site(), budget);
  auto attrs = syntax::parse_outer_attrs(c);
  if (!attrs.ok() || attrs->size() != 1 || !c.eof()) return std::nullopt;
  return std::move(attrs.value()[0]);
}

enum class Keep : uint8_t { Whole, Part, None };

struct Filtered {
  Keep keep = Keep::None;
  TokenStream meta;  // Part: the rebuilt content of the brackets
};

Filtered filter(const syntax::Attribute& attr, AttrTarget target, int depth) {
  std::string_view name = attr_name(attr);
  if (!allowed_on(name, target)) return {};
  if (name == "forbid") {
    if (attr.meta != syntax::MetaKind::List) return {};
    TokenStreamBuilder meta;
    meta.push(tokens::make_ident("deny", attr.path.first_span())).append(attr.list.tokens());
    return {Keep::Part, meta.build()};
  }
  if (name != "cfg_attr") return {Keep::Whole, {}};
  if (depth >= kMaxCfgAttrDepth) return {};
  std::optional<CfgAttr> read = read_cfg_attr(attr);
  if (!read || read->items.empty()) return {};

  std::vector<TokenStream> kept;
  bool changed = false;
  for (const CfgAttr::Item& item : read->items) {
    Filtered f = item.attr ? filter(*item.attr, target, depth + 1) : Filtered{};
    if (f.keep == Keep::Whole) kept.push_back(item.tokens);
    if (f.keep == Keep::Part) kept.push_back(f.meta);
    changed = changed || f.keep != Keep::Whole;
  }
  if (kept.empty()) return {};
  if (!changed) return {Keep::Whole, {}};

  TokenStreamBuilder list;
  list.append(read->predicate);
  for (const TokenStream& k : kept) {
    list.push(tokens::make_punct(',', tokens::Spacing::Alone)).append(k);
  }
  TokenStreamBuilder meta;
  meta.append(attr.path.tokens());
  meta.push(tokens::make_group(tokens::Delimiter::Parenthesis, list.build(), attr.list[0].span()));
  return {Keep::Part, meta.build()};
}

}  // namespace

std::optional<CfgAttr> read_cfg_attr(const syntax::Attribute& attr) {
  if (!attr.path.is_ident("cfg_attr") || attr.meta != syntax::MetaKind::List) return std::nullopt;
  std::vector<TokenStream> pieces = split_at_commas(attr.list_tokens());
  if (pieces.empty()) return std::nullopt;
  CfgAttr read;
  read.predicate = pieces[0];
  read.items.reserve(pieces.size() - 1);
  for (size_t i = 1; i < pieces.size(); ++i) read.items.push_back({pieces[i], parse_meta(pieces[i])});
  return read;
}

std::vector<TokenStream> attrs_for(std::span<const syntax::Attribute> attrs, AttrTarget target) {
  std::vector<TokenStream> out;
  for (const syntax::Attribute& a : attrs) {
    Filtered f = filter(a, target, 0);
    if (f.keep == Keep::Whole) out.push_back(a.tokens());
    if (f.keep != Keep::Part) continue;
    // `#` (and `!`) as received, then the brackets around what is left.
    TokenStream whole = a.tokens();
    TokenStreamBuilder b;
    b.append(whole.slice(0, whole.size() - 1));
    b.push(tokens::make_group(tokens::Delimiter::Bracket, f.meta, whole.trees().back().span()));
    out.push_back(b.build());
  }
  return out;
}

}  // namespace tovaran::macros
