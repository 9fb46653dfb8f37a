/*
 * Bends the path of an attack, by turning it for a time or by shifting it from side to side.
 * TurnAttack opens and closes a window with two delayed calls and rotates only inside it;
 * ZigzagController counts its own timer down and flips `direction` each time it runs out.
 */
#include "attacks/TurnAttack.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// --- TurnAttack -------------------------------------------------------------------------------

void TurnAttack::OnFirstFrame() {
  // Scaled once in place, so from the first frame on `speed` holds degrees per second: 2 becomes
  // 100, which turns 2 degrees in a frame of 0.02 s.
  speed *= kSpeedFactor;
  Invoke("Init", delay);
  Invoke("finish", delay + duration);
}

void TurnAttack::Init() { turning = true; }

void TurnAttack::finish() { turning = false; }

void TurnAttack::OnFrame() {
  if (!turning) return;
  const float degrees = speed * engine::Time::deltaTime();
  transform().Rotate({0.f, right ? degrees : -degrees, 0.f});
}

// --- ZigzagController -------------------------------------------------------------------------

void ZigzagController::OnFirstFrame() { timer = switchTime * 0.5f; }

void ZigzagController::OnFrame() {
  timer -= engine::Time::deltaTime();
  engine::Transform& t = transform();
  t.SetPosition(t.position() + t.right() * (moveDistance * static_cast<float>(direction)));
  // A switch time of 0 or less changes side every frame; the timer never runs away.
  if (timer <= 0.f) {
    // With a `switchTime` of 1 the side changes at about 0.5, 1.5 and 2.5 s.
    timer = switchTime;
    direction = -direction;
  }
}

ENGINE_REFLECT(TurnAttack) {
  Field("delay", &TurnAttack::delay);
  Field("duration", &TurnAttack::duration);
  Field("turning", &TurnAttack::turning);
  Field("right", &TurnAttack::right);
  Field("speed", &TurnAttack::speed);
  Method("Init", &TurnAttack::Init);
  Method("finish", &TurnAttack::finish);
}

ENGINE_REFLECT(ZigzagController) {
  Field("moveDistance", &ZigzagController::moveDistance);
  Field("switchTime", &ZigzagController::switchTime);
  Field("direction", &ZigzagController::direction);
  Field("timer", &ZigzagController::timer);
}

}  // namespace vantor
