#pragma once
// The keyboard or game-pad driver of a fighter. Every frame (not on a spectator's client, and
// not on the opponent's fighter) a release of key J fires the special and a release of key K
// plays the taunt "Taunt2"; then, offline or for this client's own fighter, the five named axes
// drive the fighter through Actions.
//
// Actions(x, z, a, j, s): "Horizontal" := x, "Vertical" := z; walk by them unless stunned (as
// touch locomotion does); "Attack" is raised while a is 1 once the countdown has passed "GO!"
// and cleared otherwise; s = 1 fires the special; "Jump" follows j = 1. Other drivers call
// Actions with their own values, and other clients may call it by name (x and z are clamped to
// -1..1).
//
// The driver shares the player's fighter with the on-screen controls and the touch locomotion:
// - each frame it does what Actions does, a part at a time: the walk and the direction while its
//   stick axes are off centre, "Attack" while its fire axis is, "Jump" while its B axis is (each
//   also on the frame it comes to rest); a part at rest leaves the fighter's parameters alone, so
//   a tap on an on-screen button or a drag of the on-screen stick is not undone the same frame;
// - a key that already drives one of its axes keeps that meaning only: where J is the attack key
//   and K the B key, their releases neither fire the special nor taunt.
#include <string>

#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"

namespace vantor {

class DesktopInputs : public engine::Component {
 public:
  float speed = 7.f;
  engine::Ref<engine::StateMachine> anim;
  std::string horizontal = "Horizontal";
  std::string vertical = "Vertical";
  std::string fire = "Fire1";
  std::string jump = "Fire2";
  std::string Special = "Fire3";

  void Actions(float x, float z, float a, float j, float s);

  // The countdown has passed "GO!" (its value is below 0, or it is gone).
  static bool CountdownPassed();
  // Its stick axes read other than 0 this frame: the keyboard or pad walks the fighter.
  bool Moving() const;

  void OnCreated() override;
  void OnFrame() override;

 private:
  // The key is one of the inputs of the driver's five axes.
  bool DrivesAnAxis(engine::KeyCode key) const;
  // The parts of Actions.
  void Move(float x, float z);
  void SetAttack(float a);
  bool wasMoving_ = false, wasAttacking_ = false, wasJumping_ = false;
};

}  // namespace vantor
