// Tests of file reading, environment variables, paths and their error texts.
#include "base/fs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tovaran::fs {
namespace {

// A fresh directory per test, removed with its files afterwards.
class FsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the X's in place, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/tv_fs_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // rmdir removes only an empty directory, so the files go first. Only what write() registered is
  // unlinked; a test that makes subfolders has to remove them itself.
  void TearDown() override {
    for (const std::string& f : files_) ::unlink(f.c_str());
    ::rmdir(dir_.c_str());
  }
  // Creates a file holding exactly content.size() bytes, zero bytes included, and registers it for
  // TearDown. A failed open is reported with EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  std::string write(const std::string& name, std::string_view content) {
    const std::string path = dir_ + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f != nullptr) {
      std::fwrite(content.data(), 1, content.size(), f);
      std::fclose(f);
    }
    files_.push_back(path);
    return path;
  }

  std::string dir_;
  std::vector<std::string> files_;
};

// The empty file gives read_file no size hint, so it starts from its 8192-byte buffer. The big one
// reserves 100003 + 1 bytes, and the spare byte lets the next read see the end without growing.
// The "end" suffix would expose a lost tail.
TEST_F(FsTest, ReadsWholeFilesByteForByte) {
  const std::string big(100000, 'x');
  // The explicit length keeps what follows the zero byte; without it the string would stop after
  // three bytes.
  const std::string mixed("q\"\\\0\x80\xFF", 6);
  struct Case {
    std::string name;
    std::string content;
  } cases[] = {{"empty", ""}, {"mixed", mixed}, {"big", big + "end"}};
  for (const auto& c : cases) {
    auto bytes = read_file(write(c.name, c.content));
    // The message is evaluated only when the check fails, so error() is not called on a successful
    // result.
    ASSERT_TRUE(bytes.ok()) << c.name << ": " << bytes.error();
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), c.content) << c.name;
  }
}

// A directory opens read-only without error, so its text comes from the failing read, not from
// open. The path with a NUL is refused before open, which would otherwise see just "a".
TEST_F(FsTest, ReadFailuresCarryTheOsErrorText) {
  const std::string file = write("plain", "x");
  struct Case {
    std::string path;
    std::string text;
  } cases[] = {
      {dir_ + "/missing", "No such file or directory (os error 2)"},
      {dir_, "Is a directory (os error 21)"},
      {dir_ + "/", "Is a directory (os error 21)"},
      {join(dir_, ""), "Is a directory (os error 21)"},  // the empty name
      {file + "/child", "Not a directory (os error 20)"},
      {"", "No such file or directory (os error 2)"},
      {std::string("a\0b", 3), "file name contained an unexpected NUL byte"},
  };
  for (const auto& c : cases) {
    auto bytes = read_file(c.path);
    ASSERT_FALSE(bytes.ok()) << c.path;
    EXPECT_EQ(bytes.error(), c.text) << c.path;
  }
}

TEST_F(FsTest, UnreadableFileIsPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const std::string path = write("locked", "x");
  // TearDown can still delete the file: unlinking needs write permission on the folder, not on the
  // file.
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  auto bytes = read_file(path);
  ASSERT_FALSE(bytes.ok());
  EXPECT_EQ(bytes.error(), "Permission denied (os error 13)");
}

TEST(FsOsErrorTest, TextIsDescriptionThenNumber) {
  EXPECT_EQ(os_error_text(2), "No such file or directory (os error 2)");
  EXPECT_EQ(os_error_text(21), "Is a directory (os error 21)");
  // An unknown number appears twice: once in the C library's own description, once in the suffix
  // that os_error_text adds.
  EXPECT_EQ(os_error_text(99999), "Unknown error 99999 (os error 99999)");
}

// Sets a variable for one test and restores the old state after it.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    // The old value is copied because the setenv or unsetenv below may invalidate the pointer
    // getenv returned.
    if (const char* old = ::getenv(name)) old_ = old, had_ = true;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~EnvVar() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Not copied, so the name must outlive this object; the tests pass literals.
  const char* name_;
  std::string old_;
  // Tells a variable that was set to the empty string from one that was unset.
  bool had_ = false;
};

TEST(FsEnvTest, ValueOrWhyNot) {
  struct Case {
    const char* value;  // nullptr: unset
    bool ok;
    EnvError::Kind kind;
  } cases[] = {
      {"/home/me/pkg", true, {}},
      {"", true, {}},
      {"/home/\xC3\xA9t\xC3\xA9", true, {}},
      {nullptr, false, EnvError::Kind::NotPresent},
      {"/home/\xFF", false, EnvError::Kind::NotUnicode},
      {"\xED\xA0\x80", false, EnvError::Kind::NotUnicode},  // a surrogate
  };
  for (const auto& c : cases) {
    // Scoped to the loop body, so each case restores the variable before the next one sets it.
    EnvVar var("TV_FS_TEST_VAR", c.value);
    auto value = get_env("TV_FS_TEST_VAR");
    ASSERT_EQ(value.ok(), c.ok) << (c.value ? c.value : "unset");
    if (c.ok) {
      EXPECT_EQ(*value, c.value);
    } else {
      EXPECT_EQ(value.error().kind, c.kind);
      EXPECT_EQ(value.error().raw, c.value ? c.value : "");
    }
  }
}

TEST(FsEnvTest, NameWithNulIsNeverPresent) {
  EnvVar var("TV_FS_TEST_VAR", "set");
  // 14 characters of name, the NUL and "x" make 16. The part before the NUL is a variable that is
  // set, so a lookup cut short there would wrongly succeed.
  auto value = get_env(std::string_view("TV_FS_TEST_VAR\0x", 16));
  ASSERT_FALSE(value.ok());
  EXPECT_EQ(value.error().kind, EnvError::Kind::NotPresent);
}

TEST(FsEnvTest, DebugTextQuotesAndEscapes) {
  using K = EnvError::Kind;
  // One literal below is split before its "a" because a hex escape takes in every hex digit that
  // follows it.
  struct Case {
    EnvError error;
    std::string_view text;
  } cases[] = {
      {{K::NotPresent, ""}, "NotPresent"},
      {{K::NotUnicode, "/tmp/\xFFx"}, R"(NotUnicode("/tmp/\xFFx"))"},
      {{K::NotUnicode, "\xC3"}, R"(NotUnicode("\xC3"))"},
      {{K::NotUnicode,
        "\xF0\x9F\xA6"
        "a"},
       R"(NotUnicode("\xF0\x9F\xA6a"))"},
      {{K::NotUnicode, "\xFF\xE9t\xC3\xA9"}, R"(NotUnicode("\xFF\xE9té"))"},
      {{K::NotUnicode, std::string("\"\\\n\t\r\0'\xFF", 8)}, R"(NotUnicode("\"\\\n\t\r\0\'\xFF"))"},
      {{K::NotUnicode, "\x7F\u00AD\xFF"}, R"(NotUnicode("\u{7f}\u{ad}\xFF"))"},
      {{K::NotUnicode, "a\u0301 \xFF"}, R"(NotUnicode("a\u{301} \xFF"))"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error.debug_text(), c.text);
}

// The working folder, also one whose name is longer than the first buffer
// tried, and the error once it is gone.
TEST_F(FsTest, CurrentDirOrWhyNot) {
  // The working folder belongs to the whole process, so it is noted before any chdir to be
  // restored later.
  const std::string back = current_dir().value();
  std::string deep = dir_;
  std::vector<std::string> made;
  // A 22-byte dir_ plus ten 61-byte steps gives 632 bytes, so current_dir has to double its buffer
  // twice, from 256 to 512 to 1024.
  while (deep.size() < 600) {
    deep += "/" + std::string(60, 'd');
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0) << deep;
    made.push_back(deep);
  }
  ASSERT_EQ(::chdir(deep.c_str()), 0);
  auto here = current_dir();
  ASSERT_TRUE(here.ok()) << here.error();
  EXPECT_EQ(here.value(), deep);

  // Deepest first, since each folder must be empty to be removed. The process still stands in the
  // deepest one, which makes the next lookup fail.
  for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
  auto gone = current_dir();
  // Goes back before checking the result, because a failed ASSERT leaves the test at once and
  // would strand later tests in a deleted folder.
  ASSERT_EQ(::chdir(back.c_str()), 0);
  ASSERT_FALSE(gone.ok());
  EXPECT_EQ(gone.error(), "No such file or directory (os error 2)");
}

TEST(FsPathTest, RelativeAndJoin) {
  struct Case {
    std::string_view dir, path, joined;
    // Describes path alone, whatever dir is. Joining is purely textual: "sub/../a" keeps its dots,
    // and "//net" counts as absolute by its first character.
    bool relative;
  } cases[] = {
      {"/m", "a.wasm", "/m/a.wasm", true},
      {"/m/", "a.wasm", "/m/a.wasm", true},
      {"/m", "sub/../a", "/m/sub/../a", true},
      {"/m", "./a", "/m/./a", true},
      {"/m", "", "/m/", true},
      {"", "a", "a", true},
      {"", "", "", true},
      {"rel", "a", "rel/a", true},
      {"/m", "/abs/a.wasm", "/abs/a.wasm", false},
      {"/m", "//net", "//net", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(join(c.dir, c.path), c.joined) << c.dir << " + " << c.path;
    EXPECT_EQ(is_relative(c.path), c.relative) << c.path;
    EXPECT_EQ(is_absolute(c.path), !c.relative) << c.path;
  }
}

}  // namespace
}  // namespace tovaran::fs
