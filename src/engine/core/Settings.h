#pragma once
// The settings store: a process-wide table of int, float and string values by key.
//
// Gets are typed and take a default: a missing key, or a key stored with another type (GetInt of
// a key set with SetFloat, for example), gives the default. HasKey is true whatever the type.
//
// Backing: after Open(file) every Set and Delete rewrites the file at once through
// WriteFileAtomic, so a crash loses no setting. Before any Open, and after OpenInMemory, the store
// lives in memory only. The file is a JSON object of {"key": {"int": 3}}, {"key": {"float": 0.5}}
// or {"key": {"string": "text"}} entries, so types survive a round trip and floats come back
// bit-exact.
//
// Loading checks the file: one that is not JSON or not an object is logged and renamed aside to
// "<file>.corrupt-<n>" (never deleted) and the store starts empty; entries of the wrong shape,
// ints out of range and floats that are not finite as a float are logged and dropped.
// Sets are checked too: non-finite floats and keys or strings that are not valid UTF-8 are
// logged and ignored.
#include <filesystem>
#include <string>

namespace engine {

class Settings {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the file now (every change already does). True when written, or when in memory.
  static bool Save();

  // Replaces the store with the contents of `file` and writes changes back to it. A missing file
  // starts an empty store. When the file exists but cannot be read, or a corrupt file cannot be
  // moved aside, the store stays in memory for this session so that the file is not overwritten.
  static void Open(std::filesystem::path file);
  // Opens "settings.json" in the data folder.
  static void OpenDefault();
  // Empties the store and keeps it in memory only (no file).
  static void OpenInMemory();
  // The backing file; empty when in memory.
  static std::filesystem::path File();
};

}  // namespace engine
