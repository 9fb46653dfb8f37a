// Networked objects, remote calls and the dispatch hold of the game's multiplayer client, with one
// game client and a bare service client as the other player, on the in-process server.
#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkView.h"
#include "engine/reflect/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "services/MpBackend.h"
#include "services/mp/EmbeddedServer.h"
#include "services/mp/RemoteClient.h"
#include "support/TempDir.h"

namespace vantor::services::mp {
namespace {

// What a networked object's component saw of its identity when it was created, the calls it got
// and one observed value.
struct NetProbe : engine::Component, engine::ObservedState {
  int32_t ownerAtCreation = -1;
  int64_t idAtCreation = -1;
  int observed = 0;
  std::vector<std::string> calls;
  void OnCreated() override {
    const auto* view = object().GetComponent<engine::NetworkView>();
    ownerAtCreation = view ? view->ownerActor() : -1;
    idAtCreation = view ? view->id() : -1;
  }
  void Hello(int n, std::string text) { calls.push_back("Hello " + std::to_string(n) + text); }
  void Ping() { calls.push_back("Ping"); }
  void WriteObserved(std::vector<engine::ObservedValue>& out) const override { out.push_back(observed); }
  void ReadObserved(const std::vector<engine::ObservedValue>& values) override {
    if (values.size() == 1)
      if (const auto* n = std::get_if<int>(&values[0])) observed = *n;
  }
};

}  // namespace

ENGINE_REFLECT(NetProbe) {
  RemoteMethod("Hello", &NetProbe::Hello);
  Method("Ping", &NetProbe::Ping);
  RemoteMethod("Ping", &NetProbe::Ping);
}

namespace {

constexpr const char* kHub = R"({ "name": "Hub", "components": [
  { "type": "NetworkView", "fields": { "viewId": 1 } }, { "type": "NetProbe" } ] })";

class NetworkedObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("templates/VantorPrefabs/Probe.json",
              R"({ "name": "Probe", "components": [ { "type": "NetworkView" }, { "type": "NetProbe" } ] })");
    dir.Write("templates/VantorPrefabs/Plain.json", R"({ "name": "Plain", "components": [ { "type": "NetProbe" } ] })");
    dir.Write("scenes/00-first.json", std::string(R"({ "name": "first", "objects": [ )") + kHub + "] }");
    dir.Write("scenes/01-second.json", std::string(R"({ "name": "second", "objects": [ )") + kHub + "] }");
    engine::Assets::SetRoot(dir.path());
    ServiceClient::Options options;
    options.nick = "Kira";
    game = std::make_unique<RemoteClient>(
        std::make_unique<ServiceClient>(std::make_unique<EmbeddedTransport>(server), options));
    runtime.GetSystem<ServicePump>().Attach(*game);
    options.nick = "Ren";
    peer = std::make_unique<ServiceClient>(std::make_unique<EmbeddedTransport>(server), options);
    ASSERT_TRUE(engine::SceneManager::Get().LoadScene(0));
    // The peer creates the room, so it is player 1 and the master; the game joins as player 2.
    peer->Connect();
    game->ConnectUsingSettings();
    Pump();
    peer->CreateRoom("1234", {});
    Pump();
    game->service().JoinRoom("1234");
    Pump();
    ASSERT_TRUE(game->InRoom());
  }
  void TearDown() override { engine::Assets::SetRoot(VANTOR_ASSETS_DIR); }

  void Pump(int frames = 3) {
    for (int i = 0; i < frames; ++i) {
      runtime.Step(1.f / 60);
      peer->Pump();
    }
  }
  NetProbe* ProbeOf(int64_t id) {
    engine::NetworkView* view = engine::NetworkView::Find(id);
    return view ? view->object().GetComponent<NetProbe>() : nullptr;
  }
  NetProbe* Hub() { return ProbeOf(engine::SceneManager::Get().activeSceneIndex() * engine::kSceneViewRange + 1); }

  testsupport::TempDir dir;
  engine::Runtime runtime;
  std::shared_ptr<EmbeddedServer> server = std::make_shared<EmbeddedServer>(testing::SuiteLimits());
  std::unique_ptr<RemoteClient> game;
  std::unique_ptr<ServiceClient> peer;
};

TEST_F(NetworkedObjects, ObjectsHaveTheirIdentityBeforeCreationOnEveryClient) {
  std::vector<NetObject> seen;
  peer->objectCreated.AddListener([&](const NetObject& o) { seen.push_back(o); });
  engine::Object* own = game->Instantiate(engine::Assets::LoadTemplate("VantorPrefabs/Probe"), {1, 2, 3}, {});
  ASSERT_TRUE(own);
  EXPECT_EQ(own->GetComponent<NetProbe>()->ownerAtCreation, 2);
  EXPECT_EQ(own->GetComponent<NetProbe>()->idAtCreation, 2 * kActorViewRange + 1);
  EXPECT_TRUE(game->IsMine(*own));
  EXPECT_EQ(game->OwnerPlayerNumber(*own), 2);
  Pump();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].path, "VantorPrefabs/Probe");
  EXPECT_EQ(seen[0].owner, 2);
  EXPECT_EQ(seen[0].position, (Vec3{1, 2, 3}));

  // The peer's object appears here as a copy that is not this client's.
  peer->Instantiate(kActorViewRange + 1, "VantorPrefabs/Probe", {5, 0, 0}, {0, 0, 0, 1});
  Pump();
  NetProbe* copy = ProbeOf(kActorViewRange + 1);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->ownerAtCreation, 1);
  EXPECT_FALSE(game->IsMine(copy->object()));
  EXPECT_EQ(game->Owner(copy->object()), (Player{1, "Ren"}));
  EXPECT_EQ(copy->transform().position(), engine::Vector3(5, 0, 0));

  // A template without a view gets no copy; the game may not remove another player's object.
  engine::LogCapture log;
  peer->Instantiate(kActorViewRange + 2, "VantorPrefabs/Plain", {0, 0, 0}, {0, 0, 0, 1});
  Pump();
  EXPECT_TRUE(log.Contains("not a networked template"));
  game->Destroy(copy->object());
  game->DestroyAll();  // not the master
  Pump();
  ASSERT_TRUE(ProbeOf(kActorViewRange + 1));
  EXPECT_TRUE(log.Contains("only its owner removes it"));

  // Its owner's removal reaches the copy; the master's destroy-all reaches this client's own.
  peer->Destroy(kActorViewRange + 1);
  Pump();
  EXPECT_FALSE(ProbeOf(kActorViewRange + 1));
  peer->DestroyAll();
  Pump();
  EXPECT_FALSE(ProbeOf(2 * kActorViewRange + 1));
}

TEST_F(NetworkedObjects, TheOwnerStreamsStateAndCopiesApplyOnlyNewerSoundSamples) {
  std::vector<StateSample> received;
  peer->stateReceived.AddListener([&](int32_t from, int64_t, uint32_t, const std::string& data) {
    std::string error;
    if (auto s = ReadState(data, error); s && from == 2) received.push_back(*s);
  });
  engine::Object* own = game->Instantiate(engine::Assets::LoadTemplate("VantorPrefabs/Probe"), {1, 2, 3}, {});
  own->GetComponent<NetProbe>()->observed = 7;
  Pump();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().position, (Vec3{1, 2, 3}));
  EXPECT_EQ(received.back().values, (std::vector<StateValue>{int32_t{1}, int32_t{7}}));
  // Standing still, the owner sends one sample more (where its copies come to rest), then only
  // about once a second.
  received.clear();
  runtime.StepSeconds(0.5f);
  Pump();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received.back().position, (Vec3{1, 2, 3}));
  own->transform().SetPosition({4, 0, 0});
  Pump(6);
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back().position, (Vec3{4, 0, 0}));

  peer->Instantiate(kActorViewRange + 1, "VantorPrefabs/Probe", {0, 0, 0}, {0, 0, 0, 1});
  Pump();
  NetProbe* copy = ProbeOf(kActorViewRange + 1);
  ASSERT_TRUE(copy);
  auto send = [&](uint32_t seq, Vec3 position, int value) {
    StateSample s;
    s.position = position;
    s.values = {int32_t{1}, int32_t{value}};
    std::string error;
    peer->SendState(kActorViewRange + 1, seq, *WriteState(s, error));
    Pump();
  };
  send(5, {6, 0, 0}, 42);
  EXPECT_EQ(copy->transform().position(), engine::Vector3(6, 0, 0));
  EXPECT_EQ(copy->observed, 42);
  send(4, {7, 0, 0}, 1);  // older
  EXPECT_EQ(copy->transform().position(), engine::Vector3(6, 0, 0));
  engine::LogCapture log;
  peer->SendState(kActorViewRange + 1, 6, std::string("\x01\x02", 2));
  Pump();
  EXPECT_TRUE(log.Contains("dropped"));
  EXPECT_EQ(copy->observed, 42);
}

TEST_F(NetworkedObjects, CallsReachTheViewsObjectOnlyWithExactlyTheirArguments) {
  std::vector<IncomingCall> calls;
  peer->callReceived.AddListener([&](const IncomingCall& c) { calls.push_back(c); });
  NetProbe* hub = Hub();
  ASSERT_TRUE(hub);
  peer->Call(1, "Hello", CallTarget::Others, {int32_t{3}, std::string("x")});
  peer->Call(1, "Hello", CallTarget::Others, {3.f, std::string("x")});
  peer->Call(2 * engine::kSceneViewRange + 1, "Ping", CallTarget::Others);  // a scene not loaded here
  Pump();
  EXPECT_EQ(hub->calls, (std::vector<std::string>{"Hello 3x"}));
  EXPECT_EQ(game->droppedForUnknownView(), 1);

  hub->calls.clear();
  game->Send(*hub, Target::All, "Ping");        // runs here at once, and on the others
  game->Send(*hub, Target::MasterClient, "Ping");  // the peer is the master
  game->Send(*hub, Target::Others, "Hello", {5, std::string("y")});
  EXPECT_EQ(hub->calls, (std::vector<std::string>{"Ping"}));
  Pump();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].view, 1);
  EXPECT_EQ(calls[0].from, 2);
  EXPECT_EQ(calls[1].method, "Ping");
  EXPECT_EQ(calls[2].args, (std::vector<Value>{int32_t{5}, std::string("y")}));
  EXPECT_EQ(hub->calls, (std::vector<std::string>{"Ping"}));
}

TEST_F(NetworkedObjects, RoomMessagesWaitForTheNewSceneAndNeverReachTheOldOne) {
  engine::SceneManager& scenes = engine::SceneManager::Get();
  scenes.AnnounceChange(1);
  EXPECT_TRUE(game->service().Holding());
  peer->Call(1, "Ping", CallTarget::Others);      // for the scene being left
  peer->Call(1001, "Ping", CallTarget::Others);   // for the scene to come
  Pump();
  EXPECT_TRUE(Hub()->calls.empty());
  ASSERT_TRUE(scenes.LoadSceneAsync(1));
  runtime.Step(1.f / 60);  // reads the file
  runtime.Step(1.f / 60);  // activates it
  ASSERT_EQ(scenes.activeSceneIndex(), 1);
  EXPECT_TRUE(Hub()->calls.empty());  // held until the new scene has had its first frame
  Pump();
  EXPECT_FALSE(game->service().Holding());
  EXPECT_EQ(Hub()->calls, (std::vector<std::string>{"Ping"}));
  EXPECT_EQ(game->droppedForUnknownView(), 1);

  // A load that fails ends the hold too.
  scenes.LoadSceneAsync(7);
  EXPECT_TRUE(game->service().Holding());
  Pump();
  EXPECT_FALSE(game->service().Holding());
}

TEST_F(NetworkedObjects, LeavingTheRoomRemovesItsObjectsHere) {
  // An own object that goes without a network removal is removed from the room as well.
  engine::Object* gone = game->Instantiate(engine::Assets::LoadTemplate("VantorPrefabs/Probe"), {}, {});
  Pump();
  ASSERT_EQ(peer->Objects().size(), 1u);
  runtime.Destroy(gone);
  Pump(6);
  EXPECT_TRUE(peer->Objects().empty());

  engine::Object* own = game->Instantiate(engine::Assets::LoadTemplate("VantorPrefabs/Probe"), {}, {});
  peer->Instantiate(kActorViewRange + 1, "VantorPrefabs/Probe", {}, {0, 0, 0, 1});
  Pump();
  engine::Ref<engine::Object> ownRef(own);
  ASSERT_TRUE(ProbeOf(kActorViewRange + 1));
  game->LeaveRoom(false);
  Pump();
  EXPECT_FALSE(ownRef);
  EXPECT_FALSE(ProbeOf(kActorViewRange + 1));
  // Out of the room, objects are plain local ones again.
  engine::Object* local = game->Instantiate(engine::Assets::LoadTemplate("VantorPrefabs/Probe"), {}, {});
  ASSERT_TRUE(local);
  EXPECT_EQ(local->GetComponent<NetProbe>()->idAtCreation, 0);
  EXPECT_TRUE(game->IsMine(*local));
}

}  // namespace
}  // namespace vantor::services::mp
