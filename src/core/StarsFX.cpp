/*
 * Runs the payout and the stars' movement from two independent timers started on the first frame,
 * so a payout that fails does not hold back the movement. The payout works on the shared player
 * record and the tournament state, and shows the menu as its last step.
 */
#include "core/StarsFX.h"

#include <algorithm>

#include "attacks/IncreaseSize.h"
#include "core/SystemManager.h"
#include "core/TournamentController.h"
#include "core/TransladeObject.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "frontend/TrophiesManager.h"

namespace vantor {

void StarsFX::OnFirstFrame() {
  Invoke("StartMoving", kMoveDelay);
  Invoke("WinTrophy", kTrophyDelay);
}

void StarsFX::StartMoving() {
  if (auto* size = GetComponent<IncreaseSize>()) size->Decrease(0.f);
  if (TransladeObject::i && endPosition)
    StartRoutine(TransladeObject::i->MoveToPosition(&transform(), endPosition->transform().position(), duration));
}

void StarsFX::WinTrophy() {
  if (paid_) return;
  SystemManager* system = SystemManager::i.get();
  TournamentController* state = TournamentController::i.get();
  if (!system || !state) {
    engine::Log::Error("WinTrophy: no global state or tournament state; no trophies paid");
    return;
  }
  // Set only once both states are found, so a call that failed above leaves a later one free to
  // pay.
  paid_ = true;
  int level = state->tourneyLevel;
  if (level < 1 || level > 3) {
    engine::Log::Warning("WinTrophy: tournament level " + std::to_string(level) + " is outside 1..3");
    // An odd level still pays: 0 counts as 1 and 5 as 3.
    level = std::clamp(level, 1, 3);
  }
  // Added before the counter refresh and the save, so that both come after the new total is in
  // place.
  system->qvPlayer.trophies += static_cast<float>(level);
  if (TrophiesManager::i) TrophiesManager::i->UpdateTrophies();
  system->SaveData("trophies");
  engine::Settings::SetInt(TournamentController::kTourneyTimesKey, 0);
  if (menu) menu->SetActive(true);
}

ENGINE_REFLECT(StarsFX) {
  Field("endPosition", &StarsFX::endPosition);
  Field("duration", &StarsFX::duration);
  Field("menu", &StarsFX::menu);
  Field("DelayMove", &StarsFX::DelayMove);
  Method("StartMoving", &StarsFX::StartMoving);
  Method("WinTrophy", &StarsFX::WinTrophy);
}

}  // namespace vantor
