/*
 * Both movers pick their goal by index from a list and step towards it each frame, checking the
 * index first so that a bad one means no motion. The first works in local space and advances by
 * its own timer; the second works in world space and changes its goal through ChangePoint, using
 * the difference between its two indices as the sign to move.
 */
#include "attacks/MoveLocalBetweenPoints.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- MoveLocalBetweenPoints -------------------------------------------------------------------

void MoveLocalBetweenPoints::OnFrame() {
  const int count = static_cast<int>(localPositions.size());
  // Leaving here also keeps `timer` from running, so the interval starts counting only once the
  // index is valid.
  if (currentIndex < 0 || currentIndex >= count) return;
  currentTargetLocal = localPositions[static_cast<size_t>(currentIndex)];
  const float dt = engine::Time::deltaTime();
  transform().SetLocalPosition(engine::Vector3::MoveTowards(transform().localPosition(), currentTargetLocal, moveSpeed * dt));
  timer += dt;
  if (timer >= intervalTime) {
    // The excess is dropped, not carried over: with an interval of 1 s and frames of 0.3 s, the
    // index advances at 1.2 s and the count restarts from 0.
    timer = 0.f;
    if (currentIndex < count - 1) ++currentIndex;
  }
}

// --- MoveToPoint ------------------------------------------------------------------------------

engine::Object* MoveToPoint::Point(int index) const {
  // Callers get null both for an index outside the list and for an entry that refers to no object,
  // so one check covers both.
  if (index < 0 || index >= static_cast<int>(points.size())) return nullptr;
  return points[static_cast<size_t>(index)].get();
}

void MoveToPoint::OnFirstFrame() {
  if (engine::Object* start = Point(lastPoint)) transform().SetPosition(start->transform().position());
}

// The old goal becomes `lastPoint`. Passing the current goal again makes the two indices equal,
// and OnFrame then stops moving the object.
void MoveToPoint::ChangePoint(int point) {
  lastPoint = actualPoint;
  actualPoint = point;
}

void MoveToPoint::OnFrame() {
  if (actualPoint == lastPoint) return;
  engine::Object* target = Point(actualPoint);
  if (!target) return;
  const engine::Vector3 position = transform().position();
  // The goal's position is read every frame, so a moving point is followed. From 10 units away the
  // steps are 1, 0.9, 0.81 and so on, shrinking without a final snap.
  transform().SetPosition(position + (target->transform().position() - position) * kShare);
}

ENGINE_REFLECT(MoveLocalBetweenPoints) {
  Field("localPositions", &MoveLocalBetweenPoints::localPositions);
  Field("moveSpeed", &MoveLocalBetweenPoints::moveSpeed);
  Field("currentIndex", &MoveLocalBetweenPoints::currentIndex);
  Field("currentTargetLocal", &MoveLocalBetweenPoints::currentTargetLocal);
  Field("intervalTime", &MoveLocalBetweenPoints::intervalTime);
  Field("timer", &MoveLocalBetweenPoints::timer);
}
ENGINE_REFLECT(MoveToPoint) {
  Field("points", &MoveToPoint::points);
  Field("actualPoint", &MoveToPoint::actualPoint);
  Field("lastPoint", &MoveToPoint::lastPoint);
  Method("ChangePoint", &MoveToPoint::ChangePoint);
}
ENGINE_REFLECT(MoveLocalList) {}

}  // namespace vantor
