#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace engine::ui {

void Joystick::SetInput(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y)) return Log::Warning("Joystick: refused a non-finite position");
  // In double, so that huge finite values do not overflow the length.
  const double length = std::hypot(static_cast<double>(x), static_cast<double>(y));
  Vector2 v{x, y};
  if (length > 1.0) v = {static_cast<float>(x / length), static_cast<float>(y / length)};
  // Rounding may leave a component a hair outside -1..1.
  v.x = v.x < -1.f ? -1.f : v.x > 1.f ? 1.f : v.x;
  v.y = v.y < -1.f ? -1.f : v.y > 1.f ? 1.f : v.y;
  input_ = v;
  held_ = true;
}

void Joystick::Release() {
  input_ = Vector2::zero();
  held_ = false;
}

}  // namespace engine::ui

using engine::ui::Joystick;
ENGINE_REFLECT(Joystick) { Method("Release", &Joystick::Release); }
