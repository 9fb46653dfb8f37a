#pragma once
// Curve-driven movers:
//   XMove, YMove   for `time` seconds the local position is the start plus `curve`(t) x `force`
//                  along x (or y); it stays where the last step put it
//   jumpSimulator  for `duration` seconds the world height is `animCurve`(t) x `force` (absolute),
//                  then the height at the curve's end and the component removes itself; `delay`
//                  holds the jump that long from the first frame, the curve then starting at 0.
//                  A duration of 0 or less ends at once. Online it moves only the owner's copy.
//   ComplexMove    a velocity along the axes the object had on its first frame, each
//                  `max...Speed` x its curve at the share of `totalDuration` gone (held at the
//                  curves' ends afterwards; a total duration of 0 or less reads the ends at once)
#include "engine/core/Component.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector3.h"

namespace vantor {

class CurveAxisMove : public engine::Component {
 public:
  engine::Curve curve;
  float elapseTime = 0.f;
  float time = 0.f;
  float force = 1.f;
  engine::Vector3 initialPos;

  void OnFirstFrame() override;
  void OnFrame() override;

 protected:
  explicit CurveAxisMove(int axis) : axis_(axis) {}
  virtual void Record(float value) = 0;

 private:
  int axis_;
};

class XMove : public CurveAxisMove {
 public:
  XMove() : CurveAxisMove(0) {}
  float x = 0.f;

 protected:
  void Record(float value) override { x = value; }
};

class YMove : public CurveAxisMove {
 public:
  YMove() : CurveAxisMove(1) {}
  float y = 0.f;

 protected:
  void Record(float value) override { y = value; }
};

class jumpSimulator : public engine::Component {
 public:
  engine::Curve animCurve;
  float timeElapsed = 0.f;
  float duration = 0.f;
  float force = 0.f;
  float delay = 0.f;

  void OnFirstFrame() override;
  void OnFrame() override;

 private:
  float waited_ = 0.f;
  bool ended_ = false;
};

class ComplexMove : public engine::Component {
 public:
  float totalDuration = 2.f;
  engine::Curve forwardCurve = engine::Curve::Constant(0.f, 1.f, 0.f);
  engine::Curve rightCurve = engine::Curve::Constant(0.f, 1.f, 0.f);
  engine::Curve upCurve = engine::Curve::Constant(0.f, 1.f, 0.f);
  float maxForwardSpeed = 2.f;
  float maxRightSpeed = 2.f;
  float maxUpSpeed = 2.f;
  engine::Vector3 initialForward;
  engine::Vector3 initialRight;
  engine::Vector3 initialUp;
  float startTime = 0.f;

  void OnFirstFrame() override;
  void OnFrame() override;
};

}  // namespace vantor
