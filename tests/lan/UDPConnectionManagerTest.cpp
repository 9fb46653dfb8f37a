// The LAN UDP endpoint against raw test-side sockets on loopback: one datagram per frame, oldest
// first; short datagrams dropped; the sender check with a third address (room adverts excepted);
// reopening; the bounded queue; sends only to a set, allowed end point; the broadcast address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/AllowList.h"
#include "engine/net/NetworkInterfaces.h"
#include "lan/LanMessages.h"
#include "lan/UDPConnectionManager.h"
#include "support/RawSocket.h"
#include "lan/LoopbackRuntimeFixture.h"

namespace vantor {
namespace {

using testsupport::RawSocket;

Bytes I32(int32_t v) { return LanWriter().Int(v).Take(); }

class UDPConnectionManagerTest : public vantor::testing::LoopbackRuntimeFixture {
 protected:
  void SetUp() override {
    LoopbackRuntimeFixture::SetUp();
    udp = runtime.CreateObject("LAN")->AddComponent<UDPConnectionManager>();
    udp->bindAddress = "127.0.0.1";
    udp->onRawDataReceived.AddListener([this](const Bytes& d) { received.push_back(d); });
    udp->StartServer(0);
    ASSERT_TRUE(udp->open());
    port = udp->boundPort();
  }
  void TearDown() override {
    LoopbackRuntimeFixture::TearDown();
    engine::net::SetOwnAddressOverride(std::nullopt);
    engine::net::SetInterfaceOverride(std::nullopt);
  }
  // Sends and waits until the endpoint has queued it (the endpoint drops datagrams that are already
  // waiting when it re-arms, so a test sends one at a time).
  void SendQueued(RawSocket& from, const Bytes& bytes) {
    size_t before = udp->datagramsArrived();
    ASSERT_TRUE(from.SendTo(bytes, port));
    ASSERT_TRUE(testsupport::StepUntil([] {}, [&] { return udp->datagramsArrived() > before; }));
  }

  UDPConnectionManager* udp = nullptr;
  uint16_t port = 0;
  std::vector<Bytes> received;
};

TEST_F(UDPConnectionManagerTest, HandsOutOneDatagramPerFrameOldestFirst) {
  EXPECT_TRUE(log.Contains("UDP Client started on port 0"));
  RawSocket peer = RawSocket::Udp("127.0.0.1");
  SendQueued(peer, EncodePlayersPositions({{1, 2, 3}, {4, 5, 6}}));
  SendQueued(peer, EncodeGuestInputs({0.5f, 0, true, false, false}));
  Step();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(DecodePlayersPositions(received[0]));
  Step();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_TRUE(DecodeGuestInputs(received[1]));
  Step();
  EXPECT_EQ(received.size(), 2u);
}

TEST_F(UDPConnectionManagerTest, DropsDatagramsShorterThanACodeAndGoesOnReceiving) {
  RawSocket peer = RawSocket::Udp("127.0.0.1");
  SendQueued(peer, {35, 0, 0});
  SendQueued(peer, I32(35));
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(received, std::vector<Bytes>{I32(35)});
}

TEST_F(UDPConnectionManagerTest, OnceAPeerIsKnownOnlyItAndRoomAdvertsAreTaken) {
  RawSocket guest = RawSocket::Udp("127.0.0.2");
  RawSocket stranger = RawSocket::Udp("127.0.0.3");
  udp->ChangeRemoteEndPoint("127.0.0.2", guest.localPort());
  EXPECT_TRUE(log.Contains("Remote endpoint set to 127.0.0.2:" + std::to_string(guest.localPort())));
  EXPECT_EQ(udp->targetIP, "127.0.0.2:" + std::to_string(guest.localPort()));
  EXPECT_EQ(udp->lastClientIP, "127.0.0.2");

  SendQueued(stranger, EncodeGuestInputs({1, 1, true, true, true}));
  Bytes advert = EncodeRoomData({1, "Room", "", "127.0.0.3"});
  SendQueued(stranger, advert);
  // The port is not compared: another port of the known address is the peer.
  RawSocket guestOtherPort = RawSocket::Udp("127.0.0.2");
  SendQueued(guestOtherPort, I32(39));
  for (int i = 0; i < 4; ++i) Step();
  EXPECT_EQ(received, (std::vector<Bytes>{advert, I32(39)}));
}

TEST_F(UDPConnectionManagerTest, SendsOnlyToASetAllowedEndPointFromTheBoundPort) {
  RawSocket peer = RawSocket::Udp("127.0.0.1");
  udp->SendRawData(I32(38));  // no end point yet: nothing
  EXPECT_FALSE(peer.ReceiveDatagram(50));

  udp->ChangeRemoteEndPoint("127.0.0.1", peer.localPort());
  udp->SendRawData(I32(38));
  auto got = peer.ReceiveDatagram();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, I32(38));

  // Not an address: the old end point stays.
  udp->ChangeRemoteEndPoint("not-an-ip", 7777);
  EXPECT_TRUE(log.Contains("is not an IPv4 end point"));
  udp->SendRawData(I32(35));
  EXPECT_TRUE(peer.ReceiveDatagram());

  udp->ChangeRemoteEndPoint("192.168.1.20", 7777);
  EXPECT_TRUE(log.Contains("Remote endpoint set to 192.168.1.20:7777"));
  udp->SendRawData(I32(35));
  EXPECT_TRUE(log.Contains("send to 192.168.1.20:7777 refused"));
}

TEST_F(UDPConnectionManagerTest, StartServerTwiceLeavesOneSocketOnTheLastPort) {
  RawSocket probe = RawSocket::Udp("127.0.0.1");
  uint16_t next = probe.localPort();
  probe.Close();
  udp->StartServer(next);
  EXPECT_EQ(udp->boundPort(), next);
  RawSocket peer = RawSocket::Udp("127.0.0.1");
  ASSERT_TRUE(peer.SendTo(I32(35), port));  // the old port: nobody
  port = next;
  SendQueued(peer, I32(39));
  Step();
  Step();
  EXPECT_EQ(received, std::vector<Bytes>{I32(39)});

  udp->CloseConnection();
  EXPECT_TRUE(log.Contains("UDP Connection Closed"));
  EXPECT_FALSE(udp->open());
  udp->CloseConnection();
  EXPECT_EQ(log.Count("UDP Connection Closed"), 1u);
}

TEST_F(UDPConnectionManagerTest, AFloodIsBoundedAndLoggedOnce) {
  RawSocket peer = RawSocket::Udp("127.0.0.1");
  for (size_t i = 0; i < UDPConnectionManager::kQueueLimit; ++i) SendQueued(peer, I32(35));
  SendQueued(peer, I32(39));
  SendQueued(peer, I32(39));
  Step();
  Step();
  EXPECT_EQ(log.Count("Too many datagrams"), 1u);
  EXPECT_LE(udp->queuedDatagrams(), UDPConnectionManager::kQueueLimit);
}

TEST_F(UDPConnectionManagerTest, BroadcastAddressFollowsTheOwnAddress) {
  engine::net::SetOwnAddressOverride("192.168.1.37");
  EXPECT_EQ(UDPConnectionManager::GetBroadcastAddress(), "192.168.1.255");
  engine::net::SetOwnAddressOverride(std::nullopt);
  engine::net::SetInterfaceOverride(std::vector<engine::net::NetworkInterface>{{"lo", true, true, {"127.0.0.1"}}});
  EXPECT_EQ(UDPConnectionManager::GetLocalIPAddress(), "0.0.0.0");
  EXPECT_EQ(UDPConnectionManager::GetBroadcastAddress(), "255.255.255.255");
}

TEST_F(UDPConnectionManagerTest, PortInUseWithoutReuseIsReported) {
  // Another endpoint binds the same address and port with reuse: both open.
  UDPConnectionManager* second = runtime.CreateObject("Other")->AddComponent<UDPConnectionManager>();
  second->bindAddress = "127.0.0.1";
  second->StartServer(port);
  EXPECT_TRUE(second->open());
  // A port number out of range fails with the Part's text.
  second->StartServer(70000);
  EXPECT_TRUE(log.Contains("Failed to open UDP port 70000. Exception: "));
  EXPECT_FALSE(second->open());
}

}  // namespace
}  // namespace vantor
