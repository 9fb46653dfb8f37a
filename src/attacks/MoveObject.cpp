/*
 * Both movers go through the same three stages: the first frame schedules StartMoving, which fixes
 * the goal, clears `moveFinished` and schedules Finish, which sets the flag again. The step
 * methods do nothing while the flag is set, and its initial value of true keeps the object still
 * during `delay`. Since the steps shrink as the goal nears, time and not arrival ends the motion.
 */
#include "attacks/MoveObject.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- MoveObject -------------------------------------------------------------------------------

void MoveObject::OnFirstFrame() { Invoke("StartMoving", delay); }

void MoveObject::StartMoving() {
  moveFinished = false;
  engine::Transform& t = transform();
  positionEnd = t.position();
  // Offsets no longer than about 1e-5 units are left out. `AddVector` is in world axes, unlike the
  // three amounts below, which follow the object's rotation at this moment.
  if (AddVector.sqrMagnitude() >= kMinOffsetSquared) positionEnd = t.position() + AddVector;
  if (moveForward != 0.f) positionEnd += t.forward() * moveForward;
  if (moveRight != 0.f) positionEnd += t.right() * moveRight;
  if (moveUp != 0.f) positionEnd += t.up() * moveUp;
  Invoke("Finish", finishMove);
}

void MoveObject::Finish() { moveFinished = true; }

void MoveObject::OnPhysicsStep() {
  if (moveFinished) return;
  engine::Transform& t = transform();
  const engine::Vector3 position = t.position();
  // With `speed` 0.5 and 8 units to go, the steps are 4, 2 and 1. The clamp keeps a share above 1
  // from carrying the object past the goal.
  t.SetPosition(position + (positionEnd - position) * engine::Mathf::Clamp01(speed));
}

// --- MoveObjectLocal --------------------------------------------------------------------------

void MoveObjectLocal::OnFirstFrame() { Invoke("StartMoving", delay); }

void MoveObjectLocal::StartMoving() {
  moveFinished = false;
  // The offset is added in the parent's space, without being turned by the object's own rotation.
  positionEnd = transform().localPosition() + AddVector;
  // The field itself is overwritten, so each further call would multiply it again; one start per
  // life is assumed. The default 0.5 becomes 26.375.
  speed *= kSpeedFactor;
  Invoke("Finish", finishMove);
}

void MoveObjectLocal::Finish() { moveFinished = true; }

void MoveObjectLocal::OnFrame() {
  if (moveFinished) return;
  engine::Transform& t = transform();
  const engine::Vector3 position = t.localPosition();
  // At 26.375 a frame of 0.02 s covers 0.5275 of the remaining way, and a frame longer than about
  // 0.038 s is clamped to the whole way.
  t.SetLocalPosition(position + (positionEnd - position) * engine::Mathf::Clamp01(speed * engine::Time::deltaTime()));
}

ENGINE_REFLECT(MoveObject) {
  Field("AddVector", &MoveObject::AddVector);
  Field("speed", &MoveObject::speed);
  Field("positionEnd", &MoveObject::positionEnd);
  Field("moveFinished", &MoveObject::moveFinished);
  Field("delay", &MoveObject::delay);
  Field("finishMove", &MoveObject::finishMove);
  Field("moveForward", &MoveObject::moveForward);
  Field("moveRight", &MoveObject::moveRight);
  Field("moveUp", &MoveObject::moveUp);
  Method("StartMoving", &MoveObject::StartMoving);
  Method("Finish", &MoveObject::Finish);
}
ENGINE_REFLECT(MoveObjectLocal) {
  Field("AddVector", &MoveObjectLocal::AddVector);
  Field("speed", &MoveObjectLocal::speed);
  Field("positionEnd", &MoveObjectLocal::positionEnd);
  Field("moveFinished", &MoveObjectLocal::moveFinished);
  Field("delay", &MoveObjectLocal::delay);
  Field("finishMove", &MoveObjectLocal::finishMove);
  Method("StartMoving", &MoveObjectLocal::StartMoving);
  Method("Finish", &MoveObjectLocal::Finish);
}

}  // namespace vantor
