#pragma once
// The shadow fighter's hand, and the shadow grab it leaves on a held fighter.
//
// `ShadowHandController` (on the shadow fighter): its shield half raises the hand (state machine
// flag "On") and grows the floor effect to 15 in 0.5 s, and lowers both again (a lowering while
// the hand is down is ignored); the rest are animation events: hold the enemy in "PrisonFree",
// the hand's "ShadowBlockHit", and the hand and floor effects with their sounds. Holding the
// enemy also leaves `grab` on it, where the damage meter finds it.
//
// `ShadowHandGrabController` (on "ShadowHandGrab", created as a child of the held fighter, where
// the damage meter and the forced shield lowering find it by name): fades `disapearTime` seconds
// after it starts or when forced (trigger "Off", circle and fire shrink to nothing in 1 s);
// `Explote` leaves its explosion and removes the grab (once).
#include "engine/anim/StateMachine.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/ParticleSystem.h"

namespace vantor {

class ShadowHandController : public engine::Component {
 public:
  static constexpr float kFloorSize = 15.f;
  static constexpr float kFloorSeconds = 0.5f;

  engine::Ref<engine::StateMachine> shadowHandAnimator;
  engine::Ref<engine::StateMachine> anim;
  engine::Ref<engine::ParticleSystem> handFX;
  engine::Ref<engine::AudioSource> HandFXSound;
  engine::Ref<engine::ParticleSystem> floorDodgeFX;
  engine::Ref<engine::AudioSource> floorFXSound;
  engine::Ref<engine::Object> ShadowHandFloorFX;
  // The shadow grab StopEnemy leaves on the held enemy (as its child "ShadowHandGrab(Clone)").
  engine::TemplateRef grab;

  void ShieldOn();
  void ShieldOff();
  void StopEnemy();
  void ShadowBlockHit();
  void ShowHandFX();
  void ShadowFloorFX();

  void OnFirstFrame() override;

 private:
  void TweenFloor(float from, float to);
};

class ShadowHandGrabController : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 1.f;

  engine::Ref<engine::StateMachine> anim;
  float disapearTime = 0.f;
  engine::Ref<engine::Object> magicCircle;
  engine::Ref<engine::Object> darkFire;
  engine::TemplateRef explotion;

  void ForceDisapear();
  void Explote();

  void OnFirstFrame() override;

 private:
  bool exploded_ = false;
};

}  // namespace vantor
