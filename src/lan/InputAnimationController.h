#pragma once
// Turns one LAN input record into one action of a free fighter, on the host: the special (with a
// charge of 0.9 or more: the awakening first, the element's special next), a jump, roll or
// back-flip (b with a direction), a directional attack (a with a direction), the block (b alone,
// shield raised) or the basic attack (a alone). Holding a toggles the attack variant for the next
// action; |x| equal to |y| counts as horizontal.
#include <string>

#include "core/InputSet.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class AnimationController_LM;
class PlayerController_LM;

class InputAnimationController : public engine::Component {
 public:
  static constexpr float kSpecialReady = 0.9f;

  engine::Ref<AnimationController_LM> animationController;

  void StartAnimation(const InputSet& inputs, engine::Object& fighter);
  // The animation named element + action (e.g. "Water" + "LeftAttack2").
  static std::string GetAnimationName(const std::string& element, const std::string& action);

 private:
  void Play(const std::string& name, engine::Object& fighter, float transition);
};

}  // namespace vantor
