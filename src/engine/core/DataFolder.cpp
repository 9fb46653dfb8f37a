/*
 * Settles where the app keeps its data and reads and writes whole files there or elsewhere. Path
 * fills in the default location when none was chosen and creates the folder on first use; SetPath
 * starts that over. The app name feeds only the default location, so it has to be set before the
 * first Path call to have an effect there. Writes go through a temporary file whose contents reach
 * the disk before it takes the final name.
 */
#include "engine/core/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::mutex g_folderMutex;
fs::path g_folder;        // empty until chosen by SetPath or the first Path()
std::mutex g_appNameMutex;  // apart: Path() reads the name while it holds g_folderMutex
std::string g_appName = "app";
bool g_folderReady = false;  // creation was attempted for g_folder

std::string ErrnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Writes all of `size` bytes, retrying on interruption and short writes.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      // A signal arrived before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself durable. Best effort: some file systems refuse fsync on directories.
void SyncDirectory(const fs::path& dir) {
  // A bare file name has an empty parent path, which stands for the current directory.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

const fs::path& DataFolder::Path() {
  std::lock_guard lock(g_folderMutex);
  if (g_folder.empty()) g_folder = DefaultPath();
  if (!g_folderReady) {
    // Set before the attempt, so a failure is logged once and not retried on every call until
    // SetPath is used again.
    g_folderReady = true;
    std::error_code error;
    fs::create_directories(g_folder, error);
    if (error || !fs::is_directory(g_folder, error)) {
      Log::Error("data folder: cannot create " + g_folder.string() + ": " +
                 (error ? error.message() : std::string("not a directory")));
    }
  }
  return g_folder;
}

void DataFolder::SetPath(fs::path folder) {
  std::lock_guard lock(g_folderMutex);
  g_folder = std::move(folder);
  g_folderReady = false;
}

fs::path DataFolder::DefaultPath() {
  const std::string app = appName();
  // Relative values of XDG_DATA_HOME are invalid by convention and ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // With XDG_DATA_HOME=/data and the app name "app" this gives /data/app; an unset, empty or
  // relative value falls through to HOME.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / app;
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / app;
  return fs::path(".") / (app + "-data");
}

void DataFolder::SetAppName(std::string name) {
  std::lock_guard lock(g_appNameMutex);
  g_appName = std::move(name);
}

std::string DataFolder::appName() {
  std::lock_guard lock(g_appNameMutex);
  return g_appName;
}

bool WriteFileAtomic(const fs::path& file, std::span<const uint8_t> bytes) {
  // The temporary file sits beside the target, which keeps both on one file system as rename
  // requires.
  fs::path temp = file;
  temp += ".tmp";
  // The error code arrives by value because unlink may overwrite errno before the message is
  // built.
  auto fail = [&](const char* step, int error, bool removeTemp) {
    if (removeTemp) ::unlink(temp.c_str());
    Log::Error("write " + file.string() + ": " + step + " failed: " + ErrnoText(error));
    return false;
  };

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Nothing was created when open fails, so whatever sits at the temp path is not ours to remove.
  if (fd < 0) return fail("creating the temporary file", errno, false);
  if (!WriteAll(fd, bytes.data(), bytes.size())) {
    // Saved first, since close may change errno.
    int error = errno;
    ::close(fd);
    return fail("writing", error, true);
  }
  // The data must be on disk before the rename; otherwise a crash could leave the new name
  // pointing at missing or partial contents.
  if (::fsync(fd) != 0) {
    int error = errno;
    ::close(fd);
    return fail("syncing", error, true);
  }
  if (::close(fd) != 0) return fail("closing", errno, true);
  // rename replaces the target in one step, so a reader sees either the old file or the new one.
  if (::rename(temp.c_str(), file.c_str()) != 0) return fail("renaming", errno, true);
  SyncDirectory(file.parent_path());
  return true;
}

bool WriteFileAtomic(const fs::path& file, std::string_view text) {
  return WriteFileAtomic(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::string> ReadWholeFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means a parent in the path is not a directory, so the file cannot exist and counts
    // as missing.
    if (errno != ENOENT && errno != ENOTDIR)
      Log::Error("read " + file.string() + ": " + ErrnoText(errno));
    return std::nullopt;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      Log::Error("read " + file.string() + ": " + ErrnoText(error));
      return std::nullopt;
    }
    // End of file. An empty file therefore gives an empty string, not nullopt.
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return text;
}

}  // namespace engine
