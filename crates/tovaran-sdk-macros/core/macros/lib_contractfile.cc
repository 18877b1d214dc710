// The `contractfile` entry: a file's bytes as one byte-string literal (the
// value of a block that declares the file to the compiler), after its
// SHA-256 digest was checked against the one written in the call.
#include "args/records.h"
#include "base/fs.h"
#include "base/phase_clock.h"
#include "base/sha256.h"
#include "macros/lib.h"
#include "macros/path.h"
#include "quote/template.h"

namespace tovaran::macros {

using tokens::Errors;
using tokens::Expansion;
using tokens::Span;
using tokens::TokenStream;

namespace {

// The literal is the block's value, so the call keeps the literal's value
// and type; the declaration beside it makes the file an input of the crate.
const quote::Template kEmbedded(R"(
  { $declare_input $bytes }
)");

}  // namespace

// The call stands where an expression is expected, so its errors take the
// expression form.
Expansion contractfile(const TokenStream& input) {
  auto args = args::ContractFileArgs::decode(input);
  if (!args.ok()) return args.error().to_compile_error_expr();
  note_parsed();
  std::string path = TOVARAN_TRY(abs_from_rel_to_manifest(args->file));
  auto bytes = fs::read_file(path);
  if (!bytes.ok()) return Errors(Span::call_site(), bytes.error()).to_compile_error_expr();
  // Exact bytes: a digest in upper case or with spaces around it is wrong
  // too, and the message shows the one that would have matched.
  std::string digest = sha256_hex(bytes.value());
  if (args->sha256.value != digest) {
    return Errors(args->sha256.span, "sha256 does not match, expected: " + digest)
        .to_compile_error_expr();
  }
  return kEmbedded.expand(quote::Bindings()
                              .set("declare_input", TOVARAN_TRY(declare_input(path)))
                              .set("bytes", tokens::make_byte_string(std::move(bytes).value())));
}

}  // namespace tovaran::macros
