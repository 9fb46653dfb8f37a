/*
 * Reads the sphere's centre from its object's transform at each call and makes the radius a
 * reflected field.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace engine {

Vector3 SphereCollider::center() const { return transform().position(); }

ENGINE_REFLECT(SphereCollider) { Field("radius", &SphereCollider::radius); }

}  // namespace engine
