/*
 * Turns attacks toward the opposing fighter without moving them. Follow and HomingAttack steer a
 * little each frame, LockToTarget snaps once after a delay, and RotateToOpponent snaps on its
 * first frame. The first three take their target from SteeringTarget on the first frame and keep
 * it. The steering pair reduces the target's direction to a sign through a cross product and a
 * dead band, then scales it by a turn rate and the frame time.
 */
#include "attacks/Follow.h"

#include "attacks/AttacksManager.h"
#include "core/BattleSceneSingleton.h"
#include "core/GameController.h"
#include "core/Sides.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

namespace {
// The side measures toward `target`: turn (positive: the target lies to the right) and pitch
// (negative: the target lies above).
float TurnSide(const engine::Transform& t, const engine::Object& target) {
  // The result is the sideways offset in world units, not an angle: facing +z with +y up, a target
  // at (3, 0, 4) from the object gives 3.
  const engine::Vector3 d = target.transform().position() - t.position();
  return engine::Vector3::Dot(t.up(), engine::Vector3::Cross(t.forward(), d));
}
float PitchSide(const engine::Transform& t, const engine::Object& target) {
  // Facing +z, a target 2 units above gives -2, whatever its distance ahead.
  const engine::Vector3 d = target.transform().position() - t.position();
  return engine::Vector3::Dot(t.right(), engine::Vector3::Cross(t.forward(), d));
}
// -1, 0 or +1 outside the dead band.
float Steer(float side) { return side > Follow::kDeadBand ? 1.f : (side < -Follow::kDeadBand ? -1.f : 0.f); }
}  // namespace

// Returns null without a battle scene, without the chosen fighter, or when that fighter is on the
// given layer. Callers keep the result unchecked and test it before use.
engine::Object* SteeringTarget(int layer) {
  BattleSceneSingleton* scene = BattleSceneSingleton::i.get();
  if (!scene) return nullptr;
  engine::Object* main = scene->MainCharacter.get();
  engine::Object* target = nullptr;
  // The main character's own layer and the host attack layer aim at `Opponent`; other layers aim
  // at the main character.
  if ((main && layer == main->layer) || layer == kHostAttackLayer)
    target = scene->Opponent.get();
  else
    target = main;
  if (target && target->layer == layer) return nullptr;
  return target;
}

// --- Follow -----------------------------------------------------------------------------------

void Follow::OnFirstFrame() {
  // In an online battle only the client that owns the attack steers it; elsewhere this component
  // is removed before it picks a target or schedules anything.
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) {
    SetEnabled(false);
    runtime().Destroy(this);
    return;
  }
  target = SteeringTarget(object().layer);
  speed *= kSpeedFactor;
  if (startFaster) {
    // Saved after the general factor but before the boost, so RecoverSpeed returns to the scaled
    // speed. With `startSpeed` 2 the attack turns twice as fast until `startTime`.
    originalSpeed = speed;
    speed *= startSpeed;
    Invoke("RecoverSpeed", startTime);
  }
  // With 0 or less no end is scheduled.
  if (stopAfter > 0.f) Invoke("StopFollowing", stopAfter);
}

void Follow::RecoverSpeed() { speed = originalSpeed; }

void Follow::StopFollowing() {
  // Only the steering ends; the attack keeps its current heading.
  SetEnabled(false);
  runtime().Destroy(this);
}

void Follow::OnFrame() {
  if (!target) return;
  engine::Transform& t = transform();
  const float turn = Steer(TurnSide(t, *target));
  // The rate does not depend on how far off the target is: speed 90 and a 0.02 s frame turn by
  // 1.8.
  if (turn != 0.f) t.Rotate({0.f, turn * speed * engine::Time::deltaTime(), 0.f});
}

// --- HomingAttack -----------------------------------------------------------------------------

void HomingAttack::OnFirstFrame() {
  // The target is chosen now, not when homing begins after `delay`.
  target = SteeringTarget(object().layer);
  Invoke("StartHoming", delay);
}

void HomingAttack::StartHoming() { homing = true; }

void HomingAttack::OnFrame() {
  if (!homing || !target) return;
  engine::Transform& t = transform();
  const float dt = engine::Time::deltaTime();
  // A speed of 0 or less switches its axis off. The pitch below is measured after this turn has
  // been applied.
  if (horizontalSpeed > 0.f) {
    const float turn = Steer(TurnSide(t, *target));
    if (turn != 0.f) t.Rotate({0.f, turn * horizontalSpeed * dt, 0.f});
  }
  if (verticalSpeed > 0.f) {
    const float pitch = Steer(PitchSide(t, *target));
    if (pitch != 0.f) t.Rotate({pitch * verticalSpeed * dt, 0.f, 0.f});
  }
}

// --- LockToTarget -----------------------------------------------------------------------------

void LockToTarget::OnFirstFrame() {
  target = SteeringTarget(object().layer);
  Invoke("Lock", delay);
}

void LockToTarget::Lock() {
  if (!target) return;
  engine::Vector3 d = target->transform().position() - transform().position();
  // Dropping the height keeps the object level: an offset of (3, 2, 4) becomes the direction (3,
  // 0, 4).
  d.y = 0.f;
  transform().SetRotation(engine::Quaternion::LookRotation(d, engine::Vector3::up()));
}

// --- RotateToOpponent -------------------------------------------------------------------------

void RotateToOpponent::OnFirstFrame() {
  engine::Object* opponent = AttacksManager::OpposingFighter(object().layer);
  target = opponent;
  if (!opponent || opponent->layer == object().layer) return;
  // Height is kept here, unlike in LockToTarget, so the object tilts toward a higher or lower
  // opponent.
  const engine::Vector3 d = opponent->transform().position() - transform().position();
  transform().SetRotation(engine::Quaternion::LookRotation(d, engine::Vector3::up()));
}

ENGINE_REFLECT(Follow) {
  Field("speed", &Follow::speed);
  Field("originalSpeed", &Follow::originalSpeed);
  Field("startSpeed", &Follow::startSpeed);
  Field("startFaster", &Follow::startFaster);
  Field("startTime", &Follow::startTime);
  Field("stopAfter", &Follow::stopAfter);
  Field("target", &Follow::target);
  Method("RecoverSpeed", &Follow::RecoverSpeed);
  Method("StopFollowing", &Follow::StopFollowing);
}

ENGINE_REFLECT(HomingAttack) {
  Field("target", &HomingAttack::target);
  Field("delay", &HomingAttack::delay);
  Field("homing", &HomingAttack::homing);
  Field("horizontalSpeed", &HomingAttack::horizontalSpeed);
  Field("verticalSpeed", &HomingAttack::verticalSpeed);
  Method("StartHoming", &HomingAttack::StartHoming);
}

ENGINE_REFLECT(LockToTarget) {
  Field("target", &LockToTarget::target);
  Field("delay", &LockToTarget::delay);
  Method("Lock", &LockToTarget::Lock);
}

ENGINE_REFLECT(RotateToOpponent) { Field("target", &RotateToOpponent::target); }

}  // namespace vantor
