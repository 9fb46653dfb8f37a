#pragma once
// The trail of a branch tip and the bone chains bent along it.
//
// PathController keeps `limitPositions` points the tip has passed, `limitDistance` apart, oldest
// first. On start the trail is filled with points on the vertical line under the tip, from 20
// below it upward, so that the chain first stands up out of the ground; every frame after the
// movement, once the tip has gone `limitDistance` from the last recorded point, the points on the
// straight line to it are appended (the oldest dropped) and the bones are bent. A spacing of 0 or
// less records the tip's position itself, one point a frame; a jump longer than the whole trail
// records only the points that the trail can hold. Stop freezes the trail for good.
//
// BonePath (and TracePath, the same component under a second name) stands its object on the
// trail's tail and turns each bone of its chain toward the trail point that lies its own distance
// along the chain from the tail (the outer bones look at the newest point when the trail is too
// short), so the branch's body follows the road its tip took.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vantor {

class BonePath;

class PathController : public engine::Component {
 public:
  static constexpr float kStartDepth = 20.f;

  std::vector<engine::Vector3> pathPositions;
  std::vector<engine::Ref<engine::Object>> points;
  int limitPositions = 0;
  bool ready = false;
  float limitDistance = 0.f;
  engine::TemplateRef point;
  engine::Vector3 startPoint;
  float elpasedDistance = 0.f;
  float div = 0.f;
  engine::Vector3 lastPosition;
  bool showPoints = false;
  engine::Ref<BonePath> bones;

  void Stop();

  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  void Append(const engine::Vector3& p);
};

class BonePath : public engine::Component {
 public:
  // The object itself, then the object and all its descendants in hierarchy order.
  std::vector<engine::Ref<engine::Object>> children;
  engine::Ref<PathController> path;

  void UpdateBonesRot();

  void OnFirstFrame() override;

 private:
  void CollectChildren();
};

class TracePath : public BonePath {};

}  // namespace vantor
