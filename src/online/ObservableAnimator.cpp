/*
 * Turns the movement of a remotely controlled fighter copy into two animator floats. Each frame
 * compares the position and target distance with those kept from the frame before, picks a raw
 * value per axis, then eases the state machine's floats toward it. A locally owned fighter gets a
 * target but goes no further.
 */
#include "online/ObservableAnimator.h"

#include "core/FighterParams.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/Sides.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

float ObservableAnimator::AngleDir(const engine::Vector3& fwd, const engine::Vector3& targetDir,
                                   const engine::Vector3& up) {
  return engine::Vector3::Dot(engine::Vector3::Cross(fwd, targetDir), up);
}

void ObservableAnimator::OnFirstFrame() {
  anim = engine::Ref<engine::StateMachine>(GetComponent<engine::StateMachine>());
  lastPosition = transform().position();
}

void ObservableAnimator::OnFrame() {
  if (!GameController::OnlineBattle() || !HostPlayer::hostPlayer || !GuestPlayer::guestPlayer) return;
  if (!target) {
    target = engine::Ref<engine::Object>(object().layer == kHostLayer ? &GuestPlayer::guestPlayer->object()
                                                                      : &HostPlayer::hostPlayer->object());
    // Seeding the distance here makes the first difference zero instead of a jump from 0 to the
    // full gap.
    lastDistance = engine::Vector3::Distance(transform().position(), target->transform().position());
  }
  if (mp::Active().IsMine(object())) return;

  newPosition = transform().position();
  const engine::Vector3 toTarget = target->transform().position() - newPosition;
  newDistance = toTarget.magnitude();
  distance = lastDistance - newDistance;
  // toTarget is not normalized, so with unit forward and up vectors dir is a sideways offset in
  // world units, not an angle.
  dir = AngleDir(transform().forward(), toTarget, transform().up());

  newHorizontal = dir > kDeadZone ? -1.f : dir < -kDeadZone ? 1.f : 0.f;
  // A gap that shrinks from 5.00 to 4.95 gives 0.05, past the dead zone, so the raw value is 1.
  newVertical = distance > kDeadZone ? 1.f : distance < -kDeadZone ? -1.f : 0.f;
  if ((newPosition - lastPosition).sqrMagnitude() < kStillSqrDistance) newHorizontal = newVertical = 0.f;
  lastDistance = newDistance;
  lastPosition = newPosition;

  if (!anim) return;
  const float h = anim->GetFloat(FighterParam::kSHorizontal);
  const float v = anim->GetFloat(FighterParam::kSVertical);
  // Easing starts from the machine's current value: from 0 toward 1 it gives 0.1, then 0.19.
  sHorizontal = h + (newHorizontal - h) * kSmoothing;
  sVertical = v + (newVertical - v) * kSmoothing;
  anim->SetFloat(FighterParam::kSHorizontal, sHorizontal);
  anim->SetFloat(FighterParam::kSVertical, sVertical);
}

ENGINE_REFLECT(ObservableAnimator) {
  Field("anim", &ObservableAnimator::anim);
  Field("newHorizontal", &ObservableAnimator::newHorizontal);
  Field("newVertical", &ObservableAnimator::newVertical);
  Field("sHorizontal", &ObservableAnimator::sHorizontal);
  Field("sVertical", &ObservableAnimator::sVertical);
  Field("dir", &ObservableAnimator::dir);
  Field("distance", &ObservableAnimator::distance);
}

}  // namespace vantor
