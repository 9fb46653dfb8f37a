#pragma once
// A trail left behind a moving object: while `emitting`, the object's world position is added
// after every frame once it has moved `minVertexDistance` from the last point; points older than
// `time` seconds (scaled time) fade away. Clear() removes every point at once.
#include <vector>

#include "engine/effects/Renderer.h"

namespace engine {

class TrailRenderer : public Renderer {
 public:
  float time = 5.f;
  bool emitting = true;
  float minVertexDistance = 0.1f;
  float startWidth = 1.f;
  float endWidth = 0.f;

  static constexpr size_t kMaxPoints = 4096;

  struct Point {
    Vector3 position;
    double born;  // scaled time
  };
  const std::vector<Point>& points() const { return points_; }
  int positionCount() const { return static_cast<int>(points_.size()); }
  void Clear() { points_.clear(); }

  void OnAfterFrame() override;
  void OnDisabled() override { points_.clear(); }

 private:
  std::vector<Point> points_;
};

}  // namespace engine
