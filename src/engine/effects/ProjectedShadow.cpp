/*
 * Gives the direction in which an object's shadow is cast, and registers the fields that describe
 * the shadow.
 */
#include "engine/effects/ProjectedShadow.h"

#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace engine {

Vector3 ProjectedShadow::LightDirection() const {
  if (Object* light = lightSource.get()) {
    Vector3 f = light->transform().forward();
    // A near-zero forward vector has no usable direction, so it falls through to straight down.
    if (f.magnitude() > 1e-5f) return f.normalized();
  }
  return Vector3::down();
}

}  // namespace engine

using engine::ProjectedShadow;

ENGINE_REFLECT(ProjectedShadow) {
  Field("lightSource", &ProjectedShadow::lightSource);
  Field("size", &ProjectedShadow::size);
  Field("opacity", &ProjectedShadow::opacity);
}
