#pragma once
// A trail of poses: PathManager keeps `limitPositions` positions with orientations, newest first,
// `distanceBetweenPoints` apart along the way its object went (each turned along the way it was
// going); at start they hang straight down under the object, facing up. FollowPath pins its
// object to point `pathPoint` of such a trail (an index past the end reads the oldest point).
// A spacing of 0 or less records one pose a frame, and a jump longer than the whole trail
// records only the poses the trail can hold.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vantor {

struct TransformData {
  engine::Vector3 position;
  engine::Quaternion rotation = engine::Quaternion::identity();

  TransformData() = default;
  TransformData(const engine::Vector3& p, const engine::Quaternion& q) : position(p), rotation(q) {}
};

class PathManager : public engine::Component {
 public:
  std::vector<TransformData> points;
  int limitPositions = 0;
  engine::Vector3 lastPosition;
  float distanceBetweenPoints = 0.2f;

  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  void Record(const TransformData& pose);
};

class FollowPath : public engine::Component {
 public:
  engine::Ref<PathManager> pathManager;
  int pathPoint = 0;

  void OnFrame() override;
};

}  // namespace vantor
