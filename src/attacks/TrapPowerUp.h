#pragma once
// The shadow trap power-up on a shadow attack. After a rest of `startDelay` s the attack tests,
// every frame, the live attacks of its owner's side: each one strictly nearer than
// `limitDistance` whose effect is "ShadowTramp" leaves `TrapFX` at the attack, turns the attack
// toward the enemy (about the vertical axis only; then a rest of `reboundDelay` s) and powers it:
// once for good, Damage + 1 up to 3 (a stronger attack keeps its strength), Defense + 1, the
// `ScaleObject` 1.25 times larger, `powerUpFX` on and, with `Jump`, the attack's jump mover and
// the trigger "Jump". Online only the owning client tests; the others learn it by "ShowOnlineFX".
#include "engine/anim/StateMachine.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class TrapPowerUp : public engine::Component {
 public:
  static constexpr const char* kTrapEffect = "ShadowTramp";
  static constexpr float kMaxDamage = 3.f;
  static constexpr float kScaleUp = 1.25f;

  float limitDistance = 4.f;
  engine::Ref<engine::Object> powerUpFX;
  engine::TemplateRef TrapFX;
  bool powered = false;
  bool directionChanged = false;
  float startDelay = 0.5f;
  float reboundDelay = 0.5f;
  engine::Ref<engine::Object> ScaleObject;
  bool Jump = false;
  engine::Ref<engine::StateMachine> animator;

  void CheckIfTrapNear();
  void ChangeDirection();
  void PowerUpAttack();
  void RestoreDirectionChanged() { directionChanged = false; }
  void ShowOnlineFX();

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace vantor
