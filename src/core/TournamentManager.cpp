/*
 * Runs one visit to the board as a chain of delayed calls. The first frame copies the saved state
 * onto the markers, links opponents and settles the pairs of the last battle. NextRound then
 * raises the round, in this object and in the shared state, and NextTurn moves the survivors.
 * ActivateVS follows, and in rounds 1, 3 and 5 it leads through StartBattle, Zoom and GoToBattle
 * to the battle scene. The loss flag is read afresh at several steps, so a beaten player still
 * sees the others move but is sent into no battle.
 */
#include "core/TournamentManager.h"

#include <algorithm>

#include "attacks/IncreaseSize.h"
#include "attacks/RotateSelf.h"
#include "core/BattleSettings.h"
#include "core/LevelChanger.h"
#include "core/LoadingScreen.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/TournamentController.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "frontend/CharactersTournament.h"
#include "frontend/StagesManager.h"

namespace vantor {

engine::InstanceHandle<TournamentManager> TournamentManager::i;

namespace {

// Shrinks an object out through its pop-out scaler; without one it is switched off.
void ShrinkOut(engine::Object& object) {
  // Only scalers found by the default search are shrunk; ShowBanner passes true to reach the
  // switched-off ones as well.
  std::vector<IncreaseSize*> scalers = object.GetComponentsInChildren<IncreaseSize>();
  if (scalers.empty()) {
    object.SetActive(false);
    return;
  }
  for (IncreaseSize* s : scalers) s->Decrease(0.f);
}

}  // namespace

void TournamentManager::OnCreated() {
  if (!i.Claim(this)) return;
  registered_ = true;
}

void TournamentManager::OnDestroyed() {
  if (registered_) i.Release(this);
  registered_ = false;
}

void TournamentManager::OnFirstFrame() {
  // A rejected duplicate must not run the board, or it would decide pairs and raise the shared
  // round a second time.
  if (!registered_) return;
  if (Notifications::i) Notifications::i->Remove();
  TournamentController* state = TournamentController::i.get();
  if (!state) {
    engine::Log::Error("Tournament board: no tournament state; the board stays as it is");
    return;
  }
  CharactersTournament* roster = charactersTournament ? charactersTournament.get() : CharactersTournament::i.get();
  if (roster)
    roster->Init();
  else
    engine::Log::Warning("Tournament board: no tournament roster");
  StartMusic();
  // The order matters: the saved spots are copied in before the markers are placed and linked, and
  // SetLosers needs the opponent links that SetOpponents asks for.
  SetCheckpoints();
  SetPositions();
  SetOpponents();
  SetLosers();
  if (state->round <= 0) {
    NextRound();
  } else {
    round = state->round;
    ShowVS();
    // The banner starts closing at 1.5 s, half a second before Continue moves the markers.
    Invoke("Continue", 2.f);
    Invoke("RemoveVS", 1.5f);
  }
}

bool TournamentManager::Lost() const { return TournamentController::i && TournamentController::i->loseTournament; }

// Takes the first list entry without checking its number, so the player's marker must stay first
// in `players`. Decide, by contrast, finds the player by number.
PlayerCheckpointsProgress* TournamentManager::PlayerMarker() const {
  return players.empty() ? nullptr : players.front().get();
}

void TournamentManager::StartMusic() {
  TournamentController* state = TournamentController::i.get();
  if (!state || state->loseTournament) return;
  engine::AudioSource* source = nullptr;
  // Read before the round is raised, so it tells which battle was just played: 3 means back from
  // the semi-finals with the final ahead, 5 means the final was won. Other rounds start no track.
  switch (state->round) {
    case 0:
    case 1: source = music.get(); break;
    case 3: source = finalMusic.get(); break;
    case 5: source = winnerMusic.get(); break;
    default: break;
  }
  if (source) source->Play();
}

void TournamentManager::SetCheckpoints() {
  TournamentController* state = TournamentController::i.get();
  if (!state) return;
  for (auto& marker : players)
    if (marker) marker->checkpoint = state->Checkpoint(marker->player);
}

void TournamentManager::SetPositions() {
  for (auto& marker : players)
    if (marker) marker->SetPosition();
}

void TournamentManager::SetOpponents() {
  for (auto& marker : players)
    if (marker) marker->SetOpponent();
}

// With a = 3 and b = 1, `human` is b and `other` is a, so a won battle knocks out 3 and a lost one
// knocks out 1. Pairs without the player go by chance.
void TournamentManager::Decide(PlayerCheckpointsProgress& a, PlayerCheckpointsProgress& b) {
  if (a.player == kPlayer || b.player == kPlayer) {
    PlayerCheckpointsProgress& human = a.player == kPlayer ? a : b;
    PlayerCheckpointsProgress& other = a.player == kPlayer ? b : a;
    (Lost() ? human : other).Lose();
    return;
  }
  (engine::Random::Range(0, 2) == 0 ? a : b).Lose();
}

void TournamentManager::SetLosers() {
  TournamentController* state = TournamentController::i.get();
  // Remembers both sides of each settled pair for this call. If A and B link to each other, A's
  // turn settles the pair and B's turn is refused; a second draw could knock out both.
  std::vector<const PlayerCheckpointsProgress*> decided;
  auto isDecided = [&](const PlayerCheckpointsProgress* m) {
    return std::find(decided.begin(), decided.end(), m) != decided.end();
  };
  for (auto& ref : players) {
    PlayerCheckpointsProgress* marker = ref.get();
    if (!marker) continue;
    if (state && state->IsLoser(marker->player)) marker->Lose();
    PlayerCheckpointsProgress* other = marker->opponent.get();
    if (!other) continue;
    // An opponent later in the list has not had its saved knock-out restored yet, so its own flag
    // is not enough and the tournament state is asked too.
    const bool otherOut = other->loser || (state && state->IsLoser(other->player));
    if (isDecided(marker) || isDecided(other) || marker->loser || otherOut) {
      engine::Log::Warning("Tournament board: the pair " + marker->playerName + " / " + other->playerName +
                           " is already decided; link refused");
      continue;
    }
    decided.push_back(marker);
    decided.push_back(other);
    Decide(*marker, *other);
  }
}

// An index outside the list or an empty slot is ignored, so a board with fewer banners still runs.
void TournamentManager::ShowBanner(int index) {
  if (index < 0 || static_cast<size_t>(index) >= roundVS.size() || !roundVS[static_cast<size_t>(index)]) return;
  engine::Object& banner = *roundVS[static_cast<size_t>(index)];
  banner.SetActive(true);
  // Parts switched off by an earlier shrink pop in again; parts still closing grow back.
  for (IncreaseSize* scaler : banner.GetComponentsInChildren<IncreaseSize>(true)) {
    if (scaler->object().activeSelf())
      scaler->Increase(0.f);
    else
      scaler->object().SetActive(true);
  }
}

void TournamentManager::ShowVS() {
  // The odd rounds map to banners 0, 1 and 2: round 5 gives (5 - 1) / 2 = 2.
  if (round == 1 || round == 3 || round == 5)
    ShowBanner((round - 1) / 2);
  else
    RemoveVS();
  Invoke("RemoveVS", 2.f);
}

void TournamentManager::RemoveVS() {
  for (auto& banner : roundVS)
    if (banner && banner->activeInHierarchy()) ShrinkOut(*banner);
}

void TournamentManager::NextRound() {
  const int before = round;
  // The new round is stored in the shared state at once, so the next visit knows which round it
  // returns to. A call made in the champion round moves nobody.
  round = round + 1;
  if (TournamentController::i) TournamentController::i->round = round;
  if (before == kChampionRound) return;
  StartRoutine(NextTurn());
  if (!Lost() && round == kChampionRound) Invoke("RotateSun", 1.f);
}

void TournamentManager::Continue() {
  NextRound();
  Invoke("NextRound", 1.5f);
  if (Lost()) Invoke("showMenu", 3.f);
}

engine::Routine TournamentManager::NextTurn() {
  int counter = 0;
  for (size_t k = 0; k < players.size(); ++k) {
    if (!players[k] || players[k]->loser) continue;
    // Markers leave in twos, one second apart. Four survivors wait 0, 0, 1 and 0 seconds: the
    // counter reaches 2 after the second, the third pays the pause and sets it back to 1.
    if (counter < 2) {
      co_await engine::WaitSeconds(0.f);
      ++counter;
    } else {
      co_await engine::WaitSeconds(1.f);
      counter = 1;
    }
    // The reference is read again because the marker may have been destroyed during the wait.
    if (PlayerCheckpointsProgress* marker = players[k].get()) marker->NextCheckpoint();
  }
  // Pairs are linked again only after the last survivor has been told to move, so the new
  // opponents come from the new spots.
  SetOpponents();
  Invoke("ActivateVS", 1.f);
}

void TournamentManager::ActivateVS() {
  // Uses the round at the time it fires, not the one its NextTurn began in. With four survivors,
  // the turn started in round 2 gets here about 2 s later, when the round is already 3.
  if (round == 1 || round == 3 || round == 5) {
    ShowBanner((round - 1) / 2);
    Invoke("StartBattle", 0.f);
  } else {
    RemoveVS();
  }
}

void TournamentManager::StartBattle() {
  if (Lost()) return;
  PlayerCheckpointsProgress* me = PlayerMarker();
  if (!me || !me->opponent) return;
  // Both turns started by Continue can end in a call here during the same battle round; without
  // this flag the second would queue another trip to the battle.
  if (battleStarted_) {
    engine::Log::Info("Tournament board: this visit's battle is already on its way");
    return;
  }
  battleStarted_ = true;
  BattleSettings::SetCharacterCPU(me->opponent->playerName);
  Invoke("Zoom", 1.5f);
  Invoke("GoToBattle", 3.f);
}

void TournamentManager::Zoom() {
  if (Lost()) return;
  // The battle counter picks the view: 1 before the first battle, 2 on the next visit, and 4 after
  // three battles, when the final is won.
  if (zoomCanvas && TournamentController::i) zoomCanvas->SetView(TournamentController::i->battle);
  for (auto& marker : players)
    if (marker) marker->SetEnabled(false);
}

void TournamentManager::GoToBattle() {
  TournamentController* state = TournamentController::i.get();
  if (!state || state->loseTournament) return;
  // The stage is drawn once and kept in the state, so later battles of the same tournament reuse
  // it until Reset puts 7 back.
  if (state->stage == kRandomStage) {
    if (StagesManager::i) {
      state->stage = StagesManager::i->RemoveRandom(kRandomStage);
    } else {
      engine::Log::Warning("Tournament board: no stage list; drawing among the seven stages");
      state->stage = engine::Random::Range(0, kRandomStage);
    }
  }
  BattleSettings::SetStage(state->stage);
  if (!LevelChanger::i) {
    engine::Log::Error("Tournament board: no scene changer; the battle does not open");
    return;
  }
  // A scene change already under way refuses the request: that battle is not counted.
  const bool busy = LoadingScreen::i && LoadingScreen::i->loading;
  LevelChanger::i->FadeToLevel(SceneIndex(Scene::Battle));
  if (busy || (LoadingScreen::i && LevelChanger::i->levelToLoad != SceneIndex(Scene::Battle))) {
    engine::Log::Warning("Tournament board: the battle was not opened (another scene change is under way)");
    return;
  }
  // Counted last, so a refused scene change leaves the counter, and the view Zoom picks from it,
  // unchanged.
  state->battle += 1;
}

void TournamentManager::SetSunSpeed(float z) {
  if (!sun) return;
  if (auto* rotator = sun->GetComponent<RotateSelf>())
    rotator->z = z;
  else
    engine::Log::Warning("Tournament board: the sun has no rotator");
}

void TournamentManager::RotateSun() {
  SetSunSpeed(kSunSpeed);
  // Runs 1 s after the win and drops the NextRound that Continue queued for 1.5 s, which would
  // push the round past 6. The two calls below are queued afterwards and so survive.
  CancelInvoke();
  Invoke("Zoom", 1.f);
  Invoke("ShowStars", 1.5f);
}

void TournamentManager::ShowStars() {
  SetSunSpeed(kSunSpeedStars);
  if (stars) stars->SetActive(true);
}

void TournamentManager::showMenu() {
  if (menu) menu->SetActive(true);
}

void TournamentManager::PlayAgain() {
  // Paying also resets the tournament; if payment is refused, the finished board stays.
  if (TournamentController::i)
    TournamentController::i->PayTournament(kPlayAgainFee);
  else
    engine::Log::Error("Tournament board: no tournament state; cannot play again");
}

void TournamentManager::QuitAlert() {
  if (alert) alert->SetActive(true);
}

void TournamentManager::CancelAlert() {
  if (alert) ShrinkOut(*alert);
}

void TournamentManager::DisableCanvas() {
  if (canvas) canvas->SetEnabled(false);
}

void TournamentManager::EnableCanvas() {
  if (canvas) canvas->SetEnabled(true);
}

void TournamentManager::DelayStart() { Invoke("NextRound", 1.f); }

// Moves the survivors without raising the round, unlike NextRound.
void TournamentManager::NextCheckpoint() { StartRoutine(NextTurn()); }

// Delayed calls find methods by name, so a renamed method needs the same change here and in its
// Invoke strings, including the lower-case "showMenu".
ENGINE_REFLECT(TournamentManager) {
  Field("players", &TournamentManager::players);
  Field("round", &TournamentManager::round);
  Field("roundVS", &TournamentManager::roundVS);
  Field("sun", &TournamentManager::sun);
  Field("charactersTournament", &TournamentManager::charactersTournament);
  Field("zoomCanvas", &TournamentManager::zoomCanvas);
  Field("music", &TournamentManager::music);
  Field("finalMusic", &TournamentManager::finalMusic);
  Field("winnerMusic", &TournamentManager::winnerMusic);
  Field("canvas", &TournamentManager::canvas);
  Field("stars", &TournamentManager::stars);
  Field("menu", &TournamentManager::menu);
  Field("alert", &TournamentManager::alert);
  Method("StartMusic", &TournamentManager::StartMusic);
  Method("SetCheckpoints", &TournamentManager::SetCheckpoints);
  Method("SetPositions", &TournamentManager::SetPositions);
  Method("SetOpponents", &TournamentManager::SetOpponents);
  Method("SetLosers", &TournamentManager::SetLosers);
  Method("ShowVS", &TournamentManager::ShowVS);
  Method("RemoveVS", &TournamentManager::RemoveVS);
  Method("NextRound", &TournamentManager::NextRound);
  Method("Continue", &TournamentManager::Continue);
  Method("NextTurn", &TournamentManager::NextTurn);
  Method("ActivateVS", &TournamentManager::ActivateVS);
  Method("StartBattle", &TournamentManager::StartBattle);
  Method("Zoom", &TournamentManager::Zoom);
  Method("GoToBattle", &TournamentManager::GoToBattle);
  Method("RotateSun", &TournamentManager::RotateSun);
  Method("ShowStars", &TournamentManager::ShowStars);
  Method("showMenu", &TournamentManager::showMenu);
  Method("PlayAgain", &TournamentManager::PlayAgain);
  Method("QuitAlert", &TournamentManager::QuitAlert);
  Method("CancelAlert", &TournamentManager::CancelAlert);
  Method("DisableCanvas", &TournamentManager::DisableCanvas);
  Method("EnableCanvas", &TournamentManager::EnableCanvas);
  Method("DelayStart", &TournamentManager::DelayStart);
  Method("NextCheckpoint", &TournamentManager::NextCheckpoint);
}

}  // namespace vantor
