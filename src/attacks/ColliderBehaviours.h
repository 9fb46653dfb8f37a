#pragma once
// Small components that change the collision volumes of attacks and fighters over time (game
// time throughout):
//
//   ChangeColliderScale     `col` size from `startScale` to `targetScale` over `duration`, after
//                           `delay` (the component sleeps until "EnableDelay"); once per
//                           component, ending with the exact target and removing itself
//   ChangeColliderCenter    the same on `col`'s centre
//   ChangeColliderScale_LM  the size change again from the start at every enable (after `delay`,
//                           "StartScaling"); a (0,0,0) start means the collider's size when
//                           created; removes itself once it has reached the target
//   ChangeBoxColliderByTime size and centre together from their current values, once on the first
//                           frame and again at every ChangeBoxCollider call
//   ChangeCollider          own box size := `newSize` after `delay` ("ChangeSize")
//   IncreaseCollider        own box height := 4 after `time` ("IncreaseSize")
//   IncreaseCapsuleCollider `capCollider`'s radius from 0 back toward its set radius, a share
//                           `speed` of the way per physics step
//   DisableCollider         own collider off after `time` or on Disable, then `onColliderDisable`
//   EnableCollider          own collider on after `time`, unless the owner was hit meanwhile
//   DisableParticleCollition  the particle system's collision off after `time`
//   DisableColliderOnCollition  `col` off for good when the other side (layer 8 or 9) touches it;
//                           with `onlyByPlayers`, only on an object whose card says "Char"
//   DisableColliderAnim     watches the other side's fighter every 0.05 s once its own object has
//                           left layer 1: while that fighter is a Light fighter in "UpAttack2" the
//                           own box is off between 0.2 and 0.45 of the state and on otherwise; it
//                           is switched on again when the fighter leaves "UpAttack2"
//   DistanceCollider        no behaviour
//
// A duration of 0 or less writes the target at once: no size ever becomes a non-number.
#include "engine/anim/StateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Volume.h"
#include "engine/ui/CallList.h"

namespace vantor {

// Share of a timed change done after `elapsed` of `duration` seconds, 0..1 (1 for a duration of 0
// or less, or a non-finite one).
float ChangeProgress(float elapsed, float duration);

class ChangeColliderScale : public engine::Component {
 public:
  engine::Ref<engine::BoxVolume> col;
  engine::Vector3 startScale;
  engine::Vector3 targetScale;
  float duration = 1.f;
  float delay = 0.f;
  float timeElapsed = 0.f;

  void EnableDelay() { SetEnabled(true); }

  void OnFirstFrame() override;
  void OnFrame() override;
};

class ChangeColliderCenter : public engine::Component {
 public:
  engine::Ref<engine::BoxVolume> col;
  engine::Vector3 startCenter;
  engine::Vector3 targetCenter;
  float duration = 1.f;
  float delay = 0.f;
  float timeElapsed = 0.f;

  void EnableDelay() { SetEnabled(true); }

  void OnFirstFrame() override;
  void OnFrame() override;
};

class ChangeColliderScale_LM : public engine::Component {
 public:
  static constexpr float kZeroSquared = 1e-10f;

  engine::Ref<engine::BoxVolume> col;
  engine::Vector3 startScale;
  engine::Vector3 targetScale;
  float duration = 1.f;
  float delay = 0.f;
  float timeElapsed = 0.f;
  bool running = false;

  void StartScaling();

  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;
};

class ChangeBoxColliderByTime : public engine::Component {
 public:
  engine::Vector3 newCenter;
  engine::Vector3 newSize = engine::Vector3::one();
  float duration = 1.f;
  engine::Ref<engine::BoxVolume> boxCollider;

  void ChangeBoxCollider();
  engine::Routine Change();

  void OnFirstFrame() override;
};

class ChangeCollider : public engine::Component {
 public:
  engine::Vector3 newSize = engine::Vector3::one();
  float delay = 1.f;

  void ChangeSize();

  void OnFirstFrame() override;
};

class IncreaseCollider : public engine::Component {
 public:
  static constexpr float kHeight = 4.f;
  float time = 0.f;

  void IncreaseSize();

  void OnFirstFrame() override;
};

class IncreaseCapsuleCollider : public engine::Component {
 public:
  engine::Ref<engine::CapsuleVolume> capCollider;
  float originalSize = 0.f;
  float speed = 0.f;

  void OnFirstFrame() override;
  void OnPhysicsStep() override;
};

class DisableCollider : public engine::Component {
 public:
  float time = 0.f;
  engine::ui::CallList onColliderDisable;

  void Disable();

  void OnFirstFrame() override;
};

class EnableCollider : public engine::Component {
 public:
  float time = 0.f;

  void enableCollider();

  void OnFirstFrame() override;
};

class DisableParticleCollition : public engine::Component {
 public:
  float time = 0.5f;

  void Disable();

  void OnFirstFrame() override;
};

class DisableColliderOnCollition : public engine::Component {
 public:
  engine::Ref<engine::BoxVolume> col;
  bool onlyByPlayers = false;

  void OnContactEnter(engine::Volume& other) override;
};

class DisableColliderAnim : public engine::Component {
 public:
  static constexpr float kCheckPeriod = 0.05f;
  static constexpr float kWaitStep = 0.02f;
  static constexpr float kOffFrom = 0.2f;
  static constexpr float kOffUntil = 0.45f;

  engine::Ref<engine::StateMachine> anim;
  float delay = 0.f;

  void CheckAttack();
  engine::Routine FindFighter();

  void OnFirstFrame() override;

 private:
  bool switchedOff_ = false;
};

class DistanceCollider : public engine::Component {};

}  // namespace vantor
