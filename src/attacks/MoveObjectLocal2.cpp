/*
 * Each mover starts a coroutine that adds up frame time, places the object from elapsed / duration
 * and yields until the next frame. Positions are computed from fixed end points or a fixed start,
 * not from the previous position, so errors do not build up and other writes to the same position
 * are overwritten while the routine runs. Time is added before the first placement, so the object
 * has already left its start on the first pass.
 */
#include "attacks/MoveObjectLocal2.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/CurveCodec.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {
// Two decimals per axis: (1, 2.5, 0) gives "(1.00, 2.50, 0.00)". snprintf never writes past the
// buffer; extremely large values are cut off at 95 characters.
std::string VectorText(const engine::Vector3& v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
  return buffer;
}
}  // namespace

// --- MoveObjectLocal2 -------------------------------------------------------------------------

void MoveObjectLocal2::OnFirstFrame() { Invoke("StartMoving", delay); }

void MoveObjectLocal2::StartMoving() {
  // This is checked when the delay runs out. An object inactive at that moment does not move, and
  // nothing here tries again.
  if (!object().activeInHierarchy()) return;
  StartRoutine(MoveLocal());
}

engine::Routine MoveObjectLocal2::MoveLocal() {
  // The start is read when the routine begins, so movement during `delay` is kept and the offset
  // is added to wherever the object then stands.
  startPosition = transform().localPosition();
  positionEnd = startPosition + AddVector;
  float elapsed = 0.f;
  // A duration of zero or less skips the loop, so the division inside never sees a zero and the
  // object goes straight to its end.
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    transform().SetLocalPosition(
        engine::Vector3::LerpUnclamped(startPosition, positionEnd, engine::Mathf::Clamp01(elapsed / duration)));
    co_await engine::NextFrame();
  }
  // Needed when the loop was skipped, and it also removes any rounding left by the last
  // interpolation.
  transform().SetLocalPosition(positionEnd);
}

// --- MoveRelativeToRotation -------------------------------------------------------------------

void MoveRelativeToRotation::OnFirstFrame() {
  startPosition = transform().position();
  // The offset is in the object's own axes: (0, 0, 3) ends three units along its forward
  // direction. The rotation is applied once, so turning later does not bend the path.
  finalPosition = startPosition + transform().rotation() * targetOffset;
  StartRoutine(MoveRelative());
}

engine::Routine MoveRelativeToRotation::MoveRelative() {
  // Both end points were stored before this wait. If something else moves the object meanwhile,
  // the first step puts it back on the stored line.
  co_await engine::WaitSeconds(delay);
  float elapsed = 0.f;
  while (elapsed < moveDuration) {
    elapsed += engine::Time::deltaTime();
    transform().SetPosition(
        engine::Vector3::LerpUnclamped(startPosition, finalPosition, engine::Mathf::Clamp01(elapsed / moveDuration)));
    co_await engine::NextFrame();
  }
  transform().SetPosition(finalPosition);
}

// --- MoveToTarget -----------------------------------------------------------------------------

void MoveToTarget::OnFirstFrame() {
  startPosition = transform().position();
  StartRoutine(MoveAlongCurves());
}

engine::Routine MoveToTarget::MoveAlongCurves() {
  float elapsed = 0.f;
  while (elapsed < moveDuration) {
    elapsed += engine::Time::deltaTime();
    // The last pass can go past 1: with a duration of 2 s and 2.01 s elapsed, the curves are
    // evaluated at 1.005. The object stays where that pass puts it.
    const float s = elapsed / moveDuration;
    const engine::Vector3 offset{xCurve.Evaluate(s) * XForce, yCurve.Evaluate(s) * YForce, zCurve.Evaluate(s) * ZForce};
    // The rotation is read anew each frame and applied to the whole offset from the start, so
    // turning the object swings its entire path, not just the next step.
    transform().SetPosition(startPosition + transform().rotation() * offset);
    co_await engine::NextFrame();
  }
}

// --- Vector3Animator --------------------------------------------------------------------------

void Vector3Animator::OnFirstFrame() { StartRoutine(Animate()); }

// The object's own starting position plays no part: the first pass already places it between
// `startValue` and `endValue` in world space. Each axis uses its curve's value as the
// interpolation weight, so the axes can progress at different rates over the same time.
engine::Routine Vector3Animator::Animate() {
  float elapsed = 0.f;
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    const float s = elapsed / duration;
    animatedVector = {engine::Mathf::Lerp(startValue.x, endValue.x, curveX.Evaluate(s)),
                      engine::Mathf::Lerp(startValue.y, endValue.y, curveY.Evaluate(s)),
                      engine::Mathf::Lerp(startValue.z, endValue.z, curveZ.Evaluate(s))};
    transform().SetPosition(animatedVector);
    // This writes one log line per frame for as long as the routine runs.
    engine::Log::Info("Vector value: " + VectorText(animatedVector));
    co_await engine::NextFrame();
  }
  // The end value is set whatever the curves give at their end, so a curve that does not finish at
  // 1 causes a jump here.
  animatedVector = endValue;
  transform().SetPosition(endValue);
  engine::Log::Info("Final Vector value: " + VectorText(animatedVector));
}

ENGINE_REFLECT(MoveObjectLocal2) {
  Field("delay", &MoveObjectLocal2::delay);
  Field("AddVector", &MoveObjectLocal2::AddVector);
  Field("duration", &MoveObjectLocal2::duration);
  // Both positions are overwritten by MoveLocal before it uses them, so values set through
  // reflection have no effect on the path.
  Field("startPosition", &MoveObjectLocal2::startPosition);
  Field("positionEnd", &MoveObjectLocal2::positionEnd);
  Method("StartMoving", &MoveObjectLocal2::StartMoving);
}
ENGINE_REFLECT(MoveRelativeToRotation) {
  Field("targetOffset", &MoveRelativeToRotation::targetOffset);
  Field("moveDuration", &MoveRelativeToRotation::moveDuration);
  Field("delay", &MoveRelativeToRotation::delay);
  Field("startPosition", &MoveRelativeToRotation::startPosition);
  Field("finalPosition", &MoveRelativeToRotation::finalPosition);
}
ENGINE_REFLECT(MoveToTarget) {
  Field("moveDuration", &MoveToTarget::moveDuration);
  Field("xCurve", &MoveToTarget::xCurve);
  Field("yCurve", &MoveToTarget::yCurve);
  Field("zCurve", &MoveToTarget::zCurve);
  Field("XForce", &MoveToTarget::XForce);
  Field("YForce", &MoveToTarget::YForce);
  Field("ZForce", &MoveToTarget::ZForce);
  Field("startPosition", &MoveToTarget::startPosition);
}
ENGINE_REFLECT(Vector3Animator) {
  Field("curveX", &Vector3Animator::curveX);
  Field("curveY", &Vector3Animator::curveY);
  Field("curveZ", &Vector3Animator::curveZ);
  Field("startValue", &Vector3Animator::startValue);
  Field("endValue", &Vector3Animator::endValue);
  Field("duration", &Vector3Animator::duration);
  // This field is a result of Animate and is not read as input; it holds the latest position
  // written.
  Field("animatedVector", &Vector3Animator::animatedVector);
}

}  // namespace vantor
