// The older LAN text links against a raw test-side peer on loopback: unframed texts (a long one
// arrives split at 1024 bytes, two quick ones may arrive merged), one text per frame, the
// listening side that cannot send, a connect that fails with its log line instead of ending the
// program, the loop-back manager talking to itself, and the JSON records (a HostMessage of type 3
// round-trips its payload; a text that is not such a record gives nothing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/AllowList.h"
#include "lan/IPConnection.h"
#include "lan/TCPConnectionManager.h"
#include "lan/TextMessages.h"
#include "support/RawSocket.h"
#include "lan/LoopbackRuntimeFixture.h"

namespace vantor {
namespace {

using testsupport::RawSocket;

class TextLinksTest : public vantor::testing::LoopbackRuntimeFixture {
 protected:
  static uint16_t FreePort() {
    RawSocket probe = RawSocket::Listen("127.0.0.1");
    return probe.localPort();
  }
};

TEST_F(TextLinksTest, ListeningLinkHandsOutOneUnframedTextPerFrameAndCannotSend) {
  auto* link = runtime.CreateObject("Link")->AddComponent<IPConnection>();
  link->port = 0;
  std::vector<std::string> texts;
  link->onMessageReceived.AddListener([&](const std::string& t) { texts.push_back(t); });
  Step();
  ASSERT_TRUE(link->isRunning);
  RawSocket peer = RawSocket::Connect(link->link().listeningPort());
  ASSERT_TRUE(StepUntil([&] { return link->link().acceptedCount() == 1; }));

  const std::string longText(1500, 'x');
  ASSERT_TRUE(peer.SendAll(std::vector<uint8_t>(longText.begin(), longText.end())));
  ASSERT_TRUE(StepUntil([&] { return texts.size() == 2; }));
  EXPECT_EQ(texts[0].size(), 1024u);
  EXPECT_EQ(texts[1].size(), 476u);

  // The listening side has no stream to write to.
  link->SendNetMessage("hello");
  EXPECT_TRUE(peer.ReadExactly(1, 200).empty());

  // The peer leaving ends its connection without an error.
  peer = RawSocket();
  ASSERT_TRUE(StepUntil([&] { return link->link().acceptedCount() == 0; }));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0u);
}

TEST_F(TextLinksTest, ConnectingOutSendsJsonRecordsAndReadsTheAnswers) {
  auto* link = runtime.CreateObject("Link")->AddComponent<IPConnection>();
  RawSocket server = RawSocket::Listen("127.0.0.1");
  link->port = server.localPort();
  std::vector<std::string> texts;
  link->onMessageReceived.AddListener([&](const std::string& t) { texts.push_back(t); });
  link->ConnectToServer("127.0.0.1");
  RawSocket accepted = server.Accept();
  ASSERT_TRUE(accepted.valid());
  ASSERT_TRUE(StepUntil([&] { return link->link().hasOutgoing(); }));

  link->SendNetEventMessage(NetMessage{2, 1, "ignored", "payload"});
  std::string sent;
  ASSERT_TRUE(testsupport::StepUntil([&] { Step(); },
                                     [&] {
                                       std::vector<uint8_t> bytes = accepted.ReadExactly(1, 50);
                                       sent.append(bytes.begin(), bytes.end());
                                       return !sent.empty() && sent.back() == '}';
                                     }));
  std::optional<NetMessage> read = NetMessageFromJson(sent);
  ASSERT_TRUE(read) << sent;
  EXPECT_EQ(read->netEvent, 2);
  EXPECT_EQ(read->netEventType, 1);
  EXPECT_EQ(read->ipSender, IPConnection::GetLocalIPAddress()) << "stamped with the own address";
  EXPECT_EQ(read->data, "payload");

  // Two texts written at once by the peer: however they arrive, one text per frame, nothing lost.
  const std::string both = "first second";
  ASSERT_TRUE(accepted.SendAll(std::vector<uint8_t>(both.begin(), both.end())));
  std::string joined;
  ASSERT_TRUE(StepUntil([&] {
    joined.clear();
    for (const std::string& t : texts) joined += t;
    return joined == both;
  }));
}

TEST_F(TextLinksTest, FailuresAreLoggedNotThrown) {
  auto* link = runtime.CreateObject("Link")->AddComponent<IPConnection>();
  link->port = FreePort();
  RawSocket taken = RawSocket::Listen("127.0.0.1", link->port);
  Step();
  EXPECT_FALSE(link->isRunning);
  EXPECT_TRUE(log.Contains("Failed to start TCP server: "));

  link->port = FreePort();
  link->ConnectToServer("127.0.0.1");
  ASSERT_TRUE(StepUntil([&] { return log.Contains("Failed to connect to server: "); }));
  link->ConnectToServer("192.168.1.20");
  ASSERT_TRUE(StepUntil([&] { return log.Count("Failed to connect to server: ") == 2; }));
  EXPECT_FALSE(link->link().hasOutgoing());
}

TEST_F(TextLinksTest, LoopbackManagerTalksToItself) {
  auto* manager = runtime.CreateObject("Manager")->AddComponent<TCPConnectionManager>();
  manager->port = FreePort();
  std::vector<std::string> texts;
  manager->onMessageReceived.AddListener([&](const std::string& t) { texts.push_back(t); });
  Step();
  ASSERT_TRUE(StepUntil([&] { return manager->link().hasOutgoing() && manager->link().acceptedCount() == 1; }));
  manager->SendNetMessage("ping");
  ASSERT_TRUE(StepUntil([&] { return !texts.empty(); }));
  EXPECT_EQ(texts[0], "ping");
}

TEST(TextMessagesTest, HostMessageRoundTripsItsPayloadAndRefusesWhatIsNotARecord) {
  engine::LogCapture log;
  const nlohmann::json payload = {{"netEvent", 3}, {"netEventType", 1}, {"ipSender", "10.0.0.2"}, {"data", "x"}};
  const std::string text = HostMessageHandler::SerializeMessage(HostMessageType::CreateCharacters, payload);
  std::optional<HostMessage> message = HostMessageFromJson(text);
  ASSERT_TRUE(message);
  EXPECT_EQ(message->type, HostMessageType::CreateCharacters);
  EXPECT_EQ(message->ipSender, IPConnection::GetLocalIPAddress());
  EXPECT_EQ(HostMessageHandler::DeserializeMessage(text), payload);

  for (const char* bad :
       {"", "not json", "[1,2]", "{\"type\":3}", "{\"type\":99,\"ipSender\":\"\",\"data\":\"{}\"}",
        "{\"type\":\"3\",\"ipSender\":\"\",\"data\":\"{}\"}", "{\"type\":3,\"ipSender\":\"\",\"data\":\"{no\"}"})
    EXPECT_FALSE(HostMessageHandler::DeserializeMessage(bad)) << bad;
  // Event numbers past 32 bits, including those that would wrap to -1 or INT64_MIN if read signed.
  for (const char* event : {"1e20", "4294967296", "18446744073709551615", "9223372036854775808"})
    EXPECT_FALSE(NetMessageFromJson(std::string("{\"netEvent\":") + event +
                                    ",\"netEventType\":0,\"ipSender\":\"\",\"data\":\"\"}"))
        << event;
}

}  // namespace
}  // namespace vantor
