/*
 * Runs a battle from scene load to exit: it settles the mode, brings in the two fighters, starts
 * the count-down, relays input to the player's state machine, and handles pause, special and
 * rematch. Offline, the first frame creates both fighters and triggers the count-down at once.
 * Online, both ready flags must be set before StartBattle lets each player's client create its own
 * fighter; the clients then agree on a server time, at which the roles are assigned. The relays
 * work on MainCharacter and the components CompleteMainChar caches from it, so they have no effect
 * until it has run.
 */
#include "core/GameController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "attacks/SpecialAtk.h"
#include "core/AnimatorStatesManager.h"
#include "core/BattleSceneSingleton.h"
#include "core/BattleSettings.h"
#include "core/CameraManager.h"
#include "core/CharactersManager.h"
#include "core/Counter.h"
#include "core/Description.h"
#include "core/DesktopInputs.h"
#include "core/FighterParams.h"
#include "core/GraphicsManager.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/LevelChanger.h"
#include "core/LookAt.h"
#include "core/MobileInputs.h"
#include "core/ModeWidgets.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/ResultsController.h"
#include "core/Score.h"
#include "core/StatsController.h"
#include "cpu/AIToggle.h"
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Button.h"
#include "online/BattleUIManager.h"
#include "online/OnlineManager.h"
#include "online/RCPManager.h"
#include "services/mp/Client.h"

namespace vantor {

engine::InstanceHandle<GameController> GameController::i;

namespace {

// Stages count from 0, so a room's stage setting is accepted from 0 to 6.
constexpr int kStageCount = 7;

bool OfflineTimeScaleMode() {
  // Battles against the computer stop the game while paused; online and LAN battles go on.
  return CurrentGameMode() != GameMode::LocalMultiplayer && !mp::Active().IsConnected();
}

// Copies a room property into the stored setting of the same name when it lies in lo..hi.
void CopyRoomSetting(const OnlineManager& online, const std::string& key, int lo, int hi) {
  const int value = online.GetRoomPropAsInt(key);
  // A value out of range leaves the stored setting untouched: a room stage of 7 is logged, and the
  // battle uses the stage already stored on this device.
  if (value < lo || value > hi) {
    engine::Log::Warning("Online battle: room setting '" + key + "' = " + std::to_string(value) +
                         " is outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; ignored");
    return;
  }
  engine::Settings::SetInt(key, value);
}

// May be null, so callers check it before use.
BattleSceneSingleton* Registry() { return BattleSceneSingleton::i.get(); }

void TriggerCountdown() {
  auto* registry = Registry();
  // ConfigSpectator resets the registry's counter, so on a spectator's client this does nothing
  // from then on.
  if (!registry || !registry->counter) return;
  if (auto* anim = registry->counter->GetComponent<engine::StateMachine>()) anim->SetTrigger("Start");
}

void ClearNoticeBar() {
  if (Notifications::i) Notifications::i->Remove();
}

}  // namespace

// --- creation -------------------------------------------------------------------------------------

void GameController::OnCreated() {
  const std::optional<GameMode> mode = CurrentGameMode();
  // Returns before Claim, so in a LAN battle this controller never takes `i`, and OnFirstFrame
  // creates no fighters.
  if (mode == GameMode::LocalMultiplayer) {
    standAside_ = true;
    return;
  }
  // When the claim fails, this controller stays passive: OnFirstFrame leaves early because of the
  // same flag.
  if (!i.Claim(this)) {
    standAside_ = true;
    return;
  }
  // Survival chooses the computer's fighter here and stores it as a setting, because
  // CreateCharacters_LM reads the name from there on the first frame. The built-in roster stands
  // in when the manager is absent or its list is empty.
  if (mode == GameMode::Survival) {
    std::vector<std::string> playable;
    if (CharactersManager::i && !CharactersManager::i->playableCharacters.empty())
      playable = CharactersManager::i->playableCharacters;
    else
      for (std::string_view n : CharactersManager::kRoster) playable.emplace_back(n);
    // The last entry is the random marker.
    const int pick = engine::Random::Range(0, static_cast<int>(playable.size()) - 1);
    BattleSettings::SetCharacterCPU(playable[static_cast<size_t>(pick)]);
  }
  // A connection alone is not enough; the manager must exist too. `online` then decides which
  // branch CreateCharacters_LM takes. The room's values go into the stored settings because
  // BattleSettings is what the battle reads afterwards.
  if (mp::Active().IsConnected() && OnlineManager::i) {
    online = true;
    OnlineManager::i->SetPlayerScene(SceneIndex(Scene::Battle));
    CopyRoomSetting(*OnlineManager::i, BattleSettings::kGameSpeed, 0, 2);
    CopyRoomSetting(*OnlineManager::i, BattleSettings::kStage, 0, kStageCount - 1);
    CopyRoomSetting(*OnlineManager::i, BattleSettings::kTimer, 0, Score::kMaxTime);
    engine::Log::Info("online: battle settings stage " + std::to_string(BattleSettings::Stage()) + ", speed " +
                      std::to_string(BattleSettings::GameSpeed()) + ", timer " + std::to_string(BattleSettings::Timer(0)));
  }
}

void GameController::OnFirstFrame() {
  // The fighters are created once the scene's services (roster, registry, helpers) have
  // registered, which some of them do on their own first frame.
  if (standAside_ || !i.Holds(this)) return;
  // The special button lives in the HUD template, which cannot name the controller: a tap on it
  // reaches Special through a listener.
  if (SpecialButton)
    if (auto* button = SpecialButton->GetComponent<engine::ui::Button>())
      button->onClick.AddListener(*this, [this] { Special(); });
  CreateCharacters_LM();
}

void GameController::OnDestroyed() {
  i.Release(this);
}

float GameController::TimeScaleForGameSpeed(int gameSpeed) { return GraphicsManager::TimeScaleForGameSpeed(gameSpeed); }

// Gives null, after a warning, when the template cannot be loaded. CreateCharacters_LM therefore
// checks each fighter before it touches it, and the battle goes on with the other one.
engine::Object* GameController::CreateFighter(const std::string& name, engine::Vector3 position) {
  std::string error;
  engine::TemplateRef t = engine::Assets::LoadTemplate(kPrefabFolder + name, error);
  if (!t) {
    engine::Log::Warning("GameController: fighter '" + name + "' not created: " + error);
    return nullptr;
  }
  return engine::Instantiate(t, position, transform().rotation());
}

void GameController::CreateCharacters_LM() {
  // The method can also be called by name through reflection, so the flag keeps a second call from
  // creating another pair of fighters.
  if (charactersCreated_) return;
  charactersCreated_ = true;
  if (online) {
    if (WaitingMsg) WaitingMsg->SetActive(true);
    if (OnlineManager::i) {
      OnlineManager::i->hostReady = false;
      OnlineManager::i->guestReady = false;
      if (OnlineManager::i->IsPlayer1()) {
        // Player 1 marks itself ready and tries to start. PrepareBattle returns quietly while
        // player 2's flag is not set, so it has to be called again once that flag arrives.
        if (RCPManager::i) RCPManager::i->player1Ready = true;
        PrepareBattle();
      } else if (OnlineManager::i->IsPlayer2()) {
        // Player 2 does not start the battle itself: it sets its own flag and tells the first
        // player in the room, whose client sends the start.
        if (RCPManager::i) RCPManager::i->player2Ready = true;
        if (RCPManager::i)
          if (auto first = mp::Active().PlayerAt(0)) mp::Active().SendToPlayer(*RCPManager::i, *first, "Player2Ready");
      } else if (OnlineManager::i->IsSpectator()) {
        if (WaitingMsgText) WaitingMsgText->text = "Spectator Mode";
        engine::Log::Info("online: Spectator Mode");
        StartRoutine(ConfigSpectator());
      }
    }
    return;
  }

  std::string playerName = BattleSettings::Character();
  std::string cpuName = BattleSettings::CharacterCPU();
  // The names are resolved one after the other: the player's first, then the computer's, which is
  // given the player's final name and not a random marker that may have stood there before.
  playerName = CharactersManager::ResolveRandom(playerName, cpuName);
  cpuName = CharactersManager::ResolveRandom(cpuName, playerName);

  engine::Object* player = CreateFighter(playerName, kPlayerSpawn);
  engine::Object* cpu = CreateFighter(cpuName, kComputerSpawn);
  hostPlayer = player;
  guestPlayer = cpu;
  if (player) player->AddComponent<HostPlayer>();
  if (cpu) cpu->AddComponent<GuestPlayer>();

  if (auto* registry = Registry()) {
    registry->MainCharacter = player;
    registry->Opponent = cpu;
  }
  // The layer tells the two sides apart: GetAttackOwner and GetEnemyByOwnerLayer find a fighter by
  // comparing an attack's layer with that of MainCharacter.
  if (player) player->layer = kHostLayer;
  if (cpu) cpu->layer = kGuestLayer;

  if (auto* registry = Registry(); registry && registry->aiToggle) {
    // The toggle's object is switched on in each offline battle that gets here, but the toggle is
    // made visible in SinglePlayer alone.
    registry->aiToggle->object().SetActive(true);
    if (CurrentGameMode() == GameMode::SinglePlayer) registry->aiToggle->ChangeVisibility(true);
  }

  MainCharacter = hostPlayer;
  OpponentCharacter = guestPlayer;
  // Must follow the assignment of MainCharacter, from which it reads the machine and the touch
  // inputs.
  CompleteMainChar();
  engine::Log::Info("Battle: " + playerName + " (player, host side) against " + cpuName +
                    " (computer, guest side)");
  TriggerCountdown();
}

// Writes one value to the whole group of attack parameters, so that the moves of a fighter come
// from the same set and are not mixed.
void GameController::SetFiveAttackSets(engine::StateMachine& anim, int value) {
  for (std::string_view p : AnimatorStatesManager::kAttackSetParameters) anim.SetInteger(p, value);
}

// Caches the state machine and touch inputs of MainCharacter for the relays; call it again
// whenever MainCharacter changes. Without a main character it returns early and the earlier cached
// references stay.
void GameController::CompleteMainChar() {
  if (!MainCharacter) return;
  animMainChar = MainCharacter->GetComponentInChildren<engine::StateMachine>(true);
  mobInputsMainChar = MainCharacter->GetComponent<MobileInputs>();
  // A moveset of 1 puts 1 into the attack-set integers; with 0 they stay as the machine already
  // has them.
  if (auto* d = MainCharacter->GetComponent<Description>(); d && d->moveset == 1 && animMainChar)
    SetFiveAttackSets(*animMainChar, 1);
}

void GameController::EnableInputs() {
  // Set before any check, so Attacking and Jumping are let through from now on even if no fighter
  // is found here.
  gameStarted = true;
  auto* registry = Registry();
  // The registry's fighter has priority; this controller's own reference is used when the registry
  // is absent or holds none.
  engine::Object* main = registry && registry->MainCharacter ? registry->MainCharacter.get() : MainCharacter.get();
  if (!main) return;
  if (auto* touch = main->GetComponent<MobileInputs>()) touch->SetEnabled(true);
  // The keyboard and game pad drive the same fighter through its own driver (a spectator
  // follows a fighter it does not play).
  if (mp::Active().IsSpectator()) return;
  if (auto* keys = main->GetComponent<DesktopInputs>()) keys->SetEnabled(true);
}

void GameController::Restart() {
  // Checked before the loss is reported, so that a battle which cannot be left is not recorded as
  // lost.
  if (!LevelChanger::i) return;
  // A tournament battle left before its results counts as lost: the board must not give the
  // player's pairing to the player.
  if (CurrentGameMode() == GameMode::Tournament && !draw) {
    ResultsController* results = ResultsController::resultsController.get();
    // A battle whose results already hold an outcome is not reported a second time, and the
    // callback is tested before it is called because it may be unset.
    if ((!results || !results->outcome()) && ResultsController::TournamentResult()) {
      engine::Log::Info("Tournament battle left before its end: counted as lost");
      ResultsController::TournamentResult()(true);
    }
  }
  if (CurrentGameMode() == GameMode::Tournament)
    LevelChanger::i->FadeToLevel(draw ? 5 : 6);
  else
    LevelChanger::i->FadeToLevel(SceneIndex(Scene::Selection));
}

void GameController::MainMenu() {
  if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(Scene::StartMenu));
}

void GameController::quitGame() { engine::Application::Quit(); }

// Works as a toggle: the first call pauses and the next one resumes, so one button or key can do
// both.
void GameController::pauseGame() {
  if (!pause) {
    pause = true;
    // Time stops only if nobody else shares the battle. In a connected or LAN battle the pause
    // sets the flag and shows the resume button while the game runs on.
    if (!online && OfflineTimeScaleMode()) engine::Time::SetTimeScale(0.f);
    if (resumeButton) resumeButton->SetActive(true);
    engine::Log::Info("Battle paused");
  } else {
    ResumeGame();
    pause = false;
  }
}

void GameController::ResumeGame() {
  const int speed = BattleSettings::GameSpeed();
  if (speed < 0 || speed > 2)
    engine::Log::Warning("GameController: stored GameSpeed " + std::to_string(speed) +
                         " is outside 0..2; resuming at time scale " +
                         std::to_string(TimeScaleForGameSpeed(speed)));
  // Goes back to the scale of the chosen game speed, not to 1, so that the player's speed setting
  // survives a pause. A speed out of range is logged above and still passed on.
  engine::Time::SetTimeScale(TimeScaleForGameSpeed(speed));
  if (resumeButton) resumeButton->SetActive(false);
}

// --- queries --------------------------------------------------------------------------------------

bool GameController::IsOutsideStage(engine::Vector3 position, float maxDistance) {
  // The distance is measured from the world origin in three dimensions, so height counts too. At
  // (3, 0, 4) the magnitude is 5: outside for a limit of 4.9, but not for a limit of 5.
  return position.magnitude() > maxDistance;
}

// A layer other than the main character's counts as the opponent's, also when there is no main
// character. The result is null if that fighter is missing.
engine::Object* GameController::GetAttackOwner(int attackLayer) const {
  if (MainCharacter && attackLayer == MainCharacter->layer) return MainCharacter.get();
  return OpponentCharacter.get();
}

// The mirror image of GetAttackOwner: the main character's layer gives the opponent, and another
// layer gives the main character.
engine::Object* GameController::GetEnemyByOwnerLayer(int attackLayer) const {
  if (MainCharacter && attackLayer == MainCharacter->layer) return OpponentCharacter.get();
  return MainCharacter.get();
}

float GameController::GetDistancesBetweenPlayers() const {
  // A missing fighter gives 0, which a caller cannot tell from two fighters standing on the same
  // spot.
  if (!MainCharacter || !OpponentCharacter) return 0.f;
  return engine::Vector3::Distance(MainCharacter->transform().position(), OpponentCharacter->transform().position());
}

bool GameController::IsMainChar(int layer) const { return MainCharacter && layer == MainCharacter->layer; }

bool GameController::IsPlayerWeak() const {
  if (!MainCharacter || object().layer != MainCharacter->layer || !animMainChar) return false;
  return animMainChar->GetBool(FighterParam::kWeak);
}

// --- relays ---------------------------------------------------------------------------------------

void GameController::Attacking(bool attack) {
  // Until EnableInputs has set gameStarted, presses and releases are both dropped, so a button
  // held during the count-down does not raise the flag.
  if (MainCharacter && animMainChar && gameStarted) animMainChar->SetBool(FighterParam::kAttack, attack);
}

void GameController::AttackingButton(int attackbutton) {
  if (!MainCharacter || !animMainChar) return;
  // The attack set is written before the "Attack" flag, so that the machine has the chosen set by
  // the time it acts on the flag.
  SetFiveAttackSets(*animMainChar, attackbutton);
  lastAttackButton = attackbutton;
  animMainChar->SetBool(FighterParam::kAttack, true);
}

bool GameController::SpecialMeterReady() const {
  // Charged and not draining; a scene without the meter has no special ready.
  return SpecialAtk::specialAtk && SpecialAtk::specialAtk->Ready();
}

void GameController::Special() {
  // Several drivers call this, some of them on each frame while an input is held, so the
  // conditions are tested here and not by the callers: the button is showing, the meter is ready
  // and the fighter is not stunned.
  if (!SpecialButton || !SpecialButton->activeSelf() || !SpecialMeterReady()) return;
  if (!MainCharacter || !animMainChar || animMainChar->GetBool(FighterParam::kStunned)) return;
  animMainChar->SetTrigger(FighterParam::kSpecial);
  // Stunning the fighter at once makes a second call fail the test above, even in the same frame,
  // so one press does not trigger the special twice.
  animMainChar->SetBool(FighterParam::kStunned, true);
  engine::Log::Info("Special: " + MainCharacter->name);
}

void GameController::Jumping(bool jump) {
  if (MainCharacter && animMainChar && gameStarted) animMainChar->SetBool(FighterParam::kJump, jump);
}

void GameController::UpDown(float vertical) {
  // A NaN or infinite value is dropped and the last finite one stays in place, so it cannot spread
  // into the fighter's movement.
  if (MainCharacter && mobInputsMainChar && std::isfinite(vertical)) mobInputsMainChar->z = vertical;
}

void GameController::RightLeft(float horizontal) {
  if (MainCharacter && mobInputsMainChar && std::isfinite(horizontal)) mobInputsMainChar->x = horizontal;
}

template <class Inputs>
void GameController::EnableOnFighters() {
  // The references are looked up anew, since online fighters appear after the scene has started.
  // Both sides get their inputs enabled here, whereas EnableInputs serves the main character
  // alone; a fighter without the component is passed over.
  hostPlayer = HostFighter();
  guestPlayer = GuestFighter();
  for (engine::Object* f : {hostPlayer.get(), guestPlayer.get()})
    if (f)
      if (auto* inputs = f->GetComponent<Inputs>()) inputs->SetEnabled(true);
}

void GameController::EnableMobileInputs() { EnableOnFighters<MobileInputs>(); }

void GameController::EnableDesktopInputs() { EnableOnFighters<DesktopInputs>(); }

// The whole object name must match, "(Clone)" included. Fighters can share a key: "Sora(Clone)"
// and "Aura(Clone)" both give "Aura", so a special earned with one is earned for the other. A name
// outside the table gives null, and such a fighter never gets the special button through
// EnableSpecial.
const char* GameController::SpecialKeyOf(std::string_view fighterObjectName) {
  struct Entry {
    std::string_view objectName;
    const char* key;
  };
  static constexpr Entry kTable[] = {
      {"Sora(Clone)", "Aura"}, {"Aura(Clone)", "Aura"},   {"Vinea(Clone)", "Eliot"}, {"Eliot(Clone)", "Eliot"},
      {"Diana(Clone)", "Ren"}, {"Ren(Clone)", "Ren"},     {"Amon(Clone)", "Rina"},   {"Rina(Clone)", "Rina"},
      {"Dante(Clone)", "Dante"}, {"Agata(Clone)", "Agata"}};
  for (const Entry& e : kTable)
    if (e.objectName == fighterObjectName) return e.key;
  return nullptr;
}

// Lists the fighters whose meter matters on this device: online those that belong to this client,
// offline the host side alone, so that the computer's fighter neither earns a special nor shows
// the button.
std::vector<engine::Object*> GameController::OwnFighters() const {
  std::vector<engine::Object*> own;
  if (online) {
    for (engine::Object* f : {HostFighter(),
                              GuestFighter()})
      if (f && mp::Active().IsMine(*f)) own.push_back(f);
  } else if (hostPlayer) {
    own.push_back(hostPlayer.get());
  }
  return own;
}

void GameController::EnableSpecial() {
  if (!SpecialButton) return;
  for (engine::Object* f : OwnFighters()) {
    const char* key = SpecialKeyOf(f->name);
    // A full meter is not enough: the fighter must be in the table and its key must already be
    // stored.
    if (!key || !engine::Settings::HasKey(key)) continue;
    // Logged on the change from hidden to shown, not on repeated calls.
    if (!SpecialButton->activeSelf()) engine::Log::Info("Special ready: " + f->name);
    SpecialButton->SetActive(true);
  }
}

void GameController::SpecialCharged() {
  // A fighter of the table earns its special the first time its meter fills; from then on each
  // full meter shows the special button.
  for (engine::Object* f : OwnFighters())
    if (const char* key = SpecialKeyOf(f->name); key && !engine::Settings::HasKey(key)) engine::Settings::SetInt(key, 1);
  // Comes after the key is stored, because EnableSpecial tests for it; in this order the very
  // first full meter already shows the button.
  EnableSpecial();
}

void GameController::DisableSpecial() {
  if (SpecialButton) SpecialButton->SetActive(false);
}

// --- online battle start and rematch --------------------------------------------------------------

void GameController::PrepareBattle() {
  if (battleStarted || !RCPManager::i) return;
  if (!RCPManager::i->player1Ready || !RCPManager::i->player2Ready) return;
  // Set before sending, so that a later call, local or remote, does not send the start again.
  battleStarted = true;
  mp::Active().Send(*this, mp::Target::AllViaServer, "StartBattle");
}

void GameController::StartBattle() {
  engine::Log::Info("online: StartBattle");
  if (RCPManager::i) {
    // The ready flags are used up here, so another battle needs a fresh hand-shake from both
    // players.
    RCPManager::i->player1Ready = false;
    RCPManager::i->player2Ready = false;
  }
  // Each player's client creates only its own fighter, at its own spawn point. A spectator matches
  // neither branch and creates none.
  if (OnlineManager::i && OnlineManager::i->IsPlayer1())
    CreatePlayer(kOnlinePlayer1Spawn);
  else if (OnlineManager::i && OnlineManager::i->IsPlayer2())
    CreatePlayer(kOnlinePlayer2Spawn);
  if (WaitingMsg) runtime().Destroy(WaitingMsg.get());
  StartCounter();
}

void GameController::CreatePlayer(engine::Vector3 position) {
  const std::string name = CharactersManager::ResolveRandom(BattleSettings::Character(), "");
  std::string error;
  engine::TemplateRef t = engine::Assets::LoadTemplate(kPrefabFolder + name, error);
  if (!t) {
    engine::Log::Warning("GameController: fighter '" + name + "' not created: " + error);
    return;
  }
  const engine::Vector3 toCentre = engine::Vector3::zero() - position;
  // The fighter looks at the centre of the stage: from (0, 0, -4) the direction is (0, 0, 4). At
  // the centre itself the direction has no length and gives no rotation, so identity is used.
  const engine::Quaternion facing = toCentre.sqrMagnitude() > 0.f ? engine::Quaternion::LookRotation(toCentre)
                                                                   : engine::Quaternion::identity();
  // Created through the multiplayer client and not with engine::Instantiate as offline, because
  // the other clients need this fighter too: CounterOnline waits there for both.
  mp::Active().Instantiate(t, position, facing);
}

// Connected clients first agree on a start time through CounterOnline; without a connection the
// count-down begins immediately.
void GameController::StartCounter() {
  if (mp::Active().IsConnected()) {
    StartRoutine(CounterOnline());
  } else {
    TriggerCountdown();
    ClearNoticeBar();
  }
}

engine::Routine GameController::CounterOnline() {
  while (!HostPlayer::hostPlayer) co_await engine::WaitSeconds(0.1f);
  while (!GuestPlayer::guestPlayer) co_await engine::WaitSeconds(0.1f);
  // The start lies a fixed delay ahead on the server's clock, which gives the message time to
  // reach the clients before the moment comes.
  mp::Active().Send(*this, mp::Target::AllViaServer, "StartCounterNow", mp::Active().ServerTimeMs() + kCountdownDelayMs);
}

void GameController::StartCounterNow(int timeStart) {
  // The first start time counts; every client sends one, and the later ones only log.
  if (countdownRequested) {
    engine::Log::Info("Online battle: count-down already set; start time " + std::to_string(timeStart) + " ignored");
    return;
  }
  // Set before the wait begins, so that a start time arriving during the wait is ignored as well.
  countdownRequested = true;
  StartRoutine(StartCounterWhenTimeServerIs(timeStart));
}

// Example of the wrap: at server time 2147483600 a start 500 ms later is stored as -2147483196. A
// plain comparison would call it long past, but the unsigned subtraction gives 500, so the wait is
// right.
engine::Routine GameController::StartCounterWhenTimeServerIs(int timeStart) {
  // The server's clock wraps: times compare by their signed difference. A start time far from now
  // (a sender's broken clock) starts the count-down at once.
  const int32_t ahead = static_cast<int32_t>(static_cast<uint32_t>(timeStart) -
                                             static_cast<uint32_t>(mp::Active().ServerTimeMs()));
  // A start time that is only slightly past passes this test without a warning; the loop below
  // then ends at once and the count-down begins late by that much.
  if (ahead < -kCountdownPastMs || ahead > kCountdownAheadMs) {
    engine::Log::Warning("Online battle: start time " + std::to_string(timeStart) + " is " + std::to_string(ahead) +
                         " ms from the server's clock; counting down now");
  } else {
    // The difference is computed anew on each pass because the server's time moves on; `ahead`
    // holds just the value from the beginning.
    while (static_cast<int32_t>(static_cast<uint32_t>(timeStart) -
                                static_cast<uint32_t>(mp::Active().ServerTimeMs())) > 0)
      co_await engine::WaitSeconds(0.01f);
  }
  engine::Log::Info("online: GO at server time " + std::to_string(mp::Active().ServerTimeMs()));
  TriggerCountdown();
  ClearNoticeBar();
  engine::Object* host = HostFighter();
  engine::Object* guest = GuestFighter();
  const bool player2 = OnlineManager::i && OnlineManager::i->IsPlayer2();
  // Each client sees itself as the main character: player 2 takes the guest, anyone else the host.
  // The registry gets the same roles, since EnableInputs reads the fighter from there first.
  MainCharacter = player2 ? guest : host;
  OpponentCharacter = player2 ? host : guest;
  if (auto* registry = Registry()) {
    registry->MainCharacter = MainCharacter;
    registry->Opponent = OpponentCharacter;
  }
  for (engine::Object* f : {host, guest})
    if (f)
      if (auto* look = f->GetComponent<LookAt>()) look->Setup();
  // Online this is where the relays get their state machine, because CreateCharacters_LM returned
  // before its own call.
  CompleteMainChar();
}

engine::Routine GameController::ConfigSpectator() {
  while (!HostPlayer::hostPlayer || !GuestPlayer::guestPlayer) co_await engine::WaitSeconds(1.f);
  if (OnlineManager::i && StatsController::i) {
    // Side 0 is the first player and passes false, side 1 is the second and passes true. The
    // health comes from the players' properties, so a battle already under way shows its present
    // state; an absent player is passed over.
    for (size_t side = 0; side < 2; ++side)
      if (auto player = mp::Active().PlayerAt(side))
        StatsController::i->SetHealth(OnlineManager::i->GetPlayerPropAsFloat(*player, "Damage"), side == 1);
  }
  if (WaitingMsg) runtime().Destroy(WaitingMsg.get());
  // Reading the handles is possible because the loop above ended with both present. A spectator
  // takes the host as its main character.
  MainCharacter = &HostPlayer::hostPlayer->object();
  OpponentCharacter = &GuestPlayer::guestPlayer->object();
  if (auto* registry = Registry()) {
    registry->MainCharacter = MainCharacter;
    registry->Opponent = OpponentCharacter;
  }
  CompleteMainChar();
  if (CameraManager::cameraM) {
    CameraManager::cameraM->ChangeCameraParent(MainCharacter);
    // Camera setting 1 means the far view; any other value gives the close one.
    if (BattleSettings::Cam() == 1)
      CameraManager::cameraM->ChangeCameraToFar();
    else
      CameraManager::cameraM->ChangeCameraToClose();
  }
  if (Score::score) Score::score->CheckSpectatorScore();
  // With the counter gone, DesktopInputs::CountdownPassed returns true and TriggerCountdown has
  // nothing to start.
  if (auto* registry = Registry()) registry->counter.reset();
}

void GameController::OnlineRestart() {
  // Both the hand-shake and the restart count-down may ask for it: once per battle.
  if (restartRequested) return;
  restartRequested = true;
  engine::Log::Info("online: OnlineRestart");
  // This local pointer hides the member flag `online` for the rest of the method, so the tests
  // below ask about the manager, not the flag.
  OnlineManager* online = OnlineManager::i.get();
  if (online && online->IsPlayer1()) mp::Active().SetLocalPlayerProperty("Loading", 1);
  // Left to the master client, so that the shared objects are removed by one client and not by
  // each of them.
  if (online && mp::Active().IsMasterClient()) mp::Active().DestroyAll();
  if (!LevelChanger::i) return;
  LevelChanger::i->FadeToLevel(SceneIndex(online && online->IsSpectator() ? Scene::Spectator : Scene::Selection));
}

void GameController::SetupCharacters(bool isHost) {
  // The live host and guest handles go first and the stored references are the fallback, so
  // calling this before a fighter has registered keeps the one already known.
  engine::Object* host = HostPlayer::hostPlayer ? &HostPlayer::hostPlayer->object() : hostPlayer.get();
  engine::Object* guest = GuestPlayer::guestPlayer ? &GuestPlayer::guestPlayer->object() : guestPlayer.get();
  hostPlayer = host;
  guestPlayer = guest;
  // The same pair is seen from either side: with isHost true the host is the main character and
  // the guest the opponent, otherwise the reverse.
  MainCharacter = isHost ? host : guest;
  OpponentCharacter = isHost ? guest : host;
  CompleteMainChar();
}

ENGINE_REFLECT(GameController) {
  Field("online", &GameController::online);
  Field("draw", &GameController::draw);
  Field("practiceMode", &GameController::practiceMode);
  Field("gameStarted", &GameController::gameStarted);
  Field("pause", &GameController::pause);
  Field("battleStarted", &GameController::battleStarted);
  Field("lastAttackButton", &GameController::lastAttackButton);
  Field("resumeButton", &GameController::resumeButton);
  Field("SpecialButton", &GameController::SpecialButton);
  Field("WaitingMsg", &GameController::WaitingMsg);
  Field("WaitingMsgText", &GameController::WaitingMsgText);
  Field("uiManager", &GameController::uiManager);
  Method("CreateCharacters_LM", &GameController::CreateCharacters_LM);
  Method("CompleteMainChar", &GameController::CompleteMainChar);
  Method("EnableInputs", &GameController::EnableInputs);
  Method("Restart", &GameController::Restart);
  Method("MainMenu", &GameController::MainMenu);
  Method("quitGame", &GameController::quitGame);
  Method("pauseGame", &GameController::pauseGame);
  Method("ResumeGame", &GameController::ResumeGame);
  Method("Attacking", &GameController::Attacking);
  Method("AttackingButton", &GameController::AttackingButton);
  Method("Special", &GameController::Special);
  Method("Jumping", &GameController::Jumping);
  Method("UpDown", &GameController::UpDown);
  Method("RightLeft", &GameController::RightLeft);
  Method("EnableMobileInputs", &GameController::EnableMobileInputs);
  Method("EnableDesktopInputs", &GameController::EnableDesktopInputs);
  Method("EnableSpecial", &GameController::EnableSpecial);
  Method("DisableSpecial", &GameController::DisableSpecial);
  Method("SpecialCharged", &GameController::SpecialCharged);
  Method("PrepareBattle", &GameController::PrepareBattle);
  Method("StartBattle", &GameController::StartBattle);
  Method("CreatePlayer", &GameController::CreatePlayer);
  Method("StartCounter", &GameController::StartCounter);
  Method("CounterOnline", &GameController::CounterOnline);
  Method("StartCounterNow", &GameController::StartCounterNow);
  Method("StartCounterWhenTimeServerIs", &GameController::StartCounterWhenTimeServerIs);
  Method("ConfigSpectator", &GameController::ConfigSpectator);
  Method("OnlineRestart", &GameController::OnlineRestart);
  // The methods other clients may call. Send refers to them by these strings, as with
  // "StartBattle" and "StartCounterNow", so a name must be changed in both places or the call
  // finds no method.
  RemoteMethod("PrepareBattle", &GameController::PrepareBattle);
  RemoteMethod("StartBattle", &GameController::StartBattle);
  RemoteMethod("StartCounter", &GameController::StartCounter);
  RemoteMethod("StartCounterNow", &GameController::StartCounterNow);
  RemoteMethod("OnlineRestart", &GameController::OnlineRestart);
  Method("SetupCharacters", &GameController::SetupCharacters);
}

}  // namespace vantor
