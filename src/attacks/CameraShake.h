#pragma once
// The battle camera's hit shake, on the camera object of the battle camera rig (beside the
// engine's camera-shake effect, which the awakening and the side shots use). One instance is the
// shake, `i`: the first one created; a later one logs "Instance already exists, destroying
// object!" and removes its own component.
//
// `Shake(d)` records the camera's local position as its rest position and starts the shake
// routine `cShake(d)`: while d > 0 the camera is put at rest + (a random point in the unit
// sphere) x d x 0.5, d falls by 0.04 and the wait between displacements, from 0.02 s, grows by
// 0.004 s. Every hit shakes with 0.5: 13 displacements of radius 0.25 down to 0.01, over about
// 0.62 s of game time. The last step puts the camera exactly back at rest. A duration of 0 or
// less puts the camera at rest at once, with no displacement.
//
// A shake asked for while one runs starts the shake again from its first step around the same
// rest position (the camera is not at rest then, so the rest is not recorded again): hits in
// quick succession keep the camera shaking, and it comes back exactly to rest when the last
// shake ends.
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

namespace vantor {

class CameraShake : public engine::Component {
 public:
  static engine::InstanceHandle<CameraShake> i;

  static constexpr float kHitShake = 0.5f;
  static constexpr float kStep = 0.04f;
  static constexpr float kFirstWait = 0.02f;
  static constexpr float kWaitGrowth = 0.004f;

  engine::Vector3 originalPos;  // the camera's local position at rest
  bool Shaking = false;         // a shake routine runs

  void Shake(float duration);
  engine::Routine cShake(float duration);

  void OnCreated() override;
  void OnDestroyed() override;
};

}  // namespace vantor
