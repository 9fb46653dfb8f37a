/*
 * Records an object's travel as a list of poses and places other objects on entries of it.
 * PathManager seeds the list on its first frame; after each later movement it measures the travel
 * since lastPosition and hands every new pose to Record. FollowPath only reads the list, copying
 * one pose a frame onto its own object.
 */
#include "attacks/BranchAttack/PathManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- PathManager ------------------------------------------------------------------------------

void PathManager::OnFirstFrame() {
  const engine::Vector3 position = transform().position();
  lastPosition = position;
  const engine::Quaternion facingUp = engine::Quaternion::LookRotation(engine::Vector3::up(), engine::Vector3::up());
  for (int n = static_cast<int>(points.size()); n < limitPositions; ++n)
    points.emplace_back(position + engine::Vector3{0.f, -static_cast<float>(n) * distanceBetweenPoints, 0.f}, facingUp);
}

// Drops the oldest pose before inserting the new one at the front, so the length stays the same;
// an empty list grows to one pose.
void PathManager::Record(const TransformData& pose) {
  if (!points.empty()) points.pop_back();
  points.insert(points.begin(), pose);
}

void PathManager::OnAfterFrame() {
  const engine::Vector3 position = transform().position();
  const engine::Vector3 travel = position - lastPosition;
  const float a = travel.magnitude();
  // The negated test also returns when the distance is not a number.
  if (!(a > distanceBetweenPoints)) return;
  const engine::Vector3 dir = travel.normalized();
  const engine::Quaternion r = engine::Quaternion::LookRotation(dir, engine::Vector3::up());
  if (distanceBetweenPoints > 0.f) {
    // Steps s = d, 2d, ... while s < a (at least one); only the last limitPositions matter.
    const int steps = std::max(1, static_cast<int>(std::ceil(a / distanceBetweenPoints)) - 1);
    // With a spacing of 0.25 and a travel of 1, steps is 3 (0.25, 0.5 and 0.75); a limit of 2
    // makes first 1, so only 0.5 and 0.75 are recorded.
    const int first = std::max(0, steps - std::max(limitPositions, 1));
    for (int n = first; n < steps; ++n)
      Record({lastPosition + dir * (distanceBetweenPoints * static_cast<float>(n + 1)), r});
  } else {
    Record({position, r});
  }
  lastPosition = position;
}

// --- FollowPath -------------------------------------------------------------------------------

void FollowPath::OnFrame() {
  // The sign is tested before the cast below, which would turn a negative index into a huge one.
  if (!pathManager || pathManager->points.empty() || pathPoint < 0) return;
  const size_t index = std::min(static_cast<size_t>(pathPoint), pathManager->points.size() - 1);
  const TransformData& pose = pathManager->points[index];
  transform().SetPositionAndRotation(pose.position, pose.rotation);
}

ENGINE_REFLECT(PathManager) {
  Field("limitPositions", &PathManager::limitPositions);
  Field("lastPosition", &PathManager::lastPosition);
  Field("distanceBetweenPoints", &PathManager::distanceBetweenPoints);
}

ENGINE_REFLECT(FollowPath) {
  Field("pathManager", &FollowPath::pathManager);
  Field("pathPoint", &FollowPath::pathPoint);
}

}  // namespace vantor
