/*
 * Moves an attack forward every frame by its speed and the frame time. The first frame scales the
 * speed, removes the mover where the object is not owned, and sets the timers that flip `stop`,
 * the flag that OnFrame obeys.
 */
#include "attacks/GoForward.h"

#include "attacks/ConfigAttackLayer.h"
#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

void GoForward::OnFirstFrame() {
  // Scaled in place, so this must run once only: 2 becomes 105.5 units per second.
  speed *= kSpeedFactor;
  if (GameController::OnlineBattle() && !mp::Active().IsMine(object())) {
    SetEnabled(false);
    runtime().Destroy(this);
    return;
  }
  // Both timers start here: `delay` 1 with `stopAfterTime` 3 leaves two seconds of flight.
  if (stopAfterTime != 0.f) Invoke("Stop", stopAfterTime);
  if (delay != 0.f) {
    stop = true;
    Invoke("RestoreStop", delay);
  }
}

void GoForward::OnFrame() {
  if (stop) return;
  engine::Transform& t = transform();
  const float step = speed * engine::Time::deltaTime();
  auto* config = GetComponent<ConfigAttackLayer>();
  if (config && config->playerWeak)
    t.SetPosition(t.position() + (t.up() * -kSinkUp + t.forward() * kSinkForward) * step);
  else
    t.SetPosition(t.position() + t.forward() * step);
}

void GoForward::Stop() { stop = true; }

void GoForward::RestoreStop() { stop = false; }

ENGINE_REFLECT(GoForward) {
  Field("speed", &GoForward::speed);
  Field("delay", &GoForward::delay);
  Field("stopAfterTime", &GoForward::stopAfterTime);
  Field("stop", &GoForward::stop);
  Method("Stop", &GoForward::Stop);
  Method("RestoreStop", &GoForward::RestoreStop);
}

}  // namespace vantor
