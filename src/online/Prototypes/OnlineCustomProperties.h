#pragma once
// Shortcuts to the room's and the players' property tables, from an earlier matchmaking: marks
// for a chosen fighter and for being ready, the battle's stage and start time, and each player's
// scene. Writes go through the multiplayer service (only the changed keys travel); offline they
// do nothing and every question about the players answers as for an empty room.
#include <cstdint>

#include "engine/core/Component.h"

namespace vantor {

class OnlineCustomProperties : public engine::Component {
 public:
  // The start of a battle: 3 s from now.
  static constexpr int64_t kCounterDelayTicks = 30000000;

  // The local player's "PlayerSelected" = true.
  void CharacterSelected();
  // The first and the second player of the list both have a "PlayerSelected" (whatever its value).
  bool AreCharactersSelected() const;
  // The local player's "ReadyToBattle" = true.
  void PlayerReadyToBattle();
  bool ArePlayersReady() const;
  // Empties this client's copies of its own table and of the room's; nothing is sent.
  void CleanCustomProperties();
  // The room's "Timer" = now in 100-ns ticks (UTC) plus 3 s, as a 64-bit integer.
  void SetCounter();
  void SetStage(int stage);
  void SetPlayerScene(int scene);
  // Every player of the list has a "Scene" equal to `scene` (true for an empty list).
  bool ArePlayersSameScene(int scene) const;

 private:
  bool FirstTwoHave(const char* key) const;
};

}  // namespace vantor
