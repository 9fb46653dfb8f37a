/*
 * Carries attacks through a shift on the first frame, a wait, then straight flight. OnFirstFrame
 * schedules StartMov, which just sets `moving`; the frame or physics callback polls that flag. Its
 * first moving pass runs ChangeDirection before `ready` is set, so the heading is fixed when
 * flight begins and does not follow the owner afterwards. The weak test comes before the `moving`
 * test, so a hit owner replaces waiting and flight alike with sinking.
 */
#include "attacks/MoveWater.h"

#include "attacks/AttacksManager.h"
#include "attacks/ConfigAttackLayer.h"
#include "attacks/MoveForward.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {
// Takes the owner fighter's heading (nothing while that fighter is absent).
void TakeOwnerHeading(engine::Component& c) {
  if (engine::Object* owner = AttacksManager::OwnerFighter(c.object().layer))
    c.transform().SetRotation(owner->transform().rotation());
}

// Turns an offset given in the transform's axes into a world offset: {1, 0, 3} means 1 along its
// right and 3 along its forward.
engine::Vector3 InOwnAxes(const engine::Transform& t, const engine::Vector3& v) {
  return t.right() * v.x + t.up() * v.y + t.forward() * v.z;
}
}  // namespace

// --- MoveWater --------------------------------------------------------------------------------

void MoveWater::OnFirstFrame() {
  engine::Transform& t = transform();
  t.SetPosition(t.position() + InOwnAxes(t, {position, positionV, positionZ}));
  Invoke("StartMov", timeToStart);
  // Overwrites the field once, so OnFrame can treat it as units per second: 0.2 becomes 10, which
  // is a step of 0.2 in a 0.02 s frame.
  speed *= kSpeedFactor;
}

void MoveWater::StartMov() { moving = true; }

void MoveWater::ChangeDirection() {
  if (ready) return;
  if (changeDirectionAtStart) TakeOwnerHeading(*this);
}

void MoveWater::OnFrame() {
  engine::Transform& t = transform();
  const float step = speed * engine::Time::deltaTime();
  if (ConfigAttackLayer::IsWeak(object())) {
    SinkAway(t, kSinkUp, kSinkForward, step);
    return;
  }
  if (!moving) return;
  ChangeDirection();
  // Set even when no heading was taken, so switching `changeDirectionAtStart` on in mid-flight has
  // no effect.
  ready = true;
  // Forward is read after the turn, so the first step already follows the new heading.
  t.SetPosition(t.position() + t.forward() * step);
}

// --- MoveAttack -------------------------------------------------------------------------------

void MoveAttack::OnFirstFrame() {
  engine::Transform& t = transform();
  t.SetPosition(t.position() + InOwnAxes(t, StartPosition));
  // Measured from the shifted position and fixed in world space. An unturned attack at the origin
  // with StartPosition {0, 1, 0} and EndPosition {0, 0, 2} heads for {0, 1, 2}.
  EndPosition2 = t.position() + InOwnAxes(t, EndPosition);
  Invoke("StartMov", timeToStart);
}

void MoveAttack::StartMov() { moving = true; }

void MoveAttack::ChangeDirection() {
  if (ready || !changeDirectionAtStart) return;
  TakeOwnerHeading(*this);
  // Added after the owner's rotation is taken, because SetRotation would overwrite an earlier
  // turn. Without `changeDirectionAtStart` this line is not reached and `startRotation` has no
  // effect.
  transform().Rotate({0.f, startRotation, 0.f});
}

void MoveAttack::OnPhysicsStep() {
  engine::Transform& t = transform();
  if (ConfigAttackLayer::IsWeak(object())) {
    SinkAway(t, kSinkUp, kSinkForward, speed);
    return;
  }
  if (moving) {
    ChangeDirection();
    ready = true;
    t.SetPosition(t.position() + t.forward() * speed);
  } else {
    // Covers a share of what is left, so the approach slows down: with 0.25 and 4 units to go it
    // moves 1, then 0.75. The clamp keeps a share above 1 from overshooting and a negative one
    // from backing away.
    t.SetPosition(t.position() + (EndPosition2 - t.position()) * engine::Mathf::Clamp01(speedFistMove));
  }
}

// --- MoveLight --------------------------------------------------------------------------------

void MoveLight::OnFirstFrame() {
  engine::Transform& t = transform();
  // This shift uses the heading the object was created with; the owner's rotation is taken later,
  // when flight starts.
  t.SetPosition(t.position() + t.forward() * position);
  Invoke("StartMov", timeToStart);
}

void MoveLight::StartMov() { moving = true; }

void MoveLight::ChangeDirection() {
  if (ready) return;
  // The turn copies the owner's rotation; no opponent position is read here.
  if (GoToOpponent) TakeOwnerHeading(*this);
}

void MoveLight::OnPhysicsStep() {
  engine::Transform& t = transform();
  if (ConfigAttackLayer::IsWeak(object())) {
    SinkAway(t, kSinkUp, kSinkForward, speed);
    return;
  }
  if (!moving) return;
  ChangeDirection();
  ready = true;
  t.SetPosition(t.position() + t.forward() * speed);
}

ENGINE_REFLECT(MoveWater) {
  Field("speed", &MoveWater::speed);
  Field("ready", &MoveWater::ready);
  Field("timeToStart", &MoveWater::timeToStart);
  Field("moving", &MoveWater::moving);
  Field("position", &MoveWater::position);
  Field("positionV", &MoveWater::positionV);
  Field("positionZ", &MoveWater::positionZ);
  Field("changeDirectionAtStart", &MoveWater::changeDirectionAtStart);
  Method("StartMov", &MoveWater::StartMov);
  Method("ChangeDirection", &MoveWater::ChangeDirection);
}

ENGINE_REFLECT(MoveAttack) {
  Field("speed", &MoveAttack::speed);
  Field("speedFistMove", &MoveAttack::speedFistMove);
  Field("ready", &MoveAttack::ready);
  Field("timeToStart", &MoveAttack::timeToStart);
  Field("moving", &MoveAttack::moving);
  Field("StartPosition", &MoveAttack::StartPosition);
  Field("EndPosition", &MoveAttack::EndPosition);
  Field("EndPosition2", &MoveAttack::EndPosition2);
  Field("changeDirectionAtStart", &MoveAttack::changeDirectionAtStart);
  Field("startRotation", &MoveAttack::startRotation);
  Method("StartMov", &MoveAttack::StartMov);
  Method("ChangeDirection", &MoveAttack::ChangeDirection);
}

ENGINE_REFLECT(MoveLight) {
  Field("speed", &MoveLight::speed);
  Field("ready", &MoveLight::ready);
  Field("timeToStart", &MoveLight::timeToStart);
  Field("moving", &MoveLight::moving);
  Field("position", &MoveLight::position);
  Field("GoToOpponent", &MoveLight::GoToOpponent);
  Method("StartMov", &MoveLight::StartMov);
  Method("ChangeDirection", &MoveLight::ChangeDirection);
}

}  // namespace vantor
