// Documentation strings: doc attributes joined into one spec doc text.
#include "macros/doc.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "syntax/lit.h"

namespace tovaran::macros {

namespace {

// The string a doc attribute contributes: `#[doc = "text"]` only. Other
// forms (`#[doc(hidden)]`, `#[doc = include_str!(..)]`) are no text.
const syntax::Lit* doc_text_literal(const syntax::Attribute& attr) {
  if (!attr.path.is_ident("doc")) return nullptr;
  const syntax::Lit* lit = attr.value_lit();
  return lit && lit->kind == syntax::LitKind::Str ? lit : nullptr;
}

}  // namespace

xdr::StringM<1024> docs_from_attrs(std::span<const syntax::Attribute> attrs) {
  constexpr size_t kMax = xdr::StringM<1024>::max_len();
  std::string joined;
  bool first = true;
  for (const syntax::Attribute& attr : attrs) {
    const syntax::Lit* lit = doc_text_literal(attr);
    if (!lit) continue;
    auto value = lit->string_value();
    if (!value.ok()) continue;
    if (!first) joined.push_back('\n');
    first = false;
    joined += unicode::trim_white_space(value.value());
    // Everything past the cut is dropped anyway; stop copying early so a
    // huge list of comments costs no more than the bytes kept.
    if (joined.size() > kMax) break;
  }
  // The cut counts bytes and may end inside a character: the spec string
  // holds bytes, not text.
  if (joined.size() > kMax) joined.resize(kMax);
  auto doc = xdr::StringM<1024>::try_from(std::string_view(joined));
  return doc.ok() ? std::move(doc).value() : xdr::StringM<1024>();
}

}  // namespace tovaran::macros
