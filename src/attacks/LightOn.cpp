/*
 * Fades a light in and optionally out with two independent routines that step its intensity. The
 * first frame stores the intensity as the goal and darkens the light before starting them, and
 * each routine ends early if the light is gone.
 */
#include "attacks/LightOn.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/effects/Light.h"
#include "engine/reflect/Reflection.h"

namespace vantor {
namespace {

// How far one step moves t: 1 or more (the fade ends) when it cannot advance.
float Advance(float duration) {
  const float dt = engine::Time::deltaTime();
  // The negated tests also catch NaN. Returning 2 takes t past 1 in a single step, whereas 1 would
  // still satisfy the loops' t <= 1.
  if (!(duration > 0.f) || !std::isfinite(duration) || !(dt > 0.f)) return 2.f;
  return dt / duration;
}

}  // namespace

void LightOn::OnFirstFrame() {
  auto* light = GetComponent<engine::Light>();
  if (!light) {
    engine::Log::Warning("LightOn on '" + object().name + "': no light on the object");
    return;
  }
  maxLight = light->intensity;
  light->intensity = 0.f;
  StartRoutine(FadeIn());
  if (off) StartRoutine(FadeOut());
}

engine::Routine LightOn::FadeIn() {
  float t = 0.f;
  while (t <= 1.f) {
    t += Advance(duration);
    auto* light = GetComponent<engine::Light>();
    if (!light) co_return;
    // With `maxLight` 0.4 the steps reach 0.15, 0.3 and 0.45; later passes only advance t, and the
    // end sets 0.4.
    if (!(light->intensity > maxLight)) {
      light->intensity += kStep;
      co_await engine::WaitSeconds(kWait);
    }
  }
  if (auto* light = GetComponent<engine::Light>()) light->intensity = maxLight;
}

engine::Routine LightOn::FadeOut() {
  co_await engine::WaitSeconds(delayOff);
  float t = 0.f;
  while (t <= 1.f) {
    t += Advance(duration);
    auto* light = GetComponent<engine::Light>();
    if (!light) co_return;
    if (!(light->intensity < 0.f)) {
      light->intensity -= kStep;
      co_await engine::WaitSeconds(kWait);
    }
  }
  if (auto* light = GetComponent<engine::Light>()) light->intensity = 0.f;
}

ENGINE_REFLECT(LightOn) {
  Field("maxLight", &LightOn::maxLight);
  Field("duration", &LightOn::duration);
  Field("off", &LightOn::off);
  Field("delayOff", &LightOn::delayOff);
}

}  // namespace vantor
