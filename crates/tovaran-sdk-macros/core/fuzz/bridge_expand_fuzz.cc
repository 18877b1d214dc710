// Fuzz target: whole macro expansions through the C ABI, as the bridge crate
// calls them. The fuzz bytes pick a macro and build its argument and item
// streams (bridge_expand_input.h) from a dictionary of the words the macros
// look for plus tokens lexed from the bytes themselves. Whatever the input,
// the call succeeds or fails with a message; a success is output the Rust
// side can rebuild: it decodes, references only input trees and spans that
// exist, and holds only tokens the compiler accepts.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/abi.h"
#include "bridge/wire.h"
#include "fuzz/bridge_expand_input.h"
#include "macros/lib.h"
#include "tokens/lexer.h"
#include "tokens/literal.h"
#include "base/unicode.h"


namespace {

using namespace tovaran;
using tokens::Delimiter;
using tokens::TokenStream;
using tokens::TokenTree;

void check(bool condition) {
  if (!condition) __builtin_trap();
}

// Source texts, each lexed once into the trees a step appends.
constexpr std::string_view kWords[] = {
    // argument names and the names the generators look for
    "crate_path", "export", "name", "impl_only", "file", "sha256", "lib", "key", "val",
    "contract", "Env", "Val", "Option", "Vec", "Map", "Result", "BytesN", "Hash", "u32", "i32",
    "u64", "i64", "u128", "i128", "u256", "i256", "U256", "I256", "bool", "Symbol", "Address",
    "String", "Bytes", "Error", "Timepoint", "Duration", "Self", "self", "crate", "super",
    "tovaran_sdk", "Client", "Contract", "env", "e", "x", "y", "A", "B", "_",
    "r#type", "r#fn", "abcdefghijklmnopqrstuvwxyz_0123456789_abcdefghij",
    // keywords
    "pub", "fn", "impl", "struct", "enum", "trait", "mut", "for", "where", "mod", "use", "type",
    "const", "static", "as", "dyn", "unsafe", "extern", "async", "ref", "move", "let", "in",
    "pub(crate)", "dyn Fn()",
    // punctuation
    "&", "->", "::", "<", ">", "=", ",", ";", ":", "#", "!", ".", "..", "*", "-", "+", "?", "|",
    "'a", "'static", "=>", "@", "$", "~", "&&", "<<", ">>", ">=",
    // literals of every kind
    "0", "1", "7u32", "-1", "0xFFFF_FFFF", "0b11", "0o7", "4294967296", "1e3", "1.5f64",
    "18446744073709551616", "340282366920938463463374607431768211456u128", "\"\"", "\"x\"",
    "\"Client\"", "\"abcdefghi\"", "\"abcdefghij\"", "\"a_Z9\"", "\"a-b\"", "\"\\u{1F600}\"",
    "r#\"raw\"#", "b\"bytes\"", "br\"b\"", "b'a'", "'c'", "c\"cs\"", "true", "false",
    "\"data/kinds.wasm\"", "\"data/point.wasm\"", "\"data/types_only.wasm\"",
    "\"data/bad_name.wasm\"", "\"data/bad_spec.wasm\"", "\"data/empty_spec.wasm\"",
    "\"data/no_spec.wasm\"", "\"data/not_wasm.wasm\"", "\"data/blob.bin\"", "\"data\"",
    "\"5a281cfd5fac2d7c1d382b2663b7eac6e8ffd698ad1876da434f28461a15dd1a\"",
    "\"a487d07ec3396dc58acbad4987f4eb656495f739ab60363129b67e45445a752c\"",
    "\"61b0f374b28fcfd7a64bd76e9696168db75f948f1c043949856dca8cb07a57f3\"",
    "\"ae033eb1fa583d142d41f2ff66b71424892ef686fdce1fd2f69e6a2e41393172\"",
    // attributes and whole small pieces
    "/// doc", "#[doc = \"d\"]", "#[doc(hidden)]", "#[derive(Clone)]", "#[cfg(test)]",
    "#[contracttype]", "#[contractimpl]", "#[repr(u32)]", "()", "[]", "{}", "(u32, bool)",
    "&Env", "env: Env", "&self", "&mut self", "-> u32", "Option<u32>", "Vec<Vec<u32>>",
    "BytesN<32>", "Map<Symbol, i128>", "Result<u32, Error>", "[u8; 4]", "x: u32,", "A = 1,",
    "B(u32),", "fn f(env: Env) {}", "pub fn f(env: Env, a: u32) -> u32 { a }",
    "pub struct S { pub a: u32 }", "pub enum E { A = 1 }", "pub enum U { A, B(u32) }",
    "pub trait T { fn f(env: Env); }", "impl C {}", "impl T for C {}", "pub struct C;",
};
constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];

std::vector<TokenStream>& words() {
  static std::vector<TokenStream> lexed = [] {
    std::vector<TokenStream> out;
    for (std::string_view w : kWords) {
      auto s = tokens::lex(w);
      check(s.ok());
      out.push_back(std::move(s).value());
    }
    return out;
  }();
  return lexed;
}

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ == size_; }
  uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string_view take(size_t n) {
    n = std::min(n, size_ - pos_);
    std::string_view out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

constexpr std::string_view kPunctChars = "=<>!~+-*/%^&|@.,;:#$?'";
constexpr std::string_view kSuffixes[] = {"", "u8", "u32", "i32", "u64", "i64", "u128", "i128",
                                          "usize", "f64"};

// The streams under construction: closed groups become trees of the stream
// around them, and whatever is still open at the end is closed then.
class Builder {
 public:
  void append(const TokenStream& s) {
    for (const TokenTree& t : s) open_.back().trees.push_back(t);
  }
  void push(TokenTree t) { open_.back().trees.push_back(std::move(t)); }
  void open(Delimiter d) { open_.push_back({d, {}}); }
  void close() {
    if (open_.size() == 1) return;
    Open g = std::move(open_.back());
    open_.pop_back();
    push(tokens::make_group(g.delimiter, TokenStream(std::move(g.trees))));
  }
  TokenStream finish() {
    while (open_.size() > 1) close();
    TokenStream out(std::move(open_.back().trees));
    open_.back().trees.clear();
    return out;
  }

 private:
  struct Open {
    Delimiter delimiter;
    std::vector<TokenTree> trees;
  };
  std::vector<Open> open_{{Delimiter::None, {}}};
};

std::vector<TokenStream> build_streams(Bytes& in, bool attribute) {
  std::vector<TokenStream> streams;
  Builder b;
  while (!in.empty()) {
    const uint8_t op = in.u8();
    if (op < fuzz::kOpenGroup || op >= fuzz::kFirstSpare) {
      b.append(words()[op % kWordCount]);
      continue;
    }
    switch (op) {
      case fuzz::kCloseGroup:
        b.close();
        break;
      case fuzz::kItem:
        if (attribute && streams.empty()) streams.push_back(b.finish());
        break;
      case fuzz::kText: {
        const size_t n = in.u8() | size_t{in.u8()} << 8;
        if (auto s = tokens::lex(in.take(n)); s.ok()) b.append(*s);
        break;
      }
      case fuzz::kInteger: {
        uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v = v << 8 | in.u8();
        std::string_view suffix = kSuffixes[in.u8() % std::size(kSuffixes)];
        b.push(tokens::make_int_literal(v, suffix));
        break;
      }
      case fuzz::kString:
        b.push(tokens::make_string_literal(unicode::to_utf8_lossy(in.take(in.u8()))));
        break;
      case fuzz::kIdent: {
        static constexpr std::string_view kChars =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789";
        std::string text;
        for (char c : in.take(in.u8())) text += kChars[static_cast<uint8_t>(c) % kChars.size()];
        // Letters and `_` only may start it; a lone `_` is punctuation-like
        // and is left to the dictionary.
        if (text.empty() || (text[0] >= '0' && text[0] <= '9') || text == "_") break;
        b.push(tokens::make_ident(text));
        break;
      }
      case fuzz::kPunct: {
        const uint8_t c = in.u8();
        b.push(tokens::make_punct(kPunctChars[(c & 0x7F) % kPunctChars.size()],
                                  c & 0x80 ? tokens::Spacing::Joint : tokens::Spacing::Alone));
        break;
      }
      default:  // kOpenGroup + delimiter
        b.open(static_cast<Delimiter>(op - fuzz::kOpenGroup));
        break;
    }
  }
  if (attribute && streams.empty()) streams.push_back(b.finish());
  streams.push_back(b.finish());
  return streams;
}

// The manifest folder the fuzz calls run in: a scratch folder laid out like
// the fixtures' (crates/ui-tests beside tests/ui/data, which holds copies of
// the fixture data), so that `contractfile` and `contractimport` find real
// modules at "../../tests/ui/data/..." and at "data/..." alike.
std::string scratch;
constexpr int kManifestDepth = 2;  // crates/ui-tests below the scratch root

// Whether a relative file name, resolved against the manifest folder, stays
// inside the scratch folder. The folder holds no links, so looking at the
// name's components is enough; anything absolute is refused.
bool stays_inside(std::string_view file) {
  if (!file.empty() && file.front() == '/') return false;
  int depth = kManifestDepth;
  while (true) {
    const size_t slash = file.find('/');
    const std::string_view part = file.substr(0, slash);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    if (slash == std::string_view::npos) return true;
    file.remove_prefix(slash + 1);
  }
}

// Every string literal of the input, for the file names the macros may read.
bool file_names_stay_inside(const TokenStream& s) {
  for (const TokenTree& t : s) {
    if (const auto* g = t.group()) {
      if (!file_names_stay_inside(g->stream)) return false;
    } else if (const auto* l = t.literal()) {
      auto value = tokens::string_value(l->text);
      if (value.ok() && !stays_inside(*value)) return false;
    }
  }
  return true;
}

// What the compiler's token constructors accept, which the Rust side calls
// for every new tree of the output.
bool compiler_accepts(const TokenStream& s) {
  for (const TokenTree& t : s) {
    if (const auto* g = t.group()) {
      if (!compiler_accepts(g->stream)) return false;
    } else if (const auto* i = t.ident()) {
      if (i->text.empty() || tokens::identifier_length(i->text) != i->text.size()) return false;
      if (i->raw && (i->text == "_" || i->text == "crate" || i->text == "self" ||
                     i->text == "Self" || i->text == "super")) {
        return false;
      }
    } else if (const auto* p = t.punct()) {
      if (kPunctChars.find(p->ch) == std::string_view::npos) return false;
    } else if (const auto* l = t.literal()) {
      if (!l->bytes && !tokens::check_literal(l->text).ok()) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tovaran-expand-XXXXXX").string();
  check(::mkdtemp(pattern.data()) != nullptr);
  scratch = pattern;
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(scratch) / "crates" / "ui-tests");
  fs::create_directories(fs::path(scratch) / "tests" / "ui");
  fs::copy(TOVARAN_FIXTURE_DATA, fs::path(scratch) / "tests" / "ui" / "data");
  // `data/...` from the manifest folder reaches the same files.
  fs::copy(TOVARAN_FIXTURE_DATA, fs::path(scratch) / "crates" / "ui-tests" / "data");
  check(::setenv("CARGO_MANIFEST_DIR", (fs::path(scratch) / "crates" / "ui-tests").c_str(), 1) == 0);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
  });
  (void)words();
  return 0;
}

namespace {

// One call through the C ABI and the checks of its answer.
void expand_and_check(uint32_t index, const std::vector<uint8_t>& input) {
  TovaranBuffer out{};
  const int32_t status = tovaran_expand(index, input.data(), input.size(), &out);
  check(status == 0 || status == 1);
  check(out.ptr != nullptr);
  if (status == 1) {
    check(out.len > 0);
  } else {
    // A success implies input the bridge could read; its flags say how the
    // output is laid out.
    const auto call = bridge::decode_call(input);
    check(call.ok());
    auto output = bridge::decode_output({out.ptr, out.len}, call->streams, call->flags);
    check(output.ok());
    check(compiler_accepts(*output));
  }
  tovaran_free(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The rest as wire bytes, malformed ones included; what decodes has its
  // file names checked like built input.
  if (data[0] >= fuzz::kRawInput) {
    const std::vector<uint8_t> raw(data + 1, data + size);
    if (auto streams = bridge::decode_input(raw); streams.ok()) {
      for (const TokenStream& s : *streams) {
        if (!file_names_stay_inside(s)) return 0;
      }
    }
    expand_and_check(data[0] % macros::kMacroCount, raw);
    return 0;
  }
  Bytes in(data, size);
  const uint8_t first = in.u8();
  const uint32_t index = first % macros::kMacroCount;
  // The Rust side's layout (numbering from the end, text runs), or the plain
  // one when the choice byte says so; seeds take the Rust side's.
  const uint32_t flags =
      (first / macros::kMacroCount) % 2 ? 0 : bridge::kSuffixNumbering | bridge::kTextRuns;
  const macros::Macro macro = *macros::macro_from_index(index);
  const auto streams = build_streams(in, macros::macro_kind(macro) == macros::MacroKind::Attribute);
  for (const TokenStream& s : streams) {
    if (!file_names_stay_inside(s)) return 0;
  }
  expand_and_check(index, bridge::encode_input(streams, flags));
  return 0;
}
