// The attack side of an online battle with one game client (player 2) and a scripted player 1:
// the attack states' network hooks, the attacks the game creates and ends for the fighter it is
// aimed at, the copies of player 1's attacks, the copies' strafe animation and the fighters a
// receiver refuses.
#include <gtest/gtest.h>

#include <deque>

#include "attacks/GoForward.h"
#include "attacks/SummonAttack.h"
#include "core/Description.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "engine/anim/StateMachine.h"
#include "engine/anim/StateMachineAsset.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Volume.h"
#include "core/AnimatorStatesManager.h"
#include "engine/reflect/Reflection.h"
#include "online/NetworkAttacks.h"
#include "online/NetworkStateHooks.h"
#include "online/ObservableAnimator.h"
#include "online/OnlineFixture.h"
#include "online/ReceiverPolicy.h"
#include "services/mp/StateStream.h"

namespace vantor {
namespace {

using services::mp::CallTarget;
using services::mp::IncomingCall;
using services::mp::NetObject;
using services::mp::ServiceClient;
using services::mp::Value;

class OnlineAttacks : public testing::OnlineFixture {
 protected:
  // Joins player 1's room "4711" by its code, goes through the ready hand-shake and starts the
  // battle: the game's own fighter (guest side) and player 1's copy (host side) stand.
  void EnterBattle() {
    host = &NewPeer("Kira");
    host->CreateRoom("4711", {.visible = false});
    Frames(3);
    host->callReceived.AddListener([this](const IncomingCall& c) { calls.push_back(c); });
    host->objectCreated.AddListener([this](const NetObject& o) { created.push_back(o); });
    host->objectDestroyed.AddListener([this](int64_t id) { destroyed.push_back(id); });
    OpenLobby();
    Type("Lobby/Join/Code", "4711");
    Click("Lobby/Join/JoinButton");
    ASSERT_TRUE(FramesUntil([&] { return activeScene() == SceneIndex(Scene::Selection) && !changing(); }));
    host->SetLocalPlayerProps({{"Scene", int32_t{4}}});
    Click("Selection/Start");
    ASSERT_TRUE(FramesUntil([&] { return Count("SetGuestReady") > 0; }, 5.0));
    me = game->service().LocalActor();
    host->Call(SceneView(Scene::Selection, 1), "SetHostReady", CallTarget::Player,
               {std::string("Kira"), std::string()}, me);
    ASSERT_TRUE(FramesUntil([&] { return activeScene() == SceneIndex(Scene::Battle) && !changing(); }));
    ASSERT_TRUE(FramesUntil([&] { return Count("Player2Ready") > 0; }, 5.0));
    host->Call(SceneView(Scene::Battle, 2), "StartBattle", CallTarget::AllViaServer);
    ASSERT_TRUE(FramesUntil([] { return GuestPlayer::guestPlayer.get() != nullptr; }));
    hostFighter = host->AllocateViewId();
    host->Instantiate(hostFighter, "VantorPrefabs/Sora", {0, 0, -10}, {0, 0, 0, 1});
    ASSERT_TRUE(FramesUntil([] { return HostPlayer::hostPlayer.get() != nullptr; }));
    Frames(2);
    created.clear();
    calls.clear();
  }
  int Count(const std::string& method, const std::vector<Value>& args = {}) const {
    int n = 0;
    for (const IncomingCall& c : calls)
      if (c.method == method && (args.empty() || c.args == args)) ++n;
    return n;
  }
  bool Destroyed(int64_t id) const { return std::find(destroyed.begin(), destroyed.end(), id) != destroyed.end(); }
  engine::Object& Mine() { return GuestPlayer::guestPlayer->object(); }
  engine::Object& Copy() { return HostPlayer::hostPlayer->object(); }
  double gameTime() const { return runtime.time().time; }
  // Sends player 1's state of its object `id` with the observed values `values`.
  void SendState(int64_t id, uint32_t seq, const engine::Vector3& at, std::vector<services::mp::StateValue> values) {
    services::mp::StateSample sample;
    sample.position = {at.x, at.y, at.z};
    sample.values = std::move(values);
    std::string error;
    host->SendState(id, seq, *services::mp::WriteState(sample, error));
  }

  ServiceClient* host = nullptr;
  int me = 0;
  int64_t hostFighter = 0;
  std::vector<IncomingCall> calls;
  std::vector<NetObject> created;
  std::vector<int64_t> destroyed;
};

TEST_F(OnlineAttacks, ACopyEnteringAnAttackStateMakesTheAttackHereOwnedByTheClientUnderAttack) {
  ASSERT_NO_FATAL_FAILURE(EnterBattle());
  // Player 1 plays its basic attack: this client, whose fighter it is aimed at, creates it.
  host->Call(hostFighter, "PlayAnimation", CallTarget::Others, {std::string("BasicAttack")});
  ASSERT_TRUE(FramesUntil([&] { return !created.empty(); }, 2.0));
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(created[0].path, "VantorPrefabs/AirBasic");
  EXPECT_EQ(created[0].owner, me);
  engine::NetworkView* view = engine::NetworkView::Find(created[0].view);
  ASSERT_TRUE(view);
  EXPECT_TRUE(mp::Active().IsMine(view->object()));
  EXPECT_EQ(view->object().layer, Copy().layer) << "the attack is on its fighter's side";

  // Its owner ends it on every client: on the hit it flies into here, at the latest after its time.
  const double start = gameTime();
  const float lifetime = view->object().GetComponent<DestroyNetObjByTime>()->time;
  ASSERT_TRUE(FramesUntil([&] { return Destroyed(created[0].view); }, 5.0));
  EXPECT_LE(gameTime() - start, lifetime + 0.05);
}

TEST_F(OnlineAttacks, TheOwnersAttackStateIsToldOnceAndMakesNoAttackOfItsOwn) {
  ASSERT_NO_FATAL_FAILURE(EnterBattle());
  auto* anim = Mine().GetComponent<engine::StateMachine>();
  ASSERT_TRUE(anim);
  // Entered by a cross-fade, as a transition does: the clip's relay event fires in the same
  // entry, and the copy must enter the state (and make its attack) once.
  anim->CrossFade("UpAttack", 0.1f);
  Frames(30);
  EXPECT_EQ(Count("PlayAnimation", {std::string("UpAttack")}), 1);
  EXPECT_EQ(Count("PlayAnimation", {std::string("Movement")}), 0);
  EXPECT_TRUE(created.empty()) << "player 1's client creates the attacks aimed at it";
}

TEST_F(OnlineAttacks, CopiesOfThePlayersAttacksTakeTheStreamedLayerAndDropThemselvesWhenNoRemovalCame) {
  ASSERT_NO_FATAL_FAILURE(EnterBattle());
  const int64_t attack = host->AllocateViewId();
  host->Instantiate(attack, "VantorPrefabs/AirBasic", {0, 0, -8}, {0, 0, 0, 1});
  ASSERT_TRUE(FramesUntil([&] { return engine::NetworkView::Find(attack) != nullptr; }, 2.0));
  const double start = gameTime();
  engine::Object& copy = engine::NetworkView::Find(attack)->object();
  EXPECT_FALSE(mp::Active().IsMine(copy));
  const float lifetime = copy.GetComponent<DestroyNetObjByTime>()->time;
  // The layer travels with the state; a value that is no layer is ignored.
  SendState(attack, 1, {0, 0, -8}, {int32_t{1}, int32_t{10}});
  Frames(3);
  EXPECT_EQ(copy.layer, 10);
  SendState(attack, 2, {0, 0, -8}, {int32_t{1}, int32_t{99}});
  Frames(3);
  EXPECT_EQ(copy.layer, 10);
  // Player 1 never removes it: the copy goes by itself at a quarter past its time, not before.
  engine::Ref<engine::Object> ref(&copy);
  ASSERT_TRUE(FramesUntil([&] { return !ref; }, 5.0));
  EXPECT_NEAR(gameTime() - start, lifetime * DestroyNetObjByTime::kFallbackFactor, 0.1);
}

TEST_F(OnlineAttacks, TheOwnersTimedEndMakesTheFinalExplosionEverywhereThenRemovesTheAttack) {
  ASSERT_NO_FATAL_FAILURE(EnterBattle());
  engine::Object* attack = mp::Active().Instantiate(engine::Assets::LoadTemplate("VantorPrefabs/AirBasic"),
                                                    {0, 0, 5}, engine::Quaternion::identity());
  ASSERT_TRUE(attack);
  attack->GetComponent<GoForward>()->SetEnabled(false);  // out of every fighter's way
  attack->transform().SetPositionAndRotation({6, 0, 0}, engine::Quaternion::identity());
  auto* end = attack->GetComponent<DestroyNetObjByTime>();
  end->time = 2.f;
  end->_finalExplotion = engine::Assets::LoadTemplate("VantorPrefabs/AttackExplosion");
  const int64_t id = attack->GetComponent<engine::NetworkView>()->id();
  const double start = gameTime();
  ASSERT_TRUE(FramesUntil([&] { return Destroyed(id); }, 4.0));
  EXPECT_NEAR(gameTime() - start, 2.0, 0.1);
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[1].path, "VantorPrefabs/AttackExplosion");
}

TEST_F(OnlineAttacks, VantorDestroyBreaksOnlyOnAStrictlyGreaterDamage) {
  ASSERT_NO_FATAL_FAILURE(EnterBattle());
  engine::Object* shield = mp::Active().Instantiate(engine::Assets::LoadTemplate("VantorPrefabs/AirBasic"),
                                                    {0, 0, 5}, engine::Quaternion::identity());
  ASSERT_TRUE(shield);
  auto* breaker = shield->AddComponent<VantorDestroy>();
  shield->GetComponent<Description>()->Defense = 2.f;
  const int64_t id = shield->GetComponent<engine::NetworkView>()->id();
  engine::Object& other = *runtime.CreateObject("Blow");
  auto* card = other.AddComponent<Description>();
  auto* volume = other.AddComponent<engine::SphereVolume>();
  card->Damage = 2.f;
  breaker->OnContactEnter(*volume);
  Frames(3);
  EXPECT_FALSE(Destroyed(id));
  card->Damage = 2.5f;
  breaker->OnContactEnter(*volume);
  ASSERT_TRUE(FramesUntil([&] { return Destroyed(id); }, 1.0));
}

TEST_F(OnlineAttacks, ASpectatorsFighterAndASecondFighterOfAPlayerAreRefused) {
  ASSERT_NO_FATAL_FAILURE(EnterBattle());
  ServiceClient& watcher = NewPeer("Eve");
  watcher.JoinRoom("4711");
  Frames(3);
  const size_t fighters = runtime.FindObjectsOfType<AnimatorStatesManager>().size();
  // The server already keeps a watcher from creating fighters; the receiver refuses them as well.
  engine::TemplateRef ren = engine::Assets::LoadTemplate("VantorPrefabs/Ren");
  EXPECT_FALSE(AcceptRemoteObject({watcher.LocalActor(), "Eve"}, *ren));
  EXPECT_TRUE(log.Contains("only the two players have fighters"));
  host->Instantiate(host->AllocateViewId(), "VantorPrefabs/Maya", {0, 0, 0}, {0, 0, 0, 1});
  Frames(5);
  EXPECT_EQ(runtime.FindObjectsOfType<AnimatorStatesManager>().size(), fighters);
  EXPECT_TRUE(log.Contains("that player has a fighter already"));
  // A player's attack is no fighter: it is copied.
  const int64_t attack = host->AllocateViewId();
  host->Instantiate(attack, "VantorPrefabs/AirBasic", {0, 0, -8}, {0, 0, 0, 1});
  EXPECT_TRUE(FramesUntil([&] { return engine::NetworkView::Find(attack) != nullptr; }, 1.0));
}

TEST_F(OnlineAttacks, ACopysStrafeEasesToZeroStandingAndForwardWhileApproaching) {
  ASSERT_NO_FATAL_FAILURE(EnterBattle());
  auto* anim = Copy().GetComponent<engine::StateMachine>();
  ASSERT_TRUE(Copy().GetComponent<ObservableAnimator>());
  // Standing still: each frame a tenth of the remainder toward 0.
  anim->SetFloat("SHorizontal", 1.f);
  anim->SetFloat("SVertical", -1.f);
  Frames(1);
  EXPECT_NEAR(anim->GetFloat("SHorizontal"), 0.9f, 1e-4f);
  EXPECT_NEAR(anim->GetFloat("SVertical"), -0.9f, 1e-4f);
  Frames(1);
  EXPECT_NEAR(anim->GetFloat("SHorizontal"), 0.81f, 1e-4f);
  // Moving straight at its target: forward +1, no sideways step.
  anim->SetFloat("SHorizontal", 0.f);
  anim->SetFloat("SVertical", 0.f);
  const engine::Vector3 target = Mine().transform().position();
  engine::Vector3 at = Copy().transform().position();
  Copy().transform().LookAt(target);
  at = at + (target - at).normalized() * 0.2f;
  Copy().transform().SetPositionAndRotation(at, Copy().transform().rotation());
  Frames(1);
  auto* observed = Copy().GetComponent<ObservableAnimator>();
  EXPECT_EQ(observed->newVertical, 1.f);
  EXPECT_EQ(observed->newHorizontal, 0.f);
  EXPECT_NEAR(anim->GetFloat("SVertical"), 0.1f, 1e-4f);
}

TEST(ObservableAnimatorAngle, ATargetToTheRightOfForwardIsPositive) {
  const engine::Vector3 up = engine::Vector3::up();
  EXPECT_GT(ObservableAnimator::AngleDir(engine::Vector3::forward(), engine::Vector3::right(), up), 0.f);
  EXPECT_LT(ObservableAnimator::AngleDir(engine::Vector3::forward(), engine::Vector3::left(), up), 0.f);
  EXPECT_EQ(ObservableAnimator::AngleDir(engine::Vector3::forward(), engine::Vector3::forward(), up), 0.f);
}

// The fighters' machines as the game loads them: every attack state that spawns its attack
// offline carries the network hook with the same attack, and every relayed state relays on entry.
TEST(FighterMachines, AttackStatesCarryTheirNetworkAttackAndRelayedStatesTheEntryRelay) {
  for (const char* element : {"Air", "Water", "Earth", "Fire", "Light", "Shadow", "Leaf"}) {
    SCOPED_TRACE(element);
    std::string error;
    auto asset = engine::StateMachineAsset::Load(std::string("Fighter/") + element, error);
    ASSERT_TRUE(asset) << error;
    int attacks = 0;
    for (const auto& state : asset->layers()[0].states) {
      std::string spawned;
      bool kick = false;
      bool relays = false;
      for (const auto& e : state.events) {
        if (e.method == "CreateAttack" || e.method == "CreateKickAttack") {
          spawned = e.templatePath;
          kick = e.method == "CreateKickAttack";
        }
        relays = relays || e.method == "SendAnimation";
      }
      int networkHooks = 0;
      bool relayHook = false;
      for (const auto& hook : state.hooks) {
        const std::string type = hook.type ? hook.type->name : "";
        if (type == "NetworkAtk") {
          ++networkHooks;
          EXPECT_EQ(hook.fields.value("atk", std::string()), spawned) << state.name;
          EXPECT_EQ(hook.fields.value("side", false), kick) << state.name;
        }
        relayHook = relayHook || type == "SendAnimatorValues";
      }
      EXPECT_EQ(networkHooks, spawned.empty() ? 0 : 1) << state.name;
      EXPECT_EQ(relayHook, relays) << state.name;
      attacks += networkHooks;
    }
    EXPECT_GE(attacks, 8);  // the leaf fighter's down attacks are its branch prison, made on each client
  }
}

}  // namespace
}  // namespace vantor
