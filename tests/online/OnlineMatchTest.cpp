// The online match with one game client and scripted peers: the lobby's quick match and private
// rooms, the ready hand-shake at selection, the battle start and the fighters' copies, and the
// receivers' checks of who sent a call.
#include <gtest/gtest.h>

#include <deque>

#include "core/GameController.h"
#include "core/GameMode.h"
#include "core/ModeWidgets.h"
#include "engine/core/Settings.h"
#include "services/mp/StateStream.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "engine/physics/Body.h"
#include "engine/reflect/Reflection.h"
#include "frontend/SelectionController.h"
#include "online/OnlineFixture.h"
#include "online/RCPManager.h"
#include "online/RoomManager.h"
#include "online/ReceiverPolicy.h"

namespace vantor {
namespace {

using services::mp::CallTarget;
using services::mp::IncomingCall;
using services::mp::ServiceClient;
using services::mp::Value;

// The game is driven through its own widgets with Click and Type, while the peers call the service
// directly; Frames advances both sides. Whoever creates a room is player 1 and the next to enter
// is player 2, so a test that starts with HostPeer makes the game player 2, and one that starts
// with QuickPlay on an empty list makes it player 1.
class OnlineMatch : public testing::OnlineFixture {
 protected:
  // A peer that creates room `name` (player 1) and waits in it.
  ServiceClient& HostPeer(const std::string& name, bool visible = true, int maxPlayers = 64) {
    // NewPeer has already run three frames after connecting, so the creation request below goes
    // out from a peer that has had time to connect.
    ServiceClient& host = NewPeer("Kira");
    services::mp::RoomOptions options;
    options.visible = visible;
    options.maxPlayers = maxPlayers;
    host.CreateRoom(name, options);
    Frames(3);
    // An EXPECT, because the ASSERT macros return void and cannot be used in a function that
    // returns a reference.
    EXPECT_TRUE(host.InRoom());
    return host;
  }
  // Looks at the method name alone; the view, arguments and sender have to be checked separately
  // by the test.
  static bool Has(const std::vector<IncomingCall>& calls, const std::string& method) {
    for (const IncomingCall& c : calls)
      if (c.method == method) return true;
    return false;
  }
};

TEST_F(OnlineMatch, QuickMatchJoinsTheListedRoomOfOnePlayerElseCreatesOne) {
  OpenLobby();
  EXPECT_TRUE(log.Contains("Rooms update"));
  // With no room listed the game creates a visible one and waits in it as player 1.
  Click("Lobby/QuickPlay");
  Frames(5);
  ASSERT_TRUE(game->InRoom());
  EXPECT_TRUE(OnlineManager::i->IsPlayer1());
  EXPECT_TRUE(game->service().RoomVisible());
  EXPECT_EQ(activeScene(), SceneIndex(Scene::Lobby));
  // A second phone entering sends player 1 to selection.
  ServiceClient& guest = NewPeer("Ren");
  // The game made up the room name itself, so the guest reads it from the game's service.
  guest.JoinRoom(game->service().RoomName());
  // The active scene alone is not enough: the wait also needs the scene change to have ended
  // before widgets or components are used.
  ASSERT_TRUE(FramesUntil([&] { return activeScene() == SceneIndex(Scene::Selection) && !changing(); }));
  EXPECT_TRUE(log.Contains("A Player has entered the match"));
}

TEST_F(OnlineMatch, QuickMatchJoinsTheFirstRoomHoldingOnePlayer) {
  // The reference stays good while more peers are added: the vector holds pointers, so growing it
  // moves those and not the clients.
  ServiceClient& full = HostPeer("1111");
  // Room 1111 now holds two of its 64 places. It is still open, so the quick match has to pass it
  // over for its player count, not for being full.
  NewPeer("Ren").JoinRoom("1111");
  HostPeer("2222");
  Frames(3);
  OpenLobby();
  // Both rooms must be listed before the click, since a quick match that sees no room creates its
  // own.
  ASSERT_TRUE(FramesUntil([&] { return OnlineManager::i->rooms.size() == 2; }));
  Click("Lobby/QuickPlay");
  ASSERT_TRUE(FramesUntil([&] { return game->InRoom(); }));
  EXPECT_EQ(game->service().RoomName(), "2222");
  EXPECT_TRUE(OnlineManager::i->IsPlayer2());
  // The online code is the room name, a dash and the region.
  EXPECT_EQ(OnlineManager::i->GetOnlineCode(), "2222-eu");
  // Player 2 goes to selection at once.
  ASSERT_TRUE(FramesUntil([&] { return activeScene() == SceneIndex(Scene::Selection) && !changing(); }));
  EXPECT_TRUE(full.InRoom());
}

TEST_F(OnlineMatch, PrivateRoomsAreJoinedByTheirCodeAndBadCodesAreRefused) {
  OpenLobby();
  struct Case {
    std::string code;
    std::string toast;
  };
  HostPeer("4711", /*visible=*/false);
  HostPeer("5000", true, /*maxPlayers=*/1);
  // The refused forms, in order: no code at all, a room that does not exist, a region without
  // digits, a third part after an otherwise valid code, and a room whose single place is taken by
  // its creator. Only the last has a message of its own apart from the empty code.
  const std::vector<Case> refused = {
      {"", "You must enter a code to join a private match"},
      {"9999", "The code you entered may not be correct or may no longer be valid"},
      {"-eu", "The code you entered may not be correct or may no longer be valid"},
      {"4711-eu-x", "The code you entered may not be correct or may no longer be valid"},
      {"5000-eu", "Fail to Connect - Game Full"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.code);
    // Three cases share one message, so finding it in the log proves nothing; its count has to
    // grow in each case.
    const size_t before = log.Count(c.toast);
    Type("Lobby/Join/Code", c.code);
    Click("Lobby/Join/JoinButton");
    Frames(4);
    EXPECT_GT(log.Count(c.toast), before);
    EXPECT_FALSE(game->InRoom());
  }
  // Four digits without a region join in the current one.
  Type("Lobby/Join/Code", "4711");
  Click("Lobby/Join/JoinButton");
  ASSERT_TRUE(FramesUntil([&] { return game->InRoom(); }));
  EXPECT_EQ(game->service().RoomName(), "4711");
  EXPECT_TRUE(OnlineManager::i->IsPlayer2());
}

TEST_F(OnlineMatch, ACodeOfAnotherRegionReconnectsThereAndJoinsAfterTheConnection) {
  OpenLobby();
  // HostPeer would connect to the default region, so this host is set up by hand in another one
  // while the game stays where OpenLobby connected it.
  ServiceClient& host = NewPeer("Kira", "us");
  host.CreateRoom("4711", {.visible = false});
  Frames(3);
  Type("Lobby/Join/Code", "4711-us");
  Click("Lobby/Join/JoinButton");
  // A single frame, so that the text is read while the reconnection is still under way and before
  // the join.
  Frames(1);
  EXPECT_EQ(TextAt("Lobby/Connection"), "Connecting to us Please wait...");
  ASSERT_TRUE(FramesUntil([&] { return game->InRoom(); }));
  EXPECT_EQ(game->service().CurrentRegion(), "us");
  EXPECT_EQ(OnlineManager::i->GetOnlineCode(), "4711-us");
}

TEST_F(OnlineMatch, PrivateCreationShowsTheCodeAndSharesOnceTheRoomStands) {
  OpenLobby();
  Click("Lobby/CreatePrivate");
  // Read right after the click with no frame between: the code is on screen before the server has
  // answered the creation.
  const std::string code = TextAt("Lobby/Code");
  // Four digits and "-eu" make seven characters. The ASSERT also protects the `substr(4)` below,
  // which throws on a string shorter than four.
  ASSERT_EQ(code.size(), 7u) << code;
  EXPECT_EQ(code.substr(4), "-eu");
  ASSERT_TRUE(FramesUntil([&] { return game->InRoom(); }));
  EXPECT_FALSE(game->service().RoomVisible());
  EXPECT_EQ(OnlineManager::i->GetOnlineCode(), code);
  EXPECT_TRUE(At("Lobby/Share")->activeSelf());
}

// A server that holds no more rooms answers every creation with a failure.
class OnlineMatchNoRooms : public OnlineMatch {
 protected:
  // The server is replaced in the constructor because SetUp builds the game's transport from it; a
  // later swap would leave the game on the old server.
  OnlineMatchNoRooms() {
    auto limits = services::mp::testing::SuiteLimits();
    limits.maxRooms = 0;
    server = std::make_shared<services::mp::EmbeddedServer>(limits);
  }
};

TEST_F(OnlineMatchNoRooms, RoomCreationIsRetriedAtMostFiveTimesASecondApart) {
  OpenLobby();
  Click("Lobby/QuickPlay");
  const double start = now();
  FramesUntil([&] { return log.Contains("giving up"); }, 10.0);
  // Five tries each followed by a full wait set the least time that may pass before the room gives
  // up.
  EXPECT_GE(now() - start, 5 * VantorRoom::kCreateRetrySeconds);
  // The condition is never true, so this just runs three more seconds; a sixth try in that time
  // would show in the count below.
  FramesUntil([] { return false; }, 3.0);
  EXPECT_EQ(log.Count("Try to create match but fail, trying again..."), 5u);
  EXPECT_EQ(TextAt("Lobby/Connection"), "Failed to connect");
  EXPECT_FALSE(game->InRoom());
}

// Selection: player 2 (the game) and player 1 (a peer) run the ready hand-shake.
TEST_F(OnlineMatch, TheReadyHandshakeSendsTheRoomSettingsAndLoadsTheBattleOnBoth) {
  ServiceClient& host = HostPeer("4711");
  // Recording starts before the game enters the room, so no call it makes to player 1 can be
  // missed.
  auto& calls = Record(host);
  OpenLobby();
  // The two settings reach the room differently: GameSpeed 2 arrives as 2, while TimeOption 3
  // arrives as a Timer of 180.
  engine::Settings::SetInt("GameSpeed", 2);
  engine::Settings::SetInt("TimeOption", 3);
  Type("Lobby/Join/Code", "4711");
  Click("Lobby/Join/JoinButton");
  ASSERT_TRUE(FramesUntil([&] { return activeScene() == SceneIndex(Scene::Selection) && !changing(); }));
  Frames(3);
  EXPECT_EQ(CurrentGameMode(), std::optional<GameMode>(GameMode::Online));
  // Read from the host's side, so the property has gone through the server. The Value holds a type
  // as well as a number, hence the explicit `int32_t`.
  EXPECT_EQ(host.PlayerProp(game->service().LocalActor(), "Scene"), std::optional<Value>(int32_t{4}));

  // Player 1 is not on the screen yet: the ready step waits and tries again.
  Click("Selection/Start");
  Frames(2);
  EXPECT_FALSE(Has(calls, "SetGuestReady"));
  EXPECT_FALSE(SelectionController::i->ready);
  // A bare peer has no scenes, so it publishes by hand the property that the game's ready step is
  // waiting for. The four seconds below leave room for the next try.
  host.SetLocalPlayerProps({{"Scene", int32_t{4}}});
  FramesUntil([&] { return Has(calls, "SetGuestReady"); }, 4.0);
  ASSERT_TRUE(Has(calls, "SetGuestReady"));
  for (const IncomingCall& c : calls)
    if (c.method == "SetGuestReady") {
      EXPECT_EQ(c.view, SceneView(Scene::Selection, 1));
      EXPECT_EQ(c.args, (std::vector<Value>{std::string("Player"), std::string()}));
    }
  // Player 2's settings are in the room before its call.
  EXPECT_EQ(host.RoomProps().at("GameSpeed"), Value(int32_t{2}));
  EXPECT_EQ(host.RoomProps().at("Timer"), Value(int32_t{180}));
  EXPECT_TRUE(host.RoomProps().count("Stage"));
  EXPECT_EQ(activeScene(), SceneIndex(Scene::Selection)) << "player 1 has not said it is ready";

  // Addressed to the game's actor alone. The name and id it carries are what OpUsername and
  // OpUserID hold afterwards.
  host.Call(SceneView(Scene::Selection, 1), "SetHostReady", CallTarget::Player,
            {std::string("Kira"), std::string("id-1")}, game->service().LocalActor());
  ASSERT_TRUE(FramesUntil([&] { return activeScene() == SceneIndex(Scene::Battle) && !changing(); }));
  EXPECT_TRUE(log.Contains("SETHOSTREADY"));
  EXPECT_EQ(OnlineManager::i->OpUsername, "Kira");
  EXPECT_EQ(OnlineManager::i->OpUserID, "id-1");
  EXPECT_EQ(host.PlayerProp(game->service().LocalActor(), "Username"), std::optional<Value>(std::string("Player 2")));

  // The battle: player 2 tells player 1 it is ready; player 1 starts it and both fighters exist.
  ASSERT_TRUE(FramesUntil([&] { return Has(calls, "Player2Ready"); }, 5.0));
  std::vector<services::mp::NetObject> created;
  // The listener is added before StartBattle goes out, so the creation of player 2's fighter
  // cannot slip past it.
  host.objectCreated.AddListener([&](const services::mp::NetObject& o) { created.push_back(o); });
  host.Call(SceneView(Scene::Battle, 2), "StartBattle", CallTarget::AllViaServer);
  ASSERT_TRUE(FramesUntil([&] { return !created.empty(); }, 5.0));
  // `rfind` with position 0 can match only at the start, so this tests for the prefix.
  EXPECT_EQ(created[0].path.rfind("VantorPrefabs/", 0), 0u);
  // Player 2 starts at z 10; the host's fighter is placed opposite at z -10 further down.
  EXPECT_EQ(created[0].position, (services::mp::Vec3{0, 0, 10}));
  ASSERT_TRUE(GuestPlayer::guestPlayer || FramesUntil([] { return GuestPlayer::guestPlayer.get() != nullptr; }));
  EXPECT_TRUE(mp::Active().IsMine(GuestPlayer::guestPlayer->object()));

  // Player 1's fighter appears here as a passive copy on the host side.
  const int64_t hostFighter = host.AllocateViewId();
  host.Instantiate(hostFighter, "VantorPrefabs/Sora", {0, 0, -10}, {0, 0, 0, 1});
  ASSERT_TRUE(FramesUntil([] { return HostPlayer::hostPlayer.get() != nullptr; }));
  engine::Object& copy = HostPlayer::hostPlayer->object();
  EXPECT_FALSE(mp::Active().IsMine(copy));
  // Kinematic, so that the local physics does not push a fighter whose position comes from its
  // owner.
  EXPECT_TRUE(copy.GetComponent<engine::Body>()->isKinematic);
  ASSERT_TRUE(Has(calls, "StartCounterNow") ||
              FramesUntil([&] { return Has(calls, "StartCounterNow"); }, 3.0));

  // A sample moves the copy smoothly: after one sample period it stands where its owner is.
  services::mp::StateSample sample;
  // The fighter was created at x 0, so the sample asks for a move of one unit along x only.
  sample.position = {1, 0, -10};
  std::string error;
  host.SendState(hostFighter, 1, *services::mp::WriteState(sample, error));
  Frames(6);
  EXPECT_NEAR(copy.transform().position().x, 1.f, 1e-3f);
}

TEST_F(OnlineMatch, CallsFromTheWrongSenderAreRefused) {
  ServiceClient& host = HostPeer("4711");
  OpenLobby();
  Type("Lobby/Join/Code", "4711");
  Click("Lobby/Join/JoinButton");
  ASSERT_TRUE(FramesUntil([&] { return activeScene() == SceneIndex(Scene::Selection) && !changing(); }));
  // Third to enter, so it is a member of the room but neither player 1 nor player 2.
  ServiceClient& watcher = NewPeer("Eve");
  watcher.JoinRoom("4711");
  Frames(3);
  const int me = game->service().LocalActor();
  // Only player 1 says the host is ready: a watcher's call and player 2's own echo change nothing.
  watcher.Call(SceneView(Scene::Selection, 1), "SetHostReady", CallTarget::Player,
               {std::string("Eve"), std::string()}, me);
  // The second wrong sender: this call is reserved for player 2, and sent to Others it reaches the
  // game as well as the host.
  watcher.Call(SceneView(Scene::Selection, 1), "SetGuestReady", CallTarget::Others, {std::string("Eve"), std::string()});
  Frames(3);
  // One refusal for each of the watcher's two calls.
  EXPECT_EQ(game->refusedCalls(), 2);
  EXPECT_FALSE(SelectionController::i->hostReady);
  EXPECT_NE(OnlineManager::i->OpUsername, "Eve");
  EXPECT_TRUE(log.Contains("only player 1 may make it"));
  // The same method on the same view as the watcher's first call, now from player 1. It is
  // accepted and the count stays at 2, so the sender alone made the difference.
  host.Call(SceneView(Scene::Selection, 1), "SetHostReady", CallTarget::Player, {std::string("Kira"), std::string()}, me);
  Frames(3);
  EXPECT_TRUE(SelectionController::i->hostReady);
  EXPECT_EQ(game->refusedCalls(), 2);
}

// The reflection lookup takes a class, a method and the argument kinds, but the sender rule is
// found by method name only. Methods that share a name therefore share a rule, as the two
// SetGuestReady rows do; a new remote method has to take that into account.
TEST(ReceiverPolicy, EveryCallOfTheTableHasItsSenderRuleAndOnlyRemoteMethodsAreReachable) {
  struct Row {
    const char* cls;
    const char* method;
    std::vector<engine::ArgKind> kinds;
    CallSenderRule rule;
  };
  using K = engine::ArgKind;
  const std::vector<Row> rows = {
      {"RCPManager", "SetHostReady", {K::String, K::String}, CallSenderRule::Player1},
      {"RCPManager", "SetGuestReady", {K::String, K::String}, CallSenderRule::Player2},
      {"RCPManager", "Player2Ready", {}, CallSenderRule::Player2},
      {"RCPManager", "TimeOverRPC", {}, CallSenderRule::Player1},
      {"GameController", "StartBattle", {}, CallSenderRule::Player1},
      {"GameController", "StartCounterNow", {K::Int}, CallSenderRule::AnyMember},
      {"GameController", "OnlineRestart", {}, CallSenderRule::Player1},
      {"OnlineManager", "SetGuestReady", {K::Int}, CallSenderRule::Player2},
      {"AnimatorStatesManager", "PlayAnimation", {K::String}, CallSenderRule::ViewOwner},
      {"AnimatorStatesManager", "OnlineChangeColorIcon", {K::Int, K::String}, CallSenderRule::ViewOwner},
      {"AnimationMovement", "NetBlock", {}, CallSenderRule::ViewOwner},
      {"DamageOnCollision", "ShakeCameraOnline", {K::Float, K::Float, K::Float, K::Float}, CallSenderRule::ViewOwner},
      {"DamageOnCollision", "SetDamageOnline", {K::Float}, CallSenderRule::ViewOwner},
      {"ScoreController", "AddPoints", {}, CallSenderRule::ViewOwner},
      {"AuraController", "StartAuraInit", {}, CallSenderRule::ViewOwner},
      {"DestroyOnCollision", "DestroyObject", {K::Bool}, CallSenderRule::APlayer},
      {"PingVantor", "SlowGame", {K::Float}, CallSenderRule::Master},
      {"OnlineChat", "ReciveMSG", {K::String, K::String}, CallSenderRule::AnyMember},
      {"OnlineChat", "ShowTypingAlert", {K::String}, CallSenderRule::AnyMember},
      {"OnlineChat", "HideTypingAlert", {}, CallSenderRule::AnyMember},
      {"FinishMenu", "OpponentReadyRematch", {}, CallSenderRule::OtherPlayer},
      {"FinishMenu", "SpectatorLoading", {}, CallSenderRule::OtherPlayer},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.cls) + "." + r.method);
    const engine::ClassInfo* info = engine::Registry::Find(r.cls);
    // An ASSERT, because `info` is dereferenced on the next line.
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->FindRemoteMethod(r.method, r.kinds));
    EXPECT_EQ(SenderRuleOf(r.method), r.rule);
  }
  // Reflected for the scenes' buttons, never for the network.
  EXPECT_FALSE(engine::Registry::Find("GameController")->FindRemoteMethod("quitGame", {}));
  EXPECT_FALSE(engine::Registry::Find("ScoreController")->FindRemoteMethod("Falling", {}));
  // A method without a rule for the network gets Nobody, so no sender is accepted for it.
  EXPECT_EQ(SenderRuleOf("DisconnectOtherPlayer"), CallSenderRule::Nobody);
  // Leaving the room and the disconnect notice are for this client's own controls and callbacks.
  EXPECT_FALSE(engine::Registry::Find("Disconnet")->FindRemoteMethod("DisconnectOtherPlayer", {}));
  EXPECT_FALSE(engine::Registry::Find("OnPlayerDisconnect")->FindRemoteMethod("PlayerDisconnected", {}));
}

}  // namespace
}  // namespace vantor
