/*
 * Runs the fighter selection screen: it shows the stored fighter, steps through the roster, cycles
 * the battle length and starts the battle. The choices live in BattleSettings; creation fills in
 * missing ones before the first frame shows them. The start button then branches on connection and
 * game mode: a connected game goes through OnlineMode, which retries until both players are on
 * this screen, a tournament loads its own scene, and other offline play stores a stage and calls
 * GoToBattle. Online, GoToBattle changes scene only once hostReady and guestReady are both set.
 */
#include "frontend/SelectionController.h"

#include <algorithm>

#include "core/BattleSettings.h"
#include "core/CharactersManager.h"
#include "core/LevelChanger.h"
#include "core/ModeWidgets.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "core/TransladeController.h"
#include "core/TournamentController.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "frontend/CameraController.h"
#include "frontend/CloudController.h"
#include "frontend/StagesManager.h"
#include "online/OnlineManager.h"
#include "online/RCPManager.h"
#include "services/mp/Client.h"

namespace vantor {

engine::InstanceHandle<SelectionController> SelectionController::i;

namespace {

bool InMode(GameMode mode) { return CurrentGameMode() == mode; }

// The pause before OnlineMode runs again while the other player is on another screen.
constexpr float kReadyRetrySeconds = 3.f;

std::string WaitingText() {
  if (TransladeController* texts = TransladeController::i.get())
    return texts->translation.ChooseCharacter_Text_WaitingForOtherPlayer;
  return "Waiting For Another Player";
}

void WaitingNotice() {
  if (Notifications::i) Notifications::i->Log(WaitingText(), 5.f, "info");
}

bool SignedIn() { return CloudController::i && CloudController::i->IsConnected(); }

// The signed-in account's user name and id, else "Player" and nothing: what the ready calls carry.
mp::CallArgs ReadyCallArgs() {
  // The fallback covers an unset name only; a name that is set but empty is sent as it is.
  const SystemManager* state = SystemManager::i.get();
  if (SignedIn() && state)
    return {state->qvPlayer.username.value_or("Player"), state->qvPlayer.userID.value_or("")};
  return {std::string("Player"), std::string()};
}

}  // namespace

// Changes the label only: the roster name, such as "Amon", stays the key for storage, the camera
// and the model lookup.
std::string SelectionController::DisplayName(std::string_view character) {
  if (character == "Amon") return "Blaze";
  if (character == "Sora") return "Siro";
  return std::string(character);
}

std::optional<int> SelectionController::TimerForOption(int option) {
  // An option outside the table gives none instead of reading past its end; ApplyTime then falls
  // back to the first length.
  if (option < 0 || option >= static_cast<int>(kTimerByOption.size())) return std::nullopt;
  return kTimerByOption[static_cast<size_t>(option)];
}

std::vector<std::string> SelectionController::RosterList() {
  // A missing or still empty manager falls back to the built-in roster, so the arrows have names
  // to step through.
  if (CharactersManager::i && !CharactersManager::i->characters.empty()) return CharactersManager::i->characters;
  std::vector<std::string> roster;
  for (std::string_view name : CharactersManager::kRoster) roster.emplace_back(name);
  return roster;
}

// --- life cycle -----------------------------------------------------------------------------------

void SelectionController::OnCreated() {
  // A copy still runs its set-up below; only the handle stays with the first.
  i.Claim(this);

  actualTime = BattleSettings::TimeOption();
  // A stored value outside the choices is replaced by the one the screen shows.
  if (engine::Settings::GetInt(BattleSettings::kTimeOption, 0) != actualTime) BattleSettings::SetTimeOption(actualTime);
  // Stores the timer as well as the label, so the two agree even when the player never changes the
  // length.
  ApplyTime();

  // The defaults are written only when no fighter is stored, so an earlier choice survives; the
  // CPU's fighter is set along with the player's.
  if (!BattleSettings::HasCharacter()) {
    BattleSettings::SetCharacter(BattleSettings::kDefaultCharacter);
    BattleSettings::SetCharacterCPU(BattleSettings::kDefaultCharacterCPU);
  }
}

void SelectionController::OnFirstFrame() {
  if (mp::Active().IsConnected() && OnlineManager::i) {
    OnlineManager& online = *OnlineManager::i;
    if (SystemManager::i)
      SystemManager::i->ChangePlayingMode(static_cast<int>(online.IsSpectator() ? GameMode::Spectator : GameMode::Online));
    online.SetPlayerScene(SceneIndex(Scene::Selection));
    // Starts the local player's room values at zero, whatever an earlier battle left in them.
    mp::Active().SetLocalPlayerProperty("Loading", 0);
    mp::Active().SetLocalPlayerProperty("Score", 0);
    mp::Active().SetLocalPlayerProperty("Damage", 0.f);
  }
  if (CharactersManager::i) CharactersManager::i->SetPlayableCharacters();
  if (StagesManager::i) StagesManager::i->SetPlayableStages();

  // A name from another build, or written by hand, names no fighter: the screen then opens on the
  // first-run choice instead of adding an entry of its own.
  ChangeCharacter(BattleSettings::Character());
  // A stored name missing from the roster gives position -1, which is raised to 0 so that the
  // index stays valid.
  actualCharacterIndex = std::max(0, StoredCharacterPosition());

  // ChangeCharacter stores what it shows, so in local multiplayer the default also replaces the
  // fighter chosen earlier.
  if (InMode(GameMode::LocalMultiplayer)) {
    ChangeCharacter(BattleSettings::kDefaultCharacter);
    actualCharacterIndex = std::max(0, StoredCharacterPosition());
  }
}

void SelectionController::OnDestroyed() {
  onStart.RemoveAllListeners();
  i.Release(this);
}

// --- fighters -------------------------------------------------------------------------------------

int SelectionController::StoredCharacterPosition() const {
  const std::vector<std::string> roster = RosterList();
  // The position is looked up from the stored name instead of actualCharacterIndex, so it still
  // fits if the roster's order or that field has changed.
  const std::string stored = engine::Settings::GetString(BattleSettings::kCharacter, "");
  auto it = std::find(roster.begin(), roster.end(), stored);
  return it == roster.end() ? -1 : static_cast<int>(it - roster.begin());
}

void SelectionController::ChangeCharacter(std::string name) {
  // Checked before anything else, so a refused name changes neither the camera, the label nor the
  // stored choice.
  if (!CharactersManager::IsRosterName(name)) {
    engine::Log::Warning("SelectionController: \"" + name + "\" is not on the roster; not shown");
    return;
  }
  actualCharacterName = name;
  if (CameraController::cameraController) CameraController::cameraController->Show(name);
  if (nameText) nameText->SetText(DisplayName(name));
  // The arrow methods take their position from this setting; without the write they would keep
  // stepping from the old fighter.
  BattleSettings::SetCharacter(name);
  if (comingSoonScreen) comingSoonScreen->SetActive(false);
  // The notice is updated in local multiplayer only, and shown when the fighter is not offered
  // there.
  if (InMode(GameMode::LocalMultiplayer) && charNotAvialable)
    charNotAvialable->SetActive(!CharactersManager::OfferedInLan(name));
}

void SelectionController::nextCharacter() {
  const std::vector<std::string> roster = RosterList();
  const int position = StoredCharacterPosition();
  // There is no wrap-around: with 8 fighters, position 7 stops here. An unlisted stored name gives
  // -1, so the next step lands on entry 0.
  if (position + 1 >= static_cast<int>(roster.size())) return;
  actualCharacterIndex = position + 1;
  ChangeCharacter(roster[static_cast<size_t>(actualCharacterIndex)]);
}

void SelectionController::previousCharacter() {
  const std::vector<std::string> roster = RosterList();
  const int position = StoredCharacterPosition();
  // Both 0 and -1 stop here, so from an unlisted name the player can step forward but not back.
  if (position <= 0 || position >= static_cast<int>(roster.size())) return;
  actualCharacterIndex = position - 1;
  ChangeCharacter(roster[static_cast<size_t>(actualCharacterIndex)]);
}

// --- battle length --------------------------------------------------------------------------------

void SelectionController::ApplyTime() {
  if (timeText) {
    if (actualTime >= 0 && actualTime < static_cast<int>(times.size()))
      timeText->SetText(times[static_cast<size_t>(actualTime)]);
    else
      engine::Log::Warning("SelectionController: no battle-length label for option " + std::to_string(actualTime));
  }
  // Runs even when the label is missing, so the battle has a length; an option outside the table
  // takes the first one.
  BattleSettings::SetTimer(TimerForOption(actualTime).value_or(kTimerByOption[0]));
}

void SelectionController::ChangeTime() {
  // Wraps after the last length: a table of three would go 0, 1, 2, 0. A negative option also
  // restarts at 0.
  actualTime = actualTime >= static_cast<int>(kTimerByOption.size()) - 1 || actualTime < 0 ? 0 : actualTime + 1;
  BattleSettings::SetTimeOption(actualTime);
  ApplyTime();
}

// --- start ----------------------------------------------------------------------------------------

void SelectionController::DestroyIfSet(engine::Ref<engine::Object>& object) {
  if (object) runtime().Destroy(object.get());
}

void SelectionController::start() {
  // Listeners hear every press, including those the checks below turn away.
  onStart.Invoke();
  engine::Log::Info("Start clicked");
  // In local multiplayer this method does no more than notify the listeners; it neither locks the
  // choices nor changes the scene.
  if (InMode(GameMode::LocalMultiplayer)) return;
  engine::Log::Info("LocalMultiplayer skipped");

  const bool connected = mp::Active().IsConnected();
  // An online game without its connection cannot go on, so the player returns to the start menu
  // with a notice.
  if (InMode(GameMode::Online) && !connected) {
    if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(Scene::StartMenu));
    if (Notifications::i) Notifications::i->Log("Connection Lost", 10.f, "info");
    return;
  }
  // Placed after the connection check, so a press made while already ready still notices a lost
  // connection.
  if (ready) return;

  // The arrows are destroyed, not hidden, so they cannot change the fighter or stage after the
  // start. The speed arrows go only in a connected game.
  DestroyIfSet(beforeArrow);
  DestroyIfSet(afterArrow);
  DestroyIfSet(beforeArrowStage);
  DestroyIfSet(afterArrowStage);
  if (connected) {
    DestroyIfSet(beforeArrowSpeed);
    DestroyIfSet(afterArrowSpeed);
  }

  // Matches on the roster name, not the display name; unbound models and models without a state
  // machine are skipped.
  for (const engine::Ref<engine::Object>& model : Characters) {
    if (!model || model->name != actualCharacterName) continue;
    if (auto* anim = model->GetComponentInChildren<engine::StateMachine>(true)) anim->SetTrigger("Cheer");
  }

  // A connection takes precedence over the modes below. The ready flag is left to OnlineMode,
  // which may have to wait first.
  if (connected) {
    OnlineMode();
    return;
  }

  // A tournament ignores the stage picked on this screen and draws one, then resets its state for
  // a new run.
  if (InMode(GameMode::Tournament)) {
    if (LevelChanger::i) LevelChanger::i->FadetoLevelDelay(SceneIndex(Scene::Tournament), kSceneDelay);
    if (StagesManager::i) StagesManager::i->actualStage = engine::Random::Range(0, StagesManager::kRandomStage);
    if (TournamentController::i)
      TournamentController::i->Reset();
    else
      engine::Log::Warning("SelectionController: no tournament state to reset");
    return;
  }

  int stage = 0;
  if (StagesManager::i) {
    stage = StagesManager::i->RemoveRandom(StagesManager::i->actualStage);
  } else {
    engine::Log::Warning("SelectionController: no stage list; drawing a stage");
    stage = engine::Random::Range(0, StagesManager::kRandomStage);
  }
  // The stage has to be stored before GoToBattle begins the scene change.
  BattleSettings::SetStage(stage);
  GoToBattle();
  ready = true;
}

void SelectionController::OnlineMode() {
  engine::Log::Info(std::string("Online ready, host ready: ") + (hostReady ? "True" : "False"));
  if (buttonText) buttonText->text = "Ready!";
  WaitingNotice();
  OnlineManager* online = OnlineManager::i.get();
  if (!online || !online->ArePlayersSameScene(SceneIndex(Scene::Selection))) {
    // The other player is not on this screen yet: the start button keeps working meanwhile.
    Invoke("OnlineMode", kReadyRetrySeconds);
    return;
  }
  // The host sets its own flag and sends its name and id to the player at index 1. If nobody is
  // there, only the local flag is set.
  if (online->IsPlayer1()) {
    hostReady = true;
    if (RCPManager::i)
      if (auto second = mp::Active().PlayerAt(1))
        mp::Active().SendToPlayer(*RCPManager::i, *second, "SetHostReady", ReadyCallArgs());
    GoToBattle();
  } else if (online->IsPlayer2()) {
    // Sets this side's flag only; GoToBattle still waits for hostReady, which nothing on this path
    // sets.
    guestReady = true;
    // Player 2's choices decide the battle: its stage, speed and length go into the room first.
    int stage = StagesManager::i ? StagesManager::i->RemoveRandom(StagesManager::i->actualStage)
                                 : engine::Random::Range(0, StagesManager::kRandomStage);
    online->SetRoomPropAsInt(BattleSettings::kStage, stage);
    online->SetRoomPropAsInt(BattleSettings::kGameSpeed, BattleSettings::GameSpeed(1));
    online->SetRoomPropAsInt(BattleSettings::kTimer, BattleSettings::Timer(0));
    if (RCPManager::i) mp::Active().Send(*RCPManager::i, mp::Target::Others, "SetGuestReady", ReadyCallArgs());
    GoToBattle();
  }
  // Reached only past the same-screen check, so until then further presses of the start button are
  // accepted.
  ready = true;
}

void SelectionController::GoToBattle() {
  // This method can be called more than once, for example again when the other player becomes
  // ready; once a scene change has begun, later calls do nothing.
  if (inBattle) return;
  if (mp::Active().IsConnected()) {
    OnlineManager* online = OnlineManager::i.get();
    const SystemManager* state = SystemManager::i.get();
    std::string username;
    // The account's name comes first, then the player's place in the room; with neither, the
    // property is left alone.
    if (SignedIn() && state && state->qvPlayer.username) username = *state->qvPlayer.username;
    else if (online && online->IsPlayer1()) username = "Player 1";
    else if (online && online->IsPlayer2()) username = "Player 2";
    if (!username.empty()) mp::Active().SetLocalPlayerProperty("Username", username);
    // With only hostReady set, player 1 gets the waiting notice and inBattle stays false, so a
    // later call can still load the battle once guestReady is set too.
    if (hostReady && guestReady) {
      if (LevelChanger::i) LevelChanger::i->FadeToLevel(SceneIndex(Scene::Battle));
      inBattle = true;
    } else if ((hostReady && online && online->IsPlayer1()) || (guestReady && online && online->IsPlayer2())) {
      WaitingNotice();
    }
    return;
  }
  if (LevelChanger::i)
    LevelChanger::i->FadetoLevelDelay(SceneIndex(Scene::Battle), kSceneDelay);
  else
    engine::Log::Warning("SelectionController: no scene changer; the battle is not loaded");
  inBattle = true;
}

ENGINE_REFLECT(SelectionController) {
  Field("actualCharacterIndex", &SelectionController::actualCharacterIndex);
  Field("actualCharacterName", &SelectionController::actualCharacterName);
  Field("nameText", &SelectionController::nameText);
  Field("buttonText", &SelectionController::buttonText);
  Field("beforeArrow", &SelectionController::beforeArrow);
  Field("afterArrow", &SelectionController::afterArrow);
  Field("beforeArrowStage", &SelectionController::beforeArrowStage);
  Field("afterArrowStage", &SelectionController::afterArrowStage);
  Field("beforeArrowSpeed", &SelectionController::beforeArrowSpeed);
  Field("afterArrowSpeed", &SelectionController::afterArrowSpeed);
  Field("Characters", &SelectionController::Characters);
  Field("comingSoonScreen", &SelectionController::comingSoonScreen);
  Field("timeText", &SelectionController::timeText);
  Field("times", &SelectionController::times);
  Field("charNotAvialable", &SelectionController::charNotAvialable);
  Method("nextCharacter", &SelectionController::nextCharacter);
  Method("previousCharacter", &SelectionController::previousCharacter);
  Method("ChangeTime", &SelectionController::ChangeTime);
  Method("start", &SelectionController::start);
  Method("ChangeCharacter", &SelectionController::ChangeCharacter);
  Method("GoToBattle", &SelectionController::GoToBattle);
  // The timed retry refers to this method by string, so the two names must stay the same.
  Method("OnlineMode", &SelectionController::OnlineMode);
}

}  // namespace vantor
