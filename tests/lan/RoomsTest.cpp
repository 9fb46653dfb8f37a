// The LAN menu (scene 11) on one phone, with raw test sockets as the other phone: room names
// checked, adverts listed once by name with the lock of a password, the no-rooms panel, the
// password popup, the host's admission (the guest's datagrams go to the address its connection
// came from; a second guest gets RoomFull), a stray clock offset ignored, and a join that does not
// go through (a full room, a lost link) taking the phone back to the start panel. One sweep runs
// at a time, and a LAN object made while another exists replaces it.
#include <gtest/gtest.h>

#include "core/LevelChanger.h"
#include "core/LoadingScreen.h"
#include "core/Notifications.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/net/AllowList.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "lan/CreateRoomManager.h"
#include "lan/JoinRoomManager.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/LocalMultiplayerManager.h"
#include "lan/RoomItem.h"
#include "lan/RoomMessageHandler.h"
#include "lan/SyncTimers.h"
#include "lan/TCPConnection.h"
#include "lan/UDPConnectionManager.h"
#include "support/RawSocket.h"
#include "lan/LoopbackRuntimeFixture.h"

namespace vantor::testing {
namespace {

using testsupport::RawSocket;

// Puts the scene's LAN and menu components on loopback and drives them as a player would, through
// UI paths. The test body plays the other phone with raw sockets and keeps frames running while it
// waits, since the link and the menu advance only in Step.
class LanRooms : public LoopbackRuntimeFixture {
 public:
  // The order matters: the base sets the allow-list before anything opens a socket, and the LAN
  // components exist only once the scene is loaded, so their addresses and ports are changed last.
  void SetUp() override {
    LoopbackRuntimeFixture::SetUp();
    // The sweep stays on loopback.
    engine::net::SetOwnAddressOverride("127.0.0.1");
    engine::Settings::OpenInMemory();
    engine::Object* changer = runtime.CreateObject("LevelChanger");
    // The scene load that follows must leave this object in place, because FadedTo reads both of
    // its components later.
    changer->KeepAlive();
    changer->AddComponent<LoadingScreen>();
    changer->AddComponent<LevelChanger>();
    ASSERT_TRUE(runtime.GetSystem<engine::SceneManager>().LoadScene(11));
    Step();
    lanObject = runtime.Find("LAN");
    menuObject = runtime.Find("LanMenu");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use the pointers below
    // without checking them.
    ASSERT_TRUE(lanObject && menuObject);
    data = lanObject->GetComponent<LocalMultiplayerData>();
    link = lanObject->GetComponent<TCPConnection>();
    udp = lanObject->GetComponent<UDPConnectionManager>();
    menu = menuObject->GetComponent<LocalMultiplayerManager>();
    rooms = menuObject->GetComponent<RoomMessageHandler>();
    create = menuObject->GetComponent<CreateRoomManager>();
    join = menuObject->GetComponent<JoinRoomManager>();
    // Loopback and free ports instead of the menu's fixed ones.
    link->bindAddress = "127.0.0.1";
    // Port 0 lets the system choose a free port. The number it chose for UDP is read back into
    // udp->port, which the adverts and the host's targetIP use.
    link->port = 0;
    udp->bindAddress = "127.0.0.1";
    udp->StartServer(0);
    udp->port = udp->boundPort();
    bar = &Notifications::i->barText->object();
  }
  // The address override is lifted last, after the base has destroyed the runtime's objects, so
  // none of them runs a frame with the machine's real address.
  void TearDown() override {
    LoopbackRuntimeFixture::TearDown();
    engine::net::SetOwnAddressOverride(std::nullopt);
  }

  // The path is relative to LanMenu, with slashes between levels. It must name an existing child,
  // as the result of Find is dereferenced unchecked.
  engine::Object& At(const std::string& path) { return menuObject->transform().Find(path)->object(); }
  // Asks for activeInHierarchy, so a panel that is switched on under a hidden parent counts as not
  // shown.
  bool Shown(const std::string& panel) { return At(panel).activeInHierarchy(); }
  void Tap(const std::string& path) { At(path).GetComponent<engine::ui::Button>()->Click(); }
  void Type(const std::string& path, const std::string& text) {
    auto* field = At(path).GetComponent<engine::ui::InputField>();
    field->SetTextFromUser(text);
    field->EndEdit();
  }
  std::string Notice() const { return Notifications::i->barText->text; }
  // Rebuilding the list leaves the old items among the children until the end of the frame, so
  // items waiting for destruction are skipped. The pointers hold only until the next rebuild.
  std::vector<RoomItem*> Entries() {
    std::vector<RoomItem*> out;
    for (engine::Transform* child : At("Rooms/List").transform().children())
      if (!child->object().destroyPending()) out.push_back(child->object().GetComponent<RoomItem>());
    return out;
  }
  // True once the change to the scene has been requested and the loading screen is up; the new
  // scene need not be loaded yet.
  bool FadedTo(int scene) const { return LevelChanger::i->levelToLoad == scene && LoadingScreen::i->loading; }

  // This phone as the host with a room open, and the raw guest connected.
  void OpenRoomWithGuest() {
    // JoinRawHost leaves the raw host's port here, and some tests play both roles. It has to be
    // reset before ChangePlayerType, which starts the listener on this port.
    link->port = 0;
    data->ChangePlayerType(true);
    menu->ShowCreateUI();
    Type("Create/RoomName", "Den");
    Tap("Create/Create");
    // The kernel completes this connect from the listen backlog without a frame; the link takes
    // the connection over in a later Step, hence the wait below.
    guest = RawSocket::Connect(link->listeningPort());
    ASSERT_TRUE(StepUntil([&] { return link->isConnected; }));
  }
  // This phone as a guest that chose the raw host's room.
  void JoinRawHost() {
    data->ChangePlayerType(false);
    // The raw host must be listening, and its port stored in the link, before ConnectToHost dials
    // it.
    server = RawSocket::Listen("127.0.0.1");
    link->port = server.localPort();
    rooms->ConnectToHost("127.0.0.1");
    host = server.Accept();
    ASSERT_TRUE(host.valid());
    ASSERT_TRUE(StepUntil([&] { return link->isConnected; }));
  }
  // The next payload a raw TCP peer receives while frames keep running.
  std::optional<Bytes> Receive(RawSocket& peer, int timeoutMs = 2000) {
    // Stays empty when no header arrives in time, which the tests use to show that no answer was
    // sent.
    std::optional<Bytes> payload;
    StepUntil([&] {
      // A zero wait makes this a poll: with nothing there the lambda returns false and StepUntil
      // runs another frame, so the phone can still produce the message.
      std::vector<uint8_t> header = peer.ReadExactly(4, 0);
      if (header.empty()) return false;
      // TCP may deliver part of the length. Those bytes are already consumed, so the rest is read
      // here; polling again would start in the middle of the header.
      if (header.size() < 4) {
        std::vector<uint8_t> rest = peer.ReadExactly(4 - header.size());
        header.insert(header.end(), rest.begin(), rest.end());
      }
      // The four header bytes give the payload's size without themselves: a code and one int make
      // a length of 8, and 8 more bytes are read.
      payload = peer.ReadExactly(static_cast<size_t>(*LanReader(header).Int()));
      return true;
    }, timeoutMs);
    return payload;
  }

  // The runtime owns these objects and their components, so the pointers dangle once the base
  // TearDown has run.
  engine::Object* lanObject = nullptr;
  engine::Object* menuObject = nullptr;
  engine::Object* bar = nullptr;
  LocalMultiplayerData* data = nullptr;
  TCPConnection* link = nullptr;
  UDPConnectionManager* udp = nullptr;
  LocalMultiplayerManager* menu = nullptr;
  RoomMessageHandler* rooms = nullptr;
  CreateRoomManager* create = nullptr;
  JoinRoomManager* join = nullptr;
  // guest is the raw client while this phone hosts. When this phone is the guest, server is the
  // raw listener and host the connection accepted from it.
  RawSocket guest, server, host;
};

// Length is judged after trimming: "  ab  " is six characters as typed but two when checked, so it
// is refused. The accented name has exactly three characters, the minimum, in five UTF-8 bytes.
TEST_F(LanRooms, RoomNamesAreTrimmedAndCheckedBeforeTheRoomIsAdvertised) {
  struct Case {
    const char* typed;
    const char* notice;  // empty: accepted
    const char* name;
  };
  const std::vector<Case> cases = {
      {"   ", "Room name cannot be empty!", ""},
      {"  ab  ", "Room name must be at least 3 characters long!", ""},
      {"\u00e9t\u00e9", "", "\u00e9t\u00e9"},
      {"  Den ", "", "Den"},
  };
  // The refused names come first, while no room has been opened yet, so a broadCastRoom that turns
  // true can only come from the refused name itself.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    menu->ShowCreateUI();
    // Without this, the notice of the case before could satisfy the check.
    Notifications::i->barText->text.clear();
    Type("Create/RoomName", c.typed);
    Type("Create/Password", " 7 ");
    Tap("Create/Create");
    if (*c.notice) {
      EXPECT_EQ(Notice(), c.notice);
      EXPECT_TRUE(Shown("Create"));
      EXPECT_FALSE(create->broadCastRoom);
    } else {
      EXPECT_TRUE(Shown("Waiting"));
      EXPECT_EQ(create->currentRoomName, c.name);
      EXPECT_EQ(create->currentPassword, "7");
      EXPECT_TRUE(create->broadCastRoom);
    }
  }
}

TEST_F(LanRooms, TheSweepAdvertisesOnTheSubnetOneDatagramEveryTwoFramesAndOnlyOnceAtATime) {
  RawSocket listener = RawSocket::Udp("127.0.0.2");
  // Set before Create, so that the sweep sends to the raw listener's port instead of the phone's
  // own.
  udp->port = listener.localPort();
  menu->ShowCreateUI();
  Type("Create/RoomName", "Den");
  Type("Create/Password", "7");
  Tap("Create/Create");
  // A second Create restarts the sweep rather than adding one.
  menu->ShowCreateUI();
  Tap("Create/Create");
  // Counted from here because the two Create taps may already have sent adverts. Twenty frames at
  // one advert per two frames give 10; two sweeps side by side would give 20.
  const int before = create->advertsSent();
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(create->advertsSent() - before, 10);
  // 127.0.0.2 is the second address of the sweep.
  std::optional<std::vector<uint8_t>> advert = listener.ReceiveDatagram();
  ASSERT_TRUE(advert);
  std::optional<RoomData> room = DecodeRoomData(*advert);
  ASSERT_TRUE(room);
  EXPECT_EQ(room->roomName, "Den");
  EXPECT_EQ(room->password, "7");
  EXPECT_EQ(room->ip, "127.0.0.1");
  Tap("Waiting/Back");
  EXPECT_TRUE(Shown("Start"));
  const int after = create->advertsSent();
  for (int i = 0; i < 10; ++i) Step();
  // A sweep still running would add 5 adverts in ten frames; one is allowed for a send already due
  // when Back was tapped.
  EXPECT_LE(create->advertsSent() - after, 1);
}

TEST_F(LanRooms, AdvertsAreListedOnceByNameWithTheLockOfAPassword) {
  data->ChangePlayerType(false);
  join->InitSearchRooms();
  EXPECT_TRUE(Shown("Searching"));
  Bytes other = EncodeRoomData({.roomName = "Ghost", .password = "", .ip = "127.0.0.7"});
  other[0] = 2;  // a code other than 1 followed by three strings
  // The adverts go straight to the handler, without a socket and so without a sender's address,
  // which is why the address in the advert is kept. The first "Den" wins: the later one, with
  // another address and no password, changes neither.
  for (const Bytes& advert : std::vector<Bytes>{
           EncodeRoomData({.roomName = "Den", .password = "7", .ip = "127.0.0.5"}),
           EncodeRoomData({.roomName = "Den", .password = "", .ip = "127.0.0.6"}),
           other,
           EncodeRoomData({.roomName = "Open", .password = "", .ip = "127.0.0.8"}),
       })
    join->HandleIncomingMessage(advert);
  Step();  // the entries of the earlier list go at the end of the frame
  EXPECT_TRUE(Shown("Rooms"));
  std::vector<RoomItem*> entries = Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]->roomName, "Den");
  EXPECT_EQ(entries[0]->ip, "127.0.0.5");
  EXPECT_TRUE(entries[0]->isLocked);
  EXPECT_TRUE(entries[0]->lockIcon->activeSelf());
  EXPECT_EQ(entries[0]->roomName_UI->text, "Den");
  EXPECT_EQ(entries[1]->roomName, "Open");
  EXPECT_FALSE(entries[1]->lockIcon->activeSelf());
  // Differing heights show that the entries do not lie on top of each other.
  EXPECT_NE(entries[0]->transform().localPosition().y, entries[1]->transform().localPosition().y);
}

TEST_F(LanRooms, AnAdvertIsJoinedAtTheAddressItCameFrom) {
  data->ChangePlayerType(false);
  join->InitSearchRooms();
  RawSocket sender = RawSocket::Udp("127.0.0.3");
  ASSERT_TRUE(sender.SendTo(EncodeRoomData({.roomName = "Den", .password = "", .ip = "127.0.0.9"}), udp->boundPort()));
  ASSERT_TRUE(StepUntil([&] { return !Entries().empty(); }));
  EXPECT_EQ(Entries()[0]->ip, "127.0.0.3");
  EXPECT_TRUE(log.Contains("came from 127.0.0.3"));
}

TEST_F(LanRooms, ASearchThatHearsNoRoomShowsTheNoRoomsPanel) {
  data->ChangePlayerType(false);
  join->InitSearchRooms();
  // Stops a second short of the delay; the next 1.5 seconds end half a second past it, which
  // leaves room for rounding to whole frames.
  runtime.StepSeconds(JoinRoomManager::kNoRoomsSeconds - 1.f);
  EXPECT_TRUE(Shown("Searching"));
  runtime.StepSeconds(1.5f);
  EXPECT_TRUE(Shown("NoRooms"));
  // No longer listening for adverts.
  EXPECT_EQ(udp->onRawDataReceived.ListenerCount(), 0u);
}

TEST_F(LanRooms, ALockedRoomIsJoinedOnlyWithItsExactPassword) {
  data->ChangePlayerType(false);
  join->InitSearchRooms();
  server = RawSocket::Listen("127.0.0.1");
  link->port = server.localPort();
  join->HandleIncomingMessage(EncodeRoomData({.roomName = "Den", .password = "7", .ip = "127.0.0.1"}));
  ASSERT_EQ(Entries().size(), 1u);
  Entries()[0]->GetComponent<engine::ui::Button>()->Click();
  EXPECT_TRUE(Shown("PasswordPopup"));
  // The leading space must make the password wrong: the join side compares the text as typed,
  // whereas Create trims its password.
  Type("PasswordPopup/Password", " 7");
  Tap("PasswordPopup/Join");
  EXPECT_EQ(Notice(), "Wrong Password");
  EXPECT_TRUE(Shown("PasswordPopup"));
  // A connect reaches the listener without a frame, as JoinRawHost relies on, so an empty accept
  // here means that none was begun.
  EXPECT_FALSE(server.Accept(200).valid());
  // Another room heard meanwhile rebuilds the list; the choice stays, and so does the list past the
  // no-rooms delay.
  join->HandleIncomingMessage(EncodeRoomData({.roomName = "Other", .password = "", .ip = "127.0.0.8"}));
  runtime.StepSeconds(JoinRoomManager::kNoRoomsSeconds);
  EXPECT_TRUE(Shown("Rooms"));

  Type("PasswordPopup/Password", "7");
  Tap("PasswordPopup/Join");
  EXPECT_FALSE(Shown("PasswordPopup"));
  EXPECT_TRUE(Shown("Waiting"));
  host = server.Accept();
  ASSERT_TRUE(host.valid());
  // The request goes out once the link is up, so Receive has to run the frames that finish the
  // connect. It carries this phone's own address, the override from SetUp.
  std::optional<Bytes> ask = Receive(host);
  ASSERT_TRUE(ask);
  EXPECT_EQ(DecodeAddress(*ask, NetFastEvent::JoinRoom), "127.0.0.1");
}

TEST_F(LanRooms, TheHostAdmitsOneGuestAtItsConnectionsAddressAndMovesOnOnceTheOffsetArrives) {
  OpenRoomWithGuest();
  // The guest reports an address it does not connect from.
  ASSERT_TRUE(guest.SendAll(Frame(EncodeAddress(NetFastEvent::JoinRoom, "127.0.0.77"))));
  std::optional<Bytes> answer = Receive(guest);
  ASSERT_TRUE(answer);
  EXPECT_EQ(DecodeAddress(*answer, NetFastEvent::RoomJoined), "127.0.0.1");
  EXPECT_EQ(rooms->currentPlayers, 2);
  EXPECT_FALSE(create->broadCastRoom);
  EXPECT_EQ(udp->targetIP, "127.0.0.1:" + std::to_string(udp->port));

  // The same connection asks again. With two players already counted the answer is RoomFull, and
  // the UDP target must stay as it was.
  ASSERT_TRUE(guest.SendAll(Frame(EncodeAddress(NetFastEvent::JoinRoom, "127.0.0.1"))));
  answer = Receive(guest);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(DecodeAddress(*answer, NetFastEvent::RoomFull));
  EXPECT_EQ(udp->targetIP, "127.0.0.1:" + std::to_string(udp->port));

  // Admission alone does not start the game; the fade waits for the guest's clock offset.
  EXPECT_FALSE(FadedTo(4));
  ASSERT_TRUE(guest.SendAll(Frame(EncodeTime(NetFastEvent::offsetTimer, 0.25f))));
  ASSERT_TRUE(StepUntil([&] { return FadedTo(4); }));
}

TEST_F(LanRooms, AnOffsetWithoutAJoinUnderWayIsIgnored) {
  OpenRoomWithGuest();
  ASSERT_TRUE(guest.SendAll(Frame(EncodeTime(NetFastEvent::offsetTimer, 0.25f))));
  SyncTimers* sync = lanObject->GetComponent<SyncTimers>();
  // Waiting for the stored value proves that the message was handled; otherwise the check below
  // could pass merely because it had not arrived. 0.25 is exact in a float, so equality is
  // reliable.
  ASSERT_TRUE(StepUntil([&] { return sync->timerOffsetAvg == 0.25f; }));
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_FALSE(FadedTo(4));
}

TEST_F(LanRooms, EachSideIgnoresTheJoinMessagesMeantForTheOther) {
  // The guest is asked to admit someone; it neither answers nor leaves its waiting panel.
  JoinRawHost();
  // Takes the guest's own request off the socket first, so that anything Receive returns later
  // would be an answer to the host's message.
  std::optional<Bytes> ask = Receive(host);
  ASSERT_TRUE(ask && DecodeAddress(*ask, NetFastEvent::JoinRoom));
  ASSERT_TRUE(host.SendAll(Frame(EncodeAddress(NetFastEvent::JoinRoom, "127.0.0.1"))));
  EXPECT_FALSE(Receive(host, 300));
  EXPECT_EQ(rooms->currentPlayers, 1);
  EXPECT_TRUE(Shown("Waiting"));
  host.Close();
  ASSERT_TRUE(StepUntil([&] { return Shown("Start"); }));
  // Losing the link closed the UDP socket too, so it is opened again before the phone turns host.
  udp->StartServer(0);

  // The host is told it joined or that its own room is full: nothing happens.
  OpenRoomWithGuest();
  ASSERT_TRUE(guest.SendAll(Frame(EncodeAddress(NetFastEvent::RoomJoined, "127.0.0.1"))));
  ASSERT_TRUE(guest.SendAll(Frame(EncodeAddress(NetFastEvent::RoomFull, "127.0.0.1"))));
  // The link hands out one payload per frame, so ten frames leave time for both messages to arrive
  // and be handled.
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_FALSE(rooms->joinPending());
  EXPECT_TRUE(Shown("Waiting"));
  EXPECT_TRUE(link->isConnected);
  EXPECT_TRUE(create->broadCastRoom);
}

TEST_F(LanRooms, AJoinThatDoesNotGoThroughReturnsToTheStartPanelWithTheLinksClosed) {
  struct Case {
    const char* name;
    bool asHost;
    // Ends the join in the way the case names; it receives the fixture so that a lambda without
    // captures can reach the sockets and the menu.
    std::function<void(LanRooms&)> end;
    const char* notice;
  };
  const std::vector<Case> cases = {
      {"room full", false, [](LanRooms& t) { t.host.SendAll(Frame(EncodeAddress(NetFastEvent::RoomFull, "127.0.0.1"))); },
       "Room is full"},
      {"host gone", false, [](LanRooms& t) { t.host.Close(); }, "Connection lost"},
      {"guest gone", true, [](LanRooms& t) { t.guest.Close(); }, "Connection lost"},
      {"back", true, [](LanRooms& t) { t.Tap("Waiting/Back"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The "back" case expects no notice, so the text of the case before must not remain.
    Notifications::i->barText->text.clear();
    if (c.asHost) OpenRoomWithGuest();
    else JoinRawHost();
    if (c.asHost) {
      // Admitting the guest raises the count to 2, so the check for 1 after the end shows that it
      // was really reset.
      ASSERT_TRUE(guest.SendAll(Frame(EncodeAddress(NetFastEvent::JoinRoom, "127.0.0.1"))));
      ASSERT_TRUE(StepUntil([&] { return rooms->currentPlayers == 2; }));
    } else {
      EXPECT_TRUE(Shown("Waiting"));
    }
    c.end(*this);
    ASSERT_TRUE(StepUntil([&] { return Shown("Start"); }));
    EXPECT_EQ(Notice(), c.notice);
    EXPECT_FALSE(link->isConnected);
    EXPECT_FALSE(link->isServer);
    EXPECT_FALSE(udp->open());
    EXPECT_EQ(rooms->currentPlayers, 1);
    EXPECT_FALSE(create->broadCastRoom);
    // The ended join left UDP closed; the next case needs it open, with udp->port matching the
    // newly chosen port.
    udp->StartServer(0);
    udp->port = udp->boundPort();
  }
}

TEST_F(LanRooms, ALanObjectMadeWhileAnotherExistsReplacesIt) {
  // A Ref turns false when its object is destroyed, which the raw lanObject could not show.
  engine::Ref<engine::Object> old(lanObject);
  engine::Object* replacement = runtime.CreateObject("LAN");
  replacement->AddComponent<LocalMultiplayerData>();
  // The old object is gone by the end of this frame. From here lanObject, data, link and udp
  // dangle, so only the replacement is used.
  Step();
  EXPECT_FALSE(old);
  EXPECT_EQ(LocalMultiplayerData::i.get(), replacement->GetComponent<LocalMultiplayerData>());
}

}  // namespace
}  // namespace vantor::testing
