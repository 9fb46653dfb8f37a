/*
 * Three independent turns, each started from the first frame: one through a delayed named call,
 * one through a routine that interpolates across frames, one at once. The names registered at the
 * end include "Turn", the name StartRotation passes to Invoke.
 */
#include "attacks/RotateByAngle.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void StartRotation::OnFirstFrame() { Invoke("Turn", delay); }

void StartRotation::Turn() { transform().Rotate({0.f, rot, 0.f}, engine::Space::Self); }

void RotateByAngle::OnFirstFrame() { StartRoutine(RotateOverTime()); }

engine::Routine RotateByAngle::RotateOverTime() {
  co_await engine::WaitSeconds(delay);
  // Read after the wait, so turns made during the delay are kept as the starting pose.
  const engine::Quaternion start = transform().localRotation();
  const engine::Quaternion end = start * engine::Quaternion::Euler(targetRotation);
  float elapsed = 0.f;
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    transform().SetLocalRotation(engine::Quaternion::Slerp(start, end, engine::Mathf::Clamp01(elapsed / duration)));
    co_await engine::NextFrame();
  }
  // With a duration of zero or less the loop never runs, so nothing divides by it and this line
  // makes the whole turn.
  transform().SetLocalRotation(end);
}

void ChangeStartRotation::OnFirstFrame() { transform().Rotate(addRotation, engine::Space::Self); }

ENGINE_REFLECT(StartRotation) {
  Field("rot", &StartRotation::rot);
  Field("delay", &StartRotation::delay);
  Method("Turn", &StartRotation::Turn);
}
ENGINE_REFLECT(RotateByAngle) {
  Field("targetRotation", &RotateByAngle::targetRotation);
  Field("duration", &RotateByAngle::duration);
  Field("delay", &RotateByAngle::delay);
}
ENGINE_REFLECT(ChangeStartRotation) { Field("addRotation", &ChangeStartRotation::addRotation); }

}  // namespace vantor
