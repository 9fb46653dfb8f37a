/*
 * Drives a computer fighter from a repeating decision tick. NewAI first handles the forced attack,
 * the jump-only switch and the distance from the centre; otherwise it turns the game mode into a
 * Choice, Resolve turns that Choice and the score into a Level, and RunLevel starts the matching
 * moves. The opponent is the host fighter until PlayAgainst names another. Between ticks, OnFrame
 * carries on a movement in progress, and ActivateAI and DeativateAI switch the ticks through `on`.
 */
#include "cpu/AI.h"

#include "core/AnimatorStatesManager.h"
#include "core/BattleSceneSingleton.h"
#include "core/BattleSettings.h"
#include "core/Description.h"
#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/Score.h"
#include "core/SystemManager.h"
#include "core/TournamentController.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

std::string AI::CpuElement(std::string element) { return element == "Leaf" ? "Fire" : element; }

engine::StateMachine* AI::Machine() {
  // The members called by name may run before the component's first frame (it starts disabled).
  if (!anim) anim = GetComponent<engine::StateMachine>();
  return anim.get();
}

// random_, when set, replaces the engine's generator for each draw made through here, which lets a
// caller fix the sequence.
int AI::Draw(int min, int max) { return random_ ? random_(min, max) : engine::Random::Range(min, max); }

void AI::SetMoveset() {
  auto* description = GetComponent<Description>();
  // Machine() also fills anim, which the loop below uses directly. A moveset other than 1 leaves
  // the parameters as they are.
  if (!Machine() || !description || description->moveset != 1) return;
  for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) anim->SetInteger(p, 1);
}

// --- the fighter this AI fights ---

void AI::PlayAgainst(engine::Object* opponent) {
  // Set even for a null opponent: Opponent() then returns null instead of falling back to the host
  // fighter.
  opponentChosen_ = true;
  opponentOverride_ = opponent;
  followGuestSide_ = opponent && opponent->GetComponent<GuestPlayer>() != nullptr;
  player = opponent;
  animPlayer = opponent ? opponent->GetComponent<engine::StateMachine>() : nullptr;
}

engine::Object* AI::Opponent() const {
  if (!opponentChosen_) return HostFighter();
  // The guest is looked up again on each call, so a guest fighter that has been replaced is still
  // followed. The comparison with the own object keeps the AI from choosing itself.
  if (followGuestSide_ && GuestPlayer::guestPlayer && &GuestPlayer::guestPlayer->object() != &object())
    return &GuestPlayer::guestPlayer->object();
  return opponentOverride_.get();
}

engine::StateMachine* AI::OpponentAnim() const {
  engine::Object* o = Opponent();
  return o ? o->GetComponent<engine::StateMachine>() : nullptr;
}

int AI::OpponentPoints() const {
  if (!Score) return 0;
  engine::Object* o = Opponent();
  // The score board counts the host side's points as the player's.
  const bool opponentIsHost = !o || o->GetComponent<HostPlayer>() != nullptr;
  return opponentIsHost ? Score->playerPoints : Score->enemyPoints;
}

int AI::OwnPoints() const {
  if (!Score) return 0;
  engine::Object* o = Opponent();
  // Must test the side just as OpponentPoints does, or both methods could return the same
  // fighter's points.
  const bool opponentIsHost = !o || o->GetComponent<HostPlayer>() != nullptr;
  return opponentIsHost ? Score->enemyPoints : Score->playerPoints;
}

// --- set-up ---

void AI::OnFirstFrame() {
  // The member Score hides the class of that name here, hence the full qualification.
  Score = ::vantor::Score::score;
  anim = GetComponent<engine::StateMachine>();
  player = Opponent();
  animPlayer = player ? player->GetComponent<engine::StateMachine>() : nullptr;
  if (player)
    if (auto* d = player->GetComponent<Description>()) playerElement = CpuElement(d->element);
  if (auto* d = GetComponent<Description>()) cpuElement = CpuElement(d->element);
  modeCpu = BattleSettings::CpuMode();
  SetMoveset();
  // Only the presence of the four keys counts, not their values, and one missing key is enough to
  // turn HardMode off.
  HardMode = engine::Settings::HasKey("Aura") && engine::Settings::HasKey("Eliot") &&
             engine::Settings::HasKey("Ren") && engine::Settings::HasKey("Rina");
  InvokeRepeating("ChangeDirection", kDirectionFirst, kDirectionPeriod);
  // The tick keeps repeating while the AI is off and then returns at its `on` test, so ActivateAI
  // needs no new timer.
  InvokeRepeating("NewAI", 0.f, kDecisionPeriod);
}

void AI::OnFrame() {
  if (moving && !OwnFlag("Stunned")) Move();
}

// --- decision tick ---

void AI::NewAI() {
  // Cleared first, so that a tick which ends early does not show the level of the one before.
  lastLevel_ = Level::None;
  if (!on) return;

  // A forced attack does not end the tick; the checks below still run after it.
  switch (atkType) {
    case AttacksAI::basic: BasicAtk(); break;
    case AttacksAI::up: UpAtk(); break;
    case AttacksAI::down: DownAtk(); break;
    case AttacksAI::left: SideAtkL(); break;
    case AttacksAI::right: SideAtkR(); break;
    case AttacksAI::special:
      if (Machine()) anim->Play("Special");
      break;
    case AttacksAI::none: break;
  }

  if (onlyJump) {
    if (Draw(0, 2) == 1)
      Roll();
    else
      BackFlip();
    return;
  }

  // Too far out, the tick goes to an escape move and no level is run.
  if (DistanceFromCenter() > kEdgeEscapeDistance) {
    if (Draw(0, 2) == 1)
      Roll();
    else
      Jump();
    return;
  }

  // Without a SystemManager the tick falls back to single player, and modeCpu decides.
  const GameMode mode = SystemManager::i ? SystemManager::i->mode : GameMode::SinglePlayer;
  if (mode == GameMode::Tournament) {
    TournamentController* t = TournamentController::i.get();
    if (t) RunChoice(TournamentChoice(t->tourneyLevel, t->battle));
  } else if (mode == GameMode::Survival) {
    RunChoice(SurvivalChoice(OpponentPoints()));
  } else {
    CPUSelection();
  }
}

// --- level choice ---

AI::Choice AI::TournamentChoice(int tourneyLevel, int battle) {
  static constexpr Choice kTable[3][3] = {
      {Choice::Lv1, Choice::Easy, Choice::Normal},
      {Choice::Easy, Choice::Normal, Choice::Pro},
      {Choice::Normal, Choice::Pro, Choice::Pro},
  };
  // Battles 2 to 4 map to columns 0 to 2, so tourneyLevel 2 with battle 3 reads kTable[1][1],
  // Normal. Values outside the table give None, which RunLevel answers with no move.
  if (tourneyLevel < 1 || tourneyLevel > 3 || battle < 2 || battle > 4) return Choice::None;
  return kTable[tourneyLevel - 1][battle - 2];
}

AI::Choice AI::SurvivalChoice(int playerPoints) {
  if (playerPoints <= 5) return Choice::Lv1;
  if (playerPoints <= 9) return Choice::Lv2;
  return Choice::Lv3;
}

AI::Choice AI::CpuModeChoice(int modeCpu) {
  // Modes 0 and 4 fix the level, while 1 to 3 let Resolve adapt it to the score.
  switch (modeCpu) {
    case 0: return Choice::Lv1;
    case 1: return Choice::Easy;
    case 2: return Choice::Normal;
    case 3: return Choice::Pro;
    case 4: return Choice::Lv3;
    default: return Choice::None;
  }
}

AI::Level AI::Resolve(Choice choice, int p, int e) {
  // Columns: p = 2 and e = 0 (tested first), otherwise e < p, p = e, p < e.
  auto pick = [&](Level twoNil, Level ahead, Level level, Level behind) {
    // p is the opponent's score and e the AI's own. This test must come before e < p, which 2:0
    // also meets. Under Easy, 2:0 gives Lv3 and 2:1 gives Lv2; under Pro it is the reverse, Lv2 at
    // 2:0 and Lv3 at 2:1.
    if (p == 2 && e == 0) return twoNil;
    if (e < p) return ahead;
    if (p == e) return level;
    return behind;
  };
  switch (choice) {
    case Choice::Lv1: return Level::Lv1;
    case Choice::Lv2: return Level::Lv2;
    case Choice::Lv3: return Level::Lv3;
    case Choice::Easy: return pick(Level::Lv3, Level::Lv2, Level::Lv1, Level::Lv1);
    case Choice::Normal: return pick(Level::Lv3, Level::Lv3, Level::Lv2, Level::Lv1);
    case Choice::Pro: return pick(Level::Lv2, Level::Lv3, Level::Lv3, Level::Lv2);
    case Choice::None: break;
  }
  return Level::None;
}

void AI::RunChoice(Choice choice) { RunLevel(Resolve(choice, OpponentPoints(), OwnPoints())); }

void AI::RunLevel(Level level) {
  lastLevel_ = level;
  switch (level) {
    case Level::Lv1: Lv1(); break;
    case Level::Lv2: Lv2(); break;
    case Level::Lv3: Lv3(); break;
    case Level::None: break;
  }
}

void AI::CPUSelection() { RunChoice(CpuModeChoice(modeCpu)); }
void AI::EasyTourney() { RunChoice(Choice::Easy); }
void AI::NormalTourney() { RunChoice(Choice::Normal); }
void AI::ProTourney() { RunChoice(Choice::Pro); }

// --- switching ---

void AI::ManageAI(bool state) {
  // Acts on the AI of the fighter registered as Opponent, which need not be this component.
  auto* registry = BattleSceneSingleton::i.get();
  if (!registry || !registry->Opponent) return;
  AI* target = registry->Opponent->GetComponent<AI>();
  if (!target) return;
  if (state)
    target->ActivateAI();
  else
    target->DeativateAI();
}

void AI::ActivateAI() {
  on = true;
  // Works before the first frame too, since SetMoveset fetches the state machine itself.
  SetMoveset();
}

void AI::DeativateAI() {
  on = false;
  if (Machine()) anim->Rebind();
  // Clearing `on` stops only the decisions; without this, OnFrame would go on moving the fighter.
  moving = false;
  blockActive = false;
  if (GameController::i) GameController::i->practiceMode = true;
}

void AI::ChangeDirection() { direction = Draw(-1, 2); }

void AI::ChangeEasyMove() { easyMove = Draw(1, 11); }

// These strings are how members are reached by name: OnFirstFrame sets its timers with
// "ChangeDirection" and "NewAI", so a renamed string must be changed there as well.
ENGINE_REFLECT(AI) {
  Field("direction", &AI::direction);
  Field("centerPos", &AI::centerPos);
  Field("easyMove", &AI::easyMove);
  Field("on", &AI::on);
  Field("playerElement", &AI::playerElement);
  Field("onlyJump", &AI::onlyJump);
  Field("atkType", &AI::atkType);
  Field("Active", &AI::Active);
  Method("NewAI", &AI::NewAI);
  Method("ManageAI", &AI::ManageAI);
  Method("CPUSelection", &AI::CPUSelection);
  Method("EasyTourney", &AI::EasyTourney);
  Method("NormalTourney", &AI::NormalTourney);
  Method("ProTourney", &AI::ProTourney);
  Method("SinglePlay", &AI::SinglePlay);
  Method("Hard", &AI::Hard);
  Method("Easy", &AI::Easy);
  Method("DeactiveBlock", &AI::DeactiveBlock);
  Method("CPUAwakening", &AI::CPUAwakening);
  Method("FinishAwakening", &AI::FinishAwakening);
  Method("Special", &AI::Special);
  Method("Special2", &AI::Special2);
  Method("ChangeDirection", &AI::ChangeDirection);
  Method("ChangeEasyMove", &AI::ChangeEasyMove);
  Method("BasicAtk", &AI::BasicAtk);
  Method("UpAtk", &AI::UpAtk);
  Method("DownAtk", &AI::DownAtk);
  Method("SideAtkL", &AI::SideAtkL);
  Method("SideAtkR", &AI::SideAtkR);
  Method("Roll", &AI::Roll);
  Method("BackFlip", &AI::BackFlip);
  Method("Jump", &AI::Jump);
  Method("Block", &AI::Block);
  Method("RandomAtk", &AI::RandomAtk);
  Method("RandomSideOrDownAtk", &AI::RandomSideOrDownAtk);
  Method("restore", &AI::restore);
}

}  // namespace vantor
