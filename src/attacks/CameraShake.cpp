/*
 * Displaces the camera at random around a rest position, by less with each step, until the
 * duration is used up. Shake is the entry: it records the rest position, drops any running routine
 * and starts cShake, which clears Shaking only when it reaches its end.
 */
#include "attacks/CameraShake.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<CameraShake> CameraShake::i;

namespace {

// Draws points in the cube until one lies inside the sphere, which keeps them evenly spread; about
// 52% of draws pass, so two tries are usual.
engine::Vector3 RandomInsideUnitSphere() {
  for (;;) {
    const engine::Vector3 p{engine::Random::Range(-1.f, 1.f), engine::Random::Range(-1.f, 1.f),
                            engine::Random::Range(-1.f, 1.f)};
    if (p.sqrMagnitude() <= 1.f) return p;
  }
}

}  // namespace

void CameraShake::OnCreated() {
  if (!i.Claim(this)) return;
}

void CameraShake::OnDestroyed() {
  i.Release(this);
}

void CameraShake::Shake(float duration) {
  // An infinite duration would never count down to 0, and the routine would not end.
  if (!std::isfinite(duration)) {
    engine::Log::Warning("CameraShake: a duration that is not a number ignored");
    return;
  }
  // While a shake runs the camera is displaced: the rest position recorded by that shake stays.
  if (!Shaking) originalPos = transform().localPosition();
  StopAllRoutines();
  StartRoutine(cShake(duration));
}

engine::Routine CameraShake::cShake(float duration) {
  Shaking = true;
  float wait = kFirstWait;
  while (duration > 0.f) {
    transform().SetLocalPosition(originalPos + RandomInsideUnitSphere() * duration * 0.5f);
    duration -= kStep;
    wait += kWaitGrowth;
    co_await engine::WaitSeconds(wait);
  }
  transform().SetLocalPosition(originalPos);
  Shaking = false;
}

ENGINE_REFLECT(CameraShake) {
  Field("originalPos", &CameraShake::originalPos);
  Field("Shaking", &CameraShake::Shaking);
  Method("Shake", &CameraShake::Shake);
  Method("cShake", &CameraShake::cShake);
}

}  // namespace vantor
