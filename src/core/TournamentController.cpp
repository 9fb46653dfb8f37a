/*
 * Keeps a tournament's progress between scenes and takes in two events: a battle's result, which
 * arrives through a function sink, and a paid entry, which clears the old progress. Creation
 * claims the shared handle, installs the sink if none is set and resets; destruction gives both
 * back, but only for the instance that claimed. The accessors check the competitor number and the
 * table size before indexing, so a bad number gives a default or a logged warning.
 */
#include "core/TournamentController.h"

#include <functional>

#include "core/GameMode.h"
#include "core/LevelChanger.h"
#include "core/LoadingScreen.h"
#include "core/Notifications.h"
#include "core/ResultsController.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "frontend/CrystalsNotification.h"

namespace vantor {

engine::InstanceHandle<TournamentController> TournamentController::i;

namespace {

// What the results of a tournament battle report: whether the player is out.
void ReportTournamentResult(bool lose) {
  if (TournamentController* state = TournamentController::i.get())
    state->loseTournament = lose;
  else
    engine::Log::Warning("Tournament result reported, but no tournament state is running");
}

// Two std::function objects can't be compared, so the stored target is fetched as a plain function
// pointer and its address compared. An empty sink, or one holding a lambda, has no such target and
// gives false.
bool IsOurSink(const std::function<void(bool)>& sink) {
  auto* target = sink.target<void (*)(bool)>();
  return target && *target == &ReportTournamentResult;
}

bool ValidCompetitor(int player) { return player >= 1 && player <= TournamentController::kCompetitors; }

}  // namespace

void TournamentController::OnCreated() {
  if (!i.Claim(this)) return;
  registered_ = true;
  // A sink someone else installed (a test watching the results) is left in place.
  auto& sink = ResultsController::TournamentResult();
  if (!sink) sink = &ReportTournamentResult;
  Reset();
}

void TournamentController::OnDestroyed() {
  // A duplicate whose claim failed stops here; otherwise its removal would take away the live
  // instance's result sink.
  if (!registered_) return;
  i.Release(this);
  auto& sink = ResultsController::TournamentResult();
  if (IsOurSink(sink)) sink = nullptr;
  registered_ = false;
}

// Nine entries let competitor numbers 1 to 8 index directly. Stage 7 is the value the board reads
// as "draw a stage".
void TournamentController::Reset() {
  checkpoints.assign(kCompetitors + 1, 0);
  losers.assign(kCompetitors + 1, false);
  round = 0;
  battle = 1;
  stage = 7;
  loseTournament = false;
  characters.clear();
}

bool TournamentController::IsLoser(int player) const {
  return ValidCompetitor(player) && static_cast<size_t>(player) < losers.size() && losers[player];
}

int TournamentController::Checkpoint(int player) const {
  // The vector is public and reflected, so it can be shorter than nine: with five entries,
  // competitor 8 reads 0 instead of running past the end.
  if (!ValidCompetitor(player) || static_cast<size_t>(player) >= checkpoints.size()) return 0;
  return checkpoints[player];
}

void TournamentController::SetLoser(int player) {
  if (!ValidCompetitor(player)) {
    engine::Log::Warning("Tournament: competitor number " + std::to_string(player) + " is outside 1..8");
    return;
  }
  if (losers.size() < static_cast<size_t>(kCompetitors + 1)) losers.resize(kCompetitors + 1, false);
  losers[player] = true;
}

void TournamentController::SetCheckpoint(int player, int checkpoint) {
  if (!ValidCompetitor(player)) {
    engine::Log::Warning("Tournament: competitor number " + std::to_string(player) + " is outside 1..8");
    return;
  }
  if (checkpoints.size() < static_cast<size_t>(kCompetitors + 1)) checkpoints.resize(kCompetitors + 1, 0);
  checkpoints[player] = checkpoint;
}

void TournamentController::PayTournament(int fee) {
  SystemManager* system = SystemManager::i.get();
  if (!system) {
    engine::Log::Error("PayTournament: no global state");
    return;
  }
  if (fee < 0) {
    engine::Log::Warning("PayTournament: refused a negative fee " + std::to_string(fee));
    return;
  }
  // An exact balance is enough: 50 crystals pay a fee of 50, 49 do not.
  if (system->qvPlayer.crystals < static_cast<float>(fee)) {
    if (Notifications::i) Notifications::i->Log(kNoCrystalsNotice, kNoticeSeconds, "alert");
    return;
  }
  // The entry's fade to selection (or any other scene change) is under way: a second press of
  // the entry button would pay again for the same entry.
  if (LoadingScreen::i && LoadingScreen::i->loading) {
    engine::Log::Info("PayTournament: a scene change is under way; not charged again");
    return;
  }
  if (!CrystalsNotification::i) {
    engine::Log::Error("PayTournament: no wallet; the entry is not charged");
    return;
  }
  // No refusal above touches the progress, so a failed entry leaves the current tournament as it
  // was. Once paid, Reset drops the old round, knock-outs and fighters.
  CrystalsNotification::i->SpendCrystals(static_cast<float>(fee));
  Reset();
  if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(Scene::Selection));
  system->ChangePlayingMode(static_cast<int>(GameMode::Tournament));
  if (Notifications::i) Notifications::i->Remove();
  // A missing key counts as 0, so the first paid entry stores 1.
  engine::Settings::SetInt(kTourneyTimesKey, engine::Settings::GetInt(kTourneyTimesKey, 0) + 1);
}

ENGINE_REFLECT(TournamentController) {
  Field("checkpoints", &TournamentController::checkpoints);
  Field("round", &TournamentController::round);
  Field("battle", &TournamentController::battle);
  Field("stage", &TournamentController::stage);
  Field("loseTournament", &TournamentController::loseTournament);
  Field("characters", &TournamentController::characters);
  Field("tourneyLevel", &TournamentController::tourneyLevel);
  Method("Reset", &TournamentController::Reset);
  Method("PayTournament", &TournamentController::PayTournament);
}

}  // namespace vantor
