/*
 * StartAnimation tests the input in a fixed order (special, direction, block, basic attack) and
 * the first group that applies ends the call. Names are assembled from the element, an action and
 * the move-set index, then Play looks them up and hands the animation to the controller to play
 * and send.
 */
#include "lan/InputAnimationController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "lan/AnimationController_LM.h"
#include "lan/NetEnums.h"
#include "lan/PlayerController_LM.h"
#include "lan/ShieldManager.h"

namespace vantor {

std::string InputAnimationController::GetAnimationName(const std::string& element, const std::string& action) {
  return element + action;
}

void InputAnimationController::Play(const std::string& name, engine::Object& fighter, float transition) {
  std::optional<NetAnimation> animation = NetAnimationFromString(name);
  // A name that is no NetAnimation is only logged; StartAnimation carries on, so a block still
  // raises its shield without an animation.
  if (!animation) {
    engine::Log::Warning("LAN input: no animation " + name);
    return;
  }
  if (AnimationController_LM* animations = animationController.get())
    animations->PlayAndSendAnimation(*animation, &fighter, transition);
}

void InputAnimationController::StartAnimation(const InputSet& inputs, engine::Object& fighter) {
  PlayerController_LM* record = fighter.GetComponent<PlayerController_LM>();
  if (!record) return;
  const std::string element = record->ElementName();
  const std::string variant = std::to_string(record->moveSetIndex);
  // With enough charge, s uses up the record even if specialIndex is neither 1 nor 2. With less
  // charge, s is ignored and the other inputs are read.
  if (inputs.s && record->playerSpecialCharge >= kSpecialReady) {
    if (record->specialIndex == 1) Play("Awakening", fighter, 0.1f);
    else if (record->specialIndex == 2) Play(GetAnimationName(element, "Special"), fighter, 0.1f);
    return;
  }
  // The variant text was taken above, so this attack uses the old index: at index 1 it plays
  // "...Attack1", and the change shows in the next one.
  if (inputs.a) record->ChangeMoveSet();
  if (inputs.x != 0 || inputs.y != 0) {
    if (std::fabs(inputs.x) >= std::fabs(inputs.y)) {
      const bool left = inputs.x < 0;
      if (inputs.b) Play(GetAnimationName(element, left ? "JumpL" : "JumpR"), fighter, 0.1f);
      else if (inputs.a) Play(GetAnimationName(element, (left ? "LeftAttack" : "RightAttack") + variant), fighter, 0.1f);
    } else {
      const bool back = inputs.y < 0;
      if (inputs.b) Play(back ? "BackFlip" : "Roll", fighter, 0.1f);
      else if (inputs.a) Play(GetAnimationName(element, (back ? "DownAttack" : "UpAttack") + variant), fighter, 0.1f);
    }
    // A direction without a or b starts no action here, and with a direction the block and basic
    // attack below are out of reach.
    return;
  }
  if (inputs.b) {
    Play(GetAnimationName(element, "Block"), fighter, 0.05f);
    record->isBlocking = true;
    if (ShieldManager* shield = fighter.GetComponent<ShieldManager>()) shield->StartShield();
    return;
  }
  if (inputs.a) Play(GetAnimationName(element, "BasicAttack" + variant), fighter, 0.1f);
}

ENGINE_REFLECT(InputAnimationController) {
  Field("animationController", &InputAnimationController::animationController);
}

}  // namespace vantor
