#pragma once
// The keyboard or game-pad driver of a fighter. Every frame (not on a spectator's client, and
// not on the opponent's fighter) a release of key J fires the special and a release of key K
// plays the taunt "Taunt2"; then, offline or for this client's own fighter, the five named axes
// drive the fighter through Actions.
//
// Actions(x, z, a, j, s): "Horizontal" := x, "Vertical" := z; walk by them unless stunned (as
// touch locomotion does); "Attack" is raised while a is 1 once the countdown has passed "GO!"
// and cleared otherwise; s = 1 fires the special; "Jump" follows j = 1. Other drivers call
// Actions with their own values.
#include <string>

#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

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

  void OnCreated() override;
  void OnFrame() override;
};

}  // namespace vantor
