// Fuzz target: arbitrary bytes through the lexer, then every syntax entry
// point and every argument record. Nothing may crash, hang or read out of
// bounds; a type, path or expression that parses must print back to text
// that parses to the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "args/records.h"
#include "base/stack.h"
#include "syntax/expr.h"
#include "syntax/item.h"
#include "syntax/lit.h"
#include "syntax/path.h"
#include "syntax/ty.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace {

using namespace tovaran;

template <typename Node, typename Parse>
void check_round_trip(const Node& node, Parse parse) {
  std::string printed = tokens::print(node.tokens());
  auto relexed = tokens::lex(printed);
  if (!relexed.ok()) std::abort();
  auto again = parse(relexed.value());
  if (!again.ok()) std::abort();
  if (syntax::debug(*again) != syntax::debug(node)) std::abort();
}

void check(const uint8_t* data, size_t size) {
  auto lexed = tokens::lex(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!lexed.ok()) return;
  const tokens::TokenStream& s = lexed.value();

  if (auto t = syntax::parse_type(s); t.ok()) {
    check_round_trip(t.value(), [](const tokens::TokenStream& x) { return syntax::parse_type(x); });
  }
  if (auto p = syntax::parse_path(s); p.ok()) {
    check_round_trip(p.value(), [](const tokens::TokenStream& x) { return syntax::parse_path(x); });
  }
  if (auto e = syntax::parse_expr(s); e.ok()) {
    check_round_trip(e.value(), [](const tokens::TokenStream& x) { return syntax::parse_expr(x); });
    (void)e->kind_name();
  }
  (void)syntax::parse_mod_path(s);
  (void)syntax::parse_string_literal(s);
  (void)syntax::parse_derive_input(s);
  (void)syntax::parse_item_struct(s);
  (void)syntax::parse_item_impl(s);
  (void)syntax::parse_item_trait(s);
  (void)syntax::parse_has_fns_item(s);
  (void)syntax::parse_fn_arg(s);

  (void)args::ContractSpecArgs::decode(s);
  (void)args::ContractArgs::decode(s);
  (void)args::ContractImplArgs::decode(s);
  (void)args::MetadataArgs::decode(s);
  (void)args::ContractTypeArgs::decode(s);
  (void)args::ContractFileArgs::decode(s);
  (void)args::ContractClientArgs::decode(s);
  (void)args::ContractImportArgs::decode(s);
}

}  // namespace

// Inputs are parsed on the core's stack, as the bridge parses them: the
// parser's budget allows nesting far deeper than the fuzzer's own thread
// holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!stack::run_on_stack([&] { check(data, size); }).ok()) std::abort();
  return 0;
}
