/*
 * Runs a LAN battle from start to end for the tasks set in the scene. StartGame queues a routine
 * that initialises them a frame later and then begins watching the link; from there OnFrame
 * compares two clocks with their limits, and a breach or a lost connection goes through
 * LoseBattle. ResetAll undoes the start and is shared by a normal reset and a lost battle. The
 * flag running_ gates both ways of losing, so nothing is reported between battles.
 */
#include "lan/BattleTasks_LM.h"

#include "core/BattleSceneSingleton.h"
#include "core/Counter.h"
#include "core/LevelChanger.h"
#include "core/Scenes.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "lan/AnimationController_LM.h"
#include "lan/AttacksController_LM.h"
#include "lan/BlockingController.h"
#include "lan/CreateCharacters_LM.h"
#include "lan/DamageController.h"
#include "lan/FxController.h"
#include "lan/GuestInputs_LM.h"
#include "lan/LanNotice.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/MenuController_LM.h"
#include "lan/MovePlayersInGuest_LM.h"
#include "lan/MovePlayersInHost_LM.h"
#include "lan/ScoreController_LM.h"
#include "lan/Special_LM.h"
#include "lan/StartCounter_LM.h"
#include "lan/SyncTimers.h"
#include "lan/TCPConnection.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

void BattleTasks_LM::OnFirstFrame() {
  if (LocalMultiplayerData* data = localData.get()) data->onPlayersReachBattleScene.AddListener(*this, [this] { StartGame(); });
  if (TCPConnection* link = tcpConnection.get())
    link->onConnectionLost.AddListener(*this, [this](const std::string& reason) {
      // This listener stays for the life of the object, so a link that closes outside a battle
      // arrives here too and is ignored.
      if (running_) LoseBattle(reason);
    });
}

// The list is built anew on each call and leaves out references that are not set, so a scene may
// lack some tasks. Init and Reset both walk it in this order.
std::vector<IBattleTask*> BattleTasks_LM::battleTasks() const {
  std::vector<IBattleTask*> tasks;
  auto add = [&tasks](IBattleTask* task) {
    if (task) tasks.push_back(task);
  };
  add(createCharacters_LM.get());
  add(guestInputs_LM.get());
  add(startCounter_LM.get());
  add(animationController_LM.get());
  add(movePlayersInHost_LM.get());
  add(movePlayersInGuest_LM.get());
  add(damageController.get());
  add(attacksController_LM.get());
  add(fxController.get());
  add(blockingController_LM.get());
  add(special_LM.get());
  add(scoreController_LM.get());
  add(menuController_LM.get());
  return tasks;
}

void BattleTasks_LM::StartGame() {
  // A start still waiting for its frame is dropped first, so two calls in a row initialise the
  // tasks once.
  StopRoutine(start_);
  start_ = StartRoutine(StarGameCO());
}

engine::Routine BattleTasks_LM::StarGameCO() {
  co_await engine::NextFrame();
  ++battles_;
  engine::Log::Info("LAN battle " + std::to_string(battles_) + ": tasks initialised");
  for (IBattleTask* task : battleTasks()) task->Init();
  running_ = true;
  goSaid_ = false;
  lost_ = false;
  // Both clocks start now, after the tasks are ready, so the time their Init takes does not count
  // against the limits.
  initTime_ = lastHeard_ = SyncTimers::Now();
  // Any message on either link counts as a sign of life, whatever it holds. Add first removes the
  // listener of an earlier battle, so a restart does not leave two.
  if (TCPConnection* link = tcpConnection.get())
    heardTcp_.Add(link->onMessageReceived, *link, *this, [this](const Bytes&) { Heard(); });
  if (UDPConnectionManager* udp = udpConnection.get())
    heardUdp_.Add(udp->onRawDataReceived, *udp, *this, [this](const Bytes&) { Heard(); });
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  // Without a counter in the registry goSaid_ stays false, and the countdown limit ends the battle
  // after 20 s.
  if (Counter* counter = registry ? registry->counter.get() : nullptr)
    go_.Add(counter->onCounterFinish, *counter, *this, [this] {
      goSaid_ = true;
      // The silence clock restarts at "GO!". If the last message came 8 s earlier, the next frame
      // would otherwise see more than 5 s and end the battle at once.
      lastHeard_ = SyncTimers::Now();
    });
}

void BattleTasks_LM::ResetAll() {
  // Stopping the routine matters when the reset comes within the one-frame wait: the tasks would
  // otherwise be initialised after it.
  StopRoutine(start_);
  running_ = false;
  go_.Remove();
  heardTcp_.Remove();
  heardUdp_.Remove();
  for (IBattleTask* task : battleTasks()) task->Reset();
}

void BattleTasks_LM::Heard() { lastHeard_ = SyncTimers::Now(); }

void BattleTasks_LM::OnFrame() {
  if (!running_) return;
  const float now = SyncTimers::Now();
  // The limit itself still passes: 5.0 s of silence goes on, anything above ends the battle. Once
  // goSaid_ is set, the countdown limit no longer applies.
  if (goSaid_ && now - lastHeard_ > kSilenceLimit) LoseBattle("nothing heard for " + std::to_string(kSilenceLimit) + " s");
  else if (!goSaid_ && now - initTime_ > kCountdownLimit) LoseBattle("no countdown");
}

void BattleTasks_LM::LoseBattle(const std::string& reason) {
  engine::Log::Warning("LAN battle: connection lost (" + reason + ")");
  // Clears running_, so the following frames and a later connection-lost event do not end the same
  // battle twice. The flag lost_ is untouched by the reset and holds until the next battle starts.
  ResetAll();
  lost_ = true;
  LanNotice("Connection lost", "alert");
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::StartMenu));
}

ENGINE_REFLECT(BattleTasks_LM) {
  Field("localData", &BattleTasks_LM::localData);
  Field("tcpConnection", &BattleTasks_LM::tcpConnection);
  Field("udpConnection", &BattleTasks_LM::udpConnection);
  Field("createCharacters_LM", &BattleTasks_LM::createCharacters_LM);
  Field("guestInputs_LM", &BattleTasks_LM::guestInputs_LM);
  Field("startCounter_LM", &BattleTasks_LM::startCounter_LM);
  Field("animationController_LM", &BattleTasks_LM::animationController_LM);
  Field("movePlayersInHost_LM", &BattleTasks_LM::movePlayersInHost_LM);
  Field("movePlayersInGuest_LM", &BattleTasks_LM::movePlayersInGuest_LM);
  Field("damageController", &BattleTasks_LM::damageController);
  Field("attacksController_LM", &BattleTasks_LM::attacksController_LM);
  Field("fxController", &BattleTasks_LM::fxController);
  Field("blockingController_LM", &BattleTasks_LM::blockingController_LM);
  Field("special_LM", &BattleTasks_LM::special_LM);
  Field("scoreController_LM", &BattleTasks_LM::scoreController_LM);
  Field("menuController_LM", &BattleTasks_LM::menuController_LM);
  Method("StartGame", &BattleTasks_LM::StartGame);
  Method("ResetAll", &BattleTasks_LM::ResetAll);
}

}  // namespace vantor
