// The service client against a server, through each transport: the same suite runs over the
// in-process server and over TLS to the server's TCP front on loopback.
#include "services/mp/ServiceClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/net/AllowList.h"
#include "services/mp/EmbeddedServer.h"
#include "services/MpBackend.h"

namespace vantor::services::mp {
namespace {

using testing::MpBackend;

// Each TEST_P body runs once per name given at the bottom of the suite. The clients do their work
// in Pump, called from the test's own thread, so a test must pump before it can expect an event.
class ServiceClientSuite : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    // The list is set through a static call and isn't owned by the fixture, so TearDown has to
    // reload it or loopback-only rules would stay on for later tests.
    engine::net::AllowList::SetCurrent(engine::net::AllowList::Parse("127.0.0.0/8"));
    backend_ = GetParam() == "Tls" ? testing::MakeTlsBackend() : testing::MakeEmbeddedBackend();
    // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use backend_
    // without checking it.
    ASSERT_TRUE(backend_);
  }
  void TearDown() override {
    // Clients go first because their transports came from the backend.
    clients_.clear();
    backend_.reset();
    engine::net::AllowList::Reload();
  }

  // Makes a client but doesn't connect it, so a test can add listeners before the first event. The
  // reference stays good when clients_ grows, since the vector moves the pointers and not the
  // clients.
  ServiceClient& NewClient(const std::string& nick) {
    ServiceClient::Options options;
    options.nick = nick;
    clients_.push_back(std::make_unique<ServiceClient>(backend_->NewTransport(), options));
    return *clients_.back();
  }
  void PumpAll() {
    for (auto& c : clients_) c->Pump();
  }
  // Pumps every client until `done` holds (a few seconds at most).
  bool PumpUntil(const std::function<bool()>& done) {
    // The condition is checked after a pump, so at least one round runs even if it already held.
    // Without a threaded backend there is no sleep, and a condition that never comes true spins
    // for the full five seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      PumpAll();
      if (done()) return true;
      if (backend_->threaded()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // A few rounds more, for checks that something does *not* arrive.
  void Settle() {
    // On a threaded backend this waits at least 50 x 2 = 100 ms. Otherwise three rounds without
    // sleeping are enough.
    for (int i = 0; i < (backend_->threaded() ? 50 : 3); ++i) {
      PumpAll();
      if (backend_->threaded()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Uses EXPECT, not ASSERT, because gtest's fatal assertions need a function returning void.
  // After a failure here the test goes on with a client that isn't connected.
  ServiceClient& Connected(const std::string& nick, const std::string& region = "") {
    ServiceClient& c = NewClient(nick);
    c.Connect(region);
    EXPECT_TRUE(PumpUntil([&] { return c.IsConnected(); })) << nick;
    return c;
  }
  // Returns once the client is inside, so calls made one after another fix the actor numbers: the
  // creator is 1 and the next to join is 2. The tests below write those numbers out.
  ServiceClient& InRoom(const std::string& nick, const std::string& room, bool create = false) {
    ServiceClient& c = Connected(nick);
    if (create) c.CreateRoom(room, {});
    else c.JoinRoom(room);
    EXPECT_TRUE(PumpUntil([&] { return c.InRoom(); })) << nick;
    return c;
  }

  // Declared before clients_, so that even without TearDown the clients would be destroyed first.
  std::unique_ptr<MpBackend> backend_;
  std::vector<std::unique_ptr<ServiceClient>> clients_;
};

TEST_P(ServiceClientSuite, ConnectGivesTheRegionsThenReadiness) {
  ServiceClient& a = NewClient("A");
  std::vector<std::string> events;
  // Both listeners are added before Connect, so the full order of events is recorded from the
  // start.
  a.regionListReceived.AddListener([&](const std::vector<std::string>& regions) {
    events.push_back("regions " + std::to_string(regions.size()));
  });
  a.readyForMatchmaking.AddListener([&] { events.push_back("ready"); });
  a.Connect();
  EXPECT_FALSE(a.IsConnected());  // never inside the call
  ASSERT_TRUE(PumpUntil([&] { return a.IsConnected(); }));
  EXPECT_EQ(events, (std::vector<std::string>{"regions 2", "ready"}));
  EXPECT_EQ(a.CurrentRegion(), "eu/*");
  EXPECT_EQ(a.Regions(), (std::vector<std::string>{"eu", "us"}));

  ServiceClient& us = Connected("U", "us");
  EXPECT_EQ(us.CurrentRegion(), "us");

  std::vector<DisconnectCause> causes;
  a.disconnected.AddListener([&](DisconnectCause cause, const std::string&) { causes.push_back(cause); });
  a.Disconnect();
  // The second call checks that disconnecting twice raises one event; Settle then gives a wrong
  // second one time to show up.
  a.Disconnect();
  Settle();
  EXPECT_EQ(causes, std::vector{DisconnectCause::ByClient});  // once, and nothing after it
  EXPECT_FALSE(a.IsConnected());

  ServiceClient& bad = NewClient("X");
  std::string reason;
  // Adds to the same causes list as client a, which already holds one entry, so a size of 2 means
  // this client was turned away.
  bad.disconnected.AddListener([&](DisconnectCause cause, const std::string& why) {
    causes.push_back(cause);
    reason = why;
  });
  bad.Connect("xx");
  ASSERT_TRUE(PumpUntil([&] { return causes.size() == 2; }));
  EXPECT_EQ(causes[1], DisconnectCause::ClosedByServer);
  EXPECT_EQ(reason, "unknown region xx");
}

TEST_P(ServiceClientSuite, RoomsAndTheirFailures) {
  ServiceClient& a = Connected("A");
  ServiceClient& b = Connected("B");
  // One log for all of b's events. Each stage waits for the log to reach its next size, so a stray
  // event would shift the later indexes and fail the test.
  std::vector<std::string> seen;
  b.joinedLobby.AddListener([&](const std::string& name) { seen.push_back("lobby " + name); });
  b.roomListUpdated.AddListener([&](const std::vector<RoomInfo>& rooms) {
    seen.push_back("rooms " + std::to_string(rooms.size()));
  });
  b.joinRoomFailed.AddListener([&](int32_t code, const std::string& msg) {
    seen.push_back("join failed " + std::to_string(code) + " " + msg);
  });
  b.joinRandomFailed.AddListener([&](int32_t code, const std::string&) {
    seen.push_back("random failed " + std::to_string(code));
  });
  // Both requests go out without waiting between them; the expected log shows that the lobby name
  // and the room list come before the failed random join.
  b.JoinLobby();
  b.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 3; }));
  EXPECT_EQ(seen, (std::vector<std::string>{"lobby ", "rooms 0", "random failed 6"}));

  a.CreateRoom("4321", {true, true, 2});
  // Two clients must hear about the new room, a as its creator and b through the lobby list, and
  // neither has to be first.
  ASSERT_TRUE(PumpUntil([&] { return a.InRoom() && seen.size() == 4; }));
  EXPECT_EQ(seen[3], "rooms 1");
  EXPECT_EQ(b.RoomList().at(0), (RoomInfo{"4321", 1, 2, true}));
  EXPECT_TRUE(a.IsMasterClient());
  EXPECT_EQ(a.RoomMaxPlayers(), 2);

  b.JoinRoom("9999");
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 5; }));
  EXPECT_EQ(seen[4], "join failed 2 No room with this name");

  std::vector<int32_t> entered;
  a.playerEntered.AddListener([&](const PlayerInfo& p) { entered.push_back(p.actor); });
  // The only room has one of its two places free, so a random join has to land in 4321.
  b.JoinRandomRoom();
  ASSERT_TRUE(PumpUntil([&] { return b.InRoom() && !entered.empty(); }));
  EXPECT_EQ(b.RoomName(), "4321");
  EXPECT_EQ(b.LocalActor(), 2);
  EXPECT_FALSE(b.IsMasterClient());
  ASSERT_EQ(a.Players().size(), 2u);
  EXPECT_EQ(a.Players()[1].nick, "B");

  ServiceClient& c = Connected("C");
  std::string failure;
  c.joinRoomFailed.AddListener([&](int32_t, const std::string& msg) { failure = msg; });
  // A and B fill the limit of two given at creation, so the third client must be refused.
  c.JoinRoom("4321");
  ASSERT_TRUE(PumpUntil([&] { return !failure.empty(); }));
  EXPECT_EQ(failure, "Game full");

  // Leaving gives LeftRoom, then readiness again; the master passes on.
  std::vector<std::string> order;
  // Added only now, so the readiness events from a's first connect aren't counted and the order
  // list starts with the leave.
  a.leftRoom.AddListener([&] { order.push_back("left"); });
  a.readyForMatchmaking.AddListener([&] { order.push_back("ready"); });
  std::vector<int32_t> masters;
  b.masterChanged.AddListener([&](int32_t actor) { masters.push_back(actor); });
  a.LeaveRoom();
  // The leave is reported to a and the new master to b, on separate connections, so the wait
  // covers both.
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2 && !masters.empty(); }));
  EXPECT_EQ(order, (std::vector<std::string>{"left", "ready"}));
  EXPECT_EQ(masters, std::vector<int32_t>{2});
  EXPECT_TRUE(b.IsMasterClient());
  EXPECT_FALSE(a.InRoom());
  EXPECT_TRUE(a.IsConnected());
}

TEST_P(ServiceClientSuite, PropertiesMergeAndOnlyOwnersWrite) {
  ServiceClient& a = NewClient("A");
  a.SetLocalPlayerProps({{"Username", std::string("Kira")}});  // kept until a room is joined
  a.Connect();
  ASSERT_TRUE(PumpUntil([&] { return a.IsConnected(); }));
  a.CreateRoom("1000", {});
  ASSERT_TRUE(PumpUntil([&] { return a.InRoom(); }));
  ServiceClient& b = InRoom("B", "1000");
  ServiceClient& c = InRoom("C", "1000");
  // The name was set before a had even connected, so seeing it on c proves that it was kept, sent
  // with a's entry and passed on to a later joiner.
  ASSERT_TRUE(PumpUntil([&] { return c.PlayerProp(1, "Username").has_value(); }));
  EXPECT_EQ(*c.PlayerProp(1, "Username"), Value(std::string("Kira")));

  std::vector<std::pair<int32_t, int32_t>> changes;  // (table, writer) as c sees them
  // Added after Username has arrived, so just the two writes below are counted. A change carries
  // the written keys alone: Scene arrives with size 1 although a's table also holds Username.
  c.propsChanged.AddListener([&](int32_t table, const Props& changed, int32_t from) {
    changes.push_back({table, from});
    EXPECT_EQ(changed.size(), 1u);
  });
  a.SetLocalPlayerProps({{"Scene", int32_t{5}}});
  // b isn't the master, yet this write is accepted; the same kind of write from c, the third to
  // enter, is refused below.
  b.SetRoomProps({{"Stage", int32_t{3}}});
  EXPECT_EQ(std::get<int32_t>(*a.PlayerProp(1, "Scene")), 5);  // the local copy changes at once
  ASSERT_TRUE(PumpUntil([&] { return changes.size() == 2; }));
  // Two senders' writes travel on two connections: either may reach the server first.
  std::sort(changes.begin(), changes.end());
  // Table 0 is the room, written here by actor 2; a player's table has the actor's number, so {1,
  // 1} is a writing its own.
  EXPECT_EQ(changes, (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 1}}));
  EXPECT_EQ(*c.PlayerProp(1, "Scene"), Value(int32_t{5}));
  EXPECT_EQ(*c.PlayerProp(1, "Username"), Value(std::string("Kira")));  // merged, not replaced
  // A third client hears b's room write through the server on its own time, not with c.
  ASSERT_TRUE(PumpUntil([&] { return a.RoomProps().count("Stage") == 1; }));
  EXPECT_EQ(a.RoomProps().at("Stage"), Value(int32_t{3}));

  // A spectator's room write is refused and corrected nowhere but in its own copy.
  std::string refusal;
  c.refused.AddListener([&](int32_t, const std::string& msg) { refusal = msg; });
  c.SetRoomProps({{"Time", int32_t{99}}});
  ASSERT_TRUE(PumpUntil([&] { return !refusal.empty(); }));
  // The refusal reaches c first, so this allows time for a write that wrongly got through to
  // arrive at a.
  Settle();
  EXPECT_EQ(a.RoomProps().count("Time"), 0u);
  // Also shows that c's own refused write raised no propsChanged on c.
  EXPECT_EQ(changes.size(), 2u);
}

TEST_P(ServiceClientSuite, CallsReachTheirTargetsInTheServersOrder) {
  ServiceClient& a = InRoom("A", "2000", true);
  ServiceClient& b = InRoom("B", "2000");
  ServiceClient& c = InRoom("C", "2000");
  // Keyed by address, which works because the clients stay where they are on the heap for the
  // whole test.
  std::map<ServiceClient*, std::vector<std::string>> got;
  for (ServiceClient* x : {&a, &b, &c})
    x->callReceived.AddListener([&got, x](const IncomingCall& call) {
      // Checked inside the listener, as CurrentSender describes the call being delivered at that
      // moment.
      EXPECT_EQ(x->CurrentSender(), call.from);
      got[x].push_back(call.method + "/" + std::to_string(call.from));
    });
  a.Call(5001, "ToOthers", CallTarget::Others);
  // The sender gets no callReceived for its own All call, so aDirect stays empty below, whereas
  // AllViaServer does come back to the sender.
  a.Call(5001, "ToAll", CallTarget::All, {1.5f, std::string("x")});
  a.Call(5001, "ToTwo", CallTarget::Player, {}, 2);
  b.Call(5001, "ViaServer", CallTarget::AllViaServer, {Vec3{1, 2, 3}});
  a.Call(5001, "ViaServer", CallTarget::AllViaServer);
  // a expects the two calls via the server; c expects those two plus ToOthers and ToAll, making 4.
  // b should have 5, which the Settle after this leaves time for.
  ASSERT_TRUE(PumpUntil([&] { return got[&a].size() == 2 && got[&c].size() == 4; }));
  Settle();
  // The two calls via the server come in one order, the same on every client, senders included.
  auto split = [](const std::vector<std::string>& calls) {
    std::pair<std::vector<std::string>, std::vector<std::string>> out;
    for (const std::string& call : calls)
      (call.rfind("ViaServer", 0) == 0 ? out.second : out.first).push_back(call);
    return out;
  };
  // b's call uses another connection than a's calls and may land anywhere among them. Only the
  // order within each half is fixed, so the halves are compared separately.
  const auto [aDirect, aVia] = split(got[&a]);
  const auto [bDirect, bVia] = split(got[&b]);
  const auto [cDirect, cVia] = split(got[&c]);
  EXPECT_TRUE(aDirect.empty());
  EXPECT_EQ(bDirect, (std::vector<std::string>{"ToOthers/1", "ToAll/1", "ToTwo/1"}));
  EXPECT_EQ(cDirect, (std::vector<std::string>{"ToOthers/1", "ToAll/1"}));
  EXPECT_EQ(aVia.size(), 2u);
  // Compared with each other and not with a written list, because either sender's call may reach
  // the server first.
  EXPECT_EQ(aVia, bVia);
  EXPECT_EQ(aVia, cVia);

  // Kept calls reach a later joiner, only the latest per sender, view and method.
  a.Call(6001, "SetNetworkPosition", CallTarget::OthersKept, {Vec3{1, 0, 0}});
  a.Call(6001, "SetNetworkPosition", CallTarget::OthersKept, {Vec3{2, 0, 0}});
  // Clients already in the room get both position calls live, so c goes from 4 to 6; the reduction
  // to the latest applies to what a later joiner is sent.
  ASSERT_TRUE(PumpUntil([&] { return got[&c].size() == 6; }));
  ServiceClient& d = Connected("D");
  std::vector<IncomingCall> late;
  d.callReceived.AddListener([&](const IncomingCall& call) { late.push_back(call); });
  d.JoinRoom("2000");
  ASSERT_TRUE(PumpUntil([&] { return late.size() == 1; }));
  // The wait above ends at the first call, so a wrongly kept {1, 0, 0} needs these rounds to be
  // noticed.
  Settle();
  ASSERT_EQ(late.size(), 1u);
  EXPECT_EQ(late[0].args.at(0), Value(Vec3{2, 0, 0}));
  EXPECT_EQ(late[0].from, 1);
}

TEST_P(ServiceClientSuite, ObjectsFollowTheirOwners) {
  ServiceClient& a = InRoom("A", "3000", true);
  ServiceClient& b = InRoom("B", "3000");
  std::vector<std::string> bSaw;
  b.objectCreated.AddListener([&](const NetObject& o) { bSaw.push_back("created " + o.path); });
  b.stateReceived.AddListener([&](int32_t from, int64_t, uint32_t seq, const std::string& d) {
    bSaw.push_back("state " + std::to_string(from) + " " + std::to_string(seq) + " " + d);
  });
  b.objectDestroyed.AddListener([&](int64_t) { bSaw.push_back("destroyed"); });
  const int64_t fighter = a.AllocateViewId();
  // View ids are split by actor: the first id of actor 1 is one whole range plus one.
  EXPECT_EQ(fighter, kActorViewRange + 1);
  a.Instantiate(fighter, "VantorPrefabs/Sora", {0, 0, 10}, {0, 1, 0, 0});
  a.SendState(fighter, 1, "one");
  b.SendState(fighter, 2, "stolen");  // only the owner streams
  a.SendState(fighter, 3, "three");
  ASSERT_TRUE(PumpUntil([&] { return bSaw.size() == 3; }));
  EXPECT_EQ(bSaw, (std::vector<std::string>{"created VantorPrefabs/Sora", "state 1 1 one",
                                            "state 1 3 three"}));
  EXPECT_EQ(b.Objects().at(fighter).owner, 1);

  // A joiner gets the object with its latest state; the owner's leaving removes it everywhere.
  ServiceClient& c = Connected("C");
  std::vector<NetObject> cSaw;
  c.objectCreated.AddListener([&](const NetObject& o) { cSaw.push_back(o); });
  std::vector<int64_t> cGone;
  c.objectDestroyed.AddListener([&](int64_t v) { cGone.push_back(v); });
  c.JoinRoom("3000");
  ASSERT_TRUE(PumpUntil([&] { return cSaw.size() == 1; }));
  // The last sample comes inside the object itself, so a joiner can place it without waiting for
  // the next state.
  EXPECT_EQ(cSaw[0].state, "three");
  EXPECT_EQ(cSaw[0].rotation, (Quat{0, 1, 0, 0}));

  const int64_t bolt = b.AllocateViewId();
  b.Instantiate(bolt, "VantorPrefabs/Bolt", {1, 2, 3}, {0, 0, 0, 1});
  ASSERT_TRUE(PumpUntil([&] { return cSaw.size() == 2; }));
  // Starts at 0, which is neither client's actor number, and takes the sender's, so a value of 1
  // shows that a's call was the one carried out.
  int allGone = 0;
  c.allDestroyed.AddListener([&](int32_t from) { allGone = from; });
  b.DestroyAll();  // not the master: refused
  a.DestroyAll();
  ASSERT_TRUE(PumpUntil([&] { return allGone == 1; }));
  // The master's call removed b's bolt as well as a's own fighter.
  EXPECT_TRUE(c.Objects().empty());

  const int64_t again = b.AllocateViewId();
  b.Instantiate(again, "VantorPrefabs/Bolt", {0, 0, 0}, {0, 0, 0, 1});
  ASSERT_TRUE(PumpUntil([&] { return cSaw.size() == 3; }));
  std::vector<int32_t> left;
  c.playerLeft.AddListener([&](const PlayerInfo& p) { left.push_back(p.actor); });
  b.Disconnect();
  // The player's leaving and the removal of its object are separate events, and the wait doesn't
  // assume which comes first.
  ASSERT_TRUE(PumpUntil([&] { return !left.empty() && !cGone.empty(); }));
  EXPECT_EQ(left, std::vector<int32_t>{2});
  // Holds only the last bolt: the objects removed by DestroyAll were reported through allDestroyed
  // and not one by one.
  EXPECT_EQ(cGone, std::vector<int64_t>{again});
}

TEST_P(ServiceClientSuite, ServerTimeAgreesBetweenClients) {
  ServiceClient& a = Connected("A");
  ServiceClient& b = Connected("B");
  // The condition is true at once, so this is a single round of pumping.
  ASSERT_TRUE(PumpUntil([&] { return true; }));
  const int32_t diff = a.ServerTime() - b.ServerTime();
  // The two times are read one after the other, so the difference includes the gap between the
  // reads as well as each client's own error.
  EXPECT_LE(std::abs(diff), 50);
  EXPECT_GE(a.Ping(), 0);
  EXPECT_LT(a.Ping(), 1000);
}

TEST_P(ServiceClientSuite, HeldMessagesWaitForResumeInOrder) {
  ServiceClient& a = InRoom("A", "4000", true);
  ServiceClient& b = InRoom("B", "4000");
  const int64_t fighter = a.AllocateViewId();
  a.Instantiate(fighter, "VantorPrefabs/Sora", {}, {0, 0, 0, 1});
  // b must know the object before the hold starts, or its creation would be held too and change
  // the count below.
  ASSERT_TRUE(PumpUntil([&] { return b.Objects().count(fighter) == 1; }));

  std::vector<std::string> got;
  b.callReceived.AddListener([&](const IncomingCall& call) { got.push_back(call.method); });
  b.stateReceived.AddListener([&](int32_t, int64_t, uint32_t seq, const std::string&) {
    got.push_back("state " + std::to_string(seq));
  });
  b.propsChanged.AddListener([&](int32_t, const Props&, int32_t) { got.push_back("props"); });
  b.PauseDispatch();
  // Eight messages follow: a call, five states, a property write and a call. With the states
  // merged, 1 + 1 + 1 + 1 = 4 are held.
  a.Call(1, "Player2Ready", CallTarget::Others);
  for (uint32_t s = 1; s <= 5; ++s) a.SendState(fighter, s, "x");
  a.SetLocalPlayerProps({{"Scene", int32_t{5}}});
  a.Call(1, "StartBattle", CallTarget::Others);
  ASSERT_TRUE(PumpUntil([&] { return b.HeldCount() == 4; }));  // five samples merged into one
  Settle();
  EXPECT_TRUE(got.empty());
  b.ResumeDispatch();
  // No pump runs after ResumeDispatch, so it must deliver the held messages before returning. The
  // merged state carries the newest sample, 5, and keeps its place between the first call and the
  // properties.
  EXPECT_EQ(got, (std::vector<std::string>{"Player2Ready", "state 5", "props", "StartBattle"}));
}

TEST_P(ServiceClientSuite, AHoldBeyondItsBoundDisconnects) {
  ServiceClient& a = InRoom("A", "4100", true);
  ServiceClient::Options options;
  options.holdLimit = 20;
  // Built by hand because NewClient sets only the nick, but still stored in clients_ so that
  // PumpAll drives it.
  clients_.push_back(std::make_unique<ServiceClient>(backend_->NewTransport(), options));
  ServiceClient& b = *clients_.back();
  b.Connect();
  ASSERT_TRUE(PumpUntil([&] { return b.IsConnected(); }));
  b.JoinRoom("4100");
  ASSERT_TRUE(PumpUntil([&] { return b.InRoom(); }));
  std::vector<DisconnectCause> causes;
  b.disconnected.AddListener([&](DisconnectCause cause, const std::string&) { causes.push_back(cause); });
  b.PauseDispatch();
  // 25 calls against a limit of 20, none of which can be merged away as states are.
  for (int i = 0; i < 25; ++i) a.Call(1, "Chat", CallTarget::Others, {std::string("hi")});
  // The disconnect gets through although dispatch is still paused, and the held calls are dropped
  // with the connection.
  ASSERT_TRUE(PumpUntil([&] { return !causes.empty(); }));
  EXPECT_EQ(causes, std::vector{DisconnectCause::QueueOverflow});
  EXPECT_FALSE(b.IsConnected());
  EXPECT_EQ(b.HeldCount(), 0u);
}

// The parameter doubles as the test's name suffix, so a new one must be unique and made of
// letters, digits or underscores. SetUp treats whatever isn't exactly "Tls" as embedded.
INSTANTIATE_TEST_SUITE_P(Transports, ServiceClientSuite, ::testing::Values("Embedded", "Tls"),
                         [](const auto& info) { return info.param; });

// ---- the in-process server on a stepped clock --------------------------------------------------

// A transport that connects and then hears nothing, or hears only a welcome.
class MuteTransport : public Transport {
 public:
  explicit MuteTransport(bool welcome) : welcome_(welcome) {}
  // Only marks the connect as due; the next Poll reports it once, and later polls return nothing,
  // which is the silence under test.
  void Open() override { pending_ = true; }
  void Send(std::string) override {}
  std::vector<TransportEvent> Poll() override {
    if (!pending_) return {};
    pending_ = false;
    std::vector<TransportEvent> out{{TransportEvent::Kind::Connected, {}}};
    if (welcome_) {
      Message m;
      m.type = MsgType::Welcome;
      m.protocol = kProtocolVersion;
      m.region = "eu/*";
      const std::string frame = EncodeFrame(m);
      // A Frame event carries the message without its header, so the header that EncodeFrame puts
      // in front is cut off.
      out.push_back({TransportEvent::Kind::Frame, frame.substr(kFrameHeaderBytes)});
    }
    return out;
  }
  void Close() override {}

 private:
  bool welcome_;
  bool pending_ = false;
};

TEST(ServiceClientTimeouts, SilenceAndSlowConnectsEndTheConnection) {
  struct Case {
    bool welcome;
    DisconnectCause cause;
  };
  for (const Case& t : {Case{false, DisconnectCause::ConnectTimedOut},
                        Case{true, DisconnectCause::ServerSilent}}) {
    // Declared before the client, whose clock reads it by reference, so it outlives the client in
    // each pass.
    int64_t now = 0;
    ServiceClient::Options options;
    options.clock = [&now] { return now; };
    ServiceClient client(std::make_unique<MuteTransport>(t.welcome), options);
    std::vector<DisconnectCause> causes;
    client.disconnected.AddListener([&](DisconnectCause c, const std::string&) { causes.push_back(c); });
    client.Connect();
    client.Pump();
    EXPECT_EQ(client.IsConnected(), t.welcome);
    // Both limits are tested to the millisecond: nothing at 9999, the disconnect at 10000. The
    // earlier pump ran at time 0, so the count starts there.
    now += 9999;
    client.Pump();
    EXPECT_TRUE(causes.empty());
    now += 1;
    client.Pump();
    EXPECT_EQ(causes, std::vector{t.cause});
  }
}

// Two clients in one room of an in-process server, everything on one stepped clock.
struct SteppedRoom {
  // Each request needs the answer to the one before, hence the pump between them. a enters first
  // and becomes the master.
  explicit SteppedRoom(const std::string& room) {
    a.Connect();
    b.Connect();
    Pump();
    a.CreateRoom(room, {});
    Pump();
    b.JoinRoom(room);
    Pump();
  }
  // a pumps before b, so anything b's turn causes for a is picked up in the next round; several
  // rounds let such exchanges finish.
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      a.Pump();
      b.Pump();
    }
  }
  // The clock captures this, so a SteppedRoom must stay where it was built and not be copied or
  // moved.
  ServiceClient::Options Options() {
    ServiceClient::Options options;
    options.clock = [this] { return now; };
    return options;
  }
  // Members are built in order of declaration: the time must exist before the server and clients
  // that read it, and the server before the transports that take it.
  int64_t now = 0;
  std::shared_ptr<EmbeddedServer> server =
      std::make_shared<EmbeddedServer>(testing::SuiteLimits(), [this] { return now; });
  ServiceClient a{std::make_unique<EmbeddedTransport>(server), Options()};
  ServiceClient b{std::make_unique<EmbeddedTransport>(server), Options()};
};

TEST(EmbeddedServer, ASilentPlayerLeavesTheRoomAfterTenSeconds) {
  SteppedRoom room("5000");
  int64_t& now = room.now;
  ServiceClient& a = room.a;
  ServiceClient& b = room.b;
  ASSERT_EQ(a.Players().size(), 2u);
  const int64_t bolt = b.AllocateViewId();
  b.Instantiate(bolt, "VantorPrefabs/Bolt", {}, {0, 0, 0, 1});
  // b pumps first so that its new object is there for a's pump.
  b.Pump();
  a.Pump();
  ASSERT_EQ(a.Objects().size(), 1u);

  std::vector<int32_t> left;
  a.playerLeft.AddListener([&](const PlayerInfo& p) { left.push_back(p.actor); });
  // b stops pumping (a frozen process): a keeps pinging and hears b leave after ten seconds.
  for (int step = 0; step < 99; ++step) {
    now += 100;
    a.Pump();
  }
  EXPECT_TRUE(left.empty());
  now += 200;
  a.Pump();
  a.Pump();
  EXPECT_EQ(left, std::vector<int32_t>{2});
  EXPECT_TRUE(a.Objects().empty());
  EXPECT_TRUE(a.IsMasterClient());

  std::vector<DisconnectCause> causes;
  b.disconnected.AddListener([&](DisconnectCause c, const std::string&) { causes.push_back(c); });
  // The first pump since the freeze. b's clock has also gone past its own ten-second limit, yet
  // the expected cause is the server's close and not ServerSilent.
  b.Pump();
  EXPECT_EQ(causes, std::vector{DisconnectCause::ClosedByServer});
}

TEST(EmbeddedServer, ASceneHoldWhoseSceneNeverComesEndsAfterThirtySeconds) {
  SteppedRoom room("5100");
  ServiceClient& a = room.a;
  ServiceClient& b = room.b;
  ASSERT_TRUE(b.InRoom());
  std::vector<std::string> got;
  b.callReceived.AddListener([&](const IncomingCall& call) { got.push_back(call.method); });
  b.HoldForScene();
  a.Call(1, "StartBattle", CallTarget::Others);
  // Runs to 29 seconds, and the step after the loop makes 30. Both clients pump every second, so
  // the ten-second silence limit doesn't end the test early.
  for (int second = 1; second < 30; ++second) {
    room.now += 1000;
    room.Pump();
  }
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(b.Holding());
  room.now += 1000;
  room.Pump();
  EXPECT_FALSE(b.Holding());
  // The held call is delivered when the hold runs out, not dropped, and nobody called
  // ResumeDispatch.
  EXPECT_EQ(got, std::vector<std::string>{"StartBattle"});
}

}  // namespace

}  // namespace vantor::services::mp
