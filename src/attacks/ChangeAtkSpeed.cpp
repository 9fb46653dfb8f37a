/*
 * Resets an attack record's speed, then lets a per-frame routine write the curve's values into it.
 */
#include "attacks/ChangeAtkSpeed.h"

#include "engine/core/Time.h"
#include "engine/reflect/CurveCodec.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ChangeAtkSpeed::OnFirstFrame() {
  if (!attack) return;
  attack->speed = attack->originalSpeed;
  StartRoutine(ChangeSpeed());
}

engine::Routine ChangeAtkSpeed::ChangeSpeed() {
  while (elapsedtime < time) {
    // Time is added before the curve is read: with a time of 1 and frames of 0.4 s it is read at
    // 0.4, 0.8 and 1.2.
    elapsedtime += engine::Time::deltaTime();
    if (attack) attack->speed = curve.Evaluate(elapsedtime / time);
    co_await engine::NextFrame();
  }
}

ENGINE_REFLECT(ChangeAtkSpeed) {
  Field("attack", &ChangeAtkSpeed::attack);
  Field("time", &ChangeAtkSpeed::time);
  Field("elapsedtime", &ChangeAtkSpeed::elapsedtime);
  Field("curve", &ChangeAtkSpeed::curve);
  Method("ChangeSpeed", &ChangeAtkSpeed::ChangeSpeed);
}

}  // namespace vantor
