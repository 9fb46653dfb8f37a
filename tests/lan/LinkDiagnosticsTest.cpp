// The LAN link diagnostics against a raw test-side peer on loopback: the test panel's prompt for a
// blank address, its failure texts, "Conectado a " shown before the link's own result, a port field
// that is not a port, and one test message each way; the lag pulses (13 without 12 raises
// nothing) and the host's report; the two-pulse timer's start value and the codes it ignores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LanLinkFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lan/LagController.h"
#include "lan/PingController.h"
#include "lan/TCP_Timer.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {
namespace {

using testsupport::RawSocket;

class LinkDiagnosticsTest : public testing::LanLinkFixture {
 protected:
  // The test panel on its own object, with its two fields and its result text.
  PingController* Panel() {
    engine::Object* panel = runtime.CreateObject("TestPanel");
    address = panel->AddComponent<engine::ui::InputField>();
    engine::Object* portObject = runtime.CreateObject("Port");
    port = portObject->AddComponent<engine::ui::InputField>();
    result = runtime.CreateObject("Result")->AddComponent<engine::ui::Text>();
    udp = lan->AddComponent<UDPConnectionManager>();
    udp->bindAddress = "127.0.0.1";
    auto* controller = panel->AddComponent<PingController>();
    controller->inputIP = address;
    controller->inputPort = port;
    controller->resultText = result;
    controller->tcpConnection = link;
    controller->udpConnection = udp;
    Step();
    return controller;
  }

  // The lag measure on the LAN object, its reports collected in `updates`.
  LagController* Lag() {
    auto* lag = lan->AddComponent<LagController>();
    lag->tcpConnection = link;
    lag->localData = data;
    lag->onLagDataUpdated.AddListener([this](float current, float average) { updates.emplace_back(current, average); });
    Step();
    return lag;
  }

  engine::ui::InputField* address = nullptr;
  engine::ui::InputField* port = nullptr;
  engine::ui::Text* result = nullptr;
  UDPConnectionManager* udp = nullptr;
  std::vector<std::pair<float, float>> updates;
};

TEST_F(LinkDiagnosticsTest, PingShowsThePromptForABlankAddressAndTheFailureForAnUnreachableOne) {
  PingController* panel = Panel();
  for (const char* blank : {"", "   "}) {
    address->SetText(blank);
    panel->Ping();
    EXPECT_EQ(result->text, "Por favor, ingres\xEF\xBF\xBD una IP v\xEF\xBF\xBDlida");
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(result->text, "Por favor, ingres\xEF\xBF\xBD una IP v\xEF\xBF\xBDlida") << "no echo was started";
  }
  // Not an address, and an address outside the allow-list: the echo cannot complete, which the
  // first check (in the frame of the press) already sees.
  for (const char* target : {"not-an-address", "192.168.1.20"}) {
    address->SetText(std::string(" ") + target + " ");
    panel->Ping();
    EXPECT_EQ(result->text, std::string("Ping fallido a ") + target + " o tiempo agotado");
  }
}

TEST_F(LinkDiagnosticsTest, TcpConnectShowsConnectedAtOnceAndTheLinkReportsItsOwnResult) {
  PingController* panel = Panel();
  std::vector<std::string> results;
  link->onConnect.AddListener([&](const std::string& r) { results.push_back(r); });
  uint16_t closed;
  {
    RawSocket probe = RawSocket::Listen("127.0.0.1");
    closed = probe.localPort();
  }
  address->SetText("127.0.0.1");
  port->SetText(std::to_string(closed));
  panel->TCPConnect();
  EXPECT_EQ(result->text, "Conectado a 127.0.0.1");
  ASSERT_TRUE(StepUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results[0].rfind("Failed: ", 0), 0u) << results[0];
  EXPECT_EQ(result->text, "Conectado a 127.0.0.1") << "the panel's text does not follow the link";
}

TEST_F(LinkDiagnosticsTest, APortFieldThatIsNotAPortChangesNothing) {
  PingController* panel = Panel();
  address->SetText("127.0.0.1");
  for (const char* bad : {"", "abc", "70000", "-1", "123456"}) {
    port->SetText(bad);
    panel->TCPStart();
    EXPECT_FALSE(link->isServer) << bad;
    EXPECT_NE(result->text.find("is not a port number"), std::string::npos) << bad;
    panel->UDP_BroadCast();
    EXPECT_FALSE(udp->open()) << bad;
  }
  port->SetText("0");
  panel->TCPStart();
  EXPECT_TRUE(link->isServer);
  EXPECT_EQ(result->text, "Servidor TCP iniciado en el puerto 0");
  // A UDP reset before any remote address is known does not open anything.
  panel->UDPRestart();
  EXPECT_FALSE(udp->open());
  panel->CloseConnections();
  EXPECT_FALSE(link->isServer);
  EXPECT_EQ(result->text, "Conexiones cerradas");
}

TEST_F(LinkDiagnosticsTest, TestMessagesTravelOnBothChannels) {
  PingController* panel = Panel();
  ConnectAsHost();
  panel->TCPSend();
  EXPECT_EQ(result->text, "Mensaje TCP enviado");
  EXPECT_EQ(PeerReceives(), ShortMessage(NetFastEvent::TCPTest));

  RawSocket other = RawSocket::Udp("127.0.0.1");
  address->SetText("127.0.0.1");
  port->SetText("0");
  panel->UDP_BroadCast();
  ASSERT_TRUE(udp->open());
  EXPECT_EQ(result->text, "Server UDP iniciado en el puerto 0");
  port->SetText(std::to_string(other.localPort()));
  panel->UDPConnect();
  EXPECT_EQ(result->text, "Conectado a 127.0.0.1");
  panel->UDPSend();
  EXPECT_EQ(other.ReceiveDatagram(), ShortMessage(NetFastEvent::UDPTest));
  // A datagram of another code is not the test message.
  ASSERT_TRUE(other.SendTo(ShortMessage(NetFastEvent::TCPTest), udp->boundPort()));
  ASSERT_TRUE(StepUntil([&] { return udp->datagramsArrived() >= 1 && udp->queuedDatagrams() == 0; }));
  Step();
  EXPECT_EQ(result->text, "Mensaje UDP enviado");
  ASSERT_TRUE(other.SendTo(ShortMessage(NetFastEvent::UDPTest), udp->boundPort()));
  ASSERT_TRUE(StepUntil([&] { return result->text == "Mensaje UDP recibido"; }));
}

TEST_F(LinkDiagnosticsTest, GuestLagPulsesNeedTheFirstBeforeTheSecond) {
  Step();
  ConnectAsGuest();
  LagController* lag = Lag();

  PeerSends(EncodeTime(NetFastEvent::SecondLagPulse, 11.f));
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_TRUE(updates.empty()) << "13 without 12";

  PeerSends(EncodeTime(NetFastEvent::LagPulse, 10.f));
  ASSERT_TRUE(StepUntil([&] { return lag->receivedFirstPulse; }));
  for (int i = 0; i < 30; ++i) Step();
  PeerSends(EncodeTime(NetFastEvent::SecondLagPulse, 11.25f));
  ASSERT_TRUE(StepUntil([&] { return !updates.empty(); }));
  EXPECT_FLOAT_EQ(updates[0].first, 1.25f) << "the host's interval";
  EXPECT_GE(updates[0].second, 30 * kFrame - 1e-4f) << "the guest's own interval";
  EXPECT_FALSE(lag->receivedFirstPulse);

  // The pair is used once: another 13 raises nothing, and the host's report is not the guest's.
  PeerSends(EncodeTime(NetFastEvent::SecondLagPulse, 12.f));
  PeerSends(EncodeLagData({0.5f, 0.25f}));
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(updates.size(), 1u);
}

TEST_F(LinkDiagnosticsTest, HostSendsTwoPulsesOneSecondApartAndTakesTheGuestsReport) {
  Step();
  ConnectAsHost();
  Lag();
  std::optional<Bytes> first = PeerReceives();
  std::optional<Bytes> second = PeerReceives();
  ASSERT_TRUE(first && second);
  std::optional<float> t1 = DecodeTime(*first, NetFastEvent::LagPulse);
  std::optional<float> t2 = DecodeTime(*second, NetFastEvent::SecondLagPulse);
  ASSERT_TRUE(t1 && t2);
  EXPECT_NEAR(*t2 - *t1, 1.f, 2 * kFrame);

  PeerSends(EncodeLagData({0.5f, 0.25f}));
  ASSERT_TRUE(StepUntil([&] { return !updates.empty(); }));
  EXPECT_EQ(updates[0], (std::pair<float, float>{0.5f, 0.25f}));
}

TEST_F(LinkDiagnosticsTest, TwoPulseTimerStartsAtTheDelayOfTheSecondMessage) {
  Step();
  ConnectAsGuest();
  auto* clock = lan->AddComponent<TCP_Timer>();
  clock->tcpConnection = link;
  clock->localData = data;
  Step();

  // Other codes do not touch it.
  for (NetFastEvent other : {NetFastEvent::SyncTimers, NetFastEvent::StartCounter, NetFastEvent::TCPTest})
    PeerSends(ShortMessage(other));
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_FALSE(clock->firstTimerCall);
  EXPECT_FALSE(clock->startTimer);

  // The second message 30 ms later than one second after the first. The clock starts at the
  // interval between the two arrivals, in frames, minus one second.
  std::vector<int> arrivals;
  link->onMessageReceived.AddListener([&](const Bytes& p) {
    if (ParseShortMessage(p, NetFastEvent::Timer)) arrivals.push_back(engine::Time::frameCount());
  });
  PeerSends(CreateMessage(NetFastEvent::Timer, {}));
  ASSERT_TRUE(StepUntil([&] { return clock->firstTimerCall; }));
  for (int i = 1; i < 62; ++i) Step();  // 1.0333 s of frames
  std::vector<float> shown;
  clock->onTimerUpdated.AddListener([&](float t) { shown.push_back(t); });
  PeerSends(CreateMessage(NetFastEvent::Timer, {}));
  ASSERT_TRUE(StepUntil([&] { return clock->startTimer; }));
  ASSERT_EQ(arrivals.size(), 2u);
  EXPECT_NEAR(clock->lag, (arrivals[1] - arrivals[0]) * kFrame - 1.f, 1e-4f);
  EXPECT_NEAR(clock->lag, 0.03f, 0.025f);
  Step();
  ASSERT_FALSE(shown.empty());
  EXPECT_NEAR(shown.back(), clock->lag + kFrame, 1e-4f) << "the clock runs on from the lag";
}

TEST_F(LinkDiagnosticsTest, TwoPulseTimerHostSendsTwoTimersASecondApartThenCounts) {
  Step();
  ConnectAsHost();
  auto* clock = lan->AddComponent<TCP_Timer>();
  clock->tcpConnection = link;
  clock->localData = data;
  Step();
  EXPECT_EQ(PeerReceives(), ShortMessage(NetFastEvent::Timer));
  EXPECT_FALSE(clock->startTimer);
  EXPECT_EQ(PeerReceives(), ShortMessage(NetFastEvent::Timer));
  EXPECT_TRUE(clock->startTimer);
  const float before = clock->timer;
  Step();
  EXPECT_NEAR(clock->timer - before, kFrame, 1e-5f);
}

}  // namespace
}  // namespace vantor
