#include "lan/LanBot.h"

#include <cstdio>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "core/Scenes.h"
#include "frontend/SelectionController.h"
#include "frontend/StagesManager.h"
#include "lan/CreateRoomManager.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/NetEnums.h"
#include "lan/RoomItem.h"
#include "lan/RoomMessageHandler.h"
#include "lan/SyncTimers.h"
#include "lan/TCPConnection.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

namespace {

float Now() { return engine::Time::realtimeSinceStartup(); }

// An object by its path from a root object ("LanMenu/Create/RoomName"); null when absent.
engine::Object* FindPath(engine::Runtime& runtime, std::string_view path) {
  const size_t slash = path.find('/');
  engine::Object* root = runtime.Find(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  engine::Transform* found = root->transform().Find(path.substr(slash + 1));
  return found ? &found->object() : nullptr;
}

// Taps a button as a person would: only a shown, interactable button reacts.
bool Tap(engine::Runtime& runtime, std::string_view path) {
  engine::Object* object = FindPath(runtime, path);
  auto* button = object && object->activeInHierarchy() ? object->GetComponent<engine::ui::Button>() : nullptr;
  if (!button) return false;
  button->PointerDown();
  button->PointerUp(true);
  return true;
}

bool Type(engine::Runtime& runtime, std::string_view path, const std::string& text) {
  engine::Object* object = FindPath(runtime, path);
  auto* field = object && object->activeInHierarchy() ? object->GetComponent<engine::ui::InputField>() : nullptr;
  if (!field) return false;
  field->SetTextFromUser(text);
  field->EndEdit();
  return true;
}

bool SceneReady(engine::Runtime& runtime, Scene scene) {
  auto* scenes = runtime.FindSystem<engine::SceneManager>();
  return scenes && scenes->activeSceneIndex() == SceneIndex(scene) && !scenes->loading();
}

std::string Seconds(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

RoomItem* ListedRoom(engine::Runtime& runtime, const std::string& name) {
  engine::Object* list = FindPath(runtime, "LanMenu/Rooms/List");
  if (!list || !list->activeInHierarchy()) return nullptr;
  for (engine::Transform* child : list->transform().children()) {
    RoomItem* item = child->object().GetComponent<RoomItem>();
    if (item && item->roomName == name && !child->object().destroyPending()) return item;
  }
  return nullptr;
}

}  // namespace

LanBot* LanBot::Start(engine::Runtime& runtime, Options options, std::ostream* out) {
  engine::Object* object = runtime.CreateObject("LanBot");
  object->KeepAlive();
  LanBot* bot = object->AddComponent<LanBot>();
  bot->options_ = std::move(options);
  bot->out_ = out;
  return bot;
}

void LanBot::Report(const std::string& line) {
  engine::Log::Info("lan: " + line);
  if (out_) *out_ << "lan: " << line << std::endl;
}

void LanBot::Fail(const std::string& step) {
  failed_ = true;
  Report("failed: " + step);
  engine::Application::Quit();
}

void LanBot::OnFirstFrame() { StartRoutine(Play()); }

void LanBot::ListenForOffset() {
  SyncTimers* sync = LocalMultiplayerData::i ? LocalMultiplayerData::i->GetComponent<SyncTimers>() : nullptr;
  if (!sync || offsetListening_) return;
  offsetListening_ = true;
  sync->onTimeOffsetCalculated.AddListener(*this, [this, sync](float offset) {
    if (options_.host) Report("clock offset " + Seconds(offset) + " s received");
    else Report("clock offset " + Seconds(offset) + " s from " + std::to_string(sync->offsetSamples.size()) + " samples");
  });
}

engine::Routine LanBot::Play() {
  engine::Runtime& rt = runtime();
  float deadline = 0;
  // Waits until `done`, at most kStepWait seconds; the step fails otherwise.
  auto until = [&](std::function<bool()> done) {
    deadline = Now() + kStepWait;
    return engine::WaitUntil([done, &deadline] { return done() || Now() > deadline; });
  };
  auto pause = [](float seconds) { return engine::WaitRealSeconds(seconds); };

  co_await until([&] { return SceneReady(rt, Scene::StartMenu); });
  if (!SceneReady(rt, Scene::StartMenu)) co_return Fail("start menu");
  co_await pause(0.5f);
  if (!Tap(rt, "StartMenu/Base/TwoPlayers")) co_return Fail("the start menu's two-player button");
  co_await engine::NextFrame();
  if (!Tap(rt, "StartMenu/Multiplayer/LAN")) co_return Fail("the start menu's LAN button");

  co_await until([&] { return SceneReady(rt, Scene::Lan) && FindPath(rt, "LanMenu/Start/Host"); });
  if (!SceneReady(rt, Scene::Lan)) co_return Fail("LAN menu");
  co_await pause(0.3f);
  ListenForOffset();
  auto* handler = FindPath(rt, "LanMenu")->GetComponent<RoomMessageHandler>();
  engine::Ref<RoomMessageHandler> rooms(handler);

  if (options_.host) {
    if (!Tap(rt, "LanMenu/Start/Host")) co_return Fail("Create room");
    co_await engine::NextFrame();
    if (!Type(rt, "LanMenu/Create/RoomName", options_.room) || !Type(rt, "LanMenu/Create/Password", options_.password) ||
        !Tap(rt, "LanMenu/Create/Create"))
      co_return Fail("the create panel");
    auto* create = FindPath(rt, "LanMenu")->GetComponent<CreateRoomManager>();
    engine::Ref<CreateRoomManager> creator(create);
    co_await until([&] { return creator && creator->advertsSent() > 0; });
    if (!creator || creator->advertsSent() == 0) co_return Fail("advertising the room");
    Report("room \"" + creator->currentRoomName + "\" advertised from " + UDPConnectionManager::GetLocalIPAddress());
    co_await until([&] { return rooms && rooms->currentPlayers >= 2; });
    if (!rooms || rooms->currentPlayers < 2) co_return Fail("admitting a guest");
    TCPConnection* link = LocalMultiplayerData::i ? LocalMultiplayerData::i->GetComponent<TCPConnection>() : nullptr;
    Report("guest admitted from " + (link ? link->peerAddress() : std::string("?")));
  } else {
    if (!Tap(rt, "LanMenu/Start/Join")) co_return Fail("Search rooms");
    co_await until([&] { return ListedRoom(rt, options_.room) != nullptr; });
    engine::Ref<RoomItem> item(ListedRoom(rt, options_.room));
    if (!item) co_return Fail("finding the room");
    Report("room \"" + item->roomName + "\" listed from " + item->ip + (item->isLocked ? ", locked" : ", open"));
    const std::string hostAddress = item->ip;
    // The entry's own button (entries of an earlier list may still be on their way out).
    if (auto* button = item->GetComponent<engine::ui::Button>()) {
      button->PointerDown();
      button->PointerUp(true);
    }
    if (!item->isLocked) {
    } else {
      co_await engine::NextFrame();
      const std::string wrong = options_.password + "-";
      if (!Type(rt, "LanMenu/PasswordPopup/Password", wrong) || !Tap(rt, "LanMenu/PasswordPopup/Join"))
        co_return Fail("the password popup");
      co_await engine::NextFrame();
      engine::Object* popup = FindPath(rt, "LanMenu/PasswordPopup");
      if (popup && popup->activeSelf()) Report("password \"" + wrong + "\" refused");
      else co_return Fail("refusing a wrong password");
      co_await pause(0.5f);
      if (!Type(rt, "LanMenu/PasswordPopup/Password", options_.password) || !Tap(rt, "LanMenu/PasswordPopup/Join"))
        co_return Fail("the password popup");
    }
    co_await until([&] { return rooms && rooms->joinPending(); });
    if (!rooms || !rooms->joinPending()) co_return Fail("being admitted");
    Report("admitted by " + hostAddress);
  }

  co_await until([&] { return SceneReady(rt, Scene::Selection); });
  if (!SceneReady(rt, Scene::Selection)) co_return Fail("character selection");
  co_await pause(0.5f);
  // The fighter, by the screen's arrows: forward through the roster, then back.
  for (const char* arrow : {"Selection/After", "Selection/Before"})
    for (int i = 0; i < 16 && SelectionController::i && SelectionController::i->actualCharacterName != options_.character; ++i) {
      Tap(rt, arrow);
      co_await engine::NextFrame();
    }
  if (!SelectionController::i || SelectionController::i->actualCharacterName != options_.character)
    co_return Fail("choosing " + options_.character);
  if (options_.host) {
    // The random stage, through the stage panel.
    Tap(rt, "Selection/StageButton");
    co_await pause(0.3f);
    for (int i = 0; i < 8 && StagesManager::i && StagesManager::i->actualStage != StagesManager::kRandomStage; ++i) {
      Tap(rt, "Selection/StagePanel/After");
      co_await engine::NextFrame();
    }
    Tap(rt, "Selection/StagePanel/Select");
    co_await pause(0.3f);
  } else {
    co_await pause(1.f);
  }
  if (!Tap(rt, "Selection/Start")) co_return Fail("the start button");

  co_await until([&] { return SceneReady(rt, Scene::Battle); });
  if (!SceneReady(rt, Scene::Battle)) co_return Fail("the battle scene");
  if (LocalMultiplayerData* data = LocalMultiplayerData::i.get()) {
    Report("battle " + std::to_string(++battles_) + " host " + std::string(CharacterNameName(data->HostCharacter)) +
           " guest " + std::string(CharacterNameName(data->GuestCharacter)) + " stage " + std::to_string(data->stage) +
           " speed " + std::to_string(data->gameSpeed) + " timer " + std::to_string(data->timer));
  }
  co_await pause(kBattleStay);
  Report("done");
  engine::Application::Quit();
}

ENGINE_REFLECT(LanBot) {}

}  // namespace vantor
