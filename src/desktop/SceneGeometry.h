#pragma once
// The scene as flat coloured polygons for a 2D renderer: every renderer's primitive shape (box,
// sphere, capsule, cylinder, plane) projected through a camera onto the window, lit by the
// scene's directional light, and sorted back to front (painter's order).
//
// Large faces are cut into tiles, so that the sort stays right next to smaller shapes and the
// floor shows a faint check pattern that makes movement readable. Faces that look up from static
// objects (the ground) are drawn first, then blob shadows, then everything else by distance.
// A renderer of shape "limb" is a bone drawn as a thin capsule to its first child, so that the
// bones a rig turns show their motion. Live particles are drawn as small discs around their
// emitter; a solid box volume on an object without any renderer (a stage platform not yet
// dressed) is drawn as a plain grey box.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

namespace desktop {

// A convex polygon in window pixels (y down).
struct ScenePolygon {
  std::vector<engine::Vector2> points;
  engine::Color color;
  float depth = 0.f;  // distance from the camera
  int layer = 0;      // kGroundLayer, kShadowLayer or kShapeLayer
};

inline constexpr int kGroundLayer = 0;
inline constexpr int kShadowLayer = 1;
inline constexpr int kShapeLayer = 2;

// World to window through one camera, for a window of `width` x `height` pixels.
class Projector {
 public:
  Projector(const engine::Camera& camera, int width, int height);

  // Camera space: x right, y up, z forward (distance in front of the camera).
  engine::Vector3 ToView(const engine::Vector3& world) const;
  // A camera-space point in front of the near plane to window pixels.
  engine::Vector2 ToWindow(const engine::Vector3& view) const;
  // Window pixels per world unit at camera-space depth z.
  float PixelsPerUnit(float z) const;
  float nearPlane() const { return near_; }
  float farPlane() const { return far_; }
  const engine::Vector3& position() const { return position_; }
  const engine::Vector3& forward() const { return forward_; }
  bool orthographic() const { return orthographic_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  engine::Vector3 position_;
  engine::Vector3 forward_;
  engine::Quaternion inverseRotation_;
  bool orthographic_ = false;
  float halfHeightPerDepth_ = 0.577f;  // tan(fov / 2)
  float orthographicSize_ = 5.f;
  float aspect_ = 1.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  int width_ = 1;
  int height_ = 1;
};

struct SceneDrawList {
  std::vector<ScenePolygon> polygons;  // in drawing order
  // Without a camera (menus) a light backdrop, under the UI's default dark texts.
  engine::Color background{0.8f, 0.83f, 0.88f, 1.f};
  bool hasCamera = false;
  // Names of the objects that showed at least one polygon in the window: for a renderer the
  // nearest ancestor (or itself) with a body, else its root. Sorted, without repeats.
  std::vector<std::string> inView;
  // Bones drawn as limbs (thin capsules from a bone to the next) in the window.
  int limbs = 0;
};

// Builds the draw list of the runtime's scene seen through `camera` (none: just the background).
SceneDrawList BuildSceneDrawList(const engine::Runtime& runtime, const engine::Camera* camera, int width, int height);

// The convex hull of a point set, counter-clockwise in window pixels (fewer than 3 points back
// as they are).
std::vector<engine::Vector2> ConvexHull(std::vector<engine::Vector2> points);

}  // namespace desktop
