#pragma once
// LAN hit points. On the host a hit charges the victim's special, takes the reaction and the hit
// points from the hit controller, shows and sends the new hit points (PlayerHp) and plays and
// sends the reaction; a respawn puts the fighter back to full hit points. The guest writes what it
// is told into its copy and its health display. Hit points never end a battle.
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "lan/LanBattleTask.h"

namespace vantor {

class PlayerController_LM;
class HitController;
class AnimationController_LM;
class Special_LM;

class DamageController : public LanBattleTask {
 public:
  static constexpr float kHitCharge = 0.07f;

  engine::Ref<HitController> hitController;
  engine::Ref<AnimationController_LM> animationController;
  engine::Ref<Special_LM> special_LM;
  engine::Event<int> onPlayerHPChanged;

  void Init() override;

  void PlayAndSendHitAnimation(engine::Object& victim, engine::Object& attack);
  void ResetHP(PlayerController_LM& fighter);
  void SendHp(const PlayerController_LM& fighter);
  // The health display of this phone: its own fighter's bar or the opponent's.
  static void UpdateHealthUI(const PlayerController_LM& fighter);

  // The (player id, hit points) pairs sent (host) or received (guest) in this battle, in order.
  const std::vector<std::pair<int, float>>& hitPoints() const { return hitPoints_; }

 private:
  void OnMessage(const Bytes& payload);
  std::vector<std::pair<int, float>> hitPoints_;
};

}  // namespace vantor
