#pragma once
// One on-screen attack button. A press selects the button's attack set (`attackType`, 0 the
// basic set, 1 the alternative one) and raises "Attack" for 0.1 s through the battle controller,
// unless the main fighter is stunned or the button is reloading. While reloading it counts down
// whole seconds on its letter, dark, with the radial fill running; then it shows its letter
// again, light and half transparent. The fighter's animation hub turns the A button's face to
// "A" or "C" when the attack set changes.
#include <string>

#include "core/RadialUIFX.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor {

class ButtonAttack : public engine::Component {
 public:
  std::string letter;
  int attackType = 0;
  float recoveryTime = 3.f;
  engine::Ref<engine::ui::Image> currentButtonCircle;
  engine::Ref<engine::ui::Text> currentButtonLetter;
  engine::Ref<engine::ui::Image> currentHitZone;
  engine::Ref<RadialUIFX> currentRadialFX;
  bool reloading = false;
  float currentTime = 0.f;

  void OnButtonPress();
  void ReloadButton();
  void RestoreButton();
  void ChangeToA();
  void ChangeToX();
  // Clears "Attack" (0.1 s after a press).
  void ReleaseAttack();

  void OnFirstFrame() override;

 private:
  engine::Routine Countdown();
  // The first image on the radial fill's object or above it.
  engine::ui::Image* RadialImage() const;
};

}  // namespace vantor
