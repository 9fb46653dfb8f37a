/*
 * The rocks run as small state machines on the physics step, with `ready` separating the first
 * phase (rising or waiting) from the flight. MoveRock and MoveBigRock set the flag themselves on
 * reaching the height, while MoveSpecialRock has it set by a timed call to StartMoving. The two
 * aimed rocks share the direction helper, which finds the opponent through the rock's layer, so
 * the layer must be right before aiming begins.
 */
#include "attacks/MoveRock.h"

#include "attacks/AttacksManager.h"
#include "attacks/ConfigAttackLayer.h"
#include "attacks/MoveForward.h"
#include "attacks/SummonOnCollision.h"
#include "core/Description.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {
// The child is turned rather than the rock itself, so the spin leaves the rock's own axes, used
// for rising and flying, unchanged.
void SpinFirstChild(engine::Transform& t, const engine::Vector3& degrees) {
  if (engine::Transform* child = t.GetChild(0)) child->Rotate(degrees);
}

void SetCard(engine::Object& o, float damage, float defense) {
  if (auto* d = o.GetComponent<Description>()) {
    d->Damage = damage;
    d->Defense = defense;
  }
}
}  // namespace

engine::Vector3 LevelDirectionToOpponent(const engine::Vector3& from, int layer) {
  engine::Object* target = AttacksManager::OpposingFighter(layer);
  if (!target) return {};
  const engine::Vector3 d = target->transform().position() - from;
  const float length = d.magnitude();
  // This guards the division below; a zero direction makes the rock stand still instead of
  // producing invalid coordinates.
  if (length < 1e-5f) return {};
  engine::Vector3 dir = d / length;
  // The height is cleared after normalising and the result is not rescaled. For an offset of (3,
  // -4, 0) the length is 5 and the result (0.6, 0, 0), so the rock covers 0.6 of its speed per
  // step.
  dir.y = 0.f;
  return dir;
}

// --- MoveRock ---------------------------------------------------------------------------------

void MoveRock::ChangeDirection() {
  // Once the flight has begun the direction stays fixed, even if this is called from elsewhere.
  if (ready) return;
  dir = LevelDirectionToOpponent(transform().position(), object().layer);
}

void MoveRock::OnPhysicsStep() {
  engine::Transform& t = transform();
  // This comes before the rise, so a rock still coming up sinks too. No frame time is involved: at
  // `speed` 1 each step goes 0.35 down and 0.25 forward.
  if (ConfigAttackLayer::IsWeak(object())) {
    SinkAway(t, kSinkUp, kSinkForward, speed);
    return;
  }
  // `ready` keeps the rise from starting again if the rock later drops below the height. With
  // `speed` 0.5 and the default factor 0.18, each step rises 0.09.
  if (t.position().y < kRiseHeight && !ready) {
    t.SetPosition(t.position() + t.up() * (speed * sumonSpeed));
    return;
  }
  // The order matters: ChangeDirection returns early once `ready` is set, so swapping these two
  // lines would leave `dir` unaimed.
  ChangeDirection();
  ready = true;
  t.SetPosition(t.position() + dir * speed);
  SpinFirstChild(t, {rotateX, rotateY, rotateZ});
}

// --- MoveBigRock ------------------------------------------------------------------------------

void MoveBigRock::OnPhysicsStep() {
  engine::Transform& t = transform();
  if (t.position().y < MoveRock::kRiseHeight && !ready) {
    t.SetPosition(t.position() + t.up() * (speed * kRiseFactor));
    return;
  }
  ready = true;
  t.SetPosition(t.position() + t.forward() * speed);
  SpinFirstChild(t, {0.f, 3.f, 4.f});
}

// --- MoveSpecialRock --------------------------------------------------------------------------

void MoveSpecialRock::OnFirstFrame() {
  // Without a grandparent the rock keeps its own layer.
  if (engine::Transform* parent = transform().parent())
    if (engine::Transform* grandparent = parent->parent()) object().layer = grandparent->object().layer;
  Invoke("StartMoving", delay);
  // The waiting values go in on the first frame and hold until the first flying step replaces
  // them.
  SetCard(object(), 20.f, 20.f);
}

void MoveSpecialRock::StartMoving() {
  ready = true;
  // The collision effect is only switched on here; keeping it off during the wait depends on the
  // component starting out disabled.
  if (auto* summon = GetComponent<SummonOnCollision>()) summon->SetEnabled(true);
}

void MoveSpecialRock::ChangeDirection() {
  dir = LevelDirectionToOpponent(transform().position(), object().layer);
}

void MoveSpecialRock::OnPhysicsStep() {
  // Aiming is repeated on every waiting step, so the flight uses the direction from the last step
  // before StartMoving.
  if (!ready) {
    ChangeDirection();
    return;
  }
  if (!soundPlayed) {
    // The flag is set even when there is no audio source, because it also limits the change of
    // Damage and Defense to the first flying step.
    soundPlayed = true;
    if (auto* audio = GetComponent<engine::AudioSource>()) audio->Play();
    // The comparison is exact. 1.5 has an exact float form, so a delay set to 1.5 matches, while a
    // nearby value such as 1.49 takes the weaker branch.
    if (delay == kStrongDelay)
      SetCard(object(), 3.f, 2.f);
    else
      SetCard(object(), 2.f, 1.f);
  }
  engine::Transform& t = transform();
  t.SetPosition(t.position() + dir * speed);
  SpinFirstChild(t, {4.f, 4.f, 0.f});
}

ENGINE_REFLECT(MoveRock) {
  Field("speed", &MoveRock::speed);
  Field("sumonSpeed", &MoveRock::sumonSpeed);
  Field("ready", &MoveRock::ready);
  Field("rotateX", &MoveRock::rotateX);
  Field("rotateY", &MoveRock::rotateY);
  Field("rotateZ", &MoveRock::rotateZ);
  Field("dir", &MoveRock::dir);
  Method("ChangeDirection", &MoveRock::ChangeDirection);
}

ENGINE_REFLECT(MoveBigRock) {
  Field("speed", &MoveBigRock::speed);
  Field("ready", &MoveBigRock::ready);
}

ENGINE_REFLECT(MoveSpecialRock) {
  Field("delay", &MoveSpecialRock::delay);
  Field("speed", &MoveSpecialRock::speed);
  Field("ready", &MoveSpecialRock::ready);
  Field("soundPlayed", &MoveSpecialRock::soundPlayed);
  Field("dir", &MoveSpecialRock::dir);
  Method("StartMoving", &MoveSpecialRock::StartMoving);
  Method("ChangeDirection", &MoveSpecialRock::ChangeDirection);
}

ENGINE_REFLECT(MoveGroupRocks) {}

}  // namespace vantor
