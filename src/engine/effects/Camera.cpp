/*
 * Picks the cameras in use and maps world points to the viewport and to pixels. The main camera is
 * chosen from the filtered list of all cameras, and the pixel mapping scales the viewport result,
 * so each pair follows one rule.
 */
#include "engine/effects/Camera.h"

#include <cmath>

#include "engine/app/Screen.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace engine {

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  Runtime* runtime = Runtime::CurrentOrNull();
  if (!runtime) return out;
  for (Camera* c : runtime->FindObjectsOfType<Camera>())
    if (c->enabled() && !c->object().destroyPending()) out.push_back(c);
  return out;
}

Camera* Camera::main() {
  auto cameras = allCameras();
  for (Camera* c : cameras)
    if (c->CompareTag(kMainTag)) return c;
  return cameras.empty() ? nullptr : cameras.front();
}

float Camera::aspect() const {
  int w = Screen::width(), h = Screen::height();
  return w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.f;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Transform& t = transform();
  // Undoes the camera's position, then its rotation; its scale is left out, so z stays in world
  // units.
  Vector3 local = Quaternion::Inverse(t.rotation()) * (world - t.position());
  const float a = aspect();
  float halfHeight;
  if (orthographic) {
    halfHeight = orthographicSize;
  } else {
    float fov = Mathf::Clamp(std::isfinite(fieldOfView) ? fieldOfView : 60.f, 0.01f, 179.f);
    // Half the view's height at the point's depth: 60 degrees and z = 10 give about 5.77.
    halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad) * local.z;
  }
  // Avoids dividing by nearly zero for a point level with the camera; the negated test also
  // catches NaN.
  if (!(std::fabs(halfHeight) > 1e-6f)) return {0.5f, 0.5f, local.z};
  return {0.5f + 0.5f * local.x / (halfHeight * a), 0.5f + 0.5f * local.y / halfHeight, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

}  // namespace engine

using engine::Camera;

ENGINE_REFLECT(Camera) {
  Field("fieldOfView", &Camera::fieldOfView);
  Field("orthographic", &Camera::orthographic);
  Field("orthographicSize", &Camera::orthographicSize);
  Field("nearClipPlane", &Camera::nearClipPlane);
  Field("farClipPlane", &Camera::farClipPlane);
  Field("depth", &Camera::depth);
  Field("backgroundColor", &Camera::backgroundColor);
}
