/*
 * Keeps typed settings in one process-wide table and mirrors it to a JSON file. Sets and deletes
 * change the table under g_mutex and then let Persist rewrite the whole file, while gets read the
 * table alone. Open fills the table from a file, passing each entry through ParseEntry, and
 * setting g_file is what turns writing on. Text that the JSON writer could not encode is turned
 * away before it reaches the table, because one such value would block every later write.
 */
#include "engine/core/Settings.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <variant>

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Value = std::variant<int, float, std::string>;
using Table = std::map<std::string, Value, std::less<>>;

// These tags are the file format: Persist writes them and ParseEntry matches them, so a changed
// tag makes entries already on disk drop as an unknown type.
constexpr const char* kIntTag = "int";
constexpr const char* kFloatTag = "float";
constexpr const char* kStringTag = "string";

// Guards g_table and g_file together. It is not recursive, so code that holds it must call Persist
// and not a public method such as Save.
std::mutex g_mutex;
Table g_table;
fs::path g_file;  // empty: in memory only

// The writer refuses text that is not UTF-8, so it is refused when set rather than failing later.
bool IsUtf8(const std::string& text) {
  // A trial dump does the check, since nlohmann::json throws on invalid UTF-8 in a string.
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

std::string Quoted(const std::string& key) { return "\"" + key + "\""; }

// Rewrites the backing file from the table; caller holds g_mutex.
bool Persist() {
  if (g_file.empty()) return true;
  json root = json::object();
  for (const auto& [key, value] : g_table) {
    if (const int* i = std::get_if<int>(&value)) {
      root[key] = {{kIntTag, *i}};
    } else if (const float* f = std::get_if<float>(&value)) {
      // Stored as the double of the same value; its shortest decimal form reads back exactly.
      root[key] = {{kFloatTag, static_cast<double>(*f)}};
    } else {
      root[key] = {{kStringTag, std::get<std::string>(value)}};
    }
  }
  std::string text;
  // The text is complete before the file is touched, so a failed encoding leaves the old file as
  // it was.
  try {
    text = root.dump(2) + "\n";
  } catch (const json::exception& error) {
    Log::Error("settings: cannot encode " + g_file.string() + ": " + error.what());
    return false;
  }
  return WriteFileAtomic(g_file, text);
}

// One stored entry, or nullopt (with the reason) when it has the wrong shape.
std::optional<Value> ParseEntry(const json& entry, std::string& why) {
  if (!entry.is_object() || entry.size() != 1) {
    why = "not an object with one typed value";
    return std::nullopt;
  }
  auto only = entry.begin();
  const std::string& tag = only.key();
  const json& value = only.value();
  if (tag == kIntTag) {
    // Unsigned is tested first because is_number_integer is also true for it. Read as int64_t,
    // 18446744073709551615 would become -1 and pass the range check; here it exceeds INT_MAX and
    // falls through to the out-of-range reason.
    if (value.is_number_unsigned()) {
      if (value.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)) return Value(value.get<int>());
    } else if (value.is_number_integer()) {
      int64_t wide = value.get<int64_t>();
      if (wide >= INT_MIN && wide <= INT_MAX) return Value(static_cast<int>(wide));
    } else {
      why = "int value is not an integer";
      return std::nullopt;
    }
    why = "int value out of range";
    return std::nullopt;
  }
  if (tag == kFloatTag) {
    if (!value.is_number()) {
      why = "float value is not a number";
      return std::nullopt;
    }
    double wide = value.get<double>();
    // 1e39 is a finite double but above FLT_MAX, and casting it to float would be undefined.
    if (!std::isfinite(wide) || std::fabs(wide) > FLT_MAX) {
      why = "float value is not finite";
      return std::nullopt;
    }
    return Value(static_cast<float>(wide));
  }
  if (tag == kStringTag) {
    if (!value.is_string()) {
      why = "string value is not a string";
      return std::nullopt;
    }
    return Value(value.get<std::string>());
  }
  why = "unknown type \"" + tag + "\"";
  return std::nullopt;
}

// Moves a corrupt file to the first free "<file>.corrupt-<n>"; false when it could not.
bool MoveAside(const fs::path& file) {
  for (int n = 1; n <= 10000; ++n) {
    fs::path aside = file;
    aside += ".corrupt-" + std::to_string(n);
    std::error_code error;
    // symlink_status does not follow links, so a dangling link also counts as a taken name and is
    // not replaced by the rename.
    if (fs::exists(fs::symlink_status(aside, error))) continue;
    fs::rename(file, aside, error);
    if (error) {
      Log::Error("settings: cannot move " + file.string() + " aside: " + error.message());
      return false;
    }
    Log::Error("settings: kept the corrupt file as " + aside.string());
    return true;
  }
  Log::Error("settings: no free name to move " + file.string() + " aside");
  return false;
}

template <typename T>
T GetTyped(const std::string& key, T defaultValue) {
  std::lock_guard lock(g_mutex);
  auto it = g_table.find(key);
  if (it == g_table.end()) return defaultValue;
  // get_if gives null when the stored type differs, so a key holding the float 0.5 yields the
  // default to GetInt.
  if (const T* value = std::get_if<T>(&it->second)) return *value;
  return defaultValue;
}

void SetValue(const std::string& key, Value value) {
  if (!IsUtf8(key)) {
    Log::Warning("settings: ignored a key that is not valid UTF-8");
    return;
  }
  std::lock_guard lock(g_mutex);
  g_table.insert_or_assign(key, std::move(value));
  Persist();
}

}  // namespace

int Settings::GetInt(const std::string& key, int defaultValue) { return GetTyped(key, defaultValue); }

float Settings::GetFloat(const std::string& key, float defaultValue) {
  return GetTyped(key, defaultValue);
}

std::string Settings::GetString(const std::string& key, const std::string& defaultValue) {
  return GetTyped(key, defaultValue);
}

void Settings::SetInt(const std::string& key, int value) { SetValue(key, value); }

void Settings::SetFloat(const std::string& key, float value) {
  // JSON has no NaN or infinity; the writer would emit null, which ParseEntry drops on the next
  // load.
  if (!std::isfinite(value)) {
    Log::Warning("settings: ignored a non-finite float for " + Quoted(key));
    return;
  }
  SetValue(key, value);
}

void Settings::SetString(const std::string& key, const std::string& value) {
  if (!IsUtf8(value)) {
    Log::Warning("settings: ignored a string that is not valid UTF-8 for " + Quoted(key));
    return;
  }
  SetValue(key, value);
}

bool Settings::HasKey(const std::string& key) {
  std::lock_guard lock(g_mutex);
  return g_table.find(key) != g_table.end();
}

void Settings::DeleteKey(const std::string& key) {
  std::lock_guard lock(g_mutex);
  // An absent key changes nothing, so the file is not rewritten.
  if (g_table.erase(key) > 0) Persist();
}

void Settings::DeleteAll() {
  std::lock_guard lock(g_mutex);
  g_table.clear();
  Persist();
}

bool Settings::Save() {
  std::lock_guard lock(g_mutex);
  return Persist();
}

void Settings::Open(fs::path file) {
  std::lock_guard lock(g_mutex);
  g_table.clear();
  // With no path set, the returns below for an unreadable or unmovable file leave the store in
  // memory.
  g_file.clear();

  std::optional<std::string> text = ReadWholeFile(file);
  if (!text) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(file, error))) {
      Log::Error("settings: " + file.string() + " is unreadable; changes stay in memory");
      return;
    }
    g_file = std::move(file);  // a first run: the file appears with the first change
    return;
  }

  // Without exceptions a syntax error gives a discarded value, which is not an object, so one test
  // catches both cases.
  json root = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!root.is_object()) {
    Log::Error("settings: " + file.string() +
               (root.is_discarded() ? " is not valid JSON" : " is not a JSON object"));
    if (!MoveAside(file)) {
      Log::Error("settings: changes stay in memory so that " + file.string() + " is kept");
      return;
    }
    g_file = std::move(file);
    return;
  }

  for (const auto& [key, entry] : root.items()) {
    std::string why;
    if (std::optional<Value> value = ParseEntry(entry, why)) {
      g_table.emplace(key, std::move(*value));
    } else {
      // A dropped entry stays in the file until the next change, when Persist writes only what the
      // table holds.
      Log::Warning("settings: dropped " + Quoted(key) + " from " + file.string() + ": " + why);
    }
  }
  g_file = std::move(file);
}

void Settings::OpenDefault() { Open(DataFolder::Path() / "settings.json"); }

void Settings::OpenInMemory() {
  std::lock_guard lock(g_mutex);
  g_table.clear();
  g_file.clear();
}

fs::path Settings::File() {
  std::lock_guard lock(g_mutex);
  return g_file;
}

}  // namespace engine
