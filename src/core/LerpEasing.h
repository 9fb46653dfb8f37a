#pragma once
// The easing curves of the tween service, by index into LerpManager::animCurves.
#include "engine/reflect/FieldCodec.h"

namespace vantor {

enum class LerpEasing {
  Linear = 0,     // progress in proportion to time
  EasyOut = 1,    // starts fast, slows towards the end
  EasyInOut = 2,  // starts and ends slowly
};

inline constexpr int kLerpEasingCount = 3;

inline bool IsValidEasing(LerpEasing easing) {
  const int v = static_cast<int>(easing);
  return v >= 0 && v < kLerpEasingCount;
}

}  // namespace vantor

ENGINE_ENUM_RANGE(vantor::LerpEasing, 0, 2);
