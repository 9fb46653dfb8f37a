#include "engine/core/DataFolder.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

#include "engine/core/Log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("vantor-datafolder-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
    DataFolder::SetPath({});
  }

  static void WriteRaw(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string ReadRaw(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs `body` in a child process and gives back how the child ended (a waitpid status); the
// child's exit code is what `body` returns. The child leaves without running this process's exit
// handlers, so the test's folders stay for the parent to check.
int StatusOfChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = -1;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return status;
}

// Exit codes of the checks run in a child.
constexpr int kAsExpected = 0;
constexpr int kNotAsExpected = 1;
constexpr int kCannotSetUp = 2;

TEST_F(DataFolderTest, DefaultPathFollowsTheEnvironment) {
  struct Case {
    const char* name;
    std::optional<std::string> xdg, home;
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {"xdg wins", "/x/data", "/h", "/x/data/spinner"},
      {"empty xdg", "", "/h", "/h/.local/share/spinner"},
      {"unset xdg", std::nullopt, "/h", "/h/.local/share/spinner"},
      {"relative xdg ignored", "rel/data", "/h", "/h/.local/share/spinner"},
      {"nothing set", std::nullopt, std::nullopt, "./spinner-data"},
      {"empty home", std::nullopt, "", "./spinner-data"},
  };
  // The folder is named by the app.
  const std::string before = DataFolder::appName();
  DataFolder::SetAppName("spinner");
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DataFolder::DefaultPath(), c.expected) << c.name;
  }
  DataFolder::SetAppName(before);
}

TEST_F(DataFolderTest, PathCreatesTheFolderOnFirstUse) {
  const fs::path folder = dir_ / "a" / "b";
  DataFolder::SetPath(folder);
  EXPECT_FALSE(fs::exists(folder));  // only on use
  EXPECT_EQ(DataFolder::Path(), folder);
  EXPECT_TRUE(fs::is_directory(folder));

  // A folder that cannot be made is reported, not fatal.
  WriteRaw(dir_ / "plain", "x");
  DataFolder::SetPath(dir_ / "plain" / "sub");
  LogCapture log;
  EXPECT_EQ(DataFolder::Path(), dir_ / "plain" / "sub");
  EXPECT_EQ(log.Count(LogLevel::Error, "data folder"), 1u);
}

TEST_F(DataFolderTest, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  const fs::path file = dir_ / "record.bin";
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("first version, longer")));
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("second")));
  EXPECT_EQ(ReadRaw(file), "second");  // truncated, not overlaid

  const std::vector<uint8_t> bytes = {0, 1, 0xFF, 0, 'z'};
  ASSERT_TRUE(WriteFileAtomic(file, std::span<const uint8_t>(bytes)));
  EXPECT_EQ(ReadRaw(file), std::string("\0\1\xFF\0z", 5));

  ASSERT_TRUE(WriteFileAtomic(file, std::string_view()));
  EXPECT_EQ(fs::file_size(file), 0u);

  EXPECT_FALSE(fs::exists(dir_ / "record.bin.tmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(DataFolderTest, FailedAtomicWriteKeepsTheOldFile) {
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& dir)> setup;  // returns the target; may break things
    bool needsPermissions;  // root ignores permission bits
  };
  const std::vector<Case> cases = {
      {"temporary path is a directory",
       [](const fs::path& dir) {
         WriteRaw(dir / "f", "old");
         fs::create_directory(dir / "f.tmp");
         return dir / "f";
       },
       false},
      {"target is a directory",
       [](const fs::path& dir) {
         fs::create_directories(dir / "f" / "inner");
         return dir / "f";
       },
       false},
      {"folder is missing", [](const fs::path& dir) { return dir / "missing" / "f"; }, false},
      {"folder is not writable",
       [](const fs::path& dir) {
         WriteRaw(dir / "f", "old");
         // Anyone may look in (the unprivileged user below too); nobody may write.
         const auto readAndSearch = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
         fs::permissions(dir.parent_path(), fs::perms::group_exec | fs::perms::others_exec,
                         fs::perm_options::add);
         fs::permissions(dir, readAndSearch);
         return dir / "f";
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path caseDir = dir_ / c.name;
    fs::create_directories(caseDir);
    const fs::path target = c.setup(caseDir);
    const bool wasFile = fs::is_regular_file(target);

    if (c.needsPermissions && ::geteuid() == 0) {
      // Root passes every permission check: the write runs as an unprivileged user instead.
      const int status = StatusOfChild([&] {
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
          return kCannotSetUp;
        if (::access(target.c_str(), R_OK) != 0) return kCannotSetUp;  // the folder must be reachable
        LogCapture log;
        const bool written = WriteFileAtomic(target, std::string_view("new"));
        return !written && log.Count(LogLevel::Error, target.string()) == 1u ? kAsExpected : kNotAsExpected;
      });
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_NE(WEXITSTATUS(status), kCannotSetUp) << "could not leave root or reach the folder as user 65534";
      EXPECT_EQ(WEXITSTATUS(status), kAsExpected) << "the write as user 65534 must fail and log once";
    } else {
      LogCapture log;
      EXPECT_FALSE(WriteFileAtomic(target, std::string_view("new")));
      EXPECT_EQ(log.Count(LogLevel::Error, target.string()), 1u);
    }

    fs::permissions(caseDir, fs::perms::owner_all, fs::perm_options::add);
    if (wasFile) {
      EXPECT_EQ(ReadRaw(target), "old");
    }
    if (fs::is_directory(target)) {
      EXPECT_TRUE(fs::exists(target / "inner"));
    }
    fs::path temp = target;
    temp += ".tmp";
    // A temporary file of ours never stays; a directory that was there already is not removed.
    EXPECT_EQ(fs::exists(temp), std::string(c.name) == "temporary path is a directory");
  }
}

// The new bytes go to a new file that takes the name: a second name held on the old file still
// has the old bytes afterwards, which a write into the old file would have changed.
TEST_F(DataFolderTest, AtomicWriteNeverWritesIntoTheOldFile) {
  const fs::path file = dir_ / "record.bin";
  const std::string old = "the old bytes, longer than the new ones";
  WriteRaw(file, old);
  const fs::path held = dir_ / "held";
  fs::create_hard_link(file, held);

  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("new")));
  EXPECT_EQ(ReadRaw(file), "new");
  EXPECT_EQ(ReadRaw(held), old);
  EXPECT_EQ(fs::hard_link_count(held), 1u) << "the name now belongs to another file";
}

// A write cut off part-way, by a full disk (the write fails) or a crash (the process dies at
// the limit), leaves the old file whole; the next write goes through.
TEST_F(DataFolderTest, AWriteStoppedPartWayLeavesTheOldFileWhole) {
  struct Case {
    const char* name;
    rlim_t room;  // bytes the writing process may put in a file
    bool crash;   // the process is killed at the limit, else the write reports the full disk
  };
  const Case cases[] = {
      {"full disk at the first byte", 0, false},
      {"full disk part-way", 4096, false},
      {"crash part-way", 4096, true},
  };
  const std::string old = "old bytes";
  const std::string next(64 * 1024, 'n');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir_ / (std::string(c.name) + ".bin");
    fs::path temp = target;
    temp += ".tmp";
    WriteRaw(target, old);

    const int status = StatusOfChild([&] {
      const rlimit noCore{0, 0};
      const rlimit room{c.room, c.room};
      if (::signal(SIGXFSZ, c.crash ? SIG_DFL : SIG_IGN) == SIG_ERR || ::setrlimit(RLIMIT_CORE, &noCore) != 0 ||
          ::setrlimit(RLIMIT_FSIZE, &room) != 0)
        return kCannotSetUp;
      LogCapture log;
      const bool written = WriteFileAtomic(target, std::string_view(next));
      return !written && log.Count(LogLevel::Error, "writing failed") == 1u ? kAsExpected : kNotAsExpected;
    });
    if (c.crash) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kAsExpected) << status;
    }
    EXPECT_EQ(ReadRaw(target), old);
    EXPECT_EQ(fs::exists(temp), c.crash) << "a failed write removes its temporary file; a crash cannot";

    ASSERT_TRUE(WriteFileAtomic(target, std::string_view(next)));
    EXPECT_EQ(ReadRaw(target), next);
    EXPECT_FALSE(fs::exists(temp));
  }
}

TEST_F(DataFolderTest, ReadWholeFile) {
  const std::string content("line\n\0binary", 12);
  WriteRaw(dir_ / "f", content);
  WriteRaw(dir_ / "empty", "");

  LogCapture log;
  EXPECT_EQ(ReadWholeFile(dir_ / "f"), content);
  EXPECT_EQ(ReadWholeFile(dir_ / "empty"), "");
  EXPECT_EQ(ReadWholeFile(dir_ / "missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir_ / "missing" / "deeper"), std::nullopt);
  EXPECT_TRUE(log.entries().empty()) << "a missing file is not an error";

  EXPECT_EQ(ReadWholeFile(dir_), std::nullopt);  // a directory cannot be read as a file
  EXPECT_EQ(log.Count(LogLevel::Error, dir_.string()), 1u);
}

}  // namespace
}  // namespace engine
