// The `contractimport` entry: a compiled contract module read at compile
// time and turned into its embedded bytes, client trait and types, beside a
// declaration of the module as an input of the crate.
#include <optional>
#include <string_view>

#include "args/records.h"
#include "base/fs.h"
#include "base/phase_clock.h"
#include "macros/lib.h"
#include "macros/path.h"
#include "spec_rust/lib.h"

namespace tovaran::macros {

using spec_rust::GenerateFromFileErrorKind;
using tokens::Errors;
using tokens::Expansion;
using tokens::Span;
using tokens::TokenStream;

Expansion contractimport(const TokenStream& input) {
  auto args = args::ContractImportArgs::decode(input);
  if (!args.ok()) return args.error().to_compile_errors();
  note_parsed();
  std::string path = TOVARAN_TRY(abs_from_rel_to_manifest(args->file));
  auto wasm = fs::read_file(path);
  if (!wasm.ok()) return Errors(Span::call_site(), wasm.error()).to_compile_errors();
  std::optional<std::string_view> expected;
  if (args->sha256) expected = *args->sha256;
  auto generated = spec_rust::generate_from_wasm(wasm.value(), args->file, expected);
  // The module is declared beside what was made of it, so that a changed
  // module expands the call again.
  if (generated.ok()) {
    return tokens::TokenStreamBuilder()
        .append(TOVARAN_TRY(declare_input(path)))
        .append(generated.value())
        .build();
  }
  const spec_rust::GenerateFromFileError& error = generated.error();
  switch (error.kind()) {
    case GenerateFromFileErrorKind::Sha256Mismatch:
      return Errors(args->sha256_span, error.display()).to_compile_errors();
    case GenerateFromFileErrorKind::GetSpec:
      return Errors(Span::call_site(), error.display()).to_compile_errors();
    case GenerateFromFileErrorKind::Generate:
      break;
  }
  return Err{tokens::Failure{error.display()}};
}

}  // namespace tovaran::macros
