#pragma once
// The app's current mode and this phone's role in a LAN battle. The mode's member names are also
// the texts the cloud record's "playingMode" holds.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/reflect/FieldCodec.h"

namespace vantor {

enum class GameMode : int32_t {
  SinglePlayer = 0,
  Survival = 1,
  Tournament = 2,
  LocalMultiplayer = 3,
  Online = 4,
  StartMenu = 5,
  Lobby = 6,
  FriendsMenu = 7,
  AccountMenu = 8,
  Spectator = 9,
};

inline constexpr std::array<std::string_view, 10> kGameModeNames = {
    "SinglePlayer", "Survival", "Tournament", "LocalMultiplayer", "Online",
    "StartMenu",    "Lobby",    "FriendsMenu", "AccountMenu",     "Spectator"};

inline constexpr bool IsGameMode(int value) {
  return value >= 0 && value < static_cast<int>(kGameModeNames.size());
}

// The member name ("Tournament"); "" for a value outside the enumeration.
inline constexpr std::string_view GameModeName(GameMode mode) {
  int v = static_cast<int>(mode);
  return IsGameMode(v) ? kGameModeNames[static_cast<size_t>(v)] : std::string_view();
}

inline std::optional<GameMode> GameModeFromName(std::string_view name) {
  for (size_t i = 0; i < kGameModeNames.size(); ++i)
    if (kGameModeNames[i] == name) return static_cast<GameMode>(i);
  return std::nullopt;
}

// This phone's role in a LAN battle.
enum class PlayerType : int32_t {
  Host = 0,
  Guest = 1,
};

}  // namespace vantor

ENGINE_ENUM_RANGE(vantor::GameMode, 0, 9);
ENGINE_ENUM_RANGE(vantor::PlayerType, 0, 1);
