// Files, environment variables and paths on POSIX.
#include "base/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/debug_str.h"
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
  return "NotUnicode(" + debug::os_str(raw) + ")";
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

Result<std::string, std::string> current_dir() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE) return Err{os_error_text(errno)};
    buffer.resize(buffer.size() * 2);
  }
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
