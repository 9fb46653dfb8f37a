#pragma once
// Movers that run a timed routine of their own once per life (game time, one step per frame):
//   MoveObjectLocal2        `delay` after the first frame (or after the first enable of a
//                           component disabled on its template), moves the local position linearly
//                           by `AddVector` over `duration` and ends exactly there
//   MoveRelativeToRotation  takes its start and end (start plus `targetOffset` turned by the
//                           object's rotation) on the first frame, waits `delay`, then moves the
//                           world position linearly over `moveDuration`, ending exactly there
//   MoveToTarget            offsets the world position from where it started by three curves
//                           (times `XForce`, `YForce`, `ZForce`, turned by the current rotation)
//                           over `moveDuration`; the curve time is not clamped and there is no snap
//   Vector3Animator         moves the world position along `startValue`..`endValue`, each axis
//                           eased by its curve, over `duration`, ending exactly on `endValue`
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector3.h"

namespace vantor {

class MoveObjectLocal2 : public engine::Component {
 public:
  float delay = 0.f;
  engine::Vector3 AddVector;
  float duration = 1.f;
  engine::Vector3 startPosition;
  engine::Vector3 positionEnd;

  void StartMoving();
  engine::Routine MoveLocal();

  void OnFirstFrame() override;
};

class MoveRelativeToRotation : public engine::Component {
 public:
  engine::Vector3 targetOffset;
  float moveDuration = 1.f;
  float delay = 0.f;
  engine::Vector3 startPosition;
  engine::Vector3 finalPosition;

  engine::Routine MoveRelative();

  void OnFirstFrame() override;
};

class MoveToTarget : public engine::Component {
 public:
  float moveDuration = 2.f;
  engine::Curve xCurve;
  engine::Curve yCurve;
  engine::Curve zCurve;
  float XForce = 0.f;
  float YForce = 0.f;
  float ZForce = 0.f;
  engine::Vector3 startPosition;

  engine::Routine MoveAlongCurves();

  void OnFirstFrame() override;
};

class Vector3Animator : public engine::Component {
 public:
  engine::Curve curveX;
  engine::Curve curveY;
  engine::Curve curveZ;
  engine::Vector3 startValue;
  engine::Vector3 endValue{10.f, 5.f, 15.f};
  float duration = 2.f;
  engine::Vector3 animatedVector;

  engine::Routine Animate();

  void OnFirstFrame() override;
};

}  // namespace vantor
