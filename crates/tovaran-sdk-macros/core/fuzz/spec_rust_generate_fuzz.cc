// Fuzz target of the source generator of imported contracts. The first byte
// picks the road, the rest are spec entries or a module:
//
//   bits 0-1: 0 the bytes are a spec section, decoded and handed to generate;
//             1 a module is built around them as its "contractspecv0"
//             section, for generate_from_wasm without digest; 2 they are a
//             whole module; 3 as 1, with the module's digest expected
//             (bit 2 set: a wrong one)
//   bits 3-4: the file name the output names
//
// Whatever is generated must be source again: it prints to text that the
// lexer reads back into the same trees, which print the same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/sha256.h"
#include "spec_rust/lib.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"
#include "wasm/test_support.h"

namespace {

using namespace tovaran;
using tokens::TokenStream;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Same trees, spacing aside: the printer writes a joint punct before a
// space-free neighbour either way.
bool same_trees(const TokenStream& a, const TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const tokens::TokenTree& x = a[i];
    const tokens::TokenTree& y = b[i];
    if (x.kind().index() != y.kind().index()) return false;
    if (const auto* g = x.group()) {
      if (g->delimiter != y.group()->delimiter || !same_trees(g->stream, y.group()->stream)) {
        return false;
      }
    } else if (const auto* id = x.ident()) {
      if (id->text != y.ident()->text || id->raw != y.ident()->raw) return false;
    } else if (const auto* p = x.punct()) {
      if (p->ch != y.punct()->ch) return false;
    } else if (x.literal()->text != y.literal()->text) {
      return false;
    }
  }
  return true;
}

void check_source(const TokenStream& generated) {
  const std::string text = tokens::print(generated);
  auto again = tokens::lex(text);
  check(again.ok());
  check(same_trees(generated, *again));
  check(tokens::print(*again) == text);
}

constexpr std::string_view kFiles[] = {"contract.wasm", "../out/c.wasm",
                                       "dir with \"quotes\" \\ and\nbreaks.wasm", "\xC3\xBC.wasm"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::span<const uint8_t> rest(data + 1, size - 1);
  const std::string_view file = kFiles[(mode >> 3) & 3];

  if ((mode & 3) == 0) {
    auto entries = spec::parse_raw(rest);
    if (!entries.ok()) return 0;
    auto generated = spec_rust::generate(*entries, file, sha256_hex(rest));
    if (generated.ok()) check_source(*generated);
    return 0;
  }

  namespace ts = wasm::testing_support;
  const std::string_view payload(reinterpret_cast<const char*>(rest.data()), rest.size());
  const std::string module = (mode & 3) == 2 ? std::string(payload)
                                             : ts::header() + ts::custom("contractspecv0", std::string(payload));
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(module.data()), module.size());
  std::optional<std::string> expected;
  if ((mode & 3) == 3) expected = mode & 4 ? std::string(64, '0') : sha256_hex(bytes);
  auto generated = spec_rust::generate_from_wasm(bytes, file, expected);
  if (generated.ok()) check_source(*generated);
  return 0;
}
