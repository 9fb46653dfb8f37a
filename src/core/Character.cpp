/*
 * Steers a figure from two input axes on the physics step: the turn comes first, so the walk after
 * it already follows the new heading, and the same axis values then go to the animation if a state
 * machine was found.
 */
#include "core/Character.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void Character::OnFirstFrame() { anim_ = GetComponent<engine::StateMachine>(); }

void Character::OnPhysicsStep() {
  x = engine::Input::GetAxis("Horizontal");
  y = engine::Input::GetAxis("Vertical");
  const float step = engine::Time::fixedDeltaTime();
  engine::Transform& t = transform();
  // At the default speed, full input and a step of 0.02 s, the turn is 200 × 1 × 0.02 = 4 degrees.
  t.Rotate({0.f, rotationSpeed * x * step, 0.f});
  t.SetPosition(t.position() + t.forward() * (moveSpeed * y * step));
  if (anim_) {
    anim_->SetFloat("SpeedX", x);
    anim_->SetFloat("SpeedY", y);
  }
}

ENGINE_REFLECT(Character) {
  Field("moveSpeed", &Character::moveSpeed);
  Field("rotationSpeed", &Character::rotationSpeed);
  Field("x", &Character::x);
  Field("y", &Character::y);
}

}  // namespace vantor
