/*
 * Records where a branch tip has been and bends a chain of bones along that trail. PathController
 * keeps pathPositions oldest first, adding at the back and dropping at the front. After a frame
 * that added points it calls BonePath::UpdateBonesRot, which sets the chain's root on the oldest
 * point and turns the bones toward points picked by their distance along the trail.
 */
#include "attacks/BranchAttack/PathController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- PathController ---------------------------------------------------------------------------

void PathController::OnFirstFrame() {
  const engine::Vector3 tip = transform().position();
  startPoint = tip - engine::Vector3{0.f, kStartDepth, 0.f};
  // With a positive limitDistance, the first OnAfterFrame therefore measures from the start point
  // below the tip and lays points along that stretch at limitDistance.
  lastPosition = startPoint;
  const float c = kStartDepth;
  // With 40 positions the spacing is 0.5, and the last start point lies 0.5 below the tip.
  div = limitPositions > 0 ? c / static_cast<float>(limitPositions) : 0.f;
  elpasedDistance = 0.f;
  // The start points hang under the tip, from 20 below it upward (the newest nearest the tip).
  while (static_cast<int>(pathPositions.size()) < limitPositions) {
    const engine::Vector3 p = startPoint + engine::Vector3{0.f, elpasedDistance, 0.f};
    pathPositions.push_back(p);
    elpasedDistance += div;
    if (showPoints && point) points.emplace_back(engine::Instantiate(point, p, engine::Quaternion::identity()));
  }
  ready = true;
}

// Drops at most one old point per call. The limit counts as at least 1, so the new point is kept
// even with limitPositions 0.
void PathController::Append(const engine::Vector3& p) {
  pathPositions.push_back(p);
  if (!pathPositions.empty() && static_cast<int>(pathPositions.size()) > std::max(limitPositions, 1))
    pathPositions.erase(pathPositions.begin());
  if (!showPoints || !point) return;
  points.emplace_back(engine::Instantiate(point, p, engine::Quaternion::identity()));
  if (static_cast<int>(points.size()) > std::max(limitPositions, 1)) {
    if (points.front()) runtime().Destroy(points.front().get());
    points.erase(points.begin());
  }
}

void PathController::OnAfterFrame() {
  const engine::Vector3 position = transform().position();
  const engine::Vector3 travel = position - lastPosition;
  const float d = travel.magnitude();
  if (limitDistance > 0.f) {
    // lastPosition stays put here, so slow movement adds up over frames until it fills one
    // spacing.
    if (d < limitDistance) return;
    const engine::Vector3 dir = travel.normalized();
    const float whole = std::floor(d / limitDistance);
    // Only the points the trail can hold are recorded (the earlier ones would be pushed out).
    const float keep = static_cast<float>(std::max(limitPositions, 1));
    // With limitDistance 0.5, a move of 2.3 and limitPositions 3, whole is 4, one point is
    // skipped, and the offsets 0.5, 1.0 and 1.5 are recorded.
    const float skipped = std::max(0.f, whole - keep);
    div = whole;
    elpasedDistance = skipped * limitDistance;
    for (float n = skipped; n < whole; n += 1.f) {
      Append(lastPosition + dir * elpasedDistance);
      elpasedDistance += limitDistance;
    }
  } else {
    if (!(d > 0.f)) return;
    div = 1.f;
    Append(position);
  }
  lastPosition = position;
  if (bones) bones->UpdateBonesRot();
}

void PathController::Stop() { SetEnabled(false); }

// --- BonePath ---------------------------------------------------------------------------------

void BonePath::OnFirstFrame() {
  if (children.empty()) CollectChildren();
}

void BonePath::CollectChildren() {
  children.clear();
  // The object itself enters twice, here and when the walk pops it, so a chain R, A, B is listed
  // as R, R, A, B. UpdateBonesRot counts on this: its bone length is the distance between entries
  // 1 and 2. Pushing the children in reverse makes the first child come out first.
  children.emplace_back(&object());
  std::vector<engine::Transform*> stack{&transform()};
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    children.emplace_back(&t->object());
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
}

void BonePath::UpdateBonesRot() {
  if (!path || path->pathPositions.empty()) return;
  // PathController may call this before the component's own first frame has filled the list.
  if (children.empty()) CollectChildren();
  const std::vector<engine::Vector3>& trail = path->pathPositions;
  transform().SetPosition(trail.front());
  if (children.size() < 3 || !children[1] || !children[2]) return;
  const float boneLength =
      engine::Vector3::Distance(children[1]->transform().position(), children[2]->transform().position());
  const size_t last = trail.size() - 1;
  // Parents come before their children in the collected list, so a bone's position is read after
  // the bones above it have turned.
  for (size_t k = 1; k < children.size(); ++k) {
    if (!children[k]) continue;
    size_t index = last;
    if (path->limitDistance > 0.f) {
      // A bone length of 1 and a spacing of 0.5 give entry 3 the trail index 6; an index past the
      // end falls back to the newest point.
      const float at = std::nearbyint((boneLength * static_cast<float>(k) * 100.f) / (path->limitDistance * 100.f));
      if (std::isfinite(at) && at >= 0.f && at < static_cast<float>(trail.size())) index = static_cast<size_t>(at);
    }
    engine::Transform& bone = children[k]->transform();
    bone.SetRotation(engine::Quaternion::LookRotation(trail[index] - bone.position(), engine::Vector3::forward()));
  }
}

ENGINE_REFLECT(PathController) {
  Field("limitPositions", &PathController::limitPositions);
  Field("ready", &PathController::ready);
  Field("limitDistance", &PathController::limitDistance);
  Field("point", &PathController::point);
  Field("elpasedDistance", &PathController::elpasedDistance);
  Field("div", &PathController::div);
  Field("showPoints", &PathController::showPoints);
  Field("bones", &PathController::bones);
  Method("Stop", &PathController::Stop);
}

ENGINE_REFLECT(BonePath) {
  Field("path", &BonePath::path);
  Method("UpdateBonesRot", &BonePath::UpdateBonesRot);
}

ENGINE_REFLECT(TracePath) { Base<BonePath>(); }

}  // namespace vantor
