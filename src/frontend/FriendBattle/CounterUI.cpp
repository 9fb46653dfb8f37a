/*
 * Counts down on one clock: OnFrame advances `elpasedTime` and updates the text, while the Ring
 * routine only reads it to set the image.
 */
#include "frontend/FriendBattle/CounterUI.h"

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor {

void CounterUI::OnFirstFrame() { StartRoutine(Ring()); }

void CounterUI::OnFrame() {
  elpasedTime += engine::Time::deltaTime();
  // With a duration of 30, 28.9 s elapsed gives 1 and 29.1 s gives 0, which ends the countdown.
  const auto left = static_cast<long long>(duration - elpasedTime);  // truncated toward zero
  if (left >= 1) {
    if (timeText) timeText->SetText(std::to_string(left));
    return;
  }
  if (done_) return;
  done_ = true;
  if (timeText) timeText->SetText("Time!");
  onCounterDone.Invoke();
}

engine::Routine CounterUI::Ring() {
  // With `elpasedTime` starting at 0, a duration of 0 skips the loop, so the division never sees
  // it.
  while (duration > elpasedTime) {
    if (radialImage) radialImage->SetFillAmount(1.f - std::clamp(elpasedTime / duration, 0.f, 1.f));
    co_await engine::EndOfFrame();
  }
  if (radialImage) radialImage->SetFillAmount(0.f);
}

ENGINE_REFLECT(CounterUI) {
  Field("radialImage", &CounterUI::radialImage);
  Field("timeText", &CounterUI::timeText);
  Field("duration", &CounterUI::duration);
  Field("elpasedTime", &CounterUI::elpasedTime);
}

}  // namespace vantor
