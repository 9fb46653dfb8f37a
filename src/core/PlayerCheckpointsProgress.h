#pragma once
// A competitor's marker on the tournament board. It walks along its own list of spots, from its
// starting spot through the quarter-final, semi-final and final spots to the champion's spot:
// NextCheckpoint takes the next spot as its target and records the new index in the tournament
// state; every physics step the marker covers `moveSpeed` (0..1) of the remaining way to it.
// A marker on its last spot stays there (NextCheckpoint is logged and ignored), and a stored
// index outside the list is brought into it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/BattleCheckpoint.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace vantor {

class PlayerCheckpointsProgress : public engine::Component {
 public:
  // The tint of a knocked-out marker's first picture.
  static constexpr engine::Color kLoserColor{100.f / 255.f, 100.f / 255.f, 100.f / 255.f, 1.f};

  std::vector<engine::Ref<BattleCheckpoint>> checkpoints;
  int32_t checkpoint = 0;
  engine::Ref<BattleCheckpoint> currentCheckpoint;
  engine::Vector3 nextCheckpoint;
  float moveSpeed = 0.01f;
  // Competitor number 1 to 8 (the player is 1): the index into the tournament state's lists.
  int32_t player = 0;
  std::string playerName;
  bool loser = false;
  // The marker met at the current spot, or none.
  engine::Ref<PlayerCheckpointsProgress> opponent;

  // Jumps to the current spot, which records this marker.
  void SetPosition();
  // Takes the next spot as the target (ignored on the last spot).
  void NextCheckpoint();
  // Knocked out: the first picture below the marker turns grey; recorded in the state.
  void Lose();
  // `opponent` := the marker on the spot linked to the current one, else none.
  void SetOpponent();

  void OnCreated() override;
  void OnPhysicsStep() override;

 private:
  // `checkpoint` brought into the list (logged when it was outside); false for an empty list.
  bool ClampCheckpoint();
};

}  // namespace vantor
