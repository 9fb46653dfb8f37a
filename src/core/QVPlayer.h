#pragma once
// The player record: progress (crystals, trophies, survival record, unlock flags, play time) and
// the cloud account it belongs to. Field order is the member order of the record file and of the
// cloud record.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor {

// Per-fighter unlock flags: 1 unlocked, 0 locked.
struct QVPlayerCharacters {
  static constexpr std::array<std::string_view, 8> kFlagNames = {
      "aura", "eliot", "ren", "rina", "dante", "agata", "raven", "maya"};

  int aura = 0;
  int eliot = 0;
  int ren = 0;
  int rina = 0;
  int dante = 0;
  int agata = 0;
  int raven = 0;
  int maya = 0;

  QVPlayerCharacters() = default;
  QVPlayerCharacters(int aura, int eliot, int ren, int rina, int dante, int agata, int raven,
                     int maya);

  // The flag with this field name, or nullptr.
  int* Flag(std::string_view name);
  const int* Flag(std::string_view name) const;

  bool operator==(const QVPlayerCharacters&) const = default;
};

// Per-stage unlock flags, "stage1" to "stage7".
struct QVPlayerStages {
  static constexpr std::array<std::string_view, 7> kFlagNames = {
      "stage1", "stage2", "stage3", "stage4", "stage5", "stage6", "stage7"};

  int stage1 = 0;
  int stage2 = 0;
  int stage3 = 0;
  int stage4 = 0;
  int stage5 = 0;
  int stage6 = 0;
  int stage7 = 0;

  QVPlayerStages() = default;
  QVPlayerStages(int stage1, int stage2, int stage3, int stage4, int stage5, int stage6, int stage7);

  int* Flag(std::string_view name);
  const int* Flag(std::string_view name) const;

  bool operator==(const QVPlayerStages&) const = default;
};

struct QVPlayer {
  std::optional<std::string> userID;
  int64_t lastSessionDate = 0;  // UTC, 100-nanosecond ticks since 0001-01-01
  std::optional<std::string> lastDevice;
  float playedTime = 0;  // seconds
  std::optional<std::string> username;
  float crystals = 0;
  float trophies = 0;
  float survivalRecord = 0;
  QVPlayerCharacters characters;
  QVPlayerStages stages;
  std::optional<std::string> playingMode;  // a GameMode name

  // Floats compare by value (NaN differs from itself, -0 equals 0).
  bool operator==(const QVPlayer&) const = default;
};

}  // namespace vantor
