// The LAN TCP link against a raw test-side peer on loopback with ephemeral ports: frames handed
// out one per frame however they arrive, 1024 bytes read per frame, refused frame lengths, the
// replacing and the third connection on the host, the guest's connect results, end of stream and
// reset, and writes to a peer that never reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/AllowList.h"
#include "lan/FrameCutter.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/TCPConnection.h"
#include "support/RawSocket.h"
#include "lan/LoopbackRuntimeFixture.h"

namespace vantor {
namespace {

using testsupport::RawSocket;

Bytes I32(int32_t v) { return LanWriter().Int(v).Take(); }
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class TCPConnectionTest : public vantor::testing::LoopbackRuntimeFixture {
 protected:
  void SetUp() override {
    LoopbackRuntimeFixture::SetUp();
    engine::Object* lan = runtime.CreateObject("LAN");
    data = lan->AddComponent<LocalMultiplayerData>();
    link = lan->AddComponent<TCPConnection>();
    link->localData = data;
    link->bindAddress = "127.0.0.1";
    link->onMessageReceived.AddListener([this](const Bytes& p) { received.push_back(p); });
    link->onConnect.AddListener([this](const std::string& r) { connects.push_back(r); });
    link->onClientConnected.AddListener([this](const std::string& a) { clients.push_back(a); });
    link->onConnectionLost.AddListener([this](const std::string& r) { lost.push_back(r); });
    runtime.Step(kFrame);
  }
  // Host role on a free port, with one raw guest connected from `from`.
  RawSocket HostWithGuest(const std::string& from = "127.0.0.1") {
    link->port = 0;
    data->ChangePlayerType(true);
    EXPECT_TRUE(link->isServer);
    RawSocket guest = RawSocket::Connect(link->listeningPort(), from);
    EXPECT_TRUE(StepUntil([&] { return link->isConnected; }));
    return guest;
  }

  LocalMultiplayerData* data = nullptr;
  TCPConnection* link = nullptr;
  std::vector<Bytes> received;
  std::vector<std::string> connects, clients, lost;
};

TEST_F(TCPConnectionTest, HostAcceptsTheGuestAndHandsOutOnePayloadPerFrame) {
  RawSocket guest = HostWithGuest();
  EXPECT_EQ(clients, std::vector<std::string>{"127.0.0.1"});
  EXPECT_TRUE(log.Contains("TCP Server started on port 0"));
  EXPECT_TRUE(log.Contains("Client connected!"));

  // Two whole frames in one write: the first in one frame, the second in the next.
  ASSERT_TRUE(guest.SendAll(Cat(Cat(I32(4), I32(31)), Cat(I32(8), Cat(I32(9), I32(5))))));
  ASSERT_TRUE(StepUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], I32(31));
  Step();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(DecodeTypedInt(received[1], NetFastEvent::SceneChange), 5);
  Step();
  EXPECT_EQ(received.size(), 2u);

  // A frame split over two writes is handed out once its last byte is there.
  Bytes frame = Frame(EncodePlayerHp({1, 7.5f}));
  ASSERT_TRUE(guest.SendAll(Bytes(frame.begin(), frame.begin() + 6)));
  ASSERT_TRUE(StepUntil([&] { return link->bufferedBytes() == 6; }));
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(received.size(), 2u);
  ASSERT_TRUE(guest.SendAll(Bytes(frame.begin() + 6, frame.end())));
  ASSERT_TRUE(StepUntil([&] { return received.size() == 3; }));
  EXPECT_EQ(DecodePlayerHp(received[2])->hp, 7.5f);

  // Sends from the host are framed: length, then payload.
  link->CreateAndSendMessage(NetFastEvent::SceneChange, {NetValue(int32_t{4})});
  link->SendShortMessage(NetFastEvent::PlayAgain);
  EXPECT_EQ(guest.ReadExactly(20), Cat(Cat(Cat(I32(8), I32(9)), I32(4)), Cat(I32(4), I32(31))));
}

TEST_F(TCPConnectionTest, ReadsAtMost1024BytesPerFrame) {
  RawSocket guest = HostWithGuest();
  Bytes payload = Cat(I32(34), Bytes(1492, 0xab));  // a 1500-byte frame
  ASSERT_TRUE(guest.SendAll(Frame(payload)));
  ASSERT_TRUE(StepUntil([&] { return link->bufferedBytes() > 0; }));
  EXPECT_EQ(link->bufferedBytes(), 1024u);
  EXPECT_TRUE(received.empty());
  Step();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], payload);
  EXPECT_EQ(link->bufferedBytes(), 0u);
}

TEST_F(TCPConnectionTest, ImpossibleFrameLengthsCloseTheLink) {
  for (int32_t length : {0, 3, -5, FrameCutter::kMaxPayload + 1}) {
    received.clear();
    lost.clear();
    RawSocket guest = HostWithGuest();
    ASSERT_TRUE(guest.SendAll(Cat(Cat(I32(4), I32(31)), Cat(I32(length), I32(0)))));
    ASSERT_TRUE(StepUntil([&] { return !lost.empty(); })) << length;
    EXPECT_FALSE(link->isConnected);
    EXPECT_TRUE(log.Contains("LAN frame of " + std::to_string(length) + " bytes refused; closing the link"));
    EXPECT_TRUE(guest.SeesEnd()) << length;
    Step();
    EXPECT_EQ(received, std::vector<Bytes>{I32(31)}) << "the whole frame before it still counts";
  }
}

TEST_F(TCPConnectionTest, GuestReconnectingReplacesTheLinkAndAThirdAddressIsTurnedAway) {
  RawSocket first = HostWithGuest("127.0.0.2");
  // Half a frame on the old connection, then the same guest connects again.
  ASSERT_TRUE(first.SendAll(Cat(I32(8), I32(26))));
  ASSERT_TRUE(StepUntil([&] { return link->bufferedBytes() == 8; }));
  RawSocket again = RawSocket::Connect(link->listeningPort(), "127.0.0.2");
  ASSERT_TRUE(StepUntil([&] { return clients.size() == 2; }));
  EXPECT_EQ(clients[1], "127.0.0.2");
  EXPECT_TRUE(first.SeesEnd());
  ASSERT_TRUE(again.SendAll(Frame(I32(31))));
  ASSERT_TRUE(StepUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received[0], I32(31));  // not glued to the old half frame

  RawSocket third = RawSocket::Connect(link->listeningPort(), "127.0.0.3");
  ASSERT_TRUE(third.valid());
  EXPECT_TRUE(StepUntil([&] { return third.SeesEnd(0); }));
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(clients.size(), 2u);
  EXPECT_TRUE(link->isConnected);
  EXPECT_EQ(link->peerAddress(), "127.0.0.2");
}

TEST_F(TCPConnectionTest, EndOfStreamAndResetAreSeenAsALostLink) {
  for (bool reset : {false, true}) {
    lost.clear();
    RawSocket guest = HostWithGuest();
    if (reset) guest.Reset();
    else guest.Close();
    ASSERT_TRUE(StepUntil([&] { return !lost.empty(); })) << reset;
    EXPECT_EQ(lost.size(), 1u);
    EXPECT_FALSE(link->isConnected);
    EXPECT_TRUE(link->isServer) << "the host keeps listening for the guest";
    EXPECT_TRUE(log.Contains("Connection lost"));
    // Sends after the loss are dropped; nothing raises a signal.
    link->SendShortMessage(NetFastEvent::TCPTest);
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_EQ(lost.size(), 1u);
  }
}

TEST_F(TCPConnectionTest, WritesToAGuestThatNeverReadsNeverStallAFrame) {
  RawSocket guest = HostWithGuest();
  Bytes big = Cat(I32(34), Bytes(60 * 1024, 1));
  // The kernel takes a few megabytes, then the link's own queue fills and the link closes.
  for (int i = 0; i < 2000 && lost.empty(); ++i) {
    link->SendByteMessage(big);
    if (i % 16 == 0) Step();
  }
  ASSERT_TRUE(StepUntil([&] { return !lost.empty(); }));
  EXPECT_FALSE(link->isConnected);
  EXPECT_TRUE(log.Contains("not reading"));
}

TEST_F(TCPConnectionTest, GuestConnectResults) {
  data->ChangePlayerType(false);
  EXPECT_FALSE(link->isServer);
  RawSocket host = RawSocket::Listen("127.0.0.1");

  // A message sent before "Connected" is lost.
  link->ConnectToHost("127.0.0.1", host.localPort());
  link->SendShortMessage(NetFastEvent::TCPTest);
  EXPECT_TRUE(connects.empty()) << "results come in a later frame";
  ASSERT_TRUE(StepUntil([&] { return !connects.empty(); }));
  EXPECT_EQ(connects, std::vector<std::string>{"Connected"});
  RawSocket accepted = host.Accept();
  ASSERT_TRUE(accepted.valid());
  link->CreateAndSendMessage(NetFastEvent::GuestCharacterSelected, {NetValue(int32_t{7})});
  EXPECT_EQ(accepted.ReadExactly(12), Cat(Cat(I32(8), I32(10)), I32(7)));

  // Nothing listens: "Failed: " and the platform's message.
  uint16_t closed;
  {
    RawSocket probe = RawSocket::Listen("127.0.0.1");
    closed = probe.localPort();
  }
  connects.clear();
  link->ConnectToHost("127.0.0.1", closed);
  ASSERT_TRUE(StepUntil([&] { return !connects.empty(); }));
  EXPECT_EQ(connects[0].rfind("Failed: ", 0), 0u) << connects[0];
  EXPECT_NE(connects[0].find("refused"), std::string::npos) << connects[0];
  EXPECT_FALSE(link->isConnected);

  // Outside the allow-list: refused before anything is sent.
  connects.clear();
  link->ConnectToHost("192.168.1.20", 55555);
  Step();
  EXPECT_EQ(connects.size(), 1u);
  EXPECT_EQ(connects[0].rfind("Failed: ", 0), 0u);
  EXPECT_TRUE(log.Contains("connect to 192.168.1.20:55555 refused"));
}

TEST_F(TCPConnectionTest, ConnectToAHostThatNeverAnswersTimesOutAfterThreeSecondsOfFrames) {
  data->ChangePlayerType(false);
  RawSocket host = RawSocket::Listen("127.0.0.1", 0, 0);
  RawSocket slotTaken = RawSocket::Connect(host.localPort());
  ASSERT_TRUE(slotTaken.valid());
  link->ConnectToHost("127.0.0.1", host.localPort());
  int frames = 0;
  while (connects.empty() && frames < 400) {
    Step();
    ++frames;
  }
  EXPECT_EQ(connects, std::vector<std::string>{"Connection timeout"});
  EXPECT_NEAR(frames, 180, 2);  // the frame in which the connect began counts
}

TEST_F(TCPConnectionTest, ListenerOnATakenPortLogsServerError) {
  RawSocket taken = RawSocket::Listen("127.0.0.1");
  link->port = taken.localPort();
  data->ChangePlayerType(true);
  EXPECT_FALSE(link->isServer);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Server error: "), 1u);
  link->CloseConnection();
  EXPECT_TRUE(log.Contains("Connection closed."));
}

}  // namespace
}  // namespace vantor
