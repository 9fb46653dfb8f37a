/*
 * Drives the battle display: life crystals, shield bars, icons and names for the left and right
 * side. Hits recolour and retag the crystal images, and the tags double as the life count read
 * back by GetPlayerLifeCrystals. Fades, healing and restoring run over many frames, so each
 * destruction raises a per-crystal stamp; a routine compares it with the stamp it noted and leaves
 * a crystal destroyed since then alone. The shield bar keeps its state in its own width, from
 * which the recharge continues.
 */
#include "core/StatsController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "frontend/CloudController.h"
#include "services/mp/Client.h"

namespace vantor {

engine::InstanceHandle<StatsController> StatsController::i;

namespace {

// Object names of the crystals. An image with another name is passed over when hits are shown, but
// is still counted, healed and restored.
constexpr const char* kCrystal3 = "3";
constexpr const char* kCrystal2 = "2";
constexpr const char* kCrystal1 = "1";
constexpr float kFadeStepSeconds = 0.02f;
// Share of the remaining colour difference closed per step, so a fade slows down and never quite
// arrives; the routines set the final colour themselves.
constexpr float kFadeFraction = 0.06f;
constexpr float kFlashLength = 1.f;
constexpr float kHealLength = 0.75f;
constexpr int kHealPasses = 5;
constexpr float kHealDelay = 1.f;
constexpr float kRestoreDelay = 0.75f;
// One unit of bar width takes 96 steps, at least 1.9 s at 0.02 s per step.
constexpr float kRechargeStep = 0.0105f;
constexpr float kShieldBarHeight = 2.f;
constexpr engine::Color kIconAlternative{0.f, 0.f, 0.f, 0.7f};
constexpr engine::Color kIconBasic{1.f, 1.f, 1.f, 0.9f};
constexpr engine::Color kIconBroken{0.7f, 0.f, 0.f, 1.f};
constexpr engine::Color kIconHidden{0.f, 0.f, 0.f, 0.f};
constexpr engine::Color kBarRecharging{0.6f, 0.f, 0.f, 0.7f};
constexpr engine::Color kBarRecharged{0.3f, 0.5f, 0.3f, 0.8f};

}  // namespace

void StatsController::OnCreated() {
  if (!i.Claim(this)) return;
}

void StatsController::OnFirstFrame() {
  // Only the instance that holds the place sets up the display.
  if (!i.Holds(this)) return;
  shieldbarMax = kFullShieldWidth;
  SetPlayersName();
}

// --- crystals -------------------------------------------------------------------------------------

std::vector<engine::ui::Image*> StatsController::Crystals(bool opponent) const {
  // An unset group gives an empty list, so callers need no check of their own. Callers that tell
  // crystals apart go by object name, not by position in this list.
  std::vector<engine::ui::Image*> out;
  const engine::Ref<engine::Object>& group = opponent ? lifeOp : lifePlayer;
  if (!group) return out;
  // The group's own picture (a frame behind the crystals) is not a crystal.
  for (engine::ui::Image* image : group->GetComponentsInChildren<engine::ui::Image>(true))
    if (&image->object() != group.get()) out.push_back(image);
  return out;
}

// A crystal that was never destroyed reads as 0, so it needs no entry beforehand.
uint64_t StatsController::DestroyStamp(const engine::ui::Image& crystal) const {
  auto it = destroyStamps_.find(&crystal);
  return it == destroyStamps_.end() ? 0 : it->second;
}

// The stamp rises even if the crystal is already dark, so a fade or restore in progress notices
// every new hit.
void StatsController::DestroyCrystal(engine::ui::Image& crystal) {
  crystal.object().tag = kDestroyedTag;
  crystal.color = kDestroyedColor;
  ++destroyStamps_[&crystal];
}

// Leaves the stamp alone: coming back to life is no loss, and a running fade may finish.
void StatsController::MakeLive(engine::ui::Image& crystal) {
  crystal.object().tag = kLiveTag;
  crystal.color = kLiveColor;
}

// A flash changes the colour only; the tag, and with it the life count, stays as it was.
void StatsController::Flash(engine::ui::Image& crystal) {
  StartRoutine(FlashCrystal(engine::Ref<engine::ui::Image>(crystal)));
}

engine::Routine StatsController::FlashCrystal(engine::Ref<engine::ui::Image> crystal) {
  if (!crystal) co_return;
  const uint64_t stamp = DestroyStamp(*crystal);
  crystal->color = kFlashColor;
  float t = 0.f;
  // With 0.02 s frames t grows by 0.04 a step, so the loop ends after about 25 steps with some 21%
  // of the difference left, which the assignment after it closes.
  while (t <= kFlashLength) {
    co_await engine::WaitSeconds(kFadeStepSeconds);
    // Destroyed meanwhile: it stays dark.
    if (!crystal || DestroyStamp(*crystal) != stamp) co_return;
    t += 2.f * engine::Time::deltaTime();
    crystal->color = engine::Color::Lerp(crystal->color, kLiveColor, kFadeFraction);
  }
  crystal->color = kLiveColor;
}

// Judges each crystal from the value passed in, not from its present look. A damage of 3 destroys
// crystal 3, flashes crystal 2 and leaves crystal 1 alone; at 5 crystal 2 goes too, while crystal
// 1 flashes only above 5 and goes at 10.
void StatsController::SetHealth(float damage, bool opponent) {
  // A NaN fails every comparison below and would end in crystal 3's flash; infinity would destroy
  // all three.
  if (!std::isfinite(damage)) {
    engine::Log::Warning("StatsController: damage meter value is not a number; ignored");
    return;
  }
  for (engine::ui::Image* crystal : Crystals(opponent)) {
    const std::string& name = crystal->object().name;
    if (name == kCrystal3) {
      if (damage >= 1.f)
        DestroyCrystal(*crystal);
      else
        Flash(*crystal);
    } else if (name == kCrystal2) {
      if (damage >= 5.f)
        DestroyCrystal(*crystal);
      else if (damage > 1.f)
        Flash(*crystal);
    } else if (name == kCrystal1) {
      if (damage >= 10.f)
        DestroyCrystal(*crystal);
      else if (damage > 5.f)
        Flash(*crystal);
    }
  }
}

// Here the value runs downward. At 12 crystal 3 is destroyed, crystal 2 flashes and crystal 1 is
// left alone; at 10 crystal 2 is destroyed and crystal 1 flashes; at 4 all three are gone. Exactly
// 15 leaves crystal 2 unchanged, and exactly 5 does the same for crystal 1.
void StatsController::SetHealthLM(float playerHP, bool opponent) {
  if (!std::isfinite(playerHP)) {
    engine::Log::Warning("StatsController: LAN hit points are not a number; ignored");
    return;
  }
  const std::vector<engine::ui::Image*> crystals = Crystals(opponent);
  // Only the exact full value makes destroyed crystals live again; any other value just flashes or
  // destroys.
  if (playerHP == kLanFullHealth) {
    for (engine::ui::Image* crystal : crystals) MakeLive(*crystal);
    return;
  }
  for (engine::ui::Image* crystal : crystals) {
    const std::string& name = crystal->object().name;
    if (name == kCrystal3) {
      if (playerHP > 15.f)
        Flash(*crystal);
      else
        DestroyCrystal(*crystal);
    } else if (name == kCrystal2) {
      if (playerHP <= 10.f)
        DestroyCrystal(*crystal);
      else if (playerHP < 15.f)
        Flash(*crystal);
    } else if (name == kCrystal1) {
      if (playerHP < 5.f)
        DestroyCrystal(*crystal);
      else if (playerHP > 5.f && playerHP <= 10.f)
        Flash(*crystal);
    }
  }
}

// Darkens the crystals at once but touches neither tag nor stamp, so the life count does not drop
// during the wait. The stamps noted here let the delayed step undo older losses and keep newer
// ones.
void StatsController::RestoreHealth(bool opponent) {
  std::vector<CrystalMark> marks;
  for (engine::ui::Image* crystal : Crystals(opponent)) {
    crystal->color = kDestroyedColor;
    marks.push_back({engine::Ref<engine::ui::Image>(crystal), DestroyStamp(*crystal)});
  }
  StartRoutine(RestoreAfterDelay(std::move(marks)));
}

engine::Routine StatsController::RestoreAfterDelay(std::vector<CrystalMark> crystals) {
  co_await engine::WaitSeconds(kRestoreDelay);
  for (CrystalMark& mark : crystals) {
    // A crystal lost to a hit since the restore began stays lost.
    if (!mark.image || DestroyStamp(*mark.image) != mark.stamp) continue;
    MakeLive(*mark.image);
  }
}

// Heals one crystal at a time, each fade finishing before the next begins, and goes over the whole
// group five times. With 0.02 s frames a fade takes about 19 steps, so three crystals need nearly
// 6 s in all.
engine::Routine StatsController::GrassHealing(bool opponent) {
  // Runs on the caller's component: the HUD may be gone at any wait.
  engine::Ref<StatsController> self(this);
  co_await engine::WaitSeconds(kHealDelay);
  if (!self) co_return;
  if (engine::ParticleSystem* fx = (opponent ? healFxP2 : healFxP1).get()) fx->Play();
  std::vector<engine::Ref<engine::ui::Image>> crystals;
  for (engine::ui::Image* crystal : Crystals(opponent)) crystals.emplace_back(crystal);
  for (int pass = 0; pass < kHealPasses; ++pass) {
    for (engine::Ref<engine::ui::Image>& crystal : crystals) {
      if (!self) co_return;
      if (!crystal) continue;
      crystal->color = kHealColor;
      // Counts as life from the start of its fade. A hit during the fade tags it destroyed again,
      // and the next pass revives it, because the stamp is read afresh each time.
      crystal->object().tag = kLiveTag;
      const uint64_t stamp = DestroyStamp(*crystal);
      bool lost = false;
      float t = 0.f;
      while (t <= kHealLength) {
        co_await engine::WaitSeconds(kFadeStepSeconds);
        if (!self) co_return;
        if (!crystal || DestroyStamp(*crystal) != stamp) {
          lost = true;
          break;
        }
        t += 2.f * engine::Time::deltaTime();
        crystal->color = engine::Color::Lerp(crystal->color, kLiveColor, kFadeFraction);
      }
      if (!lost) crystal->color = kLiveColor;
    }
  }
}

int StatsController::GetPlayerLifeCrystals(bool guest) const {
  bool opponentSide = guest;
  // Online each client shows itself on the left, so player 2 finds the host on the right.
  if (mp::Active().IsConnected()) {
    const bool isPlayer2 = OnlineManager::i && OnlineManager::i->IsPlayer2();
    // On player 2's client guest true turns into false, the left group, and false into true; for
    // everyone else the value passes through unchanged.
    opponentSide = guest != isPlayer2;
  }
  int left = 0;
  for (engine::ui::Image* crystal : Crystals(opponentSide))
    if (!crystal->object().CompareTag(kDestroyedTag)) ++left;
  return left;
}

// --- shield bar and icons -------------------------------------------------------------------------

void StatsController::SetShieldBar(float shielDamage, bool opponent) {
  engine::Object* bar = ShieldBarOf(opponent).get();
  if (!bar) return;
  if (!std::isfinite(shielDamage)) {
    engine::Log::Warning("StatsController: shield wear is not a number; ignored");
    return;
  }
  // Wear beyond a full break shows an empty bar; negative wear no more than a full one.
  const float width = std::clamp(shieldbarMax - std::min(shieldbarMax, shielDamage), 0.f, shieldbarMax);
  // With a maximum of 2, wear 0.5 gives width 1.5, wear 3 gives 0 and wear -1 gives 2.
  bar->transform().SetLocalScale({width, kShieldBarHeight, 1.f});
}

// Any nonzero color picks the changed look, and a button other than A or B is ignored. For B it
// also starts the recharge; a later 0 hides the icon but lets that recharge run on.
void StatsController::ChangeColorIcon(int color, std::string button, bool opponent) {
  if (button == "A") {
    if (engine::ui::Image* icon = (opponent ? iconAop : iconA).get())
      icon->color = color != 0 ? kIconAlternative : kIconBasic;
  } else if (button == "B") {
    if (engine::ui::Image* icon = (opponent ? iconBop : iconB).get())
      icon->color = color != 0 ? kIconBroken : kIconHidden;
    if (color != 0) {
      // One recharge display per side: a second break restarts it rather than doubling its pace.
      engine::RoutineHandle& running = recharge_[opponent ? 1 : 0];
      StopRoutine(running);
      running = StartRoutine(RechargeShieldBar(ShieldBarOf(opponent)));
    }
  }
}

// Grows the bar from whatever width it has now, so a SetShieldBar call meanwhile shifts the
// progress without ending the routine. A bar that is already full goes straight to the recharged
// colour.
engine::Routine StatsController::RechargeShieldBar(engine::Ref<engine::Object> bar) {
  if (!bar) co_return;
  if (auto* image = bar->GetComponent<engine::ui::Image>()) image->color = kBarRecharging;
  while (bar && bar->transform().localScale().x < shieldbarMax) {
    co_await engine::WaitSeconds(kFadeStepSeconds);
    if (!bar) co_return;
    engine::Vector3 scale = bar->transform().localScale();
    // The cap makes the last step land exactly on the maximum, which ends the loop.
    scale.x = std::min(scale.x + kRechargeStep, shieldbarMax);
    bar->transform().SetLocalScale(scale);
  }
  if (!bar) co_return;
  if (auto* image = bar->GetComponent<engine::ui::Image>()) image->color = kBarRecharged;
}

// --- names ----------------------------------------------------------------------------------------

std::vector<OnlinePlayer> StatsController::RoomPlayers() { return mp::Active().Players(); }

void StatsController::SetPlayersName() {
  std::string left = "Player";
  std::string right = "CPU";
  if (mp::Active().IsConnected() && mp::Active().InRoom() && OnlineManager::i) {
    const OnlineManager& online = *OnlineManager::i;
    const std::vector<OnlinePlayer> players = RoomPlayers();
    auto username = [&](size_t index) {
      // A seat without a player shows an empty name, not the default.
      if (index >= players.size()) return std::string();
      return online.GetPlayerPropAsString(players[index], "Username");
    };
    // Player 1 and spectators see the list in order; player 2 sees itself on the left.
    const bool swapped = online.IsPlayer2();
    left = username(swapped ? 1 : 0);
    right = username(swapped ? 0 : 1);
  } else if (CloudController::i && CloudController::i->IsConnected() && SystemManager::i) {
    // Outside an online room only the left name can change; the right one stays "CPU".
    const std::optional<std::string>& username = SystemManager::i->qvPlayer.username;
    if (username && !username->empty()) left = *username;
  }
  if (player1Name) player1Name->SetText(left);
  if (player2Name) player2Name->SetText(right);
}

}  // namespace vantor

using vantor::StatsController;

ENGINE_REFLECT(StatsController) {
  Field("healthbarOp", &StatsController::healthbarOp);
  Field("healthbar", &StatsController::healthbar);
  Field("lifePlayer", &StatsController::lifePlayer);
  Field("lifeOp", &StatsController::lifeOp);
  Field("Shieldbar", &StatsController::Shieldbar);
  Field("ShieldbarOp", &StatsController::ShieldbarOp);
  // A value set through this field before the first frame is replaced there by kFullShieldWidth.
  Field("shieldbarMax", &StatsController::shieldbarMax);
  Field("iconA", &StatsController::iconA);
  Field("iconB", &StatsController::iconB);
  Field("iconAop", &StatsController::iconAop);
  Field("iconBop", &StatsController::iconBop);
  Field("player1Name", &StatsController::player1Name);
  Field("player2Name", &StatsController::player2Name);
  Field("healFxP1", &StatsController::healFxP1);
  Field("healFxP2", &StatsController::healFxP2);
  Method("SetPlayersName", &StatsController::SetPlayersName);
}
