#pragma once
// Frame time of the current runtime.
#include "engine/core/Runtime.h"

namespace engine {

struct Time {
  static float deltaTime() { return state().deltaTime; }
  static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  static float fixedDeltaTime() { return state().fixedDeltaTime; }
  static float time() { return static_cast<float>(state().time); }
  static double timeAsDouble() { return state().time; }
  static float unscaledTime() { return static_cast<float>(state().unscaledTime); }
  static float realtimeSinceStartup() { return static_cast<float>(state().realtimeSinceStartup); }
  static int64_t frameCount() { return state().frameCount; }
  static float timeScale() { return state().timeScale; }
  // Negative and non-finite scales are refused (the scale stays as it was).
  static void SetTimeScale(float scale);

 private:
  static const TimeState& state() { return Runtime::Current().time(); }
};

}  // namespace engine
