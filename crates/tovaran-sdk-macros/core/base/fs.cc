// Files, environment variables and paths on POSIX.
#include "base/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/unicode.h"

namespace tovaran::fs {
namespace {

// strerror_r comes in a GNU form returning the text and a POSIX form
// filling the buffer; overloads pick whichever the C library declares.
[[maybe_unused]] const char* strerror_text(char* gnu_result, const char*) { return gnu_result; }
[[maybe_unused]] const char* strerror_text(int posix_result, const char* buffer) {
  return posix_result == 0 ? buffer : nullptr;
}

// A file descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

bool is_printable(char32_t cp) {
  if (cp == U' ') return true;
  switch (u_charType(static_cast<UChar32>(cp))) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
    case U_SURROGATE:
    case U_PRIVATE_USE_CHAR:
    case U_UNASSIGNED:
      return false;
    default:
      return true;
  }
}

// Appends one character as the served language's character debug escape
// writes it.
void append_debug_char(std::string& out, char32_t cp) {
  switch (cp) {
    case U'\0': out += "\\0"; return;
    case U'\t': out += "\\t"; return;
    case U'\r': out += "\\r"; return;
    case U'\n': out += "\\n"; return;
    case U'\\': out += "\\\\"; return;
    case U'"': out += "\\\""; return;
    case U'\'': out += "\\'"; return;
    default: break;
  }
  if (u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_GRAPHEME_EXTEND) || !is_printable(cp)) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
    out += buf;
    return;
  }
  unicode::append_utf8(out, cp);
}

// The debug form of a platform string: quoted, valid characters escaped as
// characters are, each byte of an invalid sequence as \xNN.
std::string debug_os_string(std::string_view bytes) {
  std::string out = "\"";
  while (!bytes.empty()) {
    const unicode::Utf8Step step = unicode::decode_utf8(bytes);
    if (step.valid) {
      append_debug_char(out, step.code_point);
    } else {
      for (size_t i = 0; i < step.length; ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(bytes[i]));
        out += buf;
      }
    }
    bytes.remove_prefix(step.length);
  }
  out += '"';
  return out;
}

}  // namespace

std::string os_error_text(int error_number) {
  char buffer[256] = {};
  const char* text = strerror_text(strerror_r(error_number, buffer, sizeof buffer), buffer);
  std::string out = text != nullptr ? text : "Unknown error";
  out += " (os error " + std::to_string(error_number) + ")";
  return out;
}

Result<std::vector<uint8_t>, std::string> read_file(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) {
    return Err{std::string("file name contained an unexpected NUL byte")};
  }
  const std::string c_path(path);
  Fd fd(::open(c_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return Err{os_error_text(errno)};

  std::vector<uint8_t> bytes;
  struct stat info {};
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    // The size is only a hint (the file may change while it is read), so a
    // huge one is not trusted with one allocation.
    constexpr off_t kMaxHint = off_t{1} << 26;
    bytes.reserve(static_cast<size_t>(std::min(info.st_size, kMaxHint)) + 1);
  }
  size_t used = 0;
  for (;;) {
    if (used == bytes.size()) {
      // Grow geometrically; the first round fills the reserved hint.
      bytes.resize(std::max(bytes.capacity(), std::max<size_t>(used * 2, 8192)));
    }
    const ssize_t n = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Err{os_error_text(errno)};
    }
    if (n == 0) break;
    used += static_cast<size_t>(n);
  }
  bytes.resize(used);
  return bytes;
}

std::string EnvError::debug_text() const {
  if (kind == Kind::NotPresent) return "NotPresent";
  return "NotUnicode(" + debug_os_string(raw) + ")";
}

Result<std::string, EnvError> get_env(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return Err{EnvError{}};
  const std::string c_name(name);
  const char* value = std::getenv(c_name.c_str());
  if (value == nullptr) return Err{EnvError{}};
  std::string text(value);
  if (!unicode::is_valid_utf8(text)) {
    return Err{EnvError{EnvError::Kind::NotUnicode, std::move(text)}};
  }
  return text;
}

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

bool is_relative(std::string_view path) { return !is_absolute(path); }

std::string join(std::string_view dir, std::string_view path) {
  if (is_absolute(path)) return std::string(path);
  std::string out(dir);
  if (!out.empty() && out.back() != '/') out += '/';
  out += path;
  return out;
}

}  // namespace tovaran::fs
