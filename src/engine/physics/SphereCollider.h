#pragma once
// A sphere that spring bones are kept out of: its centre is its object's position, `radius` its
// size in world units. It takes no part in contacts (those are the Volumes').
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class SphereCollider : public Component {
 public:
  float radius = 0.5f;

  Vector3 center() const;
};

}  // namespace engine
