#pragma once
// LAN special charge and awakening. The host adds to each fighter's charge (0..1; none while
// awake or from 0.9 on) and sends both charges (SpecialCharge) after every change, resets to 0
// included, so the guest's button never shows a charge the host has spent. At 0.9 the special is
// ready: the first is the awakening (30 s with the element aura, on both phones through
// DrainSpecial), the next the element special, after which the owner's special button goes.
// Each phone's button shows its own fighter.
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "lan/LanBattleTask.h"

namespace vantor {

class PlayerController_LM;

class Special_LM : public LanBattleTask {
 public:
  static constexpr float kReady = 0.9f;

  engine::Ref<engine::ui::Image> chargeImg;
  engine::Ref<engine::ui::Text> letter;
  engine::Ref<engine::ui::Image> outline;
  engine::Ref<engine::AudioSource> readySound;
  bool charged = false;

  void Init() override;
  void Reset() override;

  void ChargeSpecial(float val, int playerIndex);
  void UpdateSpecialChargeUI();
  void SendSpecialCharges();
  void InitAwakening(PlayerController_LM& fighter, float time);
  void DrainSpecial(PlayerController_LM& fighter, float time);
  void SendDrainSpecial(PlayerController_LM& fighter, float time);
  void InitSpecial(PlayerController_LM& fighter);
  void ChangeSpecialButtons();

 private:
  void OnMessage(const Bytes& payload);
  engine::Routine FinishAwakening(engine::Ref<PlayerController_LM> fighter, float time);
  engine::Routine DrainSpecialUI(float duration);
};

}  // namespace vantor
