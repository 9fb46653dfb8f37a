#pragma once
// Touch locomotion of the player's own fighter. Every frame it reads the stick of the scene's
// input reader, quantises it (beyond ±0.3 gives ±1, else 0), eases "SHorizontal" and "SVertical"
// toward it, walks the fighter by last frame's "Horizontal" / "Vertical" unless it is stunned, and
// writes the new values to "Horizontal" and "Vertical".
//
// Walking (shared with the keyboard driver): the direction is the fighter's right vector times
// the sideways input plus its forward vector times the forward input, normalised, at `speed`
// units per second of game time. Forward input is dropped while the fighters are closer than
// 2.5 (and the forward blend is above 0), or closer than 4 while the opponent is caught in the
// state "PrisonFree"; sideways input is never limited.
//
// The component starts disabled in the fighter template (the computer's fighter carries it too);
// the battle enables it on the main fighter at "GO!". `x` and `z` hold the game-pad stick that
// the battle controller hands over; no step reads them.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class MobileInputs : public engine::Component {
 public:
  static constexpr float kDeadZone = 0.3f;
  static constexpr float kBlendDampTime = 0.2f;
  static constexpr float kCloseDistance = 2.5f;
  static constexpr float kPrisonDistance = 4.f;

  engine::Ref<engine::StateMachine> anim;
  float speed = 7.f;
  float x = 0.f;
  float z = 0.f;

  // -1, 0 or 1 by the dead zone (exactly ±0.3 gives 0).
  static float Quantise(float value);
  // One walking step of `fighter` (see above) over `deltaTime`; does nothing while "Stunned".
  static void Walk(engine::Object& fighter, engine::StateMachine& anim, float horizontal, float forward,
                   float speed, float deltaTime);

  void OnCreated() override;
  void OnFrame() override;
};

}  // namespace vantor
