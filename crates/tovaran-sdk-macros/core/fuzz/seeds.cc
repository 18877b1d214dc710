// Writes the seed corpora of the fuzz targets from the compiled fixtures:
//
//   fuzz_seeds <repository> <folder>
//
// fills <folder>/<target>/ for every target. The expansion target gets every
// macro call of the fixtures, the examples and the stand-in SDK, and the
// calls their expansions make in turn; the syntax target the source text of
// their arguments and items; the spec targets get the fixture modules, their
// spec sections, and the spec sections the expansions embed.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/fs.h"
#include "fuzz/bridge_expand_input.h"
#include "macros/lib.h"
#include "spec/read.h"
#include "tokens/lexer.h"
#include "tokens/printer.h"

namespace {

using namespace tovaran;
using tokens::TokenStream;
using tokens::TokenTree;
using Bytes = std::vector<uint8_t>;
namespace stdfs = std::filesystem;

struct Call {
  macros::Macro macro;
  TokenStream args;
  TokenStream item;
};

std::optional<macros::Macro> macro_named(const TokenTree& t, macros::MacroKind kind) {
  const tokens::Ident* ident = t.ident();
  if (!ident || ident->raw) return std::nullopt;
  for (uint32_t i = 0; i < macros::kMacroCount; ++i) {
    const macros::Macro m = *macros::macro_from_index(i);
    if (macros::macro_name(m) == ident->text && macros::macro_kind(m) == kind) return m;
  }
  return std::nullopt;
}

// An attribute's bracket contents `path::name` or `path::name(args)`.
std::optional<Call> attribute_call(const TokenStream& attr) {
  size_t n = attr.size();
  TokenStream args;
  if (n > 0 && attr[n - 1].group() &&
      attr[n - 1].group()->delimiter == tokens::Delimiter::Parenthesis) {
    args = attr[n - 1].group()->stream;
    --n;
  }
  if (n == 0) return std::nullopt;
  auto m = macro_named(attr[n - 1], macros::MacroKind::Attribute);
  if (!m) return std::nullopt;
  return Call{*m, args, {}};
}

// The calls in a stream, in groups at any depth too. The item of an
// attribute runs to its first brace group or semicolon.
void find_calls(const TokenStream& s, std::vector<Call>& out) {
  for (size_t i = 0; i < s.size(); ++i) {
    const TokenTree& t = s[i];
    if (const auto* g = t.group()) {
      find_calls(g->stream, out);
      continue;
    }
    const bool attribute = t.is_punct('#') && i + 1 < s.size() && s[i + 1].group() &&
                           s[i + 1].group()->delimiter == tokens::Delimiter::Bracket;
    if (attribute) {
      if (auto call = attribute_call(s[i + 1].group()->stream)) {
        size_t end = i + 2;
        while (end < s.size()) {
          const TokenTree& u = s[end++];
          if (u.is_punct(';') || (u.group() && u.group()->delimiter == tokens::Delimiter::Brace)) {
            break;
          }
        }
        call->item = s.slice(i + 2, end);
        out.push_back(std::move(*call));
      }
      continue;
    }
    if (i + 2 < s.size() && s[i + 1].is_punct('!') && s[i + 2].group()) {
      if (auto m = macro_named(t, macros::MacroKind::FunctionLike)) {
        out.push_back({*m, {}, s[i + 2].group()->stream});
      }
    }
  }
}

// The byte strings of an expansion that hold spec entries.
void find_spec_sections(const TokenStream& s, std::set<Bytes>& out) {
  for (const TokenTree& t : s) {
    if (const auto* g = t.group()) {
      find_spec_sections(g->stream, out);
    } else if (const auto* l = t.literal(); l && l->bytes && !l->bytes->empty()) {
      if (spec::parse_raw(*l->bytes).ok()) out.insert(*l->bytes);
    }
  }
}

Bytes expansion_seed(const Call& c) {
  Bytes out{static_cast<uint8_t>(c.macro)};
  if (macros::macro_kind(c.macro) == macros::MacroKind::Attribute) {
    fuzz::append_text(out, tokens::print(c.args));
    out.push_back(fuzz::kItem);
  }
  fuzz::append_text(out, tokens::print(c.item));
  return out;
}

class Corpus {
 public:
  explicit Corpus(stdfs::path root) : root_(std::move(root)) {}
  void add(const std::string& target, Bytes seed) {
    if (!seen_[target].insert(seed).second) return;
    const stdfs::path dir = root_ / target;
    stdfs::create_directories(dir);
    std::ofstream f(dir / std::to_string(seen_[target].size()), std::ios::binary);
    f.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
  }
  size_t size(const std::string& target) { return seen_[target].size(); }

 private:
  stdfs::path root_;
  std::map<std::string, std::set<Bytes>> seen_;
};

Bytes with_prefix(Bytes prefix, const Bytes& rest) {
  prefix.insert(prefix.end(), rest.begin(), rest.end());
  return prefix;
}

// The spec targets' seeds of one spec section (see each target for the
// bytes that lead).
void add_spec_section(Corpus& corpus, const Bytes& section) {
  corpus.add("spec_read_fuzz", with_prefix({1}, section));
  corpus.add("xdr_decode_fuzz", with_prefix({0xFE, 0xFF, 0xFF}, section));
  corpus.add("xdr_decode_fuzz", with_prefix({3, 0x40, 0x00}, section));
  corpus.add("spec_rust_generate_fuzz", with_prefix({0}, section));
  corpus.add("spec_rust_generate_fuzz", with_prefix({1}, section));
  corpus.add("spec_rust_generate_fuzz", with_prefix({3}, section));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fuzz_seeds <repository> <folder>\n");
    return 2;
  }
  const stdfs::path repo = argv[1];
  Corpus corpus(argv[2]);
  // The fixtures name their data relative to the ui-tests crate.
  ::setenv("CARGO_MANIFEST_DIR", (repo / "crates" / "ui-tests").c_str(), 1);

  std::vector<stdfs::path> sources;
  for (const char* dir : {"tests/ui", "examples", "crates/tovaran-sdk/src"}) {
    for (const auto& e : stdfs::recursive_directory_iterator(repo / dir)) {
      if (e.is_regular_file() && e.path().extension() == ".rs") sources.push_back(e.path());
    }
  }
  std::sort(sources.begin(), sources.end());

  std::vector<Call> calls;
  for (const stdfs::path& p : sources) {
    auto text = fs::read_file(p.string());
    if (!text.ok()) continue;
    auto lexed = tokens::lex(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (lexed.ok()) find_calls(*lexed, calls);
  }
  // The calls that expansions make, two rounds deep.
  std::set<Bytes> sections;
  size_t first = 0;
  for (int round = 0; round < 3; ++round) {
    const size_t last = calls.size();
    for (size_t i = first; i < last; ++i) {
      auto out = macros::expand(calls[i].macro, calls[i].args, calls[i].item);
      if (!out.ok()) continue;
      find_spec_sections(*out, sections);
      if (round < 2) find_calls(*out, calls);
    }
    first = last;
  }
  for (const Call& c : calls) {
    corpus.add("bridge_expand_fuzz", expansion_seed(c));
    for (const TokenStream* s : {&c.args, &c.item}) {
      const std::string text = tokens::print(*s);
      if (!text.empty()) corpus.add("args_syntax_fuzz", Bytes(text.begin(), text.end()));
    }
  }

  for (const auto& e : stdfs::directory_iterator(repo / "tests" / "ui" / "data")) {
    auto bytes = fs::read_file(e.path().string());
    if (!bytes.ok()) continue;
    corpus.add("spec_read_fuzz", with_prefix({0}, *bytes));
    corpus.add("spec_rust_generate_fuzz", with_prefix({2}, *bytes));
    if (auto raw = spec::raw_from_wasm(*bytes); raw.ok()) sections.insert(*raw);
  }
  for (const Bytes& s : sections) add_spec_section(corpus, s);

  for (const char* t : {"bridge_expand_fuzz", "args_syntax_fuzz", "spec_read_fuzz",
                        "xdr_decode_fuzz", "spec_rust_generate_fuzz"}) {
    std::printf("%s: %zu seeds\n", t, corpus.size(t));
  }
  return 0;
}
