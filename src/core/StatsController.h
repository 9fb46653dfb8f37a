#pragma once
// The battle HUD for both sides: the two names, each side's three life crystals (the damage meter
// shown in bands), each side's shield bar and two icons per side (the attack-set icon "A" and the
// broken-shield icon "B"). The player's own side is the left-hand set of objects, the opponent's
// the right-hand set; every operation takes `opponent` (false: own side, true: opponent side).
//
// A crystal group holds the UI images named "3", "2" and "1". A live crystal is tagged "Untagged"
// and shown white; a destroyed one is tagged "Destroyed" and shown dark (0, 0, 0, 0.4). A hit
// flashes the crystal now in play: red, fading back to white over about a second. Destroying a
// crystal ends any fade running on it, so it stays dark, and a restore that is still waiting does
// not bring back a crystal destroyed after the restore began.
//
// A shield bar's horizontal scale is the shield left: `shieldbarMax` when unworn, 0 when broken.
//
// The first HUD created registers as `i`; a later one logs "Instance already exists, destroying
// object!" and removes its own component.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/OnlineManager.h"

namespace vantor {

class StatsController : public engine::Component {
 public:
  static engine::InstanceHandle<StatsController> i;

  static constexpr const char* kDestroyedTag = "Destroyed";
  static constexpr const char* kLiveTag = "Untagged";
  static constexpr engine::Color kLiveColor{1.f, 1.f, 1.f, 1.f};
  static constexpr engine::Color kDestroyedColor{0.f, 0.f, 0.f, 0.4f};
  static constexpr engine::Color kFlashColor{0.7f, 0.f, 0.f, 1.f};
  static constexpr engine::Color kHealColor{0.f, 0.7f, 0.f, 1.f};
  static constexpr float kFullShieldWidth = 5.f;
  // LAN hit points of a fighter at full health.
  static constexpr float kLanFullHealth = 20.f;

  // --- scene references ---
  engine::Ref<engine::Object> healthbarOp;  // kept for the scene; no operation uses them
  engine::Ref<engine::Object> healthbar;
  engine::Ref<engine::Object> lifePlayer;  // own side's crystal group
  engine::Ref<engine::Object> lifeOp;      // opponent side's crystal group
  engine::Ref<engine::Object> Shieldbar;
  engine::Ref<engine::Object> ShieldbarOp;
  float shieldbarMax = kFullShieldWidth;  // set again on the first frame
  engine::Ref<engine::ui::Image> iconA;
  engine::Ref<engine::ui::Image> iconB;
  engine::Ref<engine::ui::Image> iconAop;
  engine::Ref<engine::ui::Image> iconBop;
  engine::Ref<engine::ui::Text> player1Name;  // left
  engine::Ref<engine::ui::Text> player2Name;  // right
  engine::Ref<engine::ParticleSystem> healFxP1;
  engine::Ref<engine::ParticleSystem> healFxP2;

  // Shows a damage meter value on a side's crystals: "3" is destroyed from 1, "2" from 5 and "1"
  // from 10; the crystal of the band the meter is in flashes (none at exactly 1 or 5).
  void SetHealth(float damage, bool opponent);
  // Shows LAN hit points (0 to 20): at exactly 20 all three crystals come back; otherwise "3" is
  // lost at 15 or less, "2" at 10 or less and "1" below 5, and the crystal of the band flashes.
  void SetHealthLM(float playerHP, bool opponent);
  // Every crystal of the side dark at once, then 0.75 s later white and live.
  void RestoreHealth(bool opponent);
  // The leaf special's heal over a side's crystals. The caller starts it on its own component.
  engine::Routine GrassHealing(bool opponent);
  // Crystals left on the host's (`guest` false) or the guest's side.
  int GetPlayerLifeCrystals(bool guest) const;
  // The side's bar shows the shield left after `shielDamage` of wear, within 0..shieldbarMax.
  void SetShieldBar(float shielDamage, bool opponent);
  // The A icon (attack set) or the B icon (broken shield, which also starts the bar's recharge
  // display); any other button changes nothing.
  void ChangeColorIcon(int color, std::string button, bool opponent);
  // The two names: online each player sees itself on the left; offline "Player" (or the signed-in
  // account's user name) on the left and "CPU" on the right.
  void SetPlayersName();

  // The crystal images of a side's group, in child order (inactive ones included).
  std::vector<engine::ui::Image*> Crystals(bool opponent) const;
  engine::Ref<engine::Object> ShieldBarOf(bool opponent) const { return opponent ? ShieldbarOp : Shieldbar; }

  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  // A crystal and how many times it had been destroyed when a fade or restore began.
  struct CrystalMark {
    engine::Ref<engine::ui::Image> image;
    uint64_t stamp = 0;
  };

  // One crystal's flash: red, then 6 % toward white every 0.02 s until t passes 1.
  engine::Routine FlashCrystal(engine::Ref<engine::ui::Image> crystal);
  engine::Routine RestoreAfterDelay(std::vector<CrystalMark> crystals);
  // The shield bar's recharge display after a break.
  engine::Routine RechargeShieldBar(engine::Ref<engine::Object> bar);
  void Flash(engine::ui::Image& crystal);
  void DestroyCrystal(engine::ui::Image& crystal);
  static void MakeLive(engine::ui::Image& crystal);
  // Counts the times a crystal was destroyed, so that fades and restores started earlier can tell.
  uint64_t DestroyStamp(const engine::ui::Image& crystal) const;
  // The room's player list, in the service's order (empty outside a room).
  static std::vector<OnlinePlayer> RoomPlayers();

  std::unordered_map<const engine::ui::Image*, uint64_t> destroyStamps_;
  engine::RoutineHandle recharge_[2];
};

}  // namespace vantor
