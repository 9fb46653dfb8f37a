#pragma once
// A blob shadow cast below its object, away from a light: the desktop renderer draws a dark disc
// of `size` and `opacity` where the line from the object along the light's direction meets the
// ground. The direction follows `lightSource`'s forward axis (straight down without one).
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class ProjectedShadow : public Component {
 public:
  Ref<Object> lightSource;
  float size = 1.f;
  float opacity = 0.5f;

  Vector3 LightDirection() const;
};

}  // namespace engine
