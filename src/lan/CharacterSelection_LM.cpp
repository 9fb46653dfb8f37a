/*
 * Brings both phones from the selection screen into the same battle. A start press goes to
 * SetCharacterSelection on the host or SendCharacterSelection on the guest; both pass
 * PressAccepted, store and send the choice, and set their own ready flag. OnMessage stores the
 * other side's choice and sets the other flag. Each of these ends in TryToStartGame, so whichever
 * flag comes second starts the battle on that phone. The host alone decides stage, speed and
 * length, and the guest takes them from its message.
 */
#include "lan/CharacterSelection_LM.h"

#include "core/BattleSettings.h"
#include "core/CharactersManager.h"
#include "core/LevelChanger.h"
#include "core/Scenes.h"
#include "core/TransladeController.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "frontend/SelectionController.h"
#include "frontend/StagesManager.h"
#include "lan/LanNotice.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/TCPConnection.h"

namespace vantor {

namespace {
constexpr const char* kOpponentCharacter = "OpponentCharacter";

std::string WaitingText() {
  if (TransladeController* texts = TransladeController::i.get())
    return texts->translation.ChooseCharacter_Text_WaitingForOtherPlayer;
  return "Waiting For Another Player";
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// The stored "Character" as a LAN fighter; Sora for a name outside the eight.
CharacterName StoredCharacter() {
  const std::string name = BattleSettings::Character();
  if (std::optional<CharacterName> value = CharacterNameFromString(name)) return *value;
  engine::Log::Warning("LAN selection: \"" + name + "\" is not a LAN fighter; Sora is used");
  return CharacterName::Sora;
}

}  // namespace

void CharacterSelection_LM::OnFirstFrame() {
  runtime().GetSystem<engine::SceneManager>().sceneLoaded.AddListener(*this, [this](int scene) { OnSceneLoaded(scene); });
  // The message handler is added once the phone's role is set, since OnMessage reads isHost to
  // choose what to decode.
  if (LocalMultiplayerData* data = localData.get()) data->onPlayerTypeChanged.AddListener(*this, [this] { Init(); });
  if (TCPConnection* link = tcpConnection.get())
    link->onConnectionLost.AddListener(*this, [this](const std::string&) { OnLinkLost(); });
}

void CharacterSelection_LM::Init() {
  TCPConnection* link = tcpConnection.get();
  // The role can change more than once, and a second listener would handle each message twice.
  // With no link the flag stays false, so a later call can still add the handler.
  if (handlerAdded_ || !link) return;
  link->onMessageReceived.AddListener(*this, [this](const Bytes& p) { OnMessage(p); });
  handlerAdded_ = true;
}

void CharacterSelection_LM::OnSceneLoaded(int scene) {
  if (scene != SceneIndex(Scene::Selection)) return;
  // Both flags are cleared on each arrival at the screen; left over from an earlier match, they
  // would start a battle before anyone has chosen.
  hostReady = false;
  guestReady = false;
  engine::Log::Info("setting Guest Ready to False");
  engine::Log::Info("Ready is false for both");
  SelectionController* screen = SelectionController::i.get();
  if (!screen) return;
  screen->onStart.AddListener(*this, [this] {
    // The role is looked up at the press, not when the listener is added, so the current one
    // counts.
    if (!localData) return;
    if (localData->isHost) SetCharacterSelection();
    else SendCharacterSelection();
  });
}

void CharacterSelection_LM::SetButtonLabel(const std::string& text) {
  if (SelectionController* screen = SelectionController::i.get(); screen && screen->buttonText)
    screen->buttonText->SetText(text);
}

// True means the choice may go out now, and also that localData is set, which both callers rely on
// when they use it unchecked. A character not offered in LAN play is refused with the listener
// left in place, so the player can pick another and press again.
bool CharacterSelection_LM::PressAccepted(const char* retryMethod) {
  SelectionController* screen = SelectionController::i.get();
  LocalMultiplayerData* data = localData.get();
  if (!screen || !data) return false;
  if (!CharactersManager::OfferedInLan(screen->actualCharacterName)) {
    LanNotice("This character isn\u2019t available in this mode yet. More characters will be added soon.", "info");
    return false;
  }
  // Set before the scene check, so a player who has to wait for the other phone already sees the
  // press was taken.
  SetButtonLabel("Ready!");
  if (!data->PlayersInSameScene()) {
    // The other phone has not reached the screen yet: the choice goes out on a later try.
    Invoke(retryMethod, kRetrySeconds);
    // From here the scheduled retry takes over. It runs the calling method again, which comes back
    // through this check and schedules the next try until both phones are on the screen; with the
    // listeners gone, more presses cannot start a second chain.
    screen->onStart.RemoveAllListeners();
    return false;
  }
  // Drops a retry still pending, so an accepted choice is not sent again by it.
  CancelInvoke();
  return true;
}

void CharacterSelection_LM::SendCharacterSelection() {
  if (!PressAccepted("SendCharacterSelection")) return;
  localData->GuestCharacter = StoredCharacter();
  if (TCPConnection* link = tcpConnection.get())
    link->SendByteMessage(EncodeTypedInt(NetFastEvent::GuestCharacterSelected, static_cast<int32_t>(localData->GuestCharacter)));
  // This flag is the guest's own copy. The host sets its guestReady when the message arrives.
  guestReady = true;
  engine::Log::Info("setting Guest Ready to True 2");
  TryToStartGame(false);
}

void CharacterSelection_LM::SetCharacterSelection() {
  if (!PressAccepted("SetCharacterSelection")) return;
  // The stage has already been picked and sent. Picking again could leave the phones with
  // different stages, so a repeat only tries the start.
  if (hostReady) {
    TryToStartGame(false);
    return;
  }
  LocalMultiplayerData& data = *localData;
  // The stage is 0 when there is no StagesManager.
  data.stage = StagesManager::i ? StagesManager::i->RemoveRandom(StagesManager::i->actualStage) : 0;
  data.HostCharacter = StoredCharacter();
  data.gameSpeed = BattleSettings::GameSpeed(kDefaultGameSpeed);
  // Without a stored length the battle gets the game's default length, never 0 seconds.
  data.timer = BattleSettings::Timer(kDefaultTimer);
  if (TCPConnection* link = tcpConnection.get())
    link->SendByteMessage(EncodeHostCharacterSelected(
        {.character = data.HostCharacter, .stage = data.stage, .gameSpeed = data.gameSpeed, .battleLength = data.timer}));
  hostReady = true;
  TryToStartGame(false);
}

// Works on a copy and replaces each number outside its range, bounds included in the range. A game
// speed of 2 stays and 3 becomes kDefaultGameSpeed; a battle length of 0 is below 1 and becomes
// kDefaultTimer.
HostCharacterSelectedMessage CharacterSelection_LM::Checked(HostCharacterSelectedMessage message) {
  auto check = [](int32_t& value, int32_t low, int32_t high, int32_t fallback, const char* what) {
    if (value >= low && value <= high) return;
    engine::Log::Warning(std::string("LAN selection: the host's ") + what + " " + std::to_string(value) +
                         " is out of range; " + std::to_string(fallback) + " is used");
    value = fallback;
  };
  check(message.stage, 0, kLastStage, 0, "stage");
  check(message.gameSpeed, 0, 2, kDefaultGameSpeed, "game speed");
  check(message.battleLength, 1, kLongestBattle, kDefaultTimer, "battle length");
  return message;
}

void CharacterSelection_LM::OnMessage(const Bytes& payload) {
  LocalMultiplayerData* data = localData.get();
  if (!data) return;
  if (data->isHost) {
    std::optional<int32_t> guest = DecodeTypedInt(payload, NetFastEvent::GuestCharacterSelected);
    // Payloads of other kinds come through the same listener and are left alone.
    if (!guest) return;
    data->GuestCharacter = static_cast<CharacterName>(*guest);
    const std::string name(CharacterNameName(data->GuestCharacter));
    engine::Log::Info("Host received character selection: " + name);
    // Each phone stores the other side's fighter under this key: the host the guest's, the guest
    // the host's.
    engine::Settings::SetString(kOpponentCharacter, name);
    guestReady = true;
    engine::Log::Info("setting Guest Ready to True");
    TryToStartGame(true);
    return;
  }
  std::optional<HostCharacterSelectedMessage> host = DecodeHostCharacterSelected(payload);
  if (!host) return;
  // Checked before anything is stored, because TryToStartGame copies these numbers into the battle
  // settings as they are.
  const HostCharacterSelectedMessage checked = Checked(*host);
  data->HostCharacter = checked.character;
  const std::string name(CharacterNameName(checked.character));
  engine::Log::Info("Guest received character selection: " + name);
  engine::Settings::SetString(kOpponentCharacter, name);
  data->stage = checked.stage;
  data->gameSpeed = checked.gameSpeed;
  data->timer = checked.battleLength;
  // Set only after the host's values are stored, since the call below may start the battle with
  // them straight away.
  hostReady = true;
  TryToStartGame(true);
}

// The argument only chooses the notice. If the guest presses first, the host gets its message with
// hostReady still false and shows "Your opponent is Ready!"; the host's own press then sets the
// second flag and starts the battle there, while its message does the same on the guest.
void CharacterSelection_LM::TryToStartGame(bool fromOpponentMessage) {
  engine::Log::Info(std::string("Trying to start game... HostReady: ") + TrueFalse(hostReady) +
                       " GuestReady: " + TrueFalse(guestReady));
  if (guestReady && hostReady) {
    // Both phones write the same three values: the host those it chose, the guest those it
    // received and checked.
    BattleSettings::SetGameSpeed(localData->gameSpeed);
    BattleSettings::SetStage(localData->stage);
    BattleSettings::SetTimer(localData->timer);
    if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::Battle));
    engine::Log::Info("Both players ready. Starting game...");
    return;
  }
  LanNotice(fromOpponentMessage ? "Your opponent is Ready!" : WaitingText(), "info");
}

void CharacterSelection_LM::OnLinkLost() {
  // In the LAN menu the room handshake takes the phone back; on the selection screen the match is
  // over.
  if (!SelectionController::i) return;
  // Stops a waiting retry, which would otherwise try to send the choice after the match is over.
  CancelInvoke();
  LanNotice("Connection lost", "alert");
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::StartMenu));
}

ENGINE_REFLECT(CharacterSelection_LM) {
  Field("TCPConnection", &CharacterSelection_LM::tcpConnection);
  Field("localData", &CharacterSelection_LM::localData);
  Method("Init", &CharacterSelection_LM::Init);
  // PressAccepted schedules its retry with this name or the next one as a string, so a rename has
  // to change the strings too.
  Method("SendCharacterSelection", &CharacterSelection_LM::SendCharacterSelection);
  Method("SetCharacterSelection", &CharacterSelection_LM::SetCharacterSelection);
}

}  // namespace vantor
