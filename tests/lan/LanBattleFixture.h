#pragma once
// One phone of a LAN battle in a headless runtime: the LAN object with its links and every battle
// task wired as the LAN menu's scene wires them, a battle registry with its input reader, score
// texts and finish menu, and the raw test peer as the other phone (TCP through LanLinkFixture, UDP
// through a raw datagram socket on loopback).
#include <string>
#include <vector>

#include "core/BattleSceneSingleton.h"
#include "core/BattleSettings.h"
#include "core/Counter.h"
#include "core/InputReader.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Settings.h"
#include "engine/physics/Body.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "lan/AnimationController_LM.h"
#include "lan/AttacksController_LM.h"
#include "lan/BattleTasks_LM.h"
#include "lan/BlockingController.h"
#include "lan/CreateCharacters_LM.h"
#include "lan/DamageController.h"
#include "lan/DestroyAtkController.h"
#include "lan/FxController.h"
#include "lan/GuestInputs_LM.h"
#include "lan/HitController.h"
#include "lan/InputAnimationController.h"
#include "lan/LanBattle.h"
#include "lan/LanLinkFixture.h"
#include "lan/MenuController_LM.h"
#include "lan/MovePlayersInGuest_LM.h"
#include "lan/MovePlayersInHost_LM.h"
#include "lan/PlayerController_LM.h"
#include "lan/ScoreController_LM.h"
#include "lan/ShieldManager.h"
#include "lan/Special_LM.h"
#include "lan/StartCounter_LM.h"
#include "lan/SyncTimers.h"
#include "lan/UDPConnectionManager.h"

namespace vantor::testing {

class LanBattleFixture : public LanLinkFixture {
 protected:
  void SetUp() override {
    LanLinkFixture::SetUp();
    engine::Settings::OpenInMemory();
    bar = SetUpLanApp();

    udp = lan->AddComponent<UDPConnectionManager>();
    udp->bindAddress = "127.0.0.1";
    udp->StartServer(0);
    sync = lan->AddComponent<SyncTimers>();
    sync->tcpConnection = link;
    sync->localData = data;
    tasks = lan->AddComponent<BattleTasks_LM>();
    create = lan->AddComponent<CreateCharacters_LM>();
    guestInputs = lan->AddComponent<GuestInputs_LM>();
    counter = lan->AddComponent<StartCounter_LM>();
    animations = lan->AddComponent<AnimationController_LM>();
    moveHost = lan->AddComponent<MovePlayersInHost_LM>();
    moveGuest = lan->AddComponent<MovePlayersInGuest_LM>();
    damage = lan->AddComponent<DamageController>();
    hits = lan->AddComponent<HitController>();
    attacks = lan->AddComponent<AttacksController_LM>();
    destroyer = lan->AddComponent<DestroyAtkController>();
    fx = lan->AddComponent<FxController>();
    blocking = lan->AddComponent<BlockingController>();
    special = lan->AddComponent<Special_LM>();
    score = lan->AddComponent<ScoreController_LM>();
    menu = lan->AddComponent<MenuController_LM>();
    actions = lan->AddComponent<InputAnimationController>();
    tasks->localData = data;
    tasks->tcpConnection = link;
    tasks->udpConnection = udp;
    tasks->createCharacters_LM = create;
    tasks->guestInputs_LM = guestInputs;
    tasks->startCounter_LM = counter;
    tasks->animationController_LM = animations;
    tasks->movePlayersInHost_LM = moveHost;
    tasks->movePlayersInGuest_LM = moveGuest;
    tasks->damageController = damage;
    tasks->attacksController_LM = attacks;
    tasks->fxController = fx;
    tasks->blockingController_LM = blocking;
    tasks->special_LM = special;
    tasks->scoreController_LM = score;
    tasks->menuController_LM = menu;
    create->tcpConnection = link;
    create->localData = data;
    create->damageController = damage;
    create->specialController = special;
    create->scoreController = score;
    create->attacksController = attacks;
    guestInputs->udpConnection = udp;
    guestInputs->localData = data;
    counter->tcpConnection = link;
    counter->syncTimers = sync;
    counter->localData = data;
    animations->tcpConnection = link;
    animations->localData = data;
    moveHost->localData = data;
    moveHost->guestInputsReader = guestInputs;
    moveHost->inputAnimationController = actions;
    moveHost->udpConnection = udp;
    moveHost->blockingController = blocking;
    moveHost->scoreController = score;
    moveGuest->localData = data;
    moveGuest->udpConnection = udp;
    damage->tcpConnection = link;
    damage->localData = data;
    damage->hitController = hits;
    damage->animationController = animations;
    damage->special_LM = special;
    attacks->destroyAtkController = destroyer;
    attacks->tcpConnection = link;
    attacks->localData = data;
    attacks->fxController = fx;
    attacks->special_LM = special;
    destroyer->atkController = attacks;
    fx->tcpConnection = link;
    fx->localData = data;
    blocking->tcpConnection = link;
    blocking->localData = data;
    special->tcpConnection = link;
    special->localData = data;
    score->tcpConnection = link;
    score->localData = data;
    score->animationController = animations;
    menu->tcpConnection = link;
    menu->battleTasks_LM = tasks;
    actions->animationController = animations;

    engine::Object* scene = runtime.CreateObject("BattleScene");
    registry = scene->AddComponent<BattleSceneSingleton>();
    reader = runtime.CreateObject("InputReader")->AddComponent<InputReader>();
    registry->inputReader = reader;
    registry->counter = runtime.CreateObject("Countdown")->AddComponent<Counter>();
    registry->mainCharScore = runtime.CreateObject("P1")->AddComponent<engine::ui::Text>();
    registry->opponentScore = runtime.CreateObject("P2")->AddComponent<engine::ui::Text>();
    registry->finishText = runtime.CreateObject("FinishText")->AddComponent<engine::ui::Text>();
    for (engine::Ref<engine::ui::Button>* button : {&registry->PlayAgain_LM, &registry->PlayAgain_LM_ExitMenu})
      *button = runtime.CreateObject("PlayAgainLM")->AddComponent<engine::ui::Button>();
    engine::Object* finish = runtime.CreateObject("FinishMenu");
    finish->SetActive(false);
    registry->finishMenu = finish;
    peerUdp = testsupport::RawSocket::Udp("127.0.0.1");
    BattleSettings::SetCharacter("Sora");
    engine::Settings::SetString(CreateCharacters_LM::kOpponentCharacter, "Amon");
    Step();
  }

  // This phone as the guest playing Amon, the raw peer as the host playing Sora.
  void JoinAsGuestAmon() {
    BattleSettings::SetCharacter("Amon");
    engine::Settings::SetString(CreateCharacters_LM::kOpponentCharacter, "Sora");
    ConnectAsGuest();
  }
  // Both phones have reached the battle scene; the tasks start one frame later.
  void StartBattle() {
    tasks->StartGame();
    Step();
    Step();
    ASSERT_TRUE(LanFighterById(0) && LanFighterById(1));
    // No stage under them here.
    for (int id = 0; id < 2; ++id)
      if (auto* body = fighter(id)->GetComponent<engine::Body>()) {
        body->useGravity = false;
        body->isKinematic = true;
        body->velocity = engine::Vector3::zero();
      }
  }
  // A datagram from the raw peer, handed out by the endpoint (one at a time: the endpoint drops
  // datagrams already waiting when it re-arms).
  void PeerSendsDatagram(const Bytes& bytes) {
    const size_t before = udp->datagramsArrived();
    ASSERT_TRUE(peerUdp.SendTo(bytes, udp->boundPort()));
    ASSERT_TRUE(StepUntil([&] { return udp->datagramsArrived() > before && udp->queuedDatagrams() == 0; }));
    Step();
  }
  engine::Object* fighter(int id) { return registry->players[static_cast<size_t>(id)].get(); }
  PlayerController_LM* record(int id) { return LanFighterById(id); }
  // The state a fighter is in, or is fading into.
  std::string StateOf(int id) {
    auto* machine = fighter(id) ? fighter(id)->GetComponent<engine::StateMachine>() : nullptr;
    if (!machine) return "";
    return machine->IsInTransition(0) ? machine->GetNextStateInfo(0).name : machine->GetCurrentStateInfo(0).name;
  }
  // Steps frames until `done` holds, at most `frames` of them; true when it held.
  template <class Done>
  bool StepFrames(int frames, Done done) {
    for (int i = 0; i < frames && !done(); ++i) Step();
    return done();
  }
  // Every payload the raw peer has been sent, in order, waiting up to `ms` of wall time for each
  // (no frames run meanwhile: the link writes in the background).
  std::vector<Bytes> PeerDrains(int ms = 200) {
    std::vector<Bytes> all;
    for (;;) {
      std::vector<uint8_t> header = peer.ReadExactly(4, ms);
      if (header.size() < 4) return all;
      const int32_t n = *LanReader(header).Int();
      all.push_back(peer.ReadExactly(static_cast<size_t>(n)));
    }
  }
  static bool HasCode(const std::vector<Bytes>& payloads, NetFastEvent code) {
    for (const Bytes& p : payloads)
      if (p.size() >= 4 && p[0] == static_cast<uint8_t>(code)) return true;
    return false;
  }

  engine::ui::Text* bar = nullptr;
  UDPConnectionManager* udp = nullptr;
  SyncTimers* sync = nullptr;
  BattleTasks_LM* tasks = nullptr;
  CreateCharacters_LM* create = nullptr;
  GuestInputs_LM* guestInputs = nullptr;
  StartCounter_LM* counter = nullptr;
  AnimationController_LM* animations = nullptr;
  MovePlayersInHost_LM* moveHost = nullptr;
  MovePlayersInGuest_LM* moveGuest = nullptr;
  DamageController* damage = nullptr;
  HitController* hits = nullptr;
  AttacksController_LM* attacks = nullptr;
  DestroyAtkController* destroyer = nullptr;
  FxController* fx = nullptr;
  BlockingController* blocking = nullptr;
  Special_LM* special = nullptr;
  ScoreController_LM* score = nullptr;
  MenuController_LM* menu = nullptr;
  InputAnimationController* actions = nullptr;
  BattleSceneSingleton* registry = nullptr;
  InputReader* reader = nullptr;
  testsupport::RawSocket peerUdp;
};

}  // namespace vantor::testing
