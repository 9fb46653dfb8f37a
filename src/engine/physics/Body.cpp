/*
 * Keeps a body registered with the physics world while it is enabled, and queues what code asks of
 * it. Forces and move targets are only stored here; the world applies and clears them when it
 * integrates the body.
 */
#include "engine/physics/Body.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflection.h"

namespace engine {
namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Body::~Body() {
  // A negative index means the body has already left the world's list.
  if (world_ && registryIndex_ >= 0) world_->RemoveBody(*this);
}

void Body::OnEnabled() {
  // The negated comparison also refuses NaN, which fails every ordering test.
  if (!(mass > 0.f) || !std::isfinite(mass)) {
    Log::Warning("Body on '" + name() + "': mass " + std::to_string(mass) + " refused; 1 is used");
    mass = 1.f;
  }
  if (!(drag >= 0.f) || !std::isfinite(drag)) {
    Log::Warning("Body on '" + name() + "': drag " + std::to_string(drag) + " refused; 0 is used");
    drag = 0.f;
  }
  world_ = &runtime().GetSystem<PhysicsWorld>();
  world_->AddBody(*this);
}

void Body::OnDisabled() {
  if (world_) world_->RemoveBody(*this);
}

void Body::AddForce(const Vector3& force, ForceMode mode) {
  if (!Finite(force)) {
    Log::Warning("Body on '" + name() + "': a non-finite force was ignored");
    return;
  }
  // Mass is checked again because code can change it after OnEnabled. A force of 10 on mass 2
  // queues an acceleration of 5.
  const float inverseMass = mass > 0.f && std::isfinite(mass) ? 1.f / mass : 1.f;
  switch (mode) {
    case ForceMode::Force: pendingAcceleration_ += force * inverseMass; break;
    case ForceMode::Acceleration: pendingAcceleration_ += force; break;
    case ForceMode::Impulse: pendingVelocityChange_ += force * inverseMass; break;
    case ForceMode::VelocityChange: pendingVelocityChange_ += force; break;
  }
}

void Body::MovePosition(const Vector3& position) {
  if (!Finite(position)) {
    Log::Warning("Body on '" + name() + "': a non-finite position was ignored");
    return;
  }
  // A second call before the next step replaces the first target.
  moveTarget_ = position;
}

}  // namespace engine

using engine::Body;

ENGINE_REFLECT(Body) {
  Field("useGravity", &Body::useGravity);
  Field("isKinematic", &Body::isKinematic);
  Field("mass", &Body::mass);
  Field("drag", &Body::drag);
  Field("velocity", &Body::velocity);
  Field("angularVelocity", &Body::angularVelocity);
}
