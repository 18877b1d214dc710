// Files, environment variables and paths, with the served language's error texts.

// Their error texts reach users verbatim, so they are worded as the served
// language's standard library words them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tovaran::fs {

// The whole content of the file at `path`. The error is the display text of
// the failure: for an operating-system error its description and
// " (os error N)", e.g. "No such file or directory (os error 2)"; a
// directory fails with "Is a directory (os error 21)".
[[nodiscard]] Result<std::vector<uint8_t>, std::string> read_file(std::string_view path);

// Why an environment variable has no Unicode value.
struct EnvError {
  enum class Kind : uint8_t { NotPresent, NotUnicode };
  Kind kind = Kind::NotPresent;
  std::string raw;  // the value's bytes, for NotUnicode

  // The debug form users see: `NotPresent`, or `NotUnicode("...")` with the
  // value quoted, its invalid bytes written as \xNN.
  [[nodiscard]] std::string debug_text() const;

  friend bool operator==(const EnvError&, const EnvError&) = default;
};

// The value of the variable `name` as UTF-8 text. A name holding a NUL
// byte cannot be set, so it is NotPresent.
[[nodiscard]] Result<std::string, EnvError> get_env(std::string_view name);

// The working folder of the process, as the operating system names it (its
// bytes need not be UTF-8), or the display text of why it cannot be had.
[[nodiscard]] Result<std::string, std::string> current_dir();

// Paths are byte strings with `/` as separator.
[[nodiscard]] bool is_absolute(std::string_view path);
[[nodiscard]] bool is_relative(std::string_view path);

// `path` appended to `dir` with one separator between them unless `dir` is
// empty or already ends in one; an absolute `path` replaces `dir`. Joining
// the empty path gives `dir` with a trailing separator.
[[nodiscard]] std::string join(std::string_view dir, std::string_view path);

// The display text of an operating-system error number: its description,
// then " (os error N)".
[[nodiscard]] std::string os_error_text(int error_number);

}  // namespace tovaran::fs
