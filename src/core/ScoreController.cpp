/*
 * Applies the rules for falls and battle ends on each fighter and runs the steps that follow. A
 * death-zone contact goes through AddPoints to CheckPoints, which plays the fall, declares a draw
 * or starts Death; from there delayed calls lead over FinalDeath, DelayWin and FoeWin to
 * finishMenu. A time-out enters at TimeOver, a survival fall at SurvivalCheckPoints. The steps run
 * on different fighters' instances, so they share one EndState that tells what has already been
 * decided, shown or opened. Online, the fighter's owner sends the key steps to the clients, and
 * each keeps its own totals.
 */
#include "core/ScoreController.h"

#include <string>
#include <vector>

#include "core/AnimatorStatesManager.h"
#include "core/AnimationMovement.h"
#include "core/BattleSceneSingleton.h"
#include "core/CameraManager.h"
#include "core/DesktopInputs.h"
#include "core/FighterParams.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/LookAt.h"
#include "core/MobileInputs.h"
#include "core/ModeWidgets.h"
#include "core/ResultsController.h"
#include "core/Score.h"
#include "core/StageController.h"
#include "core/StatsController.h"
#include "core/SystemManager.h"
#include "cpu/AI.h"
#include "cpu/AIToggle.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "frontend/CloudController.h"
#include "services/mp/Client.h"

namespace vantor {

namespace {

// How the current battle's end has gone so far. The steps of the end run on different fighters'
// rules, so the record is shared; it belongs to the score board of the battle and starts over
// when a new board is in place.
struct EndState {
  engine::Ref<Score> board;
  ScoreController::EndKind kind = ScoreController::EndKind::None;
  bool winnerShown = false;     // FoeWin has run
  bool endBattleRun = false;    // EndBattle has run
  bool finishMenuOpened = false;
};

EndState& End() {
  static EndState state;
  // The board is compared on each access, so no caller has to reset the record for a new battle.
  // The reset assigns in place to the one static object, and a reference taken earlier stays
  // valid.
  Score* current = Score::score.get();
  if (state.board.get() != current) {
    state = EndState{};
    state.board = current;
  }
  return state;
}

const char* EndName(ScoreController::EndKind kind) {
  switch (kind) {
    case ScoreController::EndKind::None: return "running";
    case ScoreController::EndKind::FinalFall: return "final fall";
    case ScoreController::EndKind::Draw: return "draw";
    case ScoreController::EndKind::TimeOut: return "time-out";
    case ScoreController::EndKind::SurvivalRun: return "end of the survival run";
  }
  return "?";
}

engine::Object* HostSideFighter() {
  // The marked fighter comes first and GameController's reference is the fallback. The result can
  // be null, which disableMovement and Dance accept.
  if (engine::Object* marked = HostFighter()) return marked;
  return GameController::i ? GameController::i->hostPlayer.get() : nullptr;
}

engine::Object* GuestSideFighter() {
  // Same order as for the host side, with the registry's Opponent tried before GameController.
  if (engine::Object* marked = GuestFighter()) return marked;
  if (auto* registry = BattleSceneSingleton::i.get(); registry && registry->Opponent) return registry->Opponent.get();
  return GameController::i ? GameController::i->guestPlayer.get() : nullptr;
}

// Reads the controller's flag, not EndState: without a GameController no battle counts as a draw
// here, even if Draw has recorded one.
bool IsDraw() { return GameController::i && GameController::i->draw; }

bool IsMode(GameMode mode) { return CurrentGameMode() == mode; }

void HideCpuToggle() {
  if (!IsMode(GameMode::SinglePlayer)) return;
  if (auto* registry = BattleSceneSingleton::i.get(); registry && registry->aiToggle)
    registry->aiToggle->ChangeVisibility(false);
}

engine::StateMachine* MachineOf(engine::Object& fighter) {
  // A machine on the fighter itself wins over one on a child.
  if (auto* m = fighter.GetComponent<engine::StateMachine>()) return m;
  return fighter.GetComponentInChildren<engine::StateMachine>(true);
}

template <class T>
void Disable(engine::Object& fighter) {
  // Switches off each component of the type, since a fighter may carry several.
  for (T* c : fighter.GetComponents<T>()) c->SetEnabled(false);
}

// Online a fighter's side is its owner's place (player 1 the host side, player 2 the guest side):
// a fall relayed together with a copy's creation runs before the copy has taken its side's tag.
// Offline, and for an object of neither player, the tag tells.
bool OnSide(const engine::Object& fighter, int playerNumber, const std::string& tag) {
  if (GameController::OnlineBattle()) {
    const int owner = mp::Active().OwnerPlayerNumber(fighter);
    if (owner == 1 || owner == 2) return owner == playerNumber;
  }
  return fighter.CompareTag(tag);
}
bool OnHostSide(const engine::Object& fighter) { return OnSide(fighter, 1, kHostTag); }
bool OnGuestSide(const engine::Object& fighter) { return OnSide(fighter, 2, kGuestTag); }

std::string SideName(const engine::Object& fighter) {
  // Whatever is not on the guest side is labelled host side, the same split that AddPoints uses
  // for the point.
  return fighter.name + (OnGuestSide(fighter) ? " (guest side)" : " (host side)");
}

}  // namespace

// --- set-up ----------------------------------------------------------------------------------------

void ScoreController::OnCreated() {
  if (!anim) anim = MachineOf(object());
}

void ScoreController::OnFirstFrame() {
  score = Score::score;
  // Second chance for a state machine that was not there yet at creation.
  if (!anim) anim = MachineOf(object());
}

Score* ScoreController::TheScore() {
  // Fetched again while the reference is empty, so a rule that runs before OnFirstFrame still
  // finds the board.
  if (!score) score = Score::score;
  return score.get();
}

ScoreController::EndKind ScoreController::BattleEnd() { return End().kind; }
bool ScoreController::FinishMenuOpened() { return End().finishMenuOpened; }

void ScoreController::SendToAll(std::string_view method) {
  if (!GameController::OnlineBattle()) {
    CallMethod(method);
    return;
  }
  // Other clients' copies never send.
  if (mp::Active().IsMine(object())) mp::Active().Send(*this, mp::Target::All, method);
}

// --- contacts ------------------------------------------------------------------------------------

void ScoreController::OnContactEnter(engine::Volume& other) {
  engine::Object& zone = other.object();
  if (zone.CompareTag(kFinalZoneTag)) {
    Score* s = TheScore();
    // While the battle is open, a fighter that reaches this zone is put back with its velocity
    // zeroed, or it would carry its falling speed along. After the decision it stays where it is.
    if (s && s->battleFinish) return;
    transform().SetPosition(kFinalZoneReturn);
    if (auto* body = GetComponent<engine::Body>()) body->velocity = engine::Vector3::zero();
    ClearFall();
    return;
  }
  if (!zone.CompareTag(kDeathZoneTag)) return;
  if (object().name == kDistanceColliderName) return;
  // Each of the fighter's volumes reports its own entry: one fall, one point.
  if (fallCounted_) return;
  fallCounted_ = true;
  if (GameController::OnlineBattle()) {
    // The order matters: CheckPoints judges the totals that AddPoints has just raised. The other
    // way round, a third fall would be judged with the count still at two. SendToAll drops the
    // call on clients that do not own the fighter, so one fall is sent once.
    SendToAll("AddPoints");
    SendToAll("CheckPoints");
    return;
  }
  AddPoints();
  CheckPoints();
}

// --- the fall rules --------------------------------------------------------------------------------

void ScoreController::AddPoints() {
  Score* s = TheScore();
  if (!s) {
    engine::Log::Warning("Fall of " + object().name + ": no score board to count it on");
    return;
  }
  // The point goes to the side opposite the fall: at 1:0 for the host side, a falling guest
  // fighter makes it 2:0. A fighter not recognised as the guest side's counts as the host side's.
  const bool guestFell = OnGuestSide(object());
  if (guestFell)
    ++s->playerPoints;
  else
    ++s->enemyPoints;
  // Online, player 1's "Score" property holds the host side's points and player 2's the guest
  // side's. Every client counts the fall, and only a player may write its own properties: the
  // player whose side scored writes them.
  if (GameController::OnlineBattle() && (guestFell ? mp::Active().IsPlayer1() : mp::Active().IsPlayer2()))
    mp::Active().SetLocalPlayerProperty("Score", guestFell ? s->playerPoints : s->enemyPoints);
  s->UpdateScore();
  engine::Log::Info("Fall: " + SideName(object()) + "; host side " + std::to_string(s->playerPoints) +
                    " : guest side " + std::to_string(s->enemyPoints));
  // Raised after the totals and the display are updated, so listeners read the new score.
  onFall.Invoke();
}

void ScoreController::CheckPoints() {
  Score* s = TheScore();
  if (!s) return;
  // Survival ends at the player's first fall, so the three-fall rules below do not apply to it.
  if (IsMode(GameMode::Survival) && !GameController::OnlineBattle()) {
    SurvivalCheckPoints();
    return;
  }
  const int h = s->enemyPoints;  // the host side's falls
  const int g = s->playerPoints;  // the guest side's falls
  const bool hostSide = OnHostSide(object());
  const bool guestSide = OnGuestSide(object());
  const EndKind end = End().kind;
  const bool decided = end != EndKind::None || s->battleFinish;

  if (h == kFinalFall && g == kFinalFall) {
    // The other side's own third fall after a final fall turns the result into a draw, as long
    // as the results are not open; anything else after the decision only counts the point.
    if (!decided || (end == EndKind::FinalFall && !End().finishMenuOpened))
      Draw();
    else
      engine::Log::Info("Fall after the " + std::string(EndName(end)) + ": counted, the result stands");
    return;
  }
  // Only the side whose own fall made the count three goes to Death. Written as host falls to
  // guest falls: at 3:1 after a host fall, Death runs; a later guest fall to 3:2 stops here,
  // without even the falling animation.
  if (h == kFinalFall) {
    if (hostSide) Death();
    return;
  }
  // Reached when both fighters keep falling after the decision, for example at 4:4; nothing more
  // is played then.
  if (h >= kFinalFall + 1 && g >= kFinalFall + 1) return;
  if (g == kFinalFall) {
    if (guestSide) Death();
    return;
  }
  // Covers both sides below three falls, and also a side that has gone past three: at 4:2 the fall
  // is animated but decides nothing.
  Falling();
}

void ScoreController::SurvivalCheckPoints() {
  Score* s = TheScore();
  EndState& e = End();
  // enemyPoints above 0 means that the player's fighter has fallen. The kind is recorded first, so
  // a further fall takes the branch that only logs and the run cannot end twice.
  if (s->enemyPoints > 0 && e.kind == EndKind::None) {
    e.kind = EndKind::SurvivalRun;
    const int count = s->playerPoints;
    engine::Log::Info("Survival: the run ends at " + std::to_string(count) + " defeated");
    // Only a better run counts: with a record of 7, a run of 7 changes nothing and a run of 8 is
    // stored. newRecord has to be set before showWinnerText below, which in survival shows its
    // text only when the flag is true.
    if (SystemManager* state = SystemManager::i.get();
        state && state->qvPlayer.survivalRecord < static_cast<float>(count)) {
      newRecord = true;
      state->qvPlayer.survivalRecord = static_cast<float>(count);
      // The record file takes the new best at once (the cloud copy follows for a signed-in
      // account), so it does not depend on a later save.
      state->SaveData("survivalRecord");
      if (CloudController* cloud = CloudController::i.get()) cloud->StartRoutine(cloud->SaveSurvivalRecord());
      engine::Log::Info("Survival: new record " + std::to_string(count));
    }
    engine::Object* player = HostSideFighter();
    if (!player) player = &object();
    disableMovement(player);
    showWinnerText();
    if (CameraManager::cameraM) CameraManager::cameraM->ChangeCameraToWinner(player);
    changeMusic();
    // The computer's fighter is removed, unless it is the object running this method, on which the
    // two delayed calls below are queued.
    if (engine::Object* cpu = GuestSideFighter(); cpu && cpu != &object()) runtime().Destroy(cpu);
    Invoke("DanceSurvival", kSurvivalFinishDelay);
    Invoke("finishMenu", kSurvivalFinishDelay);
  } else if (s->enemyPoints > 0) {
    engine::Log::Info("Survival: fall after the end of the run");
  }
  // Runs after each survival fall, the computer's as well as the player's, whatever was decided
  // above.
  Falling();
}

void ScoreController::Falling() {
  if (GameController::OnlineBattle()) {
    // The animation hub of every copy sets the trigger.
    if (mp::Active().IsMine(object()))
      if (auto* hub = GetComponent<AnimatorStatesManager>()) hub->CallMethod("Falling");
    return;
  }
  if (anim) anim->SetTrigger(FighterParam::kFalling);
}

void ScoreController::Death() {
  Score* s = TheScore();
  EndState& e = End();
  // battleFinish is tested besides the kind because Score::TimeUp sets it 4 seconds before
  // TimeOver records a kind. A third fall in that gap must not become a final fall, or the battle
  // would be decided twice.
  if (e.kind != EndKind::None || (s && s->battleFinish)) {
    engine::Log::Info("Final fall of " + object().name + " after the battle was decided: counted, the result stands");
    return;
  }
  e.kind = EndKind::FinalFall;
  if (s) s->battleFinish = true;
  engine::Log::Info("Final fall: " + SideName(object()));
  // The object that fell is the loser, so listeners receive the fighter of the opposite side, or
  // null if none is found.
  onBattleEnd.Invoke(OnHostSide(object()) ? GuestSideFighter() : HostSideFighter());
  if (GameController::OnlineBattle()) {
    // Each client reaches Death on its own copy of the fighter, but only the owner's call is sent,
    // so FinalDeath is not started once per client.
    SendToAll("FinalDeath");
    return;
  }
  FinalDeath();
}

void ScoreController::FinalDeath() {
  // The delay leaves time for the other side's third fall to turn the result into a draw before a
  // winner is shown.
  Invoke("DelayWin", kWinDelay);
  if (anim) anim->SetTrigger(FighterParam::kDeath);
}

void ScoreController::DelayWin() {
  // Still running on the loser: its box volume and touch input are switched off before the winner
  // is presented.
  if (auto* box = GetComponent<engine::BoxVolume>()) box->SetEnabled(false);
  Disable<MobileInputs>(object());
  FoeWin();
}

void ScoreController::FoeWin() {
  EndState& e = End();
  // This method runs on the loser's component and honours the opposite side. It can be reached
  // from DelayWin and from Score::CheckSpectatorScore, and the flag lets only the first call
  // through.
  if (e.winnerShown) return;
  e.winnerShown = true;
  HideCpuToggle();
  if (auto* body = GetComponent<engine::Body>()) body->useGravity = false;
  engine::Object* winner = OnHostSide(object()) ? GuestSideFighter() : HostSideFighter();
  engine::Log::Info("Winner: " + (winner ? winner->name : std::string("(none)")));
  disableMovement(winner);
  // A draw that came in meanwhile keeps its banner.
  if (!IsDraw()) showWinnerText();
  changeCamera(winner);
  changeMusic();
  DisableSpecialButton();
  Dance(winner);
  // After a draw the menu opens at once. Draw has queued its own finishMenu call, and whichever of
  // the two comes second finds finishMenuOpened set and returns.
  if (IsDraw())
    finishMenu();
  else
    Invoke("finishMenu", kFinishMenuDelay);
}

void ScoreController::Draw() {
  EndState& e = End();
  // A recorded final fall or time-out does not stop a draw: either can still be replaced until the
  // finish menu opens.
  if (e.kind == EndKind::Draw || e.finishMenuOpened) return;
  e.kind = EndKind::Draw;
  // Has to be set before changeMusic below, which would otherwise switch on the second track. A
  // FoeWin that is still pending reads it too, and then leaves out the winner's text and camera.
  if (GameController::i) GameController::i->draw = true;
  Score* s = TheScore();
  if (s) s->battleFinish = true;
  engine::Log::Info("Draw");
  onBattleEnd.Invoke(nullptr);
  if (CameraManager::cameraM) CameraManager::cameraM->ChangeToSceneCameraFar();
  engine::Object* host = HostSideFighter();
  engine::Object* guest = GuestSideFighter();
  disableMovement(host);
  disableMovement(guest);
  Dance(host);
  Dance(guest);
  changeMusic();
  if (s && s->finishText) {
    s->finishText->text = kDrawText;
    s->finishText->object().SetActive(true);
  }
  Invoke("finishMenu", kDrawFinishDelay);
}

void ScoreController::TimeOver() {
  EndState& e = End();
  if (e.kind != EndKind::None) {
    engine::Log::Info(std::string("Time-out decision skipped: the battle ended by ") + EndName(e.kind));
    return;
  }
  // Recorded before the comparison, so that a later third fall finds the battle decided. Draw may
  // still overwrite it below.
  e.kind = EndKind::TimeOut;
  HideCpuToggle();
  Score* s = TheScore();
  if (!s) return;
  engine::Object* winner = nullptr;
  // More points win, so 2:1 goes to the host side. At 1:1 the life crystals decide: 3 against 2
  // also gives it to the host side, and 2 against 2 leaves no winner. Without a StatsController
  // both counts are 0, which ends in a draw.
  if (s->playerPoints > s->enemyPoints) {
    winner = HostSideFighter();
  } else if (s->playerPoints < s->enemyPoints) {
    winner = GuestSideFighter();
  } else {
    const int hostCrystals = StatsController::i ? StatsController::i->GetPlayerLifeCrystals(false) : 0;
    const int guestCrystals = StatsController::i ? StatsController::i->GetPlayerLifeCrystals(true) : 0;
    engine::Log::Info("Time-out at equal points: life crystals " + std::to_string(hostCrystals) + " : " +
                      std::to_string(guestCrystals));
    if (hostCrystals > guestCrystals)
      winner = HostSideFighter();
    else if (hostCrystals < guestCrystals)
      winner = GuestSideFighter();
  }
  // Also taken when the winning side has no fighter that can be found.
  if (!winner) {
    Draw();
    return;
  }
  EndBattle(winner);
}

void ScoreController::EndBattle(engine::Ref<engine::Object> winner) {
  EndState& e = End();
  if (e.endBattleRun) return;
  e.endBattleRun = true;
  engine::Object* w = winner.get();
  engine::Object* loser = nullptr;
  // Without a winner the loser stays null as well, and the steps below that receive null return at
  // once.
  if (w) loser = OnHostSide(*w) ? GuestSideFighter() : HostSideFighter();
  engine::Log::Info("Winner by time-out: " + (w ? w->name : std::string("(none)")));
  onBattleEnd.Invoke(w);
  disableMovement(winner);
  showWinnerText();
  changeCamera(winner);
  changeMusic();
  // Has to follow disableMovement, which rebinds the same state machine and would otherwise
  // interfere with the dance just started.
  Dance(winner);
  Invoke("finishMenu", kTimeOverFinishDelay);
  disableMovement(loser);
}

void ScoreController::finishMenu() {
  EndState& e = End();
  if (e.finishMenuOpened) return;
  // Set before the work because several paths queue this call. A second pass would start another
  // TimerBattleFinish on the same `time`, taking two seconds off per tick, and would raise
  // "RateGame" twice.
  e.finishMenuOpened = true;
  Score* s = TheScore();
  // Started on the board and not on this fighter, as the board owns the clock and its display.
  if (s) s->StartRoutine(s->TimerBattleFinish());
  const int rate = engine::Settings::GetInt("RateGame", 0);
  // The value kRateNever is kept as it is; other values grow by one per finished battle.
  if (rate != kRateNever) engine::Settings::SetInt("RateGame", rate + 1);
  if (GameController::i && GameController::i->SpecialButton) GameController::i->SpecialButton->SetActive(false);
  // Online the menu object is opened directly and InitResults is not called, so this path pays no
  // crystals.
  if (GameController::OnlineBattle()) {
    if (s && s->finishMenu) s->finishMenu->SetActive(true);
    engine::Log::Info("online: finish menu");
    return;
  }
  if (ResultsController::resultsController)
    ResultsController::resultsController->InitResults();
  else
    engine::Log::Warning("End of battle: no results panel in the scene; no reward paid");
}

// --- end-of-battle steps ---------------------------------------------------------------------------

void ScoreController::disableMovement(engine::Ref<engine::Object> player) {
  engine::Object* fighter = player.get();
  if (!fighter) return;
  if (engine::StateMachine* machine = MachineOf(*fighter)) {
    // Comes before the two flags, so that they are set on the machine as it stands after
    // rebinding.
    machine->Rebind();
    machine->SetBool(FighterParam::kStunned, true);
    machine->SetBool(FighterParam::kWeak, true);
  }
  Disable<AnimationMovement>(*fighter);
  Disable<DesktopInputs>(*fighter);
  Disable<MobileInputs>(*fighter);
  // The damage meter drops the fighter's live attacks a second later.
  for (const auto& c : fighter->components())
    if (c->HasMethod("DropAllAtks")) {
      c->Invoke("DropAllAtks", kDropAttacksDelay);
      break;
    }
  Disable<LookAt>(*fighter);
  // Keeps the heading but removes any tilt, so the fighter stands upright: a pitch of 20, yaw of
  // 135 and roll of 5 becomes 0, 135, 0.
  const float yaw = fighter->transform().rotation().eulerAngles().y;
  fighter->transform().SetRotation(engine::Quaternion::Euler(0.f, yaw, 0.f));
  // An AI that is already disabled is left alone, including its `on` flag.
  if (AI* ai = fighter->GetComponent<AI>(); ai && ai->enabled()) {
    ai->on = false;
    ai->SetEnabled(false);
  }
}

void ScoreController::showWinnerText() {
  Score* s = TheScore();
  if (!s || !s->finishText) return;
  if (IsMode(GameMode::Survival)) {
    // newRecord belongs to this instance, so in survival the call has to come from the component
    // that ran SurvivalCheckPoints; on another fighter's component the text would stay hidden.
    if (!newRecord) return;
    s->finishText->text = kNewRecordText;
  } else {
    s->finishText->text = kWinnerText;
  }
  s->finishText->object().SetActive(true);
}

void ScoreController::changeCamera(engine::Ref<engine::Object> winner) {
  // A draw has no winner to look at, so the far scene camera chosen by Draw stays.
  if (IsDraw() || !CameraManager::cameraM) return;
  CameraManager::cameraM->ChangeCameraToWinner(winner);
}

void ScoreController::changeMusic() {
  if (!StageController::i || !StageController::i->music) return;
  std::vector<engine::AudioSource*> sources = StageController::i->music->GetComponents<engine::AudioSource>();
  // The order of the AudioSource components on the music object matters: the first is switched
  // off, the second is switched on only when there is a winner. In a draw, or with a single
  // source, nothing replaces the first.
  if (!sources.empty()) sources[0]->SetEnabled(false);
  if (!IsDraw() && sources.size() > 1) sources[1]->SetEnabled(true);
}

void ScoreController::DisableSpecialButton() {
  if (GameController::i) GameController::i->DisableSpecial();
}

std::string_view ScoreController::DanceState(std::string_view objectName) {
  struct Entry {
    std::string_view name;
    std::string_view state;
  };
  // Names have to match exactly, including the "(Clone)" suffix: "Sora(Clone)" gives "dance 2",
  // while "Sora" gives an empty view and Dance leaves the animation as it is. A new fighter needs
  // an entry here to dance. The returned views point at string literals and so stay valid.
  static constexpr Entry kDances[] = {
      {"Sora(Clone)", "dance 2"},  {"Vinea(Clone)", "dance 7"}, {"Diana(Clone)", "dance 9"},
      {"Amon(Clone)", "dance 8"},  {"Aura(Clone)", "dance 1"},  {"Eliot(Clone)", "dance 4"},
      {"Ren(Clone)", "dance 6"},   {"Rina(Clone)", "dance 3"},  {"Dante(Clone)", "dance 1"},
      {"Agata(Clone)", "dance 3"}, {"Raven(Clone)", "Sitting"}, {"Maya(Clone)", "dance 1"}};
  for (const Entry& e : kDances)
    if (e.name == objectName) return e.state;
  return {};
}

void ScoreController::Dance(engine::Ref<engine::Object> winner) {
  engine::Object* fighter = winner.get();
  if (!fighter) return;
  const std::string_view state = DanceState(fighter->name);
  if (state.empty()) return;
  if (engine::StateMachine* machine = MachineOf(*fighter)) machine->Play(state, 0);
}

// The fighter is looked up when the delayed call fires, so no pointer has to be kept during the
// delay.
void ScoreController::DanceSurvival() { Dance(HostSideFighter()); }

// These strings are used at run time: Score calls "TimeOver", "disableMovement", "FoeWin" and
// "Draw" by name, and Invoke uses "DelayWin", "finishMenu" and "DanceSurvival". Renaming one
// without its callers compiles but breaks the step. The methods passed to SendToAll need a
// RemoteMethod entry as well, since online they are sent to other clients.
ENGINE_REFLECT(ScoreController) {
  Field("newRecord", &ScoreController::newRecord);
  Method("AddPoints", &ScoreController::AddPoints);
  RemoteMethod("AddPoints", &ScoreController::AddPoints);
  Method("CheckPoints", &ScoreController::CheckPoints);
  RemoteMethod("CheckPoints", &ScoreController::CheckPoints);
  Method("Falling", &ScoreController::Falling);
  Method("Death", &ScoreController::Death);
  Method("FinalDeath", &ScoreController::FinalDeath);
  RemoteMethod("FinalDeath", &ScoreController::FinalDeath);
  Method("DelayWin", &ScoreController::DelayWin);
  Method("FoeWin", &ScoreController::FoeWin);
  Method("Draw", &ScoreController::Draw);
  Method("TimeOver", &ScoreController::TimeOver);
  RemoteMethod("TimeOver", &ScoreController::TimeOver);
  Method("EndBattle", &ScoreController::EndBattle);
  Method("finishMenu", &ScoreController::finishMenu);
  Method("disableMovement", &ScoreController::disableMovement);
  Method("showWinnerText", &ScoreController::showWinnerText);
  Method("changeCamera", &ScoreController::changeCamera);
  Method("changeMusic", &ScoreController::changeMusic);
  Method("DisableSpecialButton", &ScoreController::DisableSpecialButton);
  Method("Dance", &ScoreController::Dance);
  Method("DanceSurvival", &ScoreController::DanceSurvival);
}

}  // namespace vantor
