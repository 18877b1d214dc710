// The argument records of the twelve macros, each decoded from the macro's
// argument tokens (or, for function-like macros, the whole input).
#pragma once

#include <optional>
#include <string>

#include "base/result.h"
#include "syntax/path.h"
#include "syntax/ty.h"
#include "tokens/diagnostic.h"

namespace tovaran::args {


// The path `tovaran_sdk`, at the call site's span.
syntax::Path default_crate_path();

struct ContractSpecArgs {
  syntax::Type name;
  std::optional<bool> export_;
  [[nodiscard]] static Result<ContractSpecArgs, tokens::Errors> decode(const tokens::TokenStream& args);
};

struct ContractArgs {
  syntax::Path crate_path;
  [[nodiscard]] static Result<ContractArgs, tokens::Errors> decode(const tokens::TokenStream& args);
};

struct ContractImplArgs {
  syntax::Path crate_path;
  [[nodiscard]] static Result<ContractImplArgs, tokens::Errors> decode(const tokens::TokenStream& args);
};

struct MetadataArgs {
  std::string key;
  std::string val;
  [[nodiscard]] static Result<MetadataArgs, tokens::Errors> decode(const tokens::TokenStream& args);
};

struct ContractTypeArgs {
  syntax::Path crate_path;
  std::optional<std::string> lib;
  std::optional<bool> export_;
  [[nodiscard]] static Result<ContractTypeArgs, tokens::Errors> decode(const tokens::TokenStream& args);
};

// A string with the span of the value it was written as (the call site's
// when absent).
struct SpannedString {
  std::string value;
  tokens::Span span;
};

struct ContractFileArgs {
  std::string file;
  SpannedString sha256;
  [[nodiscard]] static Result<ContractFileArgs, tokens::Errors> decode(const tokens::TokenStream& args);
};

struct ContractClientArgs {
  syntax::Path crate_path;
  std::string name;
  bool impl_only = false;
  [[nodiscard]] static Result<ContractClientArgs, tokens::Errors> decode(const tokens::TokenStream& args);
};

struct ContractImportArgs {
  std::string file;
  std::optional<std::string> sha256;
  tokens::Span sha256_span;
  [[nodiscard]] static Result<ContractImportArgs, tokens::Errors> decode(const tokens::TokenStream& args);
};

}  // namespace tovaran::args
