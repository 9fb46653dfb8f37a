/*
 * Turns displacement between frames into two animator floats. OnFrame sorts the motion since
 * lastPosition into targets on the forward and right axes, and Smooth eases the animator's current
 * values towards them. The eased state lives in the animator itself.
 */
#include "online/Prototypes/OnlineMovingAnim.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

float OnlineMovingAnim::Ease(float current, float target, float step) {
  // Exact comparison works because OnFrame and Smooth assign these very literals.
  if (target != -1.f && target != 0.f && target != 1.f) return 0.f;
  return engine::Mathf::MoveTowards(current, target, step);
}

void OnlineMovingAnim::OnFrame() {
  const engine::Vector3 position = transform().position();
  const engine::Vector3 motion = position - lastPosition;
  // The limit is about 1e-5 units. lastPosition is not updated on this path, so tiny drifts add up
  // until they pass it.
  if (motion.sqrMagnitude() < kStillSquared) {
    targetHorizontal = 0.f;
    targetVertical = 0.f;
    Smooth();
    return;
  }
  const float length = motion.magnitude();
  const engine::Vector3 d = length > 1e-5f ? motion / length : engine::Vector3{};
  auto along = [&](const engine::Vector3& axis) {
    const float dot = engine::Vector3::Dot(axis, d);
    // The dot product is a cosine, so 0.5 means within 60 degrees of the axis. Motion midway
    // between forward and right gives about 0.71 on both, and both targets become 1.
    return dot > 0.5f ? 1.f : dot < -0.5f ? -1.f : 0.f;
  };
  targetVertical = along(transform().forward());
  targetHorizontal = along(transform().right());
  Smooth();
  lastPosition = position;
}

void OnlineMovingAnim::Smooth() {
  // lastPosition must still be the old one here; updating it before Smooth would make this
  // distance 0 and hold both targets at 0.
  if (engine::Vector3::Distance(transform().position(), lastPosition) < Limdistance) {
    targetHorizontal = 0.f;
    targetVertical = 0.f;
  }
  if (!anim) return;
  // At the default speed 2 and 0.02 s per frame the step is 0.04, so going from 0 to 1 takes 25
  // frames.
  const float step = smoothSpeed * engine::Time::deltaTime();
  anim->SetFloat("SVertical", Ease(anim->GetFloat("SVertical"), targetVertical, step));
  anim->SetFloat("SHorizontal", Ease(anim->GetFloat("SHorizontal"), targetHorizontal, step));
}

void OnlineMovingAnim::SendOnlinePosition() {
  services::mp::Active().Send(*this, services::mp::Target::Others, "UpdateOnlinePosition",
                              engine::MethodArg{transform().position()});
}

void OnlineMovingAnim::UpdateOnlinePosition(engine::Vector3) {}

void OnlineMovingAnim::SetOnlinePosition(engine::Vector3) {}

ENGINE_REFLECT(OnlineMovingAnim) {
  Field("anim", &OnlineMovingAnim::anim);
  Field("lastPosition", &OnlineMovingAnim::lastPosition);
  Field("targetHorizontal", &OnlineMovingAnim::targetHorizontal);
  Field("targetVertical", &OnlineMovingAnim::targetVertical);
  Field("smoothSpeed", &OnlineMovingAnim::smoothSpeed);
  Field("distance", &OnlineMovingAnim::distance);
  Field("Limdistance", &OnlineMovingAnim::Limdistance);
  Method("SendOnlinePosition", &OnlineMovingAnim::SendOnlinePosition);
  RemoteMethod("UpdateOnlinePosition", &OnlineMovingAnim::UpdateOnlinePosition);
  RemoteMethod("SetOnlinePosition", &OnlineMovingAnim::SetOnlinePosition);
}

}  // namespace vantor
