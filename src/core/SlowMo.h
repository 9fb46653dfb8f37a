#pragma once
// A dodge volume on a fighter: while the fighter's current state on layer 0 is "Jump L",
// "Jump R" or "roll", its volume is enabled, and an attack (tag "Attack") whose description's
// Damage is not 2 passing through it slows the game to time scale 0.3 for 0.3 s of game time,
// with its own sound; then the time scale of the stored "GameSpeed" comes back.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class SlowMo : public engine::Component {
 public:
  static constexpr float kSlowScale = 0.3f;
  static constexpr float kSlowSeconds = 0.3f;

  engine::Ref<engine::StateMachine> anim;

  // Restores the time scale of the stored "GameSpeed" (missing reads as 0).
  void slowMoOff();
  // The states during which the volume is on.
  static bool IsDodgeState(const engine::StateInfo& state);

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
