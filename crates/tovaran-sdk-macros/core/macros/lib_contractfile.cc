// The `contractfile` entry: a file's bytes as one byte-string literal, after
// its SHA-256 digest was checked against the one written in the call.
#include "args/records.h"
#include "base/fs.h"
#include "base/phase_clock.h"
#include "base/sha256.h"
#include "macros/lib.h"
#include "macros/path.h"

namespace tovaran::macros {

using tokens::Errors;
using tokens::Expansion;
using tokens::Span;
using tokens::TokenStream;

Expansion contractfile(const TokenStream& input) {
  auto args = args::ContractFileArgs::decode(input);
  if (!args.ok()) return args.error().to_compile_errors();
  note_parsed();
  std::string path = TOVARAN_TRY(abs_from_rel_to_manifest(args->file));
  auto bytes = fs::read_file(path);
  if (!bytes.ok()) return Errors(Span::call_site(), bytes.error()).to_compile_errors();
  // Exact bytes: a digest in upper case or with spaces around it is wrong
  // too, and the message shows the one that would have matched.
  std::string digest = sha256_hex(bytes.value());
  if (args->sha256.value != digest) {
    return Errors(args->sha256.span, "sha256 does not match, expected: " + digest)
        .to_compile_errors();
  }
  return TokenStream({tokens::make_byte_string(std::move(bytes).value())});
}

}  // namespace tovaran::macros
