// The LAN menu's direct-address screen in one runtime: the address a typed number makes (with
// and without a usable interface), a blank number that does nothing, the failure after the
// eleventh failed echo, the role it sets on each side, and that a room join's accepted guest is
// not taken for a direct one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LanLinkFixture.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lan/Connect_LM.h"
#include "lan/Connecting_LM.h"
#include "lan/CreateRoomManager.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {
namespace {

using engine::net::NetworkInterface;

class DirectConnectionTest : public testing::LanLinkFixture {
 protected:
  void SetUp() override {
    LanLinkFixture::SetUp();
    udp = lan->AddComponent<UDPConnectionManager>();
    udp->bindAddress = "127.0.0.1";
    engine::Object* menu = runtime.CreateObject("LanMenu");
    screen = menu->AddComponent<Connecting_LM>();
    buttons = menu->AddComponent<Connect_LM>();
    number = menu->AddComponent<engine::ui::InputField>();
    buttons->inputIP = number;
    buttons->connecting_LM = screen;
    engine::ui::Text** texts[] = {&ping, &tcp, &udpText, &attempts, &ip, &clientType};
    for (engine::ui::Text** text : texts) *text = runtime.CreateObject("Text")->AddComponent<engine::ui::Text>();
    screen->ping_text = ping;
    screen->tcp_text = tcp;
    screen->udp_text = udpText;
    screen->attemps = attempts;
    screen->ip_text = ip;
    screen->ClientType = clientType;
    screen->tcpConnection = link;
    screen->udpConnection = udp;
    screen->localData = data;
    Step();
  }
  void TearDown() override {
    engine::net::SetInterfaceOverride(std::nullopt);
    LanLinkFixture::TearDown();
  }
  static void Interfaces(std::vector<NetworkInterface> list) { engine::net::SetInterfaceOverride(std::move(list)); }

  UDPConnectionManager* udp = nullptr;
  Connecting_LM* screen = nullptr;
  Connect_LM* buttons = nullptr;
  engine::ui::InputField* number = nullptr;
  engine::ui::Text *ping = nullptr, *tcp = nullptr, *udpText = nullptr, *attempts = nullptr, *ip = nullptr,
                   *clientType = nullptr;
};

TEST_F(DirectConnectionTest, TheTypedNumberCompletesTheOwnAddress) {
  struct Case {
    std::vector<NetworkInterface> interfaces;
    const char* typed;
    const char* target;
  };
  const NetworkInterface lo{"lo", true, true, {"127.0.0.1"}};
  const Case cases[] = {
      {{lo, {"eth0", true, false, {"192.168.1.5"}}}, " 23 ", "192.168.1.23"},
      // The first interface that is up, not a loopback and with an IPv4 address.
      {{lo,
        {"wlan0", false, false, {"10.0.0.9"}},
        {"tun0", true, false, {}},
        {"eth1", true, false, {"172.16.4.2", "172.16.5.2"}}},
       "7",
       "172.16.4.7"},
      // No usable interface: the own address is 127.0.0.1.
      {{lo}, "4", "127.0.0.4"},
  };
  for (const Case& c : cases) {
    Interfaces(c.interfaces);
    EXPECT_EQ(Connecting_LM::GetFullIPFromLastNumbers(CreateRoomManager::Trim(c.typed)), c.target) << c.typed;
  }
  Interfaces(cases[0].interfaces);
  number->SetText(" 23 ");
  buttons->Connect();
  EXPECT_EQ(screen->friendIP, "192.168.1.23");
  EXPECT_EQ(clientType->text, "Guest");
  EXPECT_FALSE(data->isHost);
  EXPECT_TRUE(log.Contains("Connected via: eth0 | IP: 192.168.1.5"));
}

TEST_F(DirectConnectionTest, ABlankNumberDoesNothing) {
  data->ChangePlayerType(true);
  for (const char* blank : {"", "  "}) {
    number->SetText(blank);
    buttons->Connect();
    Step();
    EXPECT_TRUE(screen->friendIP.empty());
    EXPECT_EQ(clientType->text, "");
    EXPECT_TRUE(data->isHost) << "the role is unchanged";
  }
}

TEST_F(DirectConnectionTest, TheEleventhFailedEchoFailsTheAttemptAtTheNextFrame) {
  // An address outside the allow-list: every echo fails at once.
  Interfaces({{"eth0", true, false, {"192.168.1.5"}}});
  number->SetText("23");
  buttons->Connect();
  ASSERT_TRUE(StepUntil([&] { return screen->numberOfAttemps == 10; }));
  EXPECT_EQ(attempts->text, "10");
  EXPECT_EQ(ping->text.rfind("Ping", 0), 0u) << "still going: " << ping->text;
  EXPECT_NE(ping->text, "Connection Fail");
  ASSERT_TRUE(StepUntil([&] { return screen->numberOfAttemps == 11; }));
  EXPECT_NE(ping->text, "Connection Fail") << "the failure comes at the next frame";
  Step();
  EXPECT_EQ(ping->text, "Connection Fail");
  EXPECT_EQ(tcp->text, "Please try again");
  EXPECT_EQ(attempts->text, "");
  // It stays failed: nothing is tried again.
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_EQ(screen->numberOfAttemps, 11);
  EXPECT_EQ(ping->text, "Connection Fail");
  EXPECT_FALSE(link->isConnected);
}

TEST_F(DirectConnectionTest, HostOpensBothLinksOnTheDirectPortAndShowsItsLastNumber) {
  Interfaces({{"eth0", true, false, {"192.168.1.5"}}});
  engine::net::SetOwnAddressOverride("127.0.0.1");
  screen->StartServerHost(0);
  engine::net::SetOwnAddressOverride(std::nullopt);
  EXPECT_TRUE(data->isHost) << "the role change came first";
  EXPECT_TRUE(link->isServer);
  EXPECT_TRUE(udp->open());
  EXPECT_EQ(ip->text, "1");
}

TEST_F(DirectConnectionTest, AGuestAdmittedByTheRoomScreenIsNotTakenForADirectOne) {
  Step();
  ConnectAsHost();
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(clientType->text, "");
  EXPECT_TRUE(screen->friendIP.empty());
  EXPECT_FALSE(udp->hasRemoteEndPoint());
}

TEST_F(DirectConnectionTest, ADirectGuestIsTestedOverTcp) {
  engine::net::SetOwnAddressOverride("127.0.0.1");
  screen->StartServerHost(0);
  engine::net::SetOwnAddressOverride(std::nullopt);
  peer = testsupport::RawSocket::Connect(link->listeningPort());
  ASSERT_TRUE(StepUntil([&] { return link->isConnected; }));
  Step();
  EXPECT_EQ(clientType->text, "Host");
  EXPECT_EQ(screen->friendIP, "127.0.0.1");
  EXPECT_TRUE(udp->hasRemoteEndPoint());
  // After the echo (answered, or not permitted here) the host sends its TCP test until answered;
  // the guest's answer is answered once more.
  std::optional<Bytes> test = PeerReceives(8000);
  ASSERT_TRUE(test);
  EXPECT_EQ(*test, ShortMessage(NetFastEvent::TCPHostTest));
  EXPECT_TRUE(screen->PingDone);
  PeerSends(ShortMessage(NetFastEvent::TCPGuestTest));
  ASSERT_TRUE(StepUntil([&] { return screen->TCPGuestReceived; }));
  EXPECT_EQ(PeerReceives(), ShortMessage(NetFastEvent::TCPHostTest));
  PeerSends(ShortMessage(NetFastEvent::TCPGuestTest));
  EXPECT_FALSE(PeerReceives(300)) << "a repeated test message is ignored";
  EXPECT_EQ(tcp->text, " TCP HOST SENT ");
  // A SyncTimers request reaching the host does nothing on it.
  PeerSends(ShortMessage(NetFastEvent::SyncTimers));
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_FALSE(screen->syncStarted());
}

}  // namespace
}  // namespace vantor
