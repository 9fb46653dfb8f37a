/*
 * Drives the server core directly, without sockets or threads: requests go in as encoded frame
 * bodies, and replies are drained, split and decoded again. Time is a number that the tests move
 * by hand, so rate limits and time-outs are exact and need no waiting. Most tests start from
 * greeted connections or a ready room of three, send requests, and compare what lands in each
 * connection's inbox, including that nothing lands where it should not. Reading an inbox empties
 * it, so tests drain earlier traffic before the step they want to observe. Many end by asking the
 * core to check its own invariants.
 */
#include "services/mp/ServerCore.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace vantor::services::mp {
namespace {

// A server core on a stepped clock with bare connections that speak frames to it.
class ServerCoreTest : public ::testing::Test {
 protected:
  // The core gets a callable instead of a time, so raising now_ takes effect at its next look at
  // the clock.
  ServerCoreTest() : core_(Limits(), [this] { return now_; }) {}

  // Static because it runs in the constructor's initialiser list, before the core exists. The
  // order of the regions matters: the first, eu, is what a Hello without a region gets.
  static ServerLimits Limits() {
    ServerLimits limits;
    limits.regions = {"eu", "us"};
    limits.maxRoomPlayers = 8;
    return limits;
  }

  ConnId Open() {
    const ConnId id = ++nextId_;
    core_.Connect(id);
    return id;
  }
  // EncodeFrame puts a length header in front, but Receive takes the bare body, so the header
  // bytes are skipped here.
  void Send(ConnId id, const Message& m) {
    const std::string frame = EncodeFrame(m);
    core_.Receive(id, {reinterpret_cast<const uint8_t*>(frame.data()) + kFrameHeaderBytes,
                       frame.size() - kFrameHeaderBytes});
  }
  // Every message queued for the connection since the last look.
  std::vector<Message> Inbox(ConnId id) {
    std::string bytes;
    // Drain must stand on the left of ||: once closed_ is true, the other order would skip the
    // call and leave the bytes unread. The || keeps a closed connection marked as closed on later
    // looks.
    closed_[id] = core_.Drain(id, bytes) || closed_[id];
    FrameSplitter splitter;
    splitter.Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::vector<Message> out;
    std::string body, error;
    // Stops on a splitter error or on an empty body, which is how the loop learns that no further
    // frame is waiting.
    while (splitter.Next(body, error) && !body.empty()) {
      DecodeResult r = DecodeBody({reinterpret_cast<const uint8_t*>(body.data()), body.size()},
                                  Sender::Server);
      EXPECT_TRUE(r.message) << r.error;
      if (r.message) out.push_back(*r.message);
    }
    return out;
  }
  static std::vector<MsgType> Types(const std::vector<Message>& messages) {
    std::vector<MsgType> out;
    for (const Message& m : messages) out.push_back(m.type);
    return out;
  }
  static const Message* Find(const std::vector<Message>& messages, MsgType type) {
    for (const Message& m : messages)
      if (m.type == type) return &m;
    return nullptr;
  }

  // Reads away the Welcome, so the caller's first Inbox holds just the replies to its own
  // requests.
  ConnId Greeted(const std::string& nick, const std::string& region = "") {
    const ConnId id = Open();
    Message hello;
    hello.type = MsgType::Hello;
    hello.protocol = kProtocolVersion;
    hello.app = "vantor";
    hello.region = region;
    hello.nick = nick;
    Send(id, hello);
    Inbox(id);
    return id;
  }
  // A max of 0 does not mean a room for nobody: Trio creates its room this way and three players
  // enter it.
  void Create(ConnId id, const std::string& name, int max = 0, bool visible = true) {
    Message m;
    m.type = MsgType::CreateRoom;
    m.name = name;
    m.visible = visible;
    m.maxPlayers = max;
    Send(id, m);
  }
  void Join(ConnId id, const std::string& name) {
    Message m;
    m.type = MsgType::JoinRoom;
    m.name = name;
    Send(id, m);
  }
  void Simple(ConnId id, MsgType type) {
    Message m;
    m.type = type;
    Send(id, m);
  }
  // A, B and C in room "1234": A is player 1, B player 2, C a spectator.
  std::array<ConnId, 3> Trio() {
    // Braced initialisers run left to right and the joins follow in the same order, which fixes
    // the actor numbers at 1, 2 and 3. Tests compare sender numbers and view ranges against these.
    std::array<ConnId, 3> ids{Greeted("A"), Greeted("B"), Greeted("C")};
    Create(ids[0], "1234");
    Join(ids[1], "1234");
    Join(ids[2], "1234");
    for (ConnId id : ids) Inbox(id);
    return ids;
  }
  // `player` is an actor number, not a ConnId, and matters for CallTarget::Player.
  void Call(ConnId id, int64_t view, const std::string& method, CallTarget to,
            std::vector<Value> args = {}, int32_t player = 0) {
    Message m;
    m.type = MsgType::Call;
    m.view = view;
    m.method = method;
    m.to = to;
    m.args = std::move(args);
    m.targetActor = player;
    Send(id, m);
  }
  // Actor n takes its view ids from its own range, n * kActorViewRange plus a small number. The
  // default path is a fighter, which a spectator may not create.
  void Instantiate(ConnId id, int64_t view, const std::string& path = "VantorPrefabs/Sora") {
    Message m;
    m.type = MsgType::Instantiate;
    m.view = view;
    m.path = path;
    m.position = {0, 0, 10};
    Send(id, m);
  }
  void State(ConnId id, int64_t view, uint32_t seq, const std::string& data) {
    Message m;
    m.type = MsgType::State;
    m.view = view;
    m.seq = seq;
    m.data = data;
    Send(id, m);
  }
  // CheckInvariants answers with a description of what is broken, so empty text means that the
  // state is consistent. `ok` is just printed with a failure.
  void Expect(bool ok) { EXPECT_EQ(core_.CheckInvariants(), "") << ok; }

  // Milliseconds. Declared before core_ so that it is already set if the core reads the clock
  // while being constructed.
  int64_t now_ = 1000;
  ServerCore core_;
  ConnId nextId_ = 0;
  // Whether a drain has reported the connection as closed. It is updated by Inbox alone, so it is
  // as fresh as the last look at that connection.
  std::map<ConnId, bool> closed_;
};

TEST_F(ServerCoreTest, HelloGivesRegionsAndRefusesWhatItCannotServe) {
  const ConnId a = Open();
  Message hello;
  hello.type = MsgType::Hello;
  hello.protocol = kProtocolVersion;
  Send(a, hello);
  auto in = Inbox(a);
  ASSERT_EQ(Types(in), std::vector{MsgType::Welcome});
  EXPECT_EQ(in[0].region, "eu/*");  // the default region, as connecting with stored settings does
  EXPECT_EQ(in[0].regions, (std::vector<std::string>{"eu", "us"}));

  struct Case {
    const char* what;
    int32_t protocol;
    std::string region;
    // Shutdown serves here as a marker for the case that must be welcomed; the other codes are the
    // ones expected in the Closing message.
    CloseCode code;
  };
  for (const Case& c : {Case{"named region", kProtocolVersion, "us", CloseCode::Shutdown},
                        Case{"unknown region", kProtocolVersion, "xx", CloseCode::UnknownRegion},
                        Case{"old protocol", kProtocolVersion + 1, "", CloseCode::VersionMismatch}}) {
    const ConnId id = Open();
    hello.protocol = c.protocol;
    hello.region = c.region;
    Send(id, hello);
    in = Inbox(id);
    ASSERT_EQ(in.size(), 1u) << c.what;
    if (c.code == CloseCode::Shutdown) {
      EXPECT_EQ(in[0].type, MsgType::Welcome);
      EXPECT_EQ(in[0].region, "us");
    } else {
      EXPECT_EQ(in[0].type, MsgType::Closing) << c.what;
      EXPECT_EQ(in[0].code, static_cast<int32_t>(c.code)) << c.what;
      // The Closing message and the closed state come out of the same drain, so the client still
      // receives the reason before the connection ends.
      EXPECT_TRUE(closed_[id]);
    }
  }

  // Anything before Hello, and any undecodable frame, closes with a protocol error.
  const ConnId early = Open();
  Simple(early, MsgType::JoinRandom);
  in = Inbox(early);
  ASSERT_EQ(Types(in), std::vector{MsgType::Closing});
  EXPECT_EQ(in[0].code, static_cast<int32_t>(CloseCode::ProtocolError));
  // Greeted first, so that the closing is caused by the undecodable body and not by a missing
  // Hello.
  const ConnId garbage = Greeted("G");
  const uint8_t junk[] = {0xc1};
  core_.Receive(garbage, junk);
  EXPECT_EQ(Types(Inbox(garbage)), std::vector{MsgType::Closing});
}

TEST_F(ServerCoreTest, RoomsCreateJoinAndTheirFailures) {
  // The first three share the default region eu; the last sits in us and must not see their rooms.
  const ConnId a = Greeted("A"), b = Greeted("B"), c = Greeted("C"), us = Greeted("U", "us");
  Create(a, "1234", 2);
  auto in = Inbox(a);
  ASSERT_EQ(Types(in), std::vector{MsgType::JoinedRoom});
  EXPECT_EQ(in[0].me, 1);
  EXPECT_EQ(in[0].master, 1);
  EXPECT_EQ(in[0].maxPlayers, 2);

  struct Case {
    const char* what;
    ConnId who;
    // Held back as a function so that each request is sent inside the loop, right before its reply
    // is read.
    std::function<void()> act;
    MsgType reply;
    FailCode code;
    std::string reason;
  };
  // Room 1234 holds one player of two throughout these cases, so no failure here comes from a full
  // room.
  const std::vector<Case> failures = {
      {"name taken", b, [&] { Create(b, "1234"); }, MsgType::CreateFailed, FailCode::NameTaken, ""},
      {"bad name", b, [&] { Create(b, "12-34"); }, MsgType::CreateFailed, FailCode::BadName, ""},
      {"missing", b, [&] { Join(b, "9999"); }, MsgType::JoinFailed, FailCode::NoSuchRoom,
       "No room with this name"},
      {"other region", us, [&] { Join(us, "1234"); }, MsgType::JoinFailed, FailCode::NoSuchRoom, ""},
      {"no random", us, [&] { Simple(us, MsgType::JoinRandom); }, MsgType::JoinRandomFailed,
       FailCode::NoRandomMatch, ""},
  };
  for (const Case& f : failures) {
    f.act();
    in = Inbox(f.who);
    ASSERT_EQ(in.size(), 1u) << f.what;
    EXPECT_EQ(in[0].type, f.reply) << f.what;
    EXPECT_EQ(in[0].code, static_cast<int32_t>(f.code)) << f.what;
    // An empty reason means that the case leaves the text unchecked.
    if (!f.reason.empty()) {
      EXPECT_EQ(in[0].reason, f.reason) << f.what;
    }
  }

  // 1234 is the one room in eu at this point and has a free place, so the random join must end
  // there and fill it.
  Simple(b, MsgType::JoinRandom);
  in = Inbox(b);
  ASSERT_FALSE(in.empty());
  EXPECT_EQ(in[0].type, MsgType::JoinedRoom);
  EXPECT_EQ(in[0].me, 2);
  EXPECT_EQ(Types(Inbox(a)), std::vector{MsgType::PlayerEntered});

  Join(c, "1234");
  in = Inbox(c);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].code, static_cast<int32_t>(FailCode::Full));
  EXPECT_EQ(in[0].reason, "Game full");

  // A closed room refuses joins; a hidden one is never listed but joins by name.
  const ConnId d = Greeted("D");
  Message closed;
  closed.type = MsgType::CreateRoom;
  closed.name = "5555";
  // The creator still enters its own closed room, which is why the list below counts one player in
  // it.
  closed.open = false;
  Send(d, closed);
  Join(c, "5555");
  in = Inbox(c);
  EXPECT_EQ(in.at(0).code, static_cast<int32_t>(FailCode::Closed));
  EXPECT_EQ(in.at(0).reason, "Room closed");
  const ConnId e = Greeted("E");
  Create(e, "7777", 0, false);
  Message lobby;
  lobby.type = MsgType::JoinLobby;
  Send(c, lobby);
  in = Inbox(c);
  ASSERT_EQ(Types(in), (std::vector{MsgType::JoinedLobby, MsgType::RoomList}));
  ASSERT_EQ(in[1].rooms.size(), 2u);  // 1234 (full) and 5555 (closed); 7777 is hidden
  // Full and closed are separate: 1234 has 2 of 2 players yet is listed as open, while 5555 has 1
  // of 8 and is listed as closed.
  EXPECT_EQ(in[1].rooms[0], (RoomInfo{"1234", 2, 2, true}));
  EXPECT_EQ(in[1].rooms[1], (RoomInfo{"5555", 1, 8, false}));
  // The client goes straight from the lobby into the room, with no step to leave the lobby.
  Join(c, "7777");
  EXPECT_EQ(Inbox(c).at(0).type, MsgType::JoinedRoom);

  // The same name is free in another region, and the last leaver removes the room.
  Create(us, "1234");
  EXPECT_EQ(Inbox(us).at(0).type, MsgType::JoinedRoom);
  Simple(us, MsgType::LeaveRoom);
  EXPECT_EQ(Types(Inbox(us)), std::vector{MsgType::LeftRoom});
  Create(us, "1234");
  EXPECT_EQ(Inbox(us).at(0).type, MsgType::JoinedRoom);
  Expect(true);
}

TEST_F(ServerCoreTest, RoomListReachesTheLobbyAtMostOncePerSecond) {
  const ConnId watcher = Greeted("W");
  Message lobby;
  lobby.type = MsgType::JoinLobby;
  lobby.name = "customLobby";
  Send(watcher, lobby);
  EXPECT_EQ(Inbox(watcher).at(0).name, "customLobby");
  const ConnId a = Greeted("A");
  Create(a, "1111");
  // The clock has not moved since the start, so the first change goes out on the first tick, at
  // 1000.
  core_.Tick();
  auto in = Inbox(watcher);
  ASSERT_EQ(Types(in), std::vector{MsgType::RoomList});
  EXPECT_EQ(in[0].rooms.size(), 1u);
  const ConnId b = Greeted("B");
  Create(b, "2222");
  // Room 2222 appears at 1000 too, within a second of the last list. The tick at 1500 must hold it
  // back and the one at 2000 must send it, with both rooms in a single list.
  now_ += 500;
  core_.Tick();
  EXPECT_TRUE(Inbox(watcher).empty());
  now_ += 500;
  core_.Tick();
  in = Inbox(watcher);
  ASSERT_EQ(Types(in), std::vector{MsgType::RoomList});
  EXPECT_EQ(in[0].rooms.size(), 2u);
}

TEST_F(ServerCoreTest, EntryNumbersGrowAndTheMasterPassesToTheLowest) {
  auto [a, b, c] = Trio();
  // Player 2 leaves and comes back as 4, since numbers 1 to 3 have been given out. The room then
  // lists 1, 3, 4 in entry order.
  Simple(b, MsgType::LeaveRoom);
  Inbox(b);
  Join(b, "1234");
  auto in = Inbox(b);
  ASSERT_FALSE(in.empty());
  EXPECT_EQ(in[0].me, 4);  // never reused
  std::vector<int32_t> order;
  for (const PlayerInfo& p : in[0].players) order.push_back(p.actor);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 4}));
  Inbox(a);
  Inbox(c);

  // A lost connection, not a LeaveRoom request, must have the same effect for those who stay. Of
  // the remaining 3 and 4 the lower becomes master, and the leaving is announced before the
  // change.
  core_.Disconnected(a);
  in = Inbox(c);
  ASSERT_EQ(Types(in), (std::vector{MsgType::PlayerLeft, MsgType::MasterChanged}));
  EXPECT_EQ(in[0].actor, 1);
  EXPECT_EQ(in[1].actor, 3);
  Expect(true);
}

TEST_F(ServerCoreTest, PropertiesMergeAndOnlyOwnersWrite) {
  auto [a, b, c] = Trio();
  // Table 0 is the room's; any other number is the table of that actor.
  auto props = [&](ConnId id, int32_t table, Props p) {
    Message m;
    m.type = MsgType::SetProps;
    m.actor = table;
    m.props = std::move(p);
    Send(id, m);
  };
  props(a, 1, {{"Scene", int32_t{4}}, {"Username", std::string("Kira")}});
  // An std::monostate value removes the key. After both writes the table holds Scene 4 and Damage
  // 1.5, which the joiner further down must see.
  props(a, 1, {{"Damage", 1.5f}, {"Username", std::monostate{}}});
  for (ConnId id : {a, b, c}) {
    auto in = Inbox(id);
    // The writer is among the receivers: a hears of its own two changes just as b and c do.
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[1].type, MsgType::PropsChanged);
    EXPECT_EQ(in[1].from, 1);
    EXPECT_EQ(in[1].props.size(), 2u);  // only the changed keys travel
  }
  props(b, 0, {{"Stage", int32_t{3}}});  // player 2 writes the room
  for (ConnId id : {a, b, c}) EXPECT_EQ(Inbox(id).size(), 1u);

  struct Refusal {
    const char* what;
    ConnId who;
    int32_t table;
  };
  for (const Refusal& r : {Refusal{"another player's table", b, 1},
                           Refusal{"a spectator writing the room", c, 0}}) {
    props(r.who, r.table, {{"Score", int32_t{9}}});
    EXPECT_EQ(Types(Inbox(r.who)), std::vector{MsgType::Refused}) << r.what;
    // A refused write must stay between the server and its sender, so a hears nothing of it.
    EXPECT_TRUE(Inbox(a).empty() || r.who == a) << r.what;
  }
  // 32 keys fill the table of player 2, which was empty until now; the next new key is refused.
  // The joiner later counts 32, so the refusal stored nothing.
  Props many;
  for (int i = 0; i < 32; ++i) many["k" + std::to_string(i)] = int32_t{i};
  props(b, 2, many);
  Inbox(b);
  props(b, 2, {{"one more", true}});
  EXPECT_EQ(Types(Inbox(b)), std::vector{MsgType::Refused});

  // A joiner sees the merged tables.
  const ConnId d = Greeted("D");
  Inbox(a);
  Join(d, "1234");
  auto in = Inbox(d);
  ASSERT_FALSE(in.empty());
  EXPECT_EQ(in[0].roomProps, (Props{{"Stage", int32_t{3}}}));
  EXPECT_EQ(in[0].players[0].props, (Props{{"Scene", int32_t{4}}, {"Damage", 1.5f}}));
  EXPECT_EQ(in[0].players[1].props.size(), 32u);
}

TEST_F(ServerCoreTest, CallsReachTheirTargetsStampedWithTheSender) {
  auto [a, b, c] = Trio();
  struct Case {
    CallTarget to;
    int32_t player;
    bool a, b, c;
  };
  // Player a is the sender. For All the server sends nothing back to a, just as for Others;
  // AllViaServer does return the call, and so does a call addressed to a's own number.
  for (const Case& t : {Case{CallTarget::All, 0, false, true, true},
                        Case{CallTarget::Others, 0, false, true, true},
                        Case{CallTarget::AllViaServer, 0, true, true, true},
                        Case{CallTarget::Player, 2, false, true, false},
                        Case{CallTarget::Player, 1, true, false, false}}) {
    Call(a, 4001, "SetHostReady", t.to, {std::string("Player"), std::string("")}, t.player);
    const bool expected[] = {t.a, t.b, t.c};
    int k = 0;
    for (ConnId id : {a, b, c}) {
      auto in = Inbox(id);
      // The flags are read in the order a, b, c, matching the loop over the connections.
      ASSERT_EQ(in.size(), expected[k++] ? 1u : 0u) << static_cast<int>(t.to);
      if (in.empty()) continue;
      EXPECT_EQ(in[0].type, MsgType::CallRelay);
      EXPECT_EQ(in[0].from, 1);
      EXPECT_EQ(in[0].view, 4001);
      EXPECT_EQ(in[0].args.size(), 2u);
    }
  }
  engine::LogCapture log;
  // Number 7 was never given out in this room, so the call is refused to its sender and logged
  // instead of vanishing.
  Call(a, 4001, "Player2Ready", CallTarget::Player, {}, 7);
  EXPECT_EQ(Types(Inbox(a)), std::vector{MsgType::Refused});
  EXPECT_TRUE(log.Contains("absent player 7"));

  // Everyone via the server: one order for everybody, the senders' own calls included.
  Call(a, 5001, "First", CallTarget::AllViaServer);
  Call(b, 5001, "Second", CallTarget::AllViaServer);
  Call(a, 5001, "Third", CallTarget::AllViaServer);
  for (ConnId id : {a, b, c}) {
    std::vector<std::string> methods;
    for (const Message& m : Inbox(id)) methods.push_back(m.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"First", "Second", "Third"}));
  }
}

TEST_F(ServerCoreTest, KeptCallsReachJoinersLatestOnlyAndGoWithTheirSender) {
  auto [a, b, c] = Trio();
  // A newer call replaces a kept one with the same sender, view and method. Of these four, a
  // joiner therefore gets three: a's position 2, b's position 3 and a's Other on view 4002.
  Call(a, 4001, "SetNetworkPosition", CallTarget::OthersKept, {Vec3{1, 0, 0}});
  Call(a, 4001, "SetNetworkPosition", CallTarget::OthersKept, {Vec3{2, 0, 0}});
  Call(b, 4001, "SetNetworkPosition", CallTarget::OthersKept, {Vec3{3, 0, 0}});
  Call(a, 4002, "Other", CallTarget::OthersKept);
  EXPECT_EQ(Inbox(c).size(), 4u);  // present players get every call
  Inbox(a);
  Inbox(b);

  // Lets a fresh player join and returns the sender and first argument of each call it was sent.
  // It then leaves, and the others' inboxes are emptied, so that the helper can be used again.
  auto joinerCalls = [&] {
    const ConnId d = Greeted("D");
    Join(d, "1234");
    std::vector<std::pair<int32_t, Value>> out;
    for (const Message& m : Inbox(d))
      if (m.type == MsgType::CallRelay)
        out.push_back({m.from, m.args.empty() ? Value{} : m.args[0]});
    Simple(d, MsgType::LeaveRoom);
    for (ConnId id : {a, b, c}) Inbox(id);
    return out;
  };
  auto calls = joinerCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], (std::pair<int32_t, Value>{1, Vec3{2, 0, 0}}));
  EXPECT_EQ(calls[1].first, 2);
  EXPECT_EQ(calls[2].first, 1);

  // Player b's one kept call goes with it, leaving two of the three.
  Simple(b, MsgType::LeaveRoom);
  EXPECT_EQ(joinerCalls().size(), 2u);
  Expect(true);
}

TEST_F(ServerCoreTest, ObjectsBelongToTheirOwners) {
  auto [a, b, c] = Trio();
  // Player 1's range starts at 1 * kActorViewRange, so this id belongs to a.
  const int64_t fighter = 1 * kActorViewRange + 1;
  Instantiate(a, fighter);
  // The creator gets no echo of its own object; the others are told.
  EXPECT_TRUE(Inbox(a).empty());
  auto in = Inbox(b);
  ASSERT_EQ(Types(in), std::vector{MsgType::ObjCreated});
  EXPECT_EQ(in[0].from, 1);
  EXPECT_EQ(in[0].path, "VantorPrefabs/Sora");
  Inbox(c);

  struct Refusal {
    const char* what;
    std::function<void()> act;
    ConnId who;
  };
  // Each request breaks a single rule. The spectator's id, for instance, lies in its own range, so
  // the fighter path is what gets it refused.
  const std::vector<Refusal> refusals = {
      {"id in another actor's range", [&] { Instantiate(b, 1 * kActorViewRange + 2); }, b},
      {"id in use", [&] { Instantiate(a, fighter); }, a},
      {"bad path", [&] { Instantiate(b, 2 * kActorViewRange + 1, "../etc/passwd"); }, b},
      {"spectator fighter", [&] { Instantiate(c, 3 * kActorViewRange + 1); }, c},
      {"destroy another's", [&] {
         Message m;
         m.type = MsgType::Destroy;
         m.view = fighter;
         Send(b, m);
       }, b},
      {"destroy-all by a non-master", [&] { Simple(b, MsgType::DestroyAll); }, b},
  };
  for (const Refusal& r : refusals) {
    r.act();
    EXPECT_EQ(Types(Inbox(r.who)), std::vector{MsgType::Refused}) << r.what;
    // The Refused message has just been read, so these inboxes must be empty: no other player
    // learns of the attempt.
    for (ConnId id : {a, b, c}) EXPECT_TRUE(Inbox(id).empty()) << r.what;
  }
  // Uses the id of the refused fighter again, which shows that a refusal does not reserve the id
  // and that a spectator may create this path.
  Instantiate(c, 3 * kActorViewRange + 1, "VantorPrefabs/PlayerVoice");
  EXPECT_EQ(Inbox(a).size(), 1u);

  // State only from the owner; the latest sample goes to joiners with the object.
  State(b, fighter, 1, "stolen");
  EXPECT_TRUE(Inbox(c).empty());
  State(a, fighter, 1, "one");
  State(a, fighter, 2, "two");
  in = Inbox(c);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[1].type, MsgType::StateRelay);
  EXPECT_EQ(in[1].from, 1);
  EXPECT_EQ(in[1].data, "two");
  Inbox(b);
  const ConnId d = Greeted("D");
  Join(d, "1234");
  in = Inbox(d);
  // The joiner gets the objects right after JoinedRoom. The fighter carries its latest sample,
  // \"two\", while the voice object, for which no state was sent, carries none.
  ASSERT_EQ(Types(in), (std::vector{MsgType::JoinedRoom, MsgType::ObjCreated, MsgType::ObjCreated}));
  EXPECT_EQ(in[1].view, fighter);
  EXPECT_TRUE(in[1].hasData);
  EXPECT_EQ(in[1].data, "two");
  EXPECT_FALSE(in[2].hasData);

  // The master destroys everything; a leaver's objects go with it.
  Instantiate(b, 2 * kActorViewRange + 1);
  for (ConnId id : {a, b, c, d}) Inbox(id);
  // Player 2 owned one object, so those who stay hear of the leaving first and then of that
  // object's end.
  core_.Disconnected(b);
  in = Inbox(a);
  ASSERT_EQ(Types(in), (std::vector{MsgType::PlayerLeft, MsgType::ObjDestroyed}));
  EXPECT_EQ(in[1].view, 2 * kActorViewRange + 1);
  Inbox(c);
  Inbox(d);
  Simple(a, MsgType::DestroyAll);
  // One message stands for every object, and the master that asked for it receives it too.
  for (ConnId id : {a, c, d}) EXPECT_EQ(Types(Inbox(id)), std::vector{MsgType::AllDestroyed});
  // The view no longer exists, so a late sample from its former owner must not be relayed.
  State(a, fighter, 3, "gone");
  EXPECT_TRUE(Inbox(c).empty());
  Expect(true);
}

TEST_F(ServerCoreTest, SilentConnectionsLeaveAfterTenSeconds) {
  auto [a, b, c] = Trio();
  Instantiate(b, 2 * kActorViewRange + 1);
  Call(b, 4001, "Kept", CallTarget::OthersKept);
  Inbox(a);
  Inbox(c);
  // Ten steps of 999 ms make 9990 ms without a word from b, while a and c stay alive through their
  // pings. The 100 ms after the loop bring b to 10090 ms, past the limit, but leave the others at
  // 100.
  for (int i = 0; i < 10; ++i) {
    now_ += 999;
    Simple(a, MsgType::Ping);
    Simple(c, MsgType::Ping);
    core_.Tick();
  }
  EXPECT_FALSE(closed_[b]);
  now_ += 100;
  core_.Tick();
  auto in = Inbox(b);
  ASSERT_EQ(Types(in), std::vector{MsgType::Closing});
  EXPECT_EQ(in[0].code, static_cast<int32_t>(CloseCode::Silent));
  EXPECT_TRUE(closed_[b]);
  in = Inbox(a);
  // Player a's own pings were answered in the meantime; those replies are removed so that just the
  // news about b remains.
  std::erase_if(in, [](const Message& m) { return m.type == MsgType::Pong; });
  EXPECT_EQ(Types(in), (std::vector{MsgType::PlayerLeft, MsgType::ObjDestroyed}));
  Expect(true);
}

TEST_F(ServerCoreTest, PingAnswersWithTheServerTime) {
  const ConnId a = Greeted("A");
  now_ += 2500;
  Message ping;
  ping.type = MsgType::Ping;
  // Larger than 32 bits can hold, so the echoed value also shows that it is carried in full.
  ping.clientMs = 123456789012;
  Send(a, ping);
  auto in = Inbox(a);
  ASSERT_EQ(Types(in), std::vector{MsgType::Pong});
  EXPECT_EQ(in[0].clientMs, 123456789012);
  // The server time counts from the core's start and not from the clock's zero: 3500 now minus
  // 1000 at construction gives 2500.
  EXPECT_EQ(in[0].serverMs, 2500);
}

TEST_F(ServerCoreTest, FloodingDropsStateFirstThenCloses) {
  auto [a, b, c] = Trio();
  const int64_t fighter = kActorViewRange + 1;
  Instantiate(a, fighter);
  Inbox(b);
  // The clock stands still during these 600 samples, so no allowance comes back and what b
  // receives is the burst alone.
  for (int i = 0; i < 600; ++i) State(a, fighter, i, "x");
  const size_t delivered = Inbox(b).size();
  EXPECT_GT(delivered, 350u);
  EXPECT_LT(delivered, 450u);  // the burst, then state is dropped
  Call(a, 4001, "StillHeard", CallTarget::Others);
  EXPECT_EQ(Inbox(b).size(), 1u);  // calls still pass while state is dropped
  // Sends 100 samples per 100 ms, about 1000 a second, for at most 6 s. Reading a's inbox in each
  // step is what updates closed_ and ends the loop.
  for (int step = 0; step < 60 && !closed_[a]; ++step) {
    now_ += 100;
    for (int i = 0; i < 100; ++i) State(a, fighter, i, "x");
    Inbox(a);
  }
  EXPECT_TRUE(closed_[a]);
  // The clock started at 1000, so the closing may not come before 5 s of flooding; a short burst
  // costs samples and not the connection.
  EXPECT_GE(now_, 1000 + 5000);
  Expect(true);
}

TEST_F(ServerCoreTest, SlowReceiversGetMergedStateThenAreClosed) {
  auto [a, b, c] = Trio();
  const int64_t one = kActorViewRange + 1, two = kActorViewRange + 2;
  Instantiate(a, one);
  Instantiate(a, two);
  const std::string sample(1000, 's');
  // b never reads: beyond the pressure mark only the latest sample per view stays queued.
  for (int i = 0; i < 400; ++i) {
    // 10 ms a step keeps a at about 100 samples a second, so that the limit on flooding does not
    // interfere with what is measured here.
    now_ += 10;
    State(a, i % 2 ? one : two, i, sample);
    Inbox(c);
  }
  auto in = Inbox(b);
  // Some 400 samples were sent but fewer than 300 may be waiting, so older ones were replaced. The
  // last, 399, must survive, since merging keeps the newest of a view.
  EXPECT_LT(in.size(), 300u);
  EXPECT_EQ(in.back().seq, 399u);
  EXPECT_FALSE(closed_[b]);

  // Calls are never merged: a receiver that lets 4 MiB pile up is closed.
  const std::string big(1000, 'c');
  // Now c is the one that does not read, while b is drained. Up to 5000 calls of 1000 bytes come
  // to about 5 MB, which exceeds 4 MiB (4194304 bytes).
  for (int i = 0; i < 5000 && !closed_[c]; ++i) {
    now_ += 10;
    Call(a, 4001, "Text", CallTarget::Others, {big});
    Inbox(b);
  }
  in = Inbox(c);
  ASSERT_FALSE(in.empty());
  // The reason is queued behind the waiting calls, so it is the last message that the slow
  // receiver reads.
  EXPECT_EQ(in.back().type, MsgType::Closing);
  EXPECT_EQ(in.back().code, static_cast<int32_t>(CloseCode::QueueOverflow));
  Expect(true);
}

}  // namespace
}  // namespace vantor::services::mp
