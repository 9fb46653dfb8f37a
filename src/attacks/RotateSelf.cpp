/*
 * Spins objects by adding a small turn on every physics step or frame. The two physics-step
 * spinners stay idle behind a flag that a delayed named call sets, while the third follows another
 * object's position and has no start condition beyond that reference.
 */
#include "attacks/RotateSelf.h"

#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

// --- RotateSelf -------------------------------------------------------------------------------

void RotateSelf::OnFirstFrame() {
  // A rotate flag already set in the data spins from the first physics step, whatever the delay.
  if (delay >= 0.f) Invoke("StartRotation", delay);
}

void RotateSelf::StartRotation() { rotate = true; }

void RotateSelf::OnPhysicsStep() {
  // The amounts are per step, not per second: at 50 steps a second a value of 1 turns 50 degrees a
  // second.
  if (rotate) transform().Rotate({y, x, z}, engine::Space::Self);
}

// --- Rotate -----------------------------------------------------------------------------------

void Rotate::OnFirstFrame() {
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) {
    runtime().Destroy(this);
    // Leaves before Init is scheduled on a component that is being removed.
    return;
  }
  Invoke("Init", delay);
}

void Rotate::Init() { start = true; }

void Rotate::OnPhysicsStep() {
  if (start) transform().Rotate({0.f, speed, 0.f}, engine::Space::Self);
}

// --- RotateAxis -------------------------------------------------------------------------------

void RotateAxis::OnFrame() {
  if (!axis) return;
  const engine::Vector3 direction = axis->transform().position().normalized();
  if (direction == engine::Vector3::zero()) return;
  engine::Transform& t = transform();
  // The angle is not scaled by frame time, so a value of 2 turns 120 degrees a second at 60 frames
  // a second.
  t.SetLocalRotation(t.localRotation() * engine::Quaternion::AngleAxis(static_cast<float>(angle), direction));
}

ENGINE_REFLECT(RotateSelf) {
  Field("y", &RotateSelf::y);
  Field("x", &RotateSelf::x);
  Field("z", &RotateSelf::z);
  Field("rotate", &RotateSelf::rotate);
  Field("delay", &RotateSelf::delay);
  Method("StartRotation", &RotateSelf::StartRotation);
}
ENGINE_REFLECT(Rotate) {
  Field("delay", &Rotate::delay);
  Field("start", &Rotate::start);
  Field("speed", &Rotate::speed);
  Method("Init", &Rotate::Init);
}
ENGINE_REFLECT(RotateAxis) {
  Field("axis", &RotateAxis::axis);
  Field("angle", &RotateAxis::angle);
}

}  // namespace vantor
