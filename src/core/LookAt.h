#pragma once
// Keeps a fighter turned toward its opponent, about the vertical axis only, after the frame's
// animations. A frozen fighter (layer 0 in the state "Freeze") keeps its facing. Without a
// target it picks one first (`Setup`); the battle set-up and respawns call Setup again when the
// fighters change. A target standing exactly where the fighter stands leaves the facing alone.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class LookAt : public engine::Component {
 public:
  engine::Ref<engine::Object> target;

  // The registry's Opponent when this fighter is on the layer of the registry's MainCharacter,
  // else its MainCharacter (empty when the registry has none).
  void Setup();

  void OnAfterFrame() override;
};

}  // namespace vantor
