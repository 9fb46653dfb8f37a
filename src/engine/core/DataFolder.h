#pragma once
// The app's private data folder ($XDG_DATA_HOME/<app>, else ~/.local/share/<app>, where <app> is
// the folder name the app gives at start-up; overridable with --data-dir) and safe file writes: every file the game writes goes to a temporary file that
// is flushed and renamed over the old one, so a crash mid-write never leaves a half-written file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class DataFolder {
 public:
  // The folder in use; created on first use (a failure is logged and the path still returned).
  // The returned reference is to the current setting: a later SetPath changes what it reads.
  static const std::filesystem::path& Path();
  // Chooses the folder (created on the next Path()); an empty path means DefaultPath().
  static void SetPath(std::filesystem::path folder);
  // The default location from the environment: $XDG_DATA_HOME/<app> when that is an absolute
  // path, else $HOME/.local/share/<app>, else ./<app>-data.
  static std::filesystem::path DefaultPath();
  // The app's folder name <app> in the default location ("app" until the app gives its own).
  static void SetAppName(std::string name);
  static std::string appName();
};

// Writes `bytes` to `file` through "<file>.tmp": write, flush and sync, then rename over `file`.
// Returns false (and logs why) when any step fails; the old file is then left untouched.
bool WriteFileAtomic(const std::filesystem::path& file, std::span<const uint8_t> bytes);
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view text);

// Reads a whole file; nullopt (and a log line) when it cannot be read. A missing file is not logged.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

}  // namespace engine
