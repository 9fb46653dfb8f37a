#pragma once
// A spot of the tournament board. A marker that arrives records itself as `player`; the scene
// links one spot of each pairing to the other through `cpointOpponent`, so the marker standing
// here finds the one it meets.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class PlayerCheckpointsProgress;

class BattleCheckpoint : public engine::Component {
 public:
  engine::Ref<PlayerCheckpointsProgress> player;
  engine::Ref<BattleCheckpoint> cpointOpponent;
};

}  // namespace vantor
