/*
 * Moves or halts attack objects through four components that work independently. In FallMovement a
 * routine computes `speed` and OnFrame applies it. DropAtk asks for the weak state again at each
 * physics step, whereas DropWhenOwnerWeak polls on a timer and latches the answer in `drop`.
 * StopOnCollision moves nothing itself but zeroes the speed of the GoForward beside it.
 */
#include "attacks/FallMovement.h"

#include "attacks/ConfigAttackLayer.h"
#include "attacks/FollowOpponent.h"
#include "attacks/GoForward.h"
#include "core/Description.h"
#include "core/Sides.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/CurveCodec.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- FallMovement -----------------------------------------------------------------------------

void FallMovement::OnFirstFrame() { StartRoutine(Accelerate()); }

// Runs over many frames and hands its result to OnFrame through `speed`. With the default
// `maxSpeed` 10, a curve value of 0.5 gives a speed of 5.
engine::Routine FallMovement::Accelerate() {
  float elapsed = 0.f;
  // A duration of 0 or less skips the curve: the speed is 0 at once.
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    // Time is added before the curve is read, so the last sample can lie just past 1: 4.99 s plus
    // a 0.02 s frame over 5 s gives 1.002.
    speed = speedCurve.Evaluate(elapsed / duration) * maxSpeed;
    co_await engine::NextFrame();
  }
  speed = 0.f;
}

void FallMovement::OnFrame() {
  engine::Transform& t = transform();
  const float step = speed * engine::Time::deltaTime();
  if (mode == Mode::forward)
    t.SetPosition(t.position() + t.forward() * step);
  else if (mode == Mode::up)
    t.SetPosition(t.position() + t.up() * step);
}

// --- DropAtk ----------------------------------------------------------------------------------

void DropAtk::OnPhysicsStep() {
  // Nothing is latched, so the sinking lasts only while this test holds.
  if (!ConfigAttackLayer::IsWeak(object())) return;
  engine::Transform& t = transform();
  // Sinks along the object's own up axis, so a tilted object drifts sideways; the defaults give
  // 0.8 x 0.25 = 0.2 units a step.
  t.SetPosition(t.position() - t.up() * (speed * kRate));
}

// --- DropWhenOwnerWeak ------------------------------------------------------------------------

void DropWhenOwnerWeak::OnFirstFrame() { InvokeRepeating("CheckOwner", kCheckPeriod, kCheckPeriod); }

// Only sets `drop` and never clears it, so the owner's recovery does not end the fall.
void DropWhenOwnerWeak::CheckOwner() {
  // The owner is the guest fighter for an object on layer 8, otherwise the host fighter.
  engine::Object* owner = object().layer == kGuestLayer ? GuestFighter() : HostFighter();
  if (!owner) return;
  if (auto* anim = owner->GetComponent<engine::StateMachine>(); anim && anim->GetBool("Weak")) drop = true;
}

void DropWhenOwnerWeak::OnFrame() {
  if (!drop) return;
  // Repeated each frame, so a FollowOwner that is enabled again goes off at the next one.
  if (auto* follow = GetComponent<FollowOwner>()) follow->SetEnabled(false);
  engine::Transform& t = transform();
  t.SetPosition(t.position() - t.up() * (speed * kRate));
}

// --- StopOnCollision --------------------------------------------------------------------------

void StopOnCollision::OnContactEnter(engine::Volume& other) {
  auto* flight = GetComponent<GoForward>();
  if (!flight) return;
  // The two tests are independent: the Damage test below applies even without `Stop`, and a Damage
  // of exactly 2 lets the flight go on.
  if (Stop && other.object().tag == Tag) flight->speed = 0.f;
  if (auto* d = other.object().GetComponent<Description>(); d && d->Damage > 2.f) flight->speed = 0.f;
}

ENGINE_REFLECT(FallMovement) {
  Field("speedCurve", &FallMovement::speedCurve);
  Field("maxSpeed", &FallMovement::maxSpeed);
  Field("duration", &FallMovement::duration);
  Field("speed", &FallMovement::speed);
  Field("mode", &FallMovement::mode);
}

ENGINE_REFLECT(DropAtk) { Field("speed", &DropAtk::speed); }

ENGINE_REFLECT(DropWhenOwnerWeak) {
  Field("drop", &DropWhenOwnerWeak::drop);
  Field("speed", &DropWhenOwnerWeak::speed);
  Method("CheckOwner", &DropWhenOwnerWeak::CheckOwner);
}

ENGINE_REFLECT(StopOnCollision) {
  Field("Stop", &StopOnCollision::Stop);
  Field("Tag", &StopOnCollision::Tag);
}

}  // namespace vantor
