/*
 * Answers how long a named clip lasts, from one table shared by the whole program and guarded by a
 * mutex. Looking up, setting or adding lengths first takes the lock and then makes sure the asset
 * file has been read, so its entries are in place before the table is used. A clip carries only
 * its name, so a changed length also applies to clips that already exist.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct ClipTable {
  std::mutex mutex;
  // The transparent comparison lets find take a string_view without building a string.
  std::map<std::string, float, std::less<>> lengths;
  float defaultLength = AudioClips::kDefaultLength;
  bool assetsRead = false;
};

ClipTable& Table() {
  static ClipTable table;
  return table;
}

bool ValidLength(float seconds) { return std::isfinite(seconds) && seconds >= 0.f; }

// The caller holds t.mutex. A bad entry is skipped without undoing the others, and a name already
// in the table gets the new length.
bool AddEntries(ClipTable& t, const nlohmann::json& table, const std::string& file, std::string& error) {
  if (!table.is_object()) {
    error = file + ": the clip table must be an object of clip name to seconds";
    return false;
  }
  for (const auto& [name, value] : table.items()) {
    if (name.empty() || name.size() > AudioClips::kMaxNameLength) {
      Log::Warning(file + ": clip name of " + std::to_string(name.size()) + " characters skipped");
      continue;
    }
    if (!value.is_number() || !ValidLength(value.get<float>())) {
      Log::Warning(file + ": clip '" + name + "': length must be a finite number of seconds >= 0");
      continue;
    }
    t.lengths[name] = value.get<float>();
  }
  return true;
}

// Reads assets/audio/clips.json once; a missing file means no listed clips.
void ReadAssetsOnce(ClipTable& t) {
  if (t.assetsRead) return;
  // Set before the read, so a file that fails to load is reported once and not tried again on
  // every lookup.
  t.assetsRead = true;
  std::error_code ec;
  // With the error code, exists reports failure instead of throwing, and a failure counts as no
  // file.
  if (!std::filesystem::exists(Assets::Root() / "audio" / "clips.json", ec)) return;
  std::string error;
  auto json = Assets::LoadJson("audio/clips.json", error);
  if (!json || !AddEntries(t, *json, "audio/clips.json", error)) Log::Error("audio clips: " + error);
}

}  // namespace

float AudioClip::length() const { return name.empty() ? 0.f : AudioClips::Length(name); }

void AudioClips::SetLength(std::string_view name, float seconds) {
  if (name.empty() || name.size() > kMaxNameLength || !ValidLength(seconds)) {
    Log::Warning("audio clips: length " + std::to_string(seconds) + " for '" + std::string(name) +
                 "' refused");
    return;
  }
  ClipTable& t = Table();
  std::lock_guard lock(t.mutex);
  // The file goes in first; read later, it would overwrite the length set here.
  ReadAssetsOnce(t);
  t.lengths[std::string(name)] = seconds;
}

float AudioClips::Length(std::string_view name) {
  ClipTable& t = Table();
  std::lock_guard lock(t.mutex);
  ReadAssetsOnce(t);
  auto it = t.lengths.find(name);
  return it != t.lengths.end() ? it->second : t.defaultLength;
}

bool AudioClips::IsKnown(std::string_view name) {
  ClipTable& t = Table();
  std::lock_guard lock(t.mutex);
  ReadAssetsOnce(t);
  return t.lengths.find(name) != t.lengths.end();
}

void AudioClips::SetDefaultLength(float seconds) {
  if (!ValidLength(seconds)) {
    Log::Warning("audio clips: default length " + std::to_string(seconds) + " refused");
    return;
  }
  ClipTable& t = Table();
  std::lock_guard lock(t.mutex);
  t.defaultLength = seconds;
}

float AudioClips::DefaultLength() {
  ClipTable& t = Table();
  std::lock_guard lock(t.mutex);
  return t.defaultLength;
}

bool AudioClips::AddTable(const nlohmann::json& table, const std::string& file, std::string& error) {
  ClipTable& t = Table();
  std::lock_guard lock(t.mutex);
  ReadAssetsOnce(t);
  return AddEntries(t, table, file, error);
}

void AudioClips::Clear() {
  ClipTable& t = Table();
  std::lock_guard lock(t.mutex);
  t.lengths.clear();
  t.defaultLength = kDefaultLength;
  // Marking the file as read keeps the next lookup from filling the table again.
  t.assetsRead = true;
}

bool FieldCodec<AudioClip>::Set(AudioClip& f, const nlohmann::json& v, LoadContext&, std::string& error) {
  if (v.is_null()) return f.name.clear(), true;
  if (!v.is_string()) return error = "expected an audio clip name", false;
  auto name = v.get<std::string>();
  // Checked before the assignment, so a refused value leaves the field as it was. A name missing
  // from the table is accepted and gets the default length.
  if (name.size() > AudioClips::kMaxNameLength) return error = "audio clip name too long", false;
  f.name = std::move(name);
  return true;
}

}  // namespace engine
