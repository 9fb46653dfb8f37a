/*
 * Turns a finished battle's points into a reward, a rank and a win or loss, and shows them.
 * InitResults runs the sequence once per instance: it opens the panel, then CalculateCrystalReward
 * collects the inputs, has the static Compute decide the whole outcome without touching other
 * objects, and applies it, leaving notice, bonus and rank text to CalculateRank. After that the
 * reward goes to the wallet and onResults fires.
 */
#include "core/ResultsController.h"

#include <algorithm>
#include <cmath>

#include "core/BattleSettings.h"
#include "core/GameController.h"
#include "core/LerpManager.h"
#include "core/ModeWidgets.h"
#include "core/Notifications.h"
#include "core/Score.h"
#include "core/StatsController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "frontend/CrystalsNotification.h"

namespace vantor {

engine::InstanceHandle<ResultsController> ResultsController::resultsController;

// One sink shared by the whole program, created on first use; while it is empty, tournament
// results are reported to nobody.
std::function<void(bool lose)>& ResultsController::TournamentResult() {
  static std::function<void(bool)> sink;
  return sink;
}

std::optional<std::string> ResultsController::RankLetter(float base) {
  static constexpr const char* kLetters[] = {"F", "E", "D", "C", "B", "A", "S"};
  // The negated range test also turns NaN away. A base of 3 gives "C"; 2.5 or 7 gives no letter.
  if (!(base >= 0.f && base <= 6.f) || base != std::floor(base)) return std::nullopt;
  return std::string(kLetters[static_cast<int>(base)]);
}

float ResultsController::CpuMultiplier(int cpuMode) {
  switch (cpuMode) {
    case 1: return 1.5f;
    case 2: return 2.0f;
    case 3: return 2.5f;
    case 4: return 3.0f;
    default: return 1.f;
  }
}

// Outside survival, 2:1 gives 2 - 1 + 3 = 4 (won), 1:1 gives 3 (not lost), and 0:3 gives 0 (lost).
// In survival the base is twice the player's points, so one point or none counts as lost.
ResultsController::Outcome ResultsController::Compute(const Input& in) {
  Outcome o;
  const bool survival = in.mode == GameMode::Survival;
  // Falls counted after the battle was decided can push the difference past a full loss; the
  // wallet is never charged for a battle.
  o.base = survival ? 2.f * static_cast<float>(in.playerPoints)
                    : static_cast<float>(std::max(in.playerPoints - in.enemyPoints + 3, 0));
  o.reward = o.base;
  if (in.practice) {
    o.reward = 0.f;
    o.lost = true;
  } else {
    o.lost = o.base <= 2.f;
  }

  if (in.mode == GameMode::Tournament) {
    bool lose = o.lost;
    // Exactly 3 means equal points. Practice never gets here, its reward being 0 already.
    if (o.reward == 3.f) {
      if (in.playerCrystals != in.cpuCrystals) {
        // The life crystals decide; the reward of equal points is paid as it is.
        o.loseTournament = in.playerCrystals < in.cpuCrystals;
        o.rank = RankLetter(o.reward);
        o.view = std::to_string(static_cast<int>(o.reward));
        return o;
      }
      // Points and life crystals are both equal; CalculateCrystalReward passes this on as the game
      // controller's draw flag.
      o.replay = true;
    }
    o.loseTournament = lose;
  }

  // Rank (from the reward before the CPU-level multiplier).
  if (survival) {
    // The bonus stays out of `reward`: CalculateRank pays it separately, and the amount shown does
    // not include it.
    if (o.reward > kSurvivalBonusAbove) {
      o.bonus = kSurvivalBonus;
      o.notice = kSurvivalBonusNotice;
      o.noticeType = "success";
    }
    o.rank = std::to_string(in.playerPoints);
  } else if (o.reward == 0.f && in.practice) {
    o.rank = "-";
    o.notice = kPracticeNotice;
    o.noticeType = "info";
  } else {
    // A lead of more than 3 points puts the reward above 6, which has no letter; the rank text
    // then stays as it was.
    o.rank = RankLetter(o.reward);
  }

  // Rounded up to whole crystals: 3 at CPU mode 1 is 4.5 and pays 5. This has to follow the rank,
  // which is based on the unmultiplied reward.
  if (in.mode == GameMode::SinglePlayer) o.reward = std::ceil(o.reward * CpuMultiplier(in.cpuMode));
  o.view = std::to_string(static_cast<int>(o.reward));
  return o;
}

// A service that is absent leaves its fields at the defaults of Input, and an unknown mode counts
// as single player.
ResultsController::Input ResultsController::ReadInput() const {
  Input in;
  in.mode = CurrentGameMode().value_or(GameMode::SinglePlayer);
  if (Score* s = Score::score.get()) {
    in.playerPoints = s->playerPoints;
    in.enemyPoints = s->enemyPoints;
  }
  in.practice = GameController::i && GameController::i->practiceMode;
  if (StatsController* stats = StatsController::i.get()) {
    in.playerCrystals = stats->GetPlayerLifeCrystals(false);
    in.cpuCrystals = stats->GetPlayerLifeCrystals(true);
  }
  in.cpuMode = BattleSettings::CpuMode();
  return in;
}

void ResultsController::OnCreated() {
  resultsController.Take(this);
  // An assigned machine is kept; if none is found either, InitResults falls back to SlideIn.
  if (!anim) anim = GetComponent<engine::StateMachine>();
}

void ResultsController::OnDestroyed() {
  resultsController.Release(this);
}

void ResultsController::InitResults() {
  if (initialised_) {
    engine::Log::Info("Results: already shown for this battle");
    return;
  }
  // Set before the work starts, so a call coming from an onResults listener or the tournament sink
  // stops at the check above and does not pay twice.
  initialised_ = true;
  if (anim)
    anim->SetBool("In", true);
  else
    SlideIn();
  // Has to come before the payment, because it sets crystalsReward.
  CalculateCrystalReward();
  if (CrystalsNotification::i)
    CrystalsNotification::i->WinCrystals(crystalsReward);
  else
    engine::Log::Warning("Results: no wallet; " + std::to_string(crystalsReward) + " crystals not paid");
  onResults.Invoke();
}

// The once-only guard is in InitResults, so calling this directly again repeats the tournament
// report and any survival bonus.
void ResultsController::CalculateCrystalReward() {
  const Input in = ReadInput();
  outcome_ = Compute(in);
  const Outcome& o = *outcome_;
  crystalsReward = o.reward;
  if (o.loseTournament) {
    if (auto& sink = TournamentResult()) sink(*o.loseTournament);
  }
  if (o.replay && GameController::i) GameController::i->draw = true;
  CalculateRank();
  if (o.view && crystalsView) crystalsView->text = *o.view;
  engine::Log::Info("Results: " + std::to_string(in.playerPoints) + ":" + std::to_string(in.enemyPoints) +
                    (in.practice ? " (practice)" : "") + ", reward " + std::to_string(static_cast<int>(o.reward)) +
                    ", rank " + o.rank.value_or("(unchanged)"));
}

void ResultsController::CalculateRank() {
  // Also callable by name through reflection, possibly before an outcome exists.
  if (!outcome_) return;
  const Outcome& o = *outcome_;
  if (!o.notice.empty() && Notifications::i) Notifications::i->Log(o.notice, kNoticeSeconds, o.noticeType);
  if (o.bonus > 0.f && CrystalsNotification::i) CrystalsNotification::i->WinCrystals(o.bonus);
  if (o.rank && rank) rank->text = *o.rank;
}

void ResultsController::SlideIn() {
  engine::Object* target = panel ? panel.get() : &object();
  target->SetActive(true);
  // The scale grows from zero to full size; without a LerpManager the panel jumps to full size at
  // once.
  if (LerpManager::i)
    LerpManager::i->LerpScale(target, engine::Vector3::zero(), engine::Vector3::one(), kSlideSeconds,
                              LerpEasing::EasyInOut, 0.f);
  else
    target->transform().SetLocalScale(engine::Vector3::one());
}

void ResultsController::Continue() {
  if (GameController::i) GameController::i->Restart();
}

void ResultsController::MainMenu() {
  if (GameController::i) GameController::i->MainMenu();
}

ENGINE_REFLECT(ResultsController) {
  Field("rank", &ResultsController::rank);
  Field("crystalsView", &ResultsController::crystalsView);
  Field("crystalsReward", &ResultsController::crystalsReward);
  Field("anim", &ResultsController::anim);
  Field("panel", &ResultsController::panel);
  Method("InitResults", &ResultsController::InitResults);
  Method("CalculateCrystalReward", &ResultsController::CalculateCrystalReward);
  Method("CalculateRank", &ResultsController::CalculateRank);
  Method("SlideIn", &ResultsController::SlideIn);
  Method("Continue", &ResultsController::Continue);
  Method("MainMenu", &ResultsController::MainMenu);
}

}  // namespace vantor
