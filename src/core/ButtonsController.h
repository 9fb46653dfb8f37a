#pragma once
// The on-screen buttons' shared look: greys out A or B (the damage meter greys B while the shield
// is broken) and runs a reload countdown on the A or X group. Singleton in `i`: the first
// instance wins, a later one logs "Instance already exists, destroying object!" and removes its
// own component.
#include <string>

#include "core/ButtonAttack.h"
#include "core/RadialUIFX.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor {

class ButtonsController : public engine::Component {
 public:
  static engine::InstanceHandle<ButtonsController> i;

  engine::Ref<engine::ui::Image> buttonACircle;
  engine::Ref<engine::ui::Text> buttonALetter;
  engine::Ref<engine::ui::Image> buttonAHitZone;
  engine::Ref<RadialUIFX> buttonARadial;
  engine::Ref<engine::ui::Image> buttonXCircle;
  engine::Ref<engine::ui::Text> buttonXLetter;
  engine::Ref<engine::ui::Image> buttonXHitZone;
  engine::Ref<RadialUIFX> buttonXRadial;
  engine::Ref<engine::ui::Image> buttonBCircle;
  engine::Ref<engine::ui::Text> buttonBLetter;
  engine::Ref<engine::ui::Image> currentButtonCircle;
  engine::Ref<engine::ui::Text> currentButtonLetter;
  engine::Ref<engine::ui::Image> currentHitZone;
  engine::Ref<RadialUIFX> currentRadial;
  engine::Ref<ButtonAttack> buttonAttackA;
  engine::Ref<ButtonAttack> buttonAttackX;

  // Button "A" or "B": dark (0, 0, 0, 0.5) for a colour other than 0, light (1, 1, 1, 0.5) for 0.
  void ChangeColor(int color, std::string button);
  // Reload countdown of `time` seconds on the A group ("A") or the X group (anything else).
  void StartButtonRecovery(float time, std::string button);

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  engine::Routine Recovery(float time);
};

}  // namespace vantor
