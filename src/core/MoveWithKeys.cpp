/*
 * Moves its object along its own axes from two named input axes, once per physics step.
 */
#include "core/MoveWithKeys.h"

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void MoveWithKeys::OnPhysicsStep() {
  engine::Transform& t = transform();
  const float x = engine::Input::GetAxis(horizontal), z = engine::Input::GetAxis(vertical);
  for (const std::string* button : {&fire, &jump, &Special}) engine::Input::GetAxis(*button);
  // No step time enters the product, so speed is a distance per step: 0.1 with a full axis moves
  // 0.1 units each step.
  t.SetPosition(t.position() + t.right() * (x * speed) + t.forward() * (z * speed));
}

ENGINE_REFLECT(MoveWithKeys) {
  Field("horizontal", &MoveWithKeys::horizontal);
  Field("vertical", &MoveWithKeys::vertical);
  Field("fire", &MoveWithKeys::fire);
  Field("jump", &MoveWithKeys::jump);
  Field("Special", &MoveWithKeys::Special);
  Field("speed", &MoveWithKeys::speed);
}

}  // namespace vantor
