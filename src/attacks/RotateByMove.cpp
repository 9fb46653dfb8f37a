/*
 * Tilts objects according to how they moved since the previous frame, and rebinds or swaps skinned
 * meshes. Both leaning components keep lastPosition, convert the displacement to a direction in
 * their own axes, scale it into tilt angles and step toward the result with TurnToward.
 * GetMovement has to run first in each frame, since the limit and rotation steps read the dir it
 * leaves behind. RotateByMove works on the world rotation, while RotateByMovement works on the
 * local rotation, relative to the pose stored on its first frame.
 */
#include "attacks/RotateByMove.h"

#include <cmath>

#include "attacks/BonePhysics.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/Renderer.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {
// An Euler angle read back (0..360) wrapped to (-180, 180].
float Wrapped(float degrees) {
  // 350 becomes -10 while 180 stays 180, so a slight backward bend compares as a small negative
  // angle and not as almost a full turn.
  float a = std::fmod(degrees, 360.f);
  if (a > 180.f) a -= 360.f;
  return a;
}
}  // namespace

// --- RotateByMove -----------------------------------------------------------------------------

void RotateByMove::OnFirstFrame() { lastPosition = transform().position(); }

void RotateByMove::GetMovement() {
  const float dt = engine::Time::deltaTime();
  const engine::Vector3 position = transform().position();
  const engine::Vector3 d = position - lastPosition;
  // The bounds are degrees a second scaled to this frame: at a dt of 0.02 the defaults give 0.2 to
  // 3 degrees. A move of 0.01 units asks for 1 degree, and standing still asks for 0.2, so the
  // object keeps turning toward its target even at rest.
  targetMag = engine::Mathf::Clamp(d.magnitude() * 100.f, minSpeed * dt, maxSpeed * dt);
  // mag is a per-frame amount, so its change is small too: with the default 4 and a dt of 0.02 it
  // moves by at most 0.16 a frame.
  mag = engine::Mathf::MoveTowards(mag, targetMag, transitionSpeed * dt * dt * 100.f);
  // Normalizing drops the distance, so dir sets only how the object tilts and mag alone sets how
  // fast it gets there.
  dir = transform().InverseTransformDirection(d.normalized());
  lastPosition = position;
}

// Bounds x on one side only. With a bodyAngleLimit of 170, an x of 155 is raised to 170, or with
// invertLimit an x of 215 is lowered to 170.
void RotateByMove::SetLimit() {
  if (!bodyLimit) return;
  if (!invertLimit && x < bodyAngleLimit) x = bodyAngleLimit;
  if (invertLimit && x > bodyAngleLimit) x = bodyAngleLimit;
}

void RotateByMove::OnFrame() {
  GetMovement();
  // Straight forward movement along the own z axis gives 200 - 45 = 155 with the defaults,
  // straight backward 245.
  x = x_fix - dir.z * limitAngle;
  z = limitAngle * dir.x + z_fix;
  y = targetMovement ? targetMovement->transform().eulerAngles().y : 0.f;
  // Has to sit between computing x and building targetRot, or the limit would not reach the
  // rotation.
  SetLimit();
  targetRot = engine::Quaternion::Euler(x, y, z);
  transform().SetRotation(TurnToward(transform().rotation(), targetRot, mag));
}

// --- RotateByMovement -------------------------------------------------------------------------

void RotateByMovement::OnFirstFrame() {
  lastPosition = transform().position();
  originalLocalRot = transform().localRotation();
}

void RotateByMovement::GetMovement() {
  const float dt = engine::Time::deltaTime();
  const engine::Vector3 position = transform().position();
  const engine::Vector3 d = position - lastPosition;
  // The result is not clamped: with the defaults, no movement gives slightly less than 0. It is
  // used only for the comparison with 0.1 below.
  mag = max != min ? (d.magnitude() * dt - min) / (max - min) : 1.f;
  dir = transform().InverseTransformDirection(d.normalized());
  lastPosition = position;
  if (mag < 0.1f) {
    // Almost still, the defaults allow a lean of 45 / 2.5 = 18 degrees at a speed easing toward
    // 125 / 5 = 25. The angle switches at once, while speed changes by 250 a second, so the drop
    // from 125 takes 0.4 seconds. iddle is a divisor and must not be zero.
    angleLimit = OGangleLimit / iddle;
    speed = engine::Mathf::MoveTowards(speed, OGSpeed / (2.f * iddle), speedTransition * dt);
  } else {
    angleLimit = OGangleLimit;
    speed = engine::Mathf::MoveTowards(speed, OGSpeed, speedTransition * dt);
  }
}

void RotateByMovement::CheckBodyCollition() {
  targetX = -(dir.z * angleLimit);
  const float s = SpineBone ? Wrapped(SpineBone->transform().localEulerAngles().x) : 0.f;
  bodyCollitionAngle = s > spineLimit ? spineAngle : 0.f;
  const float o = Wrapped(originalLocalRot.eulerAngles().x);
  // With the defaults and an original x of 0 the threshold is -30, or 0 once the spine bends more
  // than 3 degrees. A lean of -18 is therefore free with a straight spine and limited with a bent
  // one.
  bodyLimit = targetX < o + bodyLimitAngle + bodyCollitionAngle;
}

void RotateByMovement::Rotate() {
  const engine::Vector3 e = originalLocalRot.eulerAngles();
  const float a = bodyLimit ? e.x + bodyCollitionAngle : targetX;
  x = a;
  z = dir.x * angleLimit;
  targetRot = engine::Quaternion::Euler(a + e.x, e.y, z + e.z);
  transform().SetLocalRotation(
      TurnToward(transform().localRotation(), targetRot, speed * engine::Time::deltaTime()));
}

void RotateByMovement::OnFrame() {
  GetMovement();
  CheckBodyCollition();
  Rotate();
}

// --- SetBones, MeshSwapper --------------------------------------------------------------------

void SetBones::OnFirstFrame() {
  if (!newPart || !original) return;
  // Skinning reads the bones by index, so both meshes must list their bones in the same order.
  newPart->bones = original->bones;
  newPart->rootBone = original->rootBone;
}

void MeshSwapper::Show(engine::SkinnedMeshRenderer* shown, engine::SkinnedMeshRenderer* hidden) {
  if (shown) shown->object().SetActive(true);
  if (hidden) hidden->object().SetActive(false);
  // Set again at each swap, so whichever model becomes visible hangs on the animator's object.
  if (shown && animator) shown->rootBone = &animator->object();
}

void MeshSwapper::OnFirstFrame() { Show(modelA.get(), modelB.get()); }

void MeshSwapper::OnFrame() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::H)) return;
  // usingA still names the model shown before this key press; it is flipped only after the swap.
  if (usingA)
    Show(modelB.get(), modelA.get());
  else
    Show(modelA.get(), modelB.get());
  usingA = !usingA;
}

ENGINE_REFLECT(RotateByMove) {
  Field("targetMovement", &RotateByMove::targetMovement);
  Field("limitAngle", &RotateByMove::limitAngle);
  Field("x_fix", &RotateByMove::x_fix);
  Field("z_fix", &RotateByMove::z_fix);
  Field("minSpeed", &RotateByMove::minSpeed);
  Field("maxSpeed", &RotateByMove::maxSpeed);
  Field("transitionSpeed", &RotateByMove::transitionSpeed);
  Field("invertLimit", &RotateByMove::invertLimit);
  Field("bodyLimit", &RotateByMove::bodyLimit);
  Field("bodyAngleLimit", &RotateByMove::bodyAngleLimit);
  Method("GetMovement", &RotateByMove::GetMovement);
  Method("SetLimit", &RotateByMove::SetLimit);
}

// bodyLimit and bodyCollitionAngle are not listed: CheckBodyCollition overwrites both each frame
// before OnFrame calls Rotate.
ENGINE_REFLECT(RotateByMovement) {
  Field("OGangleLimit", &RotateByMovement::OGangleLimit);
  Field("OGSpeed", &RotateByMovement::OGSpeed);
  Field("iddle", &RotateByMovement::iddle);
  Field("min", &RotateByMovement::min);
  Field("max", &RotateByMovement::max);
  Field("speedTransition", &RotateByMovement::speedTransition);
  Field("SpineBone", &RotateByMovement::SpineBone);
  Field("spineLimit", &RotateByMovement::spineLimit);
  Field("bodyLimitAngle", &RotateByMovement::bodyLimitAngle);
  Field("spineAngle", &RotateByMovement::spineAngle);
  Method("GetMovement", &RotateByMovement::GetMovement);
  Method("CheckBodyCollition", &RotateByMovement::CheckBodyCollition);
  Method("Rotate", &RotateByMovement::Rotate);
}

ENGINE_REFLECT(SetBones) {
  Field("newPart", &SetBones::newPart);
  Field("original", &SetBones::original);
}

ENGINE_REFLECT(MeshSwapper) {
  Field("animator", &MeshSwapper::animator);
  Field("modelA", &MeshSwapper::modelA);
  Field("modelB", &MeshSwapper::modelB);
  Field("usingA", &MeshSwapper::usingA);
}

}  // namespace vantor
