/*
 * Plays one side of a LAN session unattended: it taps through the menus, opens or joins a room,
 * picks a fighter, fights and writes a report line for what it observes. Play is the main routine
 * and awaits JoinDirect, PlayBattle and StayAfterLoss; the first two pass trouble back through
 * failed_ and lost_, which Play tests afterwards. Waits inside a battle also run WatchBattle,
 * which reports points and shields and drives the latency sample. A timed wait does not say
 * whether it succeeded, so steps test their condition again after it.
 */
#include "lan/LanBot.h"

#include <cstdio>
#include <functional>

#include "engine/anim/StateMachine.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/WaitUntilWithin.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "core/UiDriver.h"
#include "core/Scenes.h"
#include "core/BattleSceneSingleton.h"
#include "core/BattleSettings.h"
#include "core/Counter.h"
#include "engine/input/InputSystem.h"
#include "frontend/SelectionController.h"
#include "frontend/StagesManager.h"
#include "lan/Connecting_LM.h"
#include "lan/CreateRoomManager.h"
#include "lan/GuestInputs_LM.h"
#include "lan/LanMessages.h"
#include "lan/AnimationController_LM.h"
#include "lan/AttacksController_LM.h"
#include "lan/DamageController.h"
#include "lan/BattleTasks_LM.h"
#include "lan/LanBattle.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/MenuController_LM.h"
#include "lan/PlayerController_LM.h"
#include "lan/ScoreController_LM.h"
#include "lan/ShieldManager.h"
#include "lan/NetEnums.h"
#include "lan/RoomItem.h"
#include "lan/RoomMessageHandler.h"
#include "lan/SyncTimers.h"
#include "lan/TCPConnection.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

namespace {

float Now() { return engine::Time::realtimeSinceStartup(); }

using ui_driver::FindPath;
using ui_driver::Tap;
using ui_driver::Type;

bool SceneReady(engine::Runtime& runtime, Scene scene) {
  auto* scenes = runtime.FindSystem<engine::SceneManager>();
  // The index alone is not enough: a load may be under way while it already matches.
  return scenes && scenes->activeSceneIndex() == SceneIndex(scene) && !scenes->loading();
}

std::string Vector(const engine::Vector3& v) {
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f,%.2f,%.2f)", v.x, v.y, v.z);
  return text;
}

engine::Object* OwnFighter() {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  return registry ? registry->MainCharacter.get() : nullptr;
}

std::string Seconds(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

RoomItem* ListedRoom(engine::Runtime& runtime, const std::string& name) {
  engine::Object* list = FindPath(runtime, "LanMenu/Rooms/List");
  // A hidden list does not count, since a player could not tap its entries.
  if (!list || !list->activeInHierarchy()) return nullptr;
  for (engine::Transform* child : list->transform().children()) {
    RoomItem* item = child->object().GetComponent<RoomItem>();
    // JoinRoomManager rebuilds its list by destroying the old entries, so one with the right name
    // may already be on its way out.
    if (item && item->roomName == name && !child->object().destroyPending()) return item;
  }
  return nullptr;
}

}  // namespace

LanBot* LanBot::Start(engine::Runtime& runtime, Options options, std::ostream* out) {
  engine::Object* object = runtime.CreateObject("LanBot");
  // The bot's routine runs across several scene changes, so its object has to survive them.
  object->KeepAlive();
  LanBot* bot = object->AddComponent<LanBot>();
  // Play reads options_, so they must be in place before OnFirstFrame starts it.
  bot->options_ = std::move(options);
  bot->out_ = out;
  return bot;
}

void LanBot::Report(const std::string& line) {
  engine::Log::Info("lan: " + line);
  // endl flushes each line, so the log is complete up to the moment the process ends.
  if (out_) *out_ << "lan: " << line << std::endl;
}

void LanBot::Fail(const std::string& step) {
  // co_return from a nested routine ends just that routine; this flag tells Play to stop as well.
  failed_ = true;
  Report("failed: " + step);
  engine::Application::Quit();
}

void LanBot::OnFirstFrame() { StartRoutine(Play()); }

void LanBot::ListenForOffset() {
  SyncTimers* sync = LocalMultiplayerData::i ? LocalMultiplayerData::i->GetComponent<SyncTimers>() : nullptr;
  // One listener is enough for the whole run; a second would report each offset twice.
  if (!sync || offsetListening_) return;
  offsetListening_ = true;
  // The captured pointer stays good while the handler runs, because sync itself holds the event
  // that calls it.
  sync->onTimeOffsetCalculated.AddListener(*this, [this, sync](float offset) {
    if (options_.host) Report("clock offset " + Seconds(offset) + " s received");
    else Report("clock offset " + Seconds(offset) + " s from " + std::to_string(sync->offsetSamples.size()) + " samples");
  });
}

engine::Routine LanBot::Play() {
  engine::Runtime& rt = runtime();
  // Waits until `done`, at most kStepWait seconds; the step fails otherwise.
  auto until = [](std::function<bool()> done) { return engine::WaitUntilWithin(kStepWait, std::move(done)); };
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
  // Registered before a room is opened or joined, so a measurement that follows the connection is
  // heard.
  ListenForOffset();
  auto* handler = FindPath(rt, "LanMenu")->GetComponent<RoomMessageHandler>();
  // Held as a Ref because the LAN menu can unload during the waits below; the conditions then see
  // null instead of a stale pointer.
  engine::Ref<RoomMessageHandler> rooms(handler);

  // A direct number takes precedence over the room steps for both roles; JoinDirect tells host
  // from guest itself.
  if (!options_.direct.empty()) {
    co_await JoinDirect();
    if (failed_) co_return;
  } else if (options_.host) {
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
    // One player is not enough here: the count has to reach 2 before a guest is reported.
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
    // Copied now, because the entry may be gone by the time the admission is reported.
    const std::string hostAddress = item->ip;
    // The entry's own button (entries of an earlier list may still be on their way out).
    if (auto* button = item->GetComponent<engine::ui::Button>()) {
      button->PointerDown();
      button->PointerUp(true);
    }
    if (!item->isLocked) {
    } else {
      co_await engine::NextFrame();
      // A locked room is tried with a wrong password first: "abc" becomes "abc-". The popup must
      // still be open a frame later, otherwise the run fails; after that the right password is
      // typed.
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
    // Open and locked rooms meet again here, waiting for the host's admission.
    co_await until([&] { return rooms && rooms->joinPending(); });
    if (!rooms || !rooms->joinPending()) co_return Fail("being admitted");
    Report("admitted by " + hostAddress);
  }

  // With options_.battles set there are two rounds, and the second starts from the selection
  // screen again after "play again".
  for (int battle = 1; battle <= (options_.battles ? 2 : 1); ++battle) {
    co_await until([&] { return SceneReady(rt, Scene::Selection); });
    if (!SceneReady(rt, Scene::Selection)) co_return Fail("character selection");
    co_await pause(0.5f);
    // The fighter, by the screen's arrows: forward through the roster, then back.
    for (const char* arrow : {"Selection/After", "Selection/Before"})
      for (int i = 0; i < 16 && SelectionController::i && SelectionController::i->actualCharacterName != options_.character; ++i) {
        // Up to 16 taps in each direction, stopping as soon as the name matches. A name that
        // neither pass reaches fails the run below.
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
        // The tap needs a frame before actualStage is read again; the loop gives up after eight
        // taps.
        co_await engine::NextFrame();
      }
      Tap(rt, "Selection/StagePanel/Select");
      co_await pause(0.3f);
      // The screen stores its own length when it opens; the battles of a run have fixed lengths.
      if (options_.battles) BattleSettings::SetTimer(battle == 1 ? 120 : 15);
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
    // Without battles, reaching the scene is the goal: the bot stays for kBattleStay seconds and
    // quits.
    if (!options_.battles) {
      co_await pause(kBattleStay);
      Report("done");
      engine::Application::Quit();
      co_return;
    }
    co_await PlayBattle(battle);
    // A lost link is handled apart from a failure: the app is kept running and watched.
    // StayAfterLoss returns only if the start menu does not come back.
    if (lost_) {
      co_await StayAfterLoss();
      co_return;
    }
    // Fail has already reported and asked to quit, so "done" must not follow.
    if (failed_) co_return;
  }
  co_await pause(1.f);
  Report("done");
  engine::Application::Quit();
}

engine::Routine LanBot::JoinDirect() {
  engine::Runtime& rt = runtime();
  if (!Tap(rt, "LanMenu/Start/Direct")) co_return Fail("the direct connection button");
  co_await engine::NextFrame();
  engine::Object* panel = FindPath(rt, "LanMenu/Direct");
  engine::Ref<Connecting_LM> screen(panel ? panel->GetComponent<Connecting_LM>() : nullptr);
  if (!screen) co_return Fail("the direct connection screen");
  // Gives the text at a path, or an empty string if the object or its text is absent, so it can be
  // used in failure messages without further checks.
  auto shown = [&](const char* path) {
    engine::Object* line = FindPath(rt, path);
    engine::ui::Text* text = line ? line->GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->text : std::string();
  };
  if (options_.host) {
    if (!Tap(rt, "LanMenu/Direct/Host")) co_return Fail("the direct screen's host button");
    co_await engine::NextFrame();
    const std::string number = shown("LanMenu/Direct/HostNumber");
    // Both sides are given the same number in options_.direct and the guest types it, so the
    // host's screen has to show exactly that one.
    if (number != options_.direct) co_return Fail("the host's number: the screen shows \"" + number + "\"");
    Report("direct: host number " + number);
  } else {
    co_await engine::WaitRealSeconds(1.f);
    if (!Type(rt, "LanMenu/Direct/Number", options_.direct) || !Tap(rt, "LanMenu/Direct/Connect"))
      co_return Fail("the direct screen's number and connect button");
  }
  // A screen that disappears ends the wait at once, and the test below then fails the step without
  // using up the full time.
  co_await engine::WaitUntilWithin(kStepWait, [&] { return !screen || screen->syncStarted(); });
  if (!screen || !screen->syncStarted())
    co_return Fail("the direct connection (" + shown("LanMenu/Direct/Ping") + "; " + shown("LanMenu/Direct/Tcp") + ")");
  // The flags are read crosswise: the host reports what it received from the guest, the guest what
  // it received from the host.
  Report("direct: " + shown("LanMenu/Direct/ClientType") + " " + shown("LanMenu/Direct/Ping") + ", tcp " +
         (options_.host ? (screen->TCPGuestReceived ? "yes" : "no") : (screen->TCPHostReceived ? "yes" : "no")) + ", udp " +
         (options_.host ? (screen->UDPGuestReceived ? "yes" : "no") : (screen->UDPHostReceived ? "yes" : "no")) +
         ", clock measurement " + (options_.host ? "asked" : "started") + " from " + screen->friendIP);
}

void LanBot::ArmLatency() {
  latencyArmed_ = true;
  latencyArmedAt_ = Now();
  // Negative means that no input has been sent for this sample yet; WatchLatency fills in the
  // time.
  latencyStart_ = -1;
  latencyBusy_ = false;
  // Movement is measured from the last position received, so the fighter should be at rest when
  // this is called.
  latencyRest_ = lastGuestPosition_;
}

void LanBot::WatchLatency() {
  if (!latencyArmed_) return;
  // The host leaves a fighter's input aside while it plays an action or reaction on it: such a
  // sample times the action, not the link.
  engine::Object* own = OwnFighter();
  engine::StateMachine* machine = own ? own->GetComponent<engine::StateMachine>() : nullptr;
  // A missing fighter or state machine counts as busy too. The flag stays set until the next
  // ArmLatency, so one busy moment spoils the whole sample.
  if (!machine || !machine->GetCurrentStateInfo(0).name.ends_with("Movement") || machine->IsInTransition(0))
    latencyBusy_ = true;
  if (latencyStart_ >= 0) return;
  GuestInputs_LM* inputs = LanComponent<GuestInputs_LM>();
  // The record must have been sent after arming and carry a y value, the axis the bot steers with;
  // an older or neutral record would start the clock too early. lastSentAt and Now() read the same
  // clock.
  if (inputs && inputs->lastSentAt >= latencyArmedAt_ && inputs->lastSent.y != 0.f) latencyStart_ = inputs->lastSentAt;
}

void LanBot::OnPositions(const engine::Vector3& guest) {
  // Kept even when no sample is running, because ArmLatency takes its resting place from here.
  lastGuestPosition_ = guest;
  if (!latencyArmed_ || latencyStart_ < 0) return;
  // Height is left out, so falling or landing does not pass for a response to the input.
  const float dx = guest.x - latencyRest_.x, dz = guest.z - latencyRest_.z;
  // Compares squares to spare the root: dx and dz of 0.006 give 0.000072, below 0.0001, and are
  // still taken as standing.
  if (dx * dx + dz * dz < 0.01f * 0.01f) return;
  // One more look at the fighter's state, which may have changed since the last frame's check.
  WatchLatency();
  // Disarmed before the busy test, so a spoiled sample is discarded and not continued with a later
  // position.
  latencyArmed_ = false;
  if (latencyBusy_) return;
  char text[96];
  // The time covers the whole loop: the input's way to the host, the movement there and the
  // position's way back.
  std::snprintf(text, sizeof text, "input to movement %.4f s", Now() - latencyStart_);
  Report(text);
}

// Returns whether the battle can go on and reports changes as a side effect. It is called from the
// wait conditions of PlayBattle, so changes are noticed only while such a wait is running.
bool LanBot::WatchBattle() {
  if (!SceneReady(runtime(), Scene::Battle)) return false;
  WatchLatency();
  if (BattleTasks_LM* tasks = LanComponent<BattleTasks_LM>(); tasks && tasks->linkLost()) return false;
  PlayerController_LM* fighters[2] = {LanFighterById(0), LanFighterById(1)};
  // Fighters that do not both exist are no reason to stop; there is just nothing to compare.
  if (!fighters[0] || !fighters[1]) return true;
  // Compared with the last reported score, so a line appears on change only. PlayBattle resets it
  // to 0:0, which is therefore not reported at the start.
  if (fighters[0]->score != points_[0] || fighters[1]->score != points_[1]) {
    points_[0] = fighters[0]->score;
    points_[1] = fighters[1]->score;
    Report("points " + std::to_string(points_[0]) + ":" + std::to_string(points_[1]));
  }
  for (int id = 0; id < 2; ++id) {
    ShieldManager* shield = fighters[id]->GetComponent<ShieldManager>();
    const bool on = shield && shield->isOn;
    if (on != shields_[id]) {
      shields_[id] = on;
      Report(std::string("shield ") + (on ? "up" : "down") + " fighter " + std::to_string(id));
    }
  }
  return true;
}

engine::Routine LanBot::PlayBattle(int battle) {
  engine::Runtime& rt = runtime();
  engine::VirtualInputDevice& keys = rt.GetSystem<engine::InputSystem>().device();
  points_[0] = points_[1] = 0;
  shields_[0] = shields_[1] = false;
  // A step of the battle that does not come within `seconds`; the bot stops on a lost link.
  auto within = [this](float seconds, std::function<bool()> done) {
    // WatchBattle is asked first, so `done` is not evaluated once the scene or link has gone. The
    // wait then ends early, and callers have to check inBattle() before trusting its outcome.
    // `done` is captured by value because the wait outlives this call.
    return engine::WaitUntilWithin(seconds, [this, done] { return !WatchBattle() || done(); });
  };
  // The same scene and link tests as in WatchBattle, but without its reports.
  auto inBattle = [&] {
    BattleTasks_LM* tasks = LanComponent<BattleTasks_LM>();
    return SceneReady(rt, Scene::Battle) && !(tasks && tasks->linkLost());
  };

  // (Conditions awaited here capture only references: a temporary with a destructor in an
  // awaited expression is not safe with this compiler.)
  goSaid_ = false;
  latencyArmed_ = false;
  // Only the guest times its input. The flag keeps the second battle from adding another listener,
  // which would handle each position twice.
  if (UDPConnectionManager* udp = LanComponent<UDPConnectionManager>(); udp && !options_.host && !positionsListening_) {
    positionsListening_ = true;
    udp->onRawDataReceived.AddListener(*this, [this](const Bytes& data) {
      if (std::optional<PlayersPositionsMessage> positions = DecodePlayersPositions(data)) OnPositions(positions->guest);
    });
  }
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  // The counter comes from the current battle's registry, so this listener is added for each
  // battle.
  if (Counter* counter = registry ? registry->counter.get() : nullptr)
    counter->onCounterFinish.AddListener(*this, [this] {
      goSaid_ = true;
      // Reported on the host's clock, so the lines of both sides can be compared; without
      // SyncTimers the own clock is used.
      SyncTimers* sync = LocalMultiplayerData::i ? LocalMultiplayerData::i->GetComponent<SyncTimers>() : nullptr;
      Report("GO! at host time " + Seconds(sync ? sync->GetHostTime() : Now()));
    });
  co_await within(30.f, [this] { return goSaid_; });
  // A lost link is ruled out first, so that it is not reported as a countdown failure.
  if (!inBattle()) {
    lost_ = true;
    co_return;
  }
  if (!goSaid_) co_return Fail("the countdown");

  ScoreController_LM* scores = LanComponent<ScoreController_LM>();
  engine::Ref<ScoreController_LM> score(scores);
  // A score controller that has gone also counts as ended, which stops the loops below; the check
  // after the battle then treats it as a failure.
  auto ended = [&] { return !score || score->ended(); };
  if (battle == 1) {
    if (options_.host) {
      // Attacks toward the guest until the battle is decided, leaving it time to walk between hits.
      while (inBattle() && !ended()) {
        keys.TapKey(engine::KeyCode::J);
        // A condition that stays false makes this a pause that keeps WatchBattle running, which a
        // plain WaitRealSeconds would not.
        co_await within(kAttackPause, [] { return false; });
      }
    } else {
      // Backwards off the arena, three times.
      for (int fall = 0; fall < 3 && inBattle() && !ended(); ++fall) {
        // Armed before the axis moves, so the first record carrying the new direction falls inside
        // the sample.
        ArmLatency();
        keys.SetAxis("Vertical", -1.f);
        co_await within(20.f, [&] { return !OwnFighter() || OwnFighter()->transform().position().y < -1.f; });
        // Released before the respawn, or the fighter would walk off again as soon as it landed.
        keys.SetAxis("Vertical", 0.f);
        // Back on the arena: the respawn drops the fighter from above (none once it is decided).
        co_await within(10.f, [&] { return ended() || !OwnFighter() || OwnFighter()->transform().position().y > 2.f; });
        // The wait for a height above 2 has to come first: a fighter still falling at -5 is also
        // below 0.5 and would pass for landed.
        co_await within(10.f, [&] { return ended() || !OwnFighter() || OwnFighter()->transform().position().y < 0.5f; });
        if (!ended()) co_await within(1.f, [] { return false; });
      }
    }
  } else {
    if (!options_.host) {
      keys.PressKey(engine::KeyCode::K);
      co_await within(3.f, [] { return false; });
      // The key stays down through the three-second wait and must be let go here, since the device
      // would otherwise keep it pressed.
      keys.ReleaseKey(engine::KeyCode::K);
    }
    // The host set this battle's timer to 15, so 30 seconds leave room for the time-out to arrive.
    co_await within(30.f, [&] { return !score || score->timedOut(); });
    if (score && score->timedOut()) Report("time out");
  }
  // Common to both battles; it ends at once if the result is already known.
  co_await within(60.f, ended);
  if (!inBattle()) {
    lost_ = true;
    co_return;
  }
  if (!score || !score->ended()) co_return Fail("the end of battle " + std::to_string(battle));
  const int winner = score->winner();
  // A negative winner means that nobody won, and is written as "none".
  Report("end battle " + std::to_string(battle) + " winner " + (winner < 0 ? std::string("none") : "fighter " + std::to_string(winner)) +
         " points " + std::to_string(points_[0]) + ":" + std::to_string(points_[1]));
  co_await within(10.f, [&] { return registry && registry->finishMenu && registry->finishMenu->activeSelf(); });
  co_await within(1.f, [] { return false; });
  if (!inBattle()) {
    lost_ = true;
    co_return;
  }
  PlayerController_LM* host = LanFighterById(0);
  PlayerController_LM* guest = LanFighterById(1);
  if (host && guest)
    Report("positions host " + Vector(host->transform().position()) + " guest " + Vector(guest->transform().position()));
  // The host counts what it sent and the guest what it played, so the two logs can be set side by
  // side. The attack counts below work the same way.
  if (AnimationController_LM* animations = LanComponent<AnimationController_LM>()) {
    if (options_.host) Report("animations sent " + std::to_string(animations->sentCount()));
    else Report("animations played " + std::to_string(animations->playedCount()));
  }
  if (AttacksController_LM* attacks = LanComponent<AttacksController_LM>()) {
    if (options_.host) Report("attacks created " + std::to_string(attacks->createdCount()));
    else Report("attacks copied " + std::to_string(attacks->copiedCount()));
  }
  if (DamageController* damage = LanComponent<DamageController>()) {
    std::string list;
    for (const auto& [id, hp] : damage->hitPoints()) {
      char entry[32];
      // Adds one "id:points" pair per entry, for example " 0:12.50 1:3.00".
      std::snprintf(entry, sizeof entry, " %d:%.2f", id, hp);
      list += entry;
    }
    Report("hit points" + list);
  }
  // The second battle is the last, so there is no rematch to ask for.
  if (battle == 2) co_return;
  MenuController_LM* menu = LanComponent<MenuController_LM>();
  engine::Ref<MenuController_LM> menuRef(menu);
  // Taken before the tap, so a rematch shows as a count above this one and not as any earlier
  // count.
  const int before = menu ? menu->playAgainCount() : 0;
  auto playingAgain = [&] { return menuRef && menuRef->playAgainCount() > before; };
  if (options_.host) {
    co_await within(1.f, [] { return false; });
    if (!Tap(rt, "BattleUI/FinishMenu/PlayAgainLM")) co_return Fail("the play-again button");
  } else {
    co_await within(30.f, playingAgain);
  }
  // On the host nothing is awaited between the tap and this test, so the tap itself has to raise
  // the count. The guest has had up to 30 seconds for the host's choice to arrive.
  if (!playingAgain()) {
    // Still in battle means the rematch failed; otherwise the link went away, and Play is told so
    // through lost_.
    if (inBattle()) co_return Fail("play again");
    lost_ = true;
    co_return;
  }
  Report("play again");
}

engine::Routine LanBot::StayAfterLoss() {
  Report("connection lost");
  // The bot taps nothing here: the app has to find its own way back to the start menu after the
  // loss.
  co_await engine::WaitUntilWithin(kStepWait, [&] { return SceneReady(runtime(), Scene::StartMenu); });
  if (!SceneReady(runtime(), Scene::StartMenu)) co_return Fail("the start menu after the lost link");
  Report("back at the start menu");
  // Has no end of its own. The line each second shows that the app is still alive, until it is
  // closed from outside.
  for (int second = 1;; ++second) {
    co_await engine::WaitRealSeconds(1.f);
    Report("still running " + std::to_string(second));
  }
}

ENGINE_REFLECT(LanBot) {}

}  // namespace vantor
