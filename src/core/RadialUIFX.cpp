/*
 * ShowRadial empties the image and starts Fill, a routine that waits and adds a step until the
 * image is full; stopping the previous routine first keeps two fills from adding up.
 */
#include "core/RadialUIFX.h"

#include <cmath>

#include "engine/reflect/Reflection.h"

namespace vantor {

void RadialUIFX::ShowRadial(float time) {
  if (!radialImage) radialImage = GetComponent<engine::ui::Image>();
  if (!radialImage) return;
  StopRoutine(filling_);
  if (!std::isfinite(time) || time <= 0.f) {
    radialImage->SetFillAmount(1.f);
    return;
  }
  radialImage->SetFillAmount(0.f);
  filling_ = StartRoutine(Fill(time));
}

engine::Routine RadialUIFX::Fill(float time) {
  // A time of 2 gives steps of 0.021, so 48 waits of 0.04 s, about 1.92 s.
  const float step = 0.042f / time;
  while (radialImage && radialImage->fillAmount() < 1.f) {
    co_await engine::WaitSeconds(0.04f);
    // The image may have gone during the wait.
    if (!radialImage) break;
    radialImage->SetFillAmount(radialImage->fillAmount() + step);
  }
}

ENGINE_REFLECT(RadialUIFX) {
  Field("radialImage", &RadialUIFX::radialImage);
  Method("ShowRadial", &RadialUIFX::ShowRadial);
}

}  // namespace vantor
