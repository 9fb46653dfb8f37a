/*
 * Resizes a shield in even steps, one per frame.
 */
#include "attacks/IShield.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace vantor {

engine::Routine ChangeShieldSize(engine::Transform& target, engine::Vector3 newSize, float duration) {
  const engine::Vector3 start = target.localScale();
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += engine::Time::deltaTime();
    // The clamp keeps a long last frame from overshooting; a duration of 0 skips the loop, so
    // nothing divides by it.
    const float t = std::clamp(elapsed / duration, 0.f, 1.f);
    target.SetLocalScale(start + (newSize - start) * t);
    co_await engine::NextFrame();
  }
  target.SetLocalScale(newSize);
}

}  // namespace vantor
