#pragma once
// A camera: how the desktop renderer projects the scene (perspective with a vertical field of
// view, or orthographic with a half-height), clip planes, draw order and clear colour. The
// camera looks along its object's forward axis (+z), with its up axis up.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view's height, world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  float depth = 0.f;  // cameras draw in increasing depth
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};

  static constexpr const char* kMainTag = "MainCamera";

  // The enabled camera (in an active object) tagged "MainCamera", else the first enabled camera,
  // else nullptr. Valid for the current frame only.
  static Camera* main();
  // Every enabled camera in an active object, in creation order.
  static std::vector<Camera*> allCameras();

  // Width over height of the screen (Screen), 1 when the screen has no size.
  float aspect() const;
  // Viewport position of a world point: x and y in 0..1 across the view (0, 0 bottom left), z the
  // distance in front of the camera along its forward axis (negative behind it).
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  // The same in screen pixels (y up from the bottom).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
};

}  // namespace engine
