#pragma once
// Audio clips by name. Headless there is no sound data, only what playback needs: each clip's
// length, from a small table of known clips (assets/audio/clips.json, {"clipName": seconds, ...},
// read on first use, and lengths set in code), with a default length for clips not listed.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/FieldCodec.h"

namespace engine {

struct AudioClip {
  std::string name;

  AudioClip() = default;
  AudioClip(std::string clipName) : name(std::move(clipName)) {}
  AudioClip(const char* clipName) : name(clipName) {}

  bool empty() const { return name.empty(); }
  explicit operator bool() const { return !name.empty(); }
  // Seconds; 0 for the empty clip.
  float length() const;
  bool operator==(const AudioClip&) const = default;
};

class AudioClips {
 public:
  // Sets a clip's length; non-finite or negative lengths and empty names are logged and ignored.
  static void SetLength(std::string_view name, float seconds);
  // The listed length, else the default length.
  static float Length(std::string_view name);
  static bool IsKnown(std::string_view name);
  static void SetDefaultLength(float seconds);
  static float DefaultLength();
  // Adds the entries of a {"name": seconds} table; bad entries are logged and skipped. False
  // (with `error`) when the value is not an object.
  static bool AddTable(const nlohmann::json& table, const std::string& file, std::string& error);
  // Empties the table and restores the default length (the asset table is not read again).
  static void Clear();

  static constexpr float kDefaultLength = 1.f;
  static constexpr size_t kMaxNameLength = 256;
};

// Clip fields in assets are the clip's name, or null for none.
template <>
struct FieldCodec<AudioClip> {
  static const char* TypeName() { return "audio clip"; }
  static bool Set(AudioClip& f, const nlohmann::json& v, LoadContext&, std::string& error);
  static nlohmann::json Get(const AudioClip& f) { return f.name; }
};

}  // namespace engine
