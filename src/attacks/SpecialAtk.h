#pragma once
// The special meter on the battle HUD, and the state hook that charges it.
//
// `SpecialAtk` belongs to the main fighter (the player's own fighter; online, this client's). Its
// value is the fill of the gauge image `chargeImg` (0..1). It fills when the main fighter takes
// hits (0.05 a hit) and when fighters begin a new attack (0.03, the `ChargeSpecial` hook); each
// charge is divided by `numberOfSpecial`. The charge that lifts the fill to 0.9 or more does not
// charge the meter yet; the next one does: fill 1, letter and ring black, the full-meter sound
// once between two resets. The charge that fills the meter tells the battle controller, which
// then shows the special button (`GameController::SpecialCharged`); the controller fires the
// special only while the meter is charged and not draining.
//
// The awakening of the main fighter drains the meter (`DechargeSpecial(20)`: 589 steps of
// 0.034 / 20 every 0.04 s of game time, 23.56 s); charges are ignored meanwhile. When the gauge is
// empty the awakening ends (the main fighter's aura stops) and the HUD moves on to the second
// special set: letter "S", "NumSpecials" 1 (not for Maya in survival, who keeps her set).
//
// `ResetCharge` empties the meter and returns to the first set ("X", "NumSpecials" 0) from any
// state. A reset that comes while the meter drains ends the drain at its next step; the drain's
// end then still stops the awakening and moves on to the second set.
//
// The live meter is `specialAtk`: each meter registers on its first frame, and a meter that is
// destroyed clears the handle only while the handle is still its own.
#include <string>

#include "engine/anim/StateHook.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace vantor {

class SpecialAtk : public engine::Component {
 public:
  static engine::InstanceHandle<SpecialAtk> specialAtk;

  static constexpr float kChargedFrom = 0.9f;
  static constexpr float kDrainStep = 0.034f;
  static constexpr float kDrainWait = 0.04f;
  static constexpr float kAwakeningDrainTime = 20.f;
  static constexpr engine::Color kChargedColor{0.f, 0.f, 0.f, 1.f};

  // --- fields (the HUD object's values) ---
  engine::Ref<engine::ui::UIRect> charge;  // kept for the scene; unused
  engine::Vector3 newCharge;               // unused
  engine::Vector3 lastCharge;              // unused
  float speed = 0.1f;                      // unused
  engine::Ref<engine::ui::Text> letter;    // "X" or "S"
  engine::Ref<engine::ui::Image> circle;   // the ring around the letter
  engine::Ref<engine::ui::Image> chargeImg;  // the gauge; its fill is the meter
  engine::Color sYellow;                   // unused
  engine::Color sBlack;                    // letter and ring after a reset
  bool charged = false;
  bool soundPlayed = false;
  int numberOfSpecial = 1;
  bool decharging = false;

  // The gauge's fill (0 without a gauge).
  float fill() const;
  // Charged, and not draining: what the battle controller's special button needs.
  bool Ready() const { return charged && !decharging; }

  void ChargeSpecial(float val);
  void ResetCharge();
  // The awakening's drain over `time` (the caller starts it on its own component).
  engine::Routine DechargeSpecial(float time);
  // The same drain without setting or clearing any flag or stopping the aura.
  engine::Routine DechargeSpecialLM(float time);
  // Clears the awakening flag of the battle controller's opponent fighter.
  void FinishEnemyAwakening();

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnDestroyed() override;

 private:
  void SetFill(float value);
};

// Charges the special meter (0.03) when the fighter enters, through a transition, an attack state
// that carries this hook. Each hook (one per fighter state machine and attack state) keeps its own
// memory of the last attack it charged for, so each attack state charges on its first entry and
// not again. Offline every fighter's
// attacks charge the one meter (the CPU's too); online a network copy's never do.
class ChargeSpecial : public engine::StateHook {
 public:
  static constexpr float kCharge = 0.03f;

  std::string lastAtk;  // clip name of the last attack that charged the meter
  std::string newAtk;   // the same name, recorded only

  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

}  // namespace vantor
