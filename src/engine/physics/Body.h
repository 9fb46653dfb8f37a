#pragma once
// A physics body: makes its object (and the volumes on it and its children) move under gravity
// and velocity, and be stopped by solid volumes. A kinematic body is moved only by code (its
// transform, or MovePosition) and is never pushed; it still lets its volumes report contacts.
// A disabled body counts as absent: its volumes are static.
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
  Force,           // mass x acceleration, applied over the step
  Acceleration,    // applied over the step, whatever the mass
  Impulse,         // mass x velocity change, at once
  VelocityChange,  // at once, whatever the mass
};

class Body : public Component {
 public:
  ~Body() override;

  bool useGravity = true;
  bool isKinematic = false;
  float mass = 1.f;    // above 0; shares push-outs between two dynamic bodies
  float drag = 0.f;    // velocity lost per second, as a fraction (0 keeps it)
  Vector3 velocity;          // metres per second, world axes
  Vector3 angularVelocity;   // radians per second about world axes

  bool isDynamic() const { return !isKinematic; }
  // Applied at the next physics step (ignored by kinematic bodies).
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  // Puts the body at `position` at the next physics step, before it is integrated.
  void MovePosition(const Vector3& position);

  void OnEnabled() final;
  void OnDisabled() final;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  int registryIndex_ = -1;
  Vector3 pendingAcceleration_;    // m/s^2 for the next step
  Vector3 pendingVelocityChange_;  // m/s at the next step
  std::optional<Vector3> moveTarget_;
};

}  // namespace engine
