#pragma once
// Movers that follow a list of points for the life of the object:
//   MoveLocalBetweenPoints  heads straight for `localPositions[currentIndex]` at `moveSpeed` units
//                           a second; every `intervalTime` seconds the index moves on by one
//                           (reached or not) and rests on the last point
//   MoveToPoint             starts on `points[lastPoint]`; after ChangePoint(n) it eases towards
//                           `points[n]` (a tenth of the remaining way per frame) until the next call
//   MoveLocalList           an empty marker component
// An empty list, or an index outside the list, leaves the object where it is.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace vantor {

class MoveLocalBetweenPoints : public engine::Component {
 public:
  std::vector<engine::Vector3> localPositions;
  float moveSpeed = 5.f;
  int currentIndex = 0;
  engine::Vector3 currentTargetLocal;
  float intervalTime = 1.f;
  float timer = 0.f;

  void OnFrame() override;
};

class MoveToPoint : public engine::Component {
 public:
  static constexpr float kShare = 0.1f;

  std::vector<engine::Ref<engine::Object>> points;
  int actualPoint = 0;
  int lastPoint = 0;

  void ChangePoint(int point);

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  engine::Object* Point(int index) const;
};

class MoveLocalList : public engine::Component {};

}  // namespace vantor
