// The online prototype components a scene may carry: every one is known to the loader, the strafe
// animator's easing, the position corrector (and that the service keeps only its latest
// correction for a joiner), the property shortcuts against a room, the input relay's observed
// values, the spawners without their templates and the static handles.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>

#include "core/Utilities.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "online/Prototypes/ChatManager.h"
#include "online/Prototypes/InputRelay.h"
#include "online/Prototypes/NetworkSpawners.h"
#include "online/Prototypes/OnlineCustomProperties.h"
#include "online/Prototypes/OnlineMovingAnim.h"
#include "online/Prototypes/PrototypeHandles.h"
#include "online/Prototypes/SetNetworkPosition.h"
#include "support/GameClientTest.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

namespace mp = services::mp;

// Scene files name components by a type string, as the scene written further down does, so each
// name has to be registered and has to have a creation function. A renamed class would otherwise
// fail only when a scene that carries it is loaded.
TEST(OnlinePrototypes, EveryComponentIsKnownToTheLoader) {
  for (const char* name : {"OnlineCustomProperties", "ChatManager", "OnlineMovingAnim", "SendInputsToMaster",
                           "SetNetworkPosition", "MasterInputs", "NetworkEnemy", "NetworkPlayer", "ConfigHost",
                           "ConfigGuest", "Host", "Guest", "Amon", "Rina", "AnimatorNetwork", "SearchRoomController"}) {
    SCOPED_TRACE(name);
    const engine::ClassInfo* info = engine::Registry::Find(name);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->create);
  }
}

TEST(OnlinePrototypes, TheStrafeFloatsEaseTowardsTheirTargetWithoutPassingIt) {
  struct Case {
    float current, target, step, expected;
  };
  // From 0.9 towards -1 a step of 0.5 gives 0.4; from -0.8 the same step would pass -1, so the
  // result stops there. The last two cases have targets other than -1, 0 and 1, and both give 0.
  const std::vector<Case> cases = {
      {0.9f, -1.f, 0.5f, 0.4f}, {-0.8f, -1.f, 0.5f, -1.f}, {0.8f, 1.f, 0.5f, 1.f},  {0.3f, 0.f, 0.5f, 0.f},
      {-0.3f, 0.f, 0.5f, 0.f},  {-0.9f, 0.f, 0.5f, -0.4f}, {0.6f, 0.5f, 0.1f, 0.f}, {0.6f, 2.f, 0.1f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
    EXPECT_FLOAT_EQ(OnlineMovingAnim::Ease(c.current, c.target, c.step), c.expected);
  }
}

TEST(OnlinePrototypes, TheStrafeTargetsFollowTheMotionAgainstTheObjectsAxes) {
  engine::Runtime runtime;
  auto* anim = runtime.CreateObject("Fighter")->AddComponent<OnlineMovingAnim>();
  struct Case {
    engine::Vector3 move;
    float vertical, horizontal;
  };
  // Motion along z sets the vertical target and motion along x the horizontal one, as whole
  // values. Small parts are ignored: 0.2 along z beside -1 along x leaves vertical at 0, and 0.01
  // alone counts as standing still.
  for (const Case& c : {Case{{0, 0, 1}, 1, 0}, Case{{0, 0, -1}, -1, 0}, Case{{1, 0, 0}, 0, 1},
                        Case{{-1, 0, 0.2f}, 0, -1}, Case{{0.01f, 0, 0}, 0, 0}, Case{{0, 0, 0}, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.move.x) + "," + std::to_string(c.move.z));
    // Placed relative to `lastPosition`, so each case moves by exactly `move` in its frame,
    // wherever the case before it ended.
    anim->transform().SetPosition(anim->lastPosition + c.move);
    runtime.Step(1.f / 60);
    EXPECT_EQ(anim->targetVertical, c.vertical);
    EXPECT_EQ(anim->targetHorizontal, c.horizontal);
  }
}

TEST(OnlinePrototypes, APositionCorrectionSnapsFarEasesNearAndLeavesClose) {
  engine::Runtime runtime;  // offline: not the master, so corrections are followed
  auto* corrector = runtime.CreateObject("Fighter")->AddComponent<SetNetworkPosition>();
  runtime.Step(1.f / 60);
  struct Case {
    float offset;
    float expected;
  };
  // After one frame, a correction 20 away is taken over whole, one 5 away has moved the object by
  // 0.25, and one 0.5 away is ignored.
  for (const Case& c : {Case{20.f, 20.f}, Case{5.f, 0.25f}, Case{0.5f, 0.f}}) {
    SCOPED_TRACE(c.offset);
    // Back to the origin for each case, so that `offset` is the full distance to the correction.
    corrector->transform().SetPosition({0, 0, 0});
    corrector->CorrectPosition({c.offset, 0, 0});
    runtime.Step(1.f / 60);
    EXPECT_NEAR(corrector->transform().position().x, c.expected, 1e-4);
  }
}

TEST(OnlinePrototypes, TheInputRelayCarriesFourFloatsAndRefusesAnythingElse) {
  engine::Runtime runtime;
  auto* relay = runtime.CreateObject("Relay")->AddComponent<SendInputsToMaster>();
  relay->x = 0.5f;
  relay->z = -1.f;
  relay->a = 1.f;
  relay->j = 0.f;
  std::vector<engine::ObservedValue> values;
  relay->WriteObserved(values);
  auto* copy = runtime.CreateObject("Copy")->AddComponent<SendInputsToMaster>();
  // The received values go into `xr`, `zr`, `ar` and `jr`, apart from the `x`, `z`, `a` and `j`
  // that the sending side fills, and in the order they were written.
  copy->ReadObserved(values);
  EXPECT_EQ(std::vector<float>({copy->xr, copy->zr, copy->ar, copy->jr}), std::vector<float>({0.5f, -1.f, 1.f, 0.f}));
  // The first list is one value short; the second has four, but its third is an int. Both begin
  // with a valid 1.0, so an unchanged `xr` shows that a bad list is refused before anything is
  // stored.
  for (const auto& bad :
       {std::vector<engine::ObservedValue>{1.f, 2.f, 3.f}, std::vector<engine::ObservedValue>{1.f, 2.f, 3, 4.f}}) {
    copy->ReadObserved(bad);
    EXPECT_EQ(copy->xr, 0.5f) << "left as it was";
  }
}

TEST(OnlinePrototypes, SpawnersSayWhenTheirTemplatesAreMissingAndHandlesFollowTheirInstance) {
  engine::Runtime runtime;
  engine::LogCapture log;
  engine::Object* spawner = runtime.CreateObject("Spawner");
  auto* view = spawner->AddComponent<engine::NetworkView>();
  // The view is set before the first step, as that step is where the spawner looks for its
  // template.
  spawner->AddComponent<NetworkEnemy>()->PV = engine::Ref<engine::NetworkView>(view);
  runtime.Step(1.f / 60);
  EXPECT_TRUE(log.Contains("no template VantorPrefabs/VantorNetworkEnemy"));

  engine::Object* host = runtime.CreateObject("Host");
  host->AddComponent<Host>();
  runtime.CreateObject("Chat")->AddComponent<ChatManager>();
  runtime.CreateObject("Chat2")->AddComponent<ChatManager>();
  runtime.Step(1.f / 60);
  // Two chat components ran, but the message is logged once, not once per component.
  EXPECT_EQ(log.Count("no text-chat service"), 1u);
  EXPECT_TRUE(Host::host);
  runtime.Destroy(host);
  // The handle is read only after a further step, which gives the destruction time to finish.
  runtime.Step(1.f / 60);
  EXPECT_FALSE(Host::host);
}

// The game creates the room here and so is its master, which the correction test relies on: the
// master sends corrections and others follow them.
class PrototypesInARoom : public testsupport::GameClientTest {
 protected:
  void SetUp() override {
    dir.Write("scenes/00-first.json", R"({ "name": "first", "objects": [
      { "name": "Corrector", "components": [ { "type": "NetworkView", "fields": { "viewId": 1 } },
        { "type": "SetNetworkPosition" } ] } ] })");
    engine::Assets::SetRoot(dir.path());
    game->ConnectUsingSettings();
    Step(3);
    game->service().CreateRoom("1234", {});
    Step(3);
    ASSERT_TRUE(game->IsMasterClient());
  }
  // The asset root is shared by the whole process, so it must go back to the real assets before
  // the temporary folder is removed.
  void TearDown() override { engine::Assets::SetRoot(VANTOR_ASSETS_DIR); }
  // Returns without stepping, so a test can add its listeners before the first answers reach the
  // joiner.
  mp::ServiceClient& Join(const std::string& nick) {
    mp::ServiceClient& peer = NewPeer(nick);
    peer.JoinRoom("1234");
    return peer;
  }

  testsupport::TempDir dir;
};

TEST_F(PrototypesInARoom, AJoinerGetsOnlyTheLatestPositionCorrection) {
  ASSERT_TRUE(engine::SceneManager::Get().LoadScene(0));
  engine::Object* corrector = nullptr;
  for (const auto& o : runtime.objects())
    if (o->name == "Corrector") corrector = o.get();
  ASSERT_TRUE(corrector);
  // Each frame moves the object one unit, so a correction's x tells which frame it came from: 120
  // is the last one, and anything lower would be an outdated correction.
  for (int k = 1; k <= 120; ++k) {
    corrector->transform().SetPosition({static_cast<float>(k), 0, 0});
    Step(1);
  }
  std::vector<mp::IncomingCall> calls;
  mp::ServiceClient& joiner = Join("Ren");
  // Added before the next step, so the first correction delivered on entry is caught too.
  joiner.callReceived.AddListener([&](const mp::IncomingCall& c) {
    if (c.method == "CorrectPosition") calls.push_back(c);
  });
  Step(3);
  ASSERT_FALSE(calls.empty());
  // The first one it sees is the kept one: the position of the last frame before it joined.
  const auto* v = std::get_if<mp::Vec3>(&calls.front().args.at(0));
  ASSERT_TRUE(v);
  EXPECT_EQ((*v)[0], 120.f);
}

TEST_F(PrototypesInARoom, ThePropertyShortcutsLookAtThePlayersOfTheRoom) {
  auto* props = runtime.CreateObject("Props")->AddComponent<OnlineCustomProperties>();
  mp::ServiceClient& peer = Join("Ren");
  Step(3);
  props->CharacterSelected();
  props->SetPlayerScene(4);
  Step(3);
  // Every player in the room has to have the property, so one choice out of two is not enough.
  EXPECT_FALSE(props->AreCharactersSelected()) << "only the first player chose";
  EXPECT_FALSE(props->ArePlayersSameScene(4));
  peer.SetLocalPlayerProps({{"PlayerSelected", false}, {"Scene", int32_t{4}}});
  Step(3);
  EXPECT_TRUE(props->AreCharactersSelected()) << "the key counts, not its value";
  EXPECT_TRUE(props->ArePlayersSameScene(4));
  EXPECT_FALSE(props->ArePlayersSameScene(5));
  EXPECT_FALSE(props->ArePlayersReady());
  props->PlayerReadyToBattle();
  peer.SetLocalPlayerProps({{"ReadyToBattle", true}});
  Step(3);
  EXPECT_TRUE(props->ArePlayersReady());

  // Taken before SetCounter reads the clock, which makes it a lower bound; the upper check allows
  // 50000000 ticks for the time between the two readings.
  const int64_t before = Utilities::GetDateTime();
  props->SetCounter();
  props->SetStage(3);
  Step(3);
  const auto timer = peer.RoomProps().find("Timer");
  ASSERT_NE(timer, peer.RoomProps().end());
  const auto* ticks = std::get_if<int64_t>(&timer->second);
  ASSERT_TRUE(ticks) << "a 64-bit integer";
  EXPECT_GE(*ticks, before + OnlineCustomProperties::kCounterDelayTicks);
  EXPECT_LT(*ticks, before + OnlineCustomProperties::kCounterDelayTicks + 50000000);
  EXPECT_EQ(peer.RoomProps().at("Stage"), mp::Value{int32_t{3}});

  props->CleanCustomProperties();
  // Checked without a step between: the clean-up empties the game's local copies at once, while
  // the peer below still has its Stage after three more steps.
  EXPECT_TRUE(game->service().LocalPlayerProps().empty());
  EXPECT_TRUE(game->service().RoomProps().empty());
  Step(3);
  EXPECT_EQ(peer.RoomProps().count("Stage"), 1u) << "nothing is sent";
}

}  // namespace
}  // namespace vantor
