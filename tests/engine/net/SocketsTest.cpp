// The socket layer against a raw test-side peer on loopback: accept with the peer's address,
// connects that succeed, are refused, time out or are outside the allow-list; end of stream and
// reset seen by the non-blocking read; background writes to a peer that never reads; UDP with its
// source address, local bind, bounded queue and allow-list; the interface list override; the echo.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/net/AllowList.h"
#include "engine/net/NetworkInterfaces.h"
#include "engine/net/Ping.h"
#include "engine/net/TcpConnect.h"
#include "engine/net/TcpListener.h"
#include "engine/net/UdpSocket.h"
#include "support/RawSocket.h"

namespace engine::net {
namespace {

using testsupport::RawSocket;
using testsupport::StepUntil;

// Passed to StepUntil as the work between polls. The kernel and the network thread move these
// sockets along, so the test has nothing to step.
void Idle() {}

// Polls the non-blocking read until at least count bytes have arrived or the stream ends or fails.
// The result can therefore be shorter than count, and callers compare the whole content.
std::vector<uint8_t> ReadAll(TcpStream& stream, size_t count) {
  std::vector<uint8_t> got;
  std::vector<uint8_t> chunk(4096);
  StepUntil(Idle, [&] {
    ReadResult r = stream.Read(chunk);
    // The chunk is reused between reads, so just its first r.count bytes belong to this read.
    got.insert(got.end(), chunk.begin(), chunk.begin() + static_cast<long>(r.count));
    return got.size() >= count || (r.status != ReadStatus::Data && r.status != ReadStatus::Nothing);
  });
  return got;
}

// Waits for a read status other than Data/Nothing (the end of the stream or a failure).
ReadResult WaitForEnd(TcpStream& stream) {
  ReadResult last;
  std::vector<uint8_t> chunk(4096);
  StepUntil(Idle, [&] {
    // Bytes that still arrive are thrown away, so read the data you need first. If the wait runs
    // out, the last Data or Nothing result is returned and the caller's status check fails.
    last = stream.Read(chunk);
    return last.status != ReadStatus::Data && last.status != ReadStatus::Nothing;
  });
  return last;
}

UdpSocket::Options On(const char* address, bool reuse = true) {
  UdpSocket::Options options;
  options.localAddress = address;
  options.reuseAddress = reuse;
  return options;
}

class Sockets : public ::testing::Test {
 protected:
  void SetUp() override { AllowList::SetCurrent(AllowList::Parse("127.0.0.0/8")); }
  void TearDown() override { AllowList::Reload(); }
};

TEST_F(Sockets, ListenerHandsOutConnectionsWithThePeerAddress) {
  TcpListener listener;
  std::string error;
  // Port 0 lets the system pick a free port, which listener.port() then reports.
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0, &error)) << error;
  EXPECT_FALSE(listener.Pending());
  RawSocket peer = RawSocket::Connect(listener.port(), "127.0.0.2");
  ASSERT_TRUE(peer.valid());
  ASSERT_TRUE(StepUntil(Idle, [&] { return listener.Pending(); }));
  TcpStream stream = listener.Accept();
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream.remoteAddress(), "127.0.0.2");
  EXPECT_EQ(stream.remotePort(), peer.localPort());
  // The single waiting connection has been handed out, so nothing may be left pending.
  EXPECT_FALSE(listener.Pending());

  ASSERT_TRUE(peer.SendAll({1, 2, 3}));
  EXPECT_EQ(ReadAll(stream, 3), (std::vector<uint8_t>{1, 2, 3}));
  ASSERT_TRUE(stream.Write({9, 8, 7, 6}));
  EXPECT_EQ(peer.ReadExactly(4), (std::vector<uint8_t>{9, 8, 7, 6}));
}

TEST_F(Sockets, ListeningOnATakenPortFails) {
  // Stays in scope for the whole test, which keeps the port occupied while the listener tries to
  // take it.
  RawSocket taken = RawSocket::Listen();
  TcpListener listener;
  std::string error;
  EXPECT_FALSE(listener.Listen("127.0.0.1", taken.localPort(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(listener.listening());
}

TEST_F(Sockets, ConnectSucceedsOrReportsWhyNot) {
  RawSocket server = RawSocket::Listen();
  TcpConnect ok = TcpConnect::Start("127.0.0.1", server.localPort(), 3.0);
  // Start does not wait for the result; the state leaves Pending when the connection is made,
  // fails or runs out of time.
  ASSERT_TRUE(StepUntil(Idle, [&] { return ok.state() != TcpConnect::State::Pending; }));
  EXPECT_EQ(ok.state(), TcpConnect::State::Connected);
  TcpStream stream = ok.TakeStream();
  ASSERT_TRUE(stream);
  RawSocket accepted = server.Accept();
  ASSERT_TRUE(accepted.valid());
  ASSERT_TRUE(stream.Write({42}));
  EXPECT_EQ(accepted.ReadExactly(1), (std::vector<uint8_t>{42}));

  // A closed port: refused.
  uint16_t closedPort;
  {
    // Listening for a moment yields a real port number. The socket closes at the end of the block,
    // so nothing listens there when the connect starts.
    RawSocket probe = RawSocket::Listen();
    closedPort = probe.localPort();
  }
  TcpConnect refused = TcpConnect::Start("127.0.0.1", closedPort, 3.0);
  ASSERT_TRUE(StepUntil(Idle, [&] { return refused.state() != TcpConnect::State::Pending; }));
  EXPECT_EQ(refused.state(), TcpConnect::State::Failed);
  EXPECT_NE(refused.error().find("refused"), std::string::npos) << refused.error();

  TcpConnect bad = TcpConnect::Start("not.an.address", 80, 3.0);
  // Text that is no address fails inside Start, so the state is checked without polling.
  EXPECT_EQ(bad.state(), TcpConnect::State::Failed);
}

TEST_F(Sockets, ConnectToAListenerThatNeverAnswersTimesOut) {
  // Backlog 0 with its one slot taken: further connects get no answer.
  RawSocket server = RawSocket::Listen("127.0.0.1", 0, 0);
  RawSocket first = RawSocket::Connect(server.localPort());
  ASSERT_TRUE(first.valid());
  TcpConnect hanging = TcpConnect::Start("127.0.0.1", server.localPort(), 0.3);
  ASSERT_TRUE(StepUntil(Idle, [&] { return hanging.state() != TcpConnect::State::Pending; }, 5000));
  // Running out of time is a state of its own, apart from Failed, so callers can tell a silent
  // peer from a refusing one.
  EXPECT_EQ(hanging.state(), TcpConnect::State::TimedOut);
}

TEST_F(Sockets, DestinationsOutsideTheAllowListAreRefused) {
  LogCapture log;
  TcpConnect connect = TcpConnect::Start("192.168.1.20", 55555, 1.0);
  // The refusal is already visible when Start returns, without waiting for the network.
  EXPECT_EQ(connect.state(), TcpConnect::State::Failed);
  EXPECT_TRUE(log.Contains("connect to 192.168.1.20:55555 refused"));

  UdpSocket udp;
  std::string error;
  ASSERT_TRUE(udp.Open(0, On("127.0.0.1"), &error)) << error;
  EXPECT_FALSE(udp.Send({1, 0, 0, 0}, "10.0.0.1", 55555));
  // The broadcast address gets no exception and is checked against the list like other
  // destinations.
  EXPECT_FALSE(udp.Send({1, 0, 0, 0}, "255.255.255.255", 55555));
  EXPECT_TRUE(log.Contains("send to 10.0.0.1:55555 refused"));
  EXPECT_TRUE(log.Contains("send to 255.255.255.255:55555 refused"));

  Ping ping = Ping::Start("8.8.8.8", 1.0);
  EXPECT_EQ(ping.state(), Ping::State::Failed);
  // An echo request has no port, so the message shows 0.
  EXPECT_TRUE(log.Contains("echo to 8.8.8.8:0 refused"));
}

TEST_F(Sockets, ReadReportsEndOfStreamAndReset) {
  TcpListener listener;
  std::string error;
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0, &error));

  struct Case {
    const char* name;
    bool reset;
    ReadStatus expected;
  };
  for (const Case& c : {Case{"orderly close", false, ReadStatus::EndOfStream}, Case{"reset", true, ReadStatus::Error}}) {
    RawSocket peer = RawSocket::Connect(listener.port());
    ASSERT_TRUE(StepUntil(Idle, [&] { return listener.Pending(); })) << c.name;
    TcpStream stream = listener.Accept();
    ASSERT_TRUE(peer.SendAll({5, 6}));
    // The two bytes are read before the peer closes, because a reset can discard data that the
    // receiver has not read yet.
    EXPECT_EQ(ReadAll(stream, 2), (std::vector<uint8_t>{5, 6})) << c.name;
    // An orderly close lets the reader reach the end of the stream, while a reset surfaces as a
    // read error with a text.
    if (c.reset) peer.Reset();
    else peer.Close();
    ReadResult end = WaitForEnd(stream);
    EXPECT_EQ(end.status, c.expected) << c.name;
    if (c.reset) {
      EXPECT_FALSE(end.error.empty());
    }
    // Reporting the end or the error also closes this side of the stream, with no separate call by
    // the owner.
    EXPECT_FALSE(stream.open()) << c.name;
    // Writing on a dead stream is refused or dropped; it never raises a signal.
    for (int i = 0; i < 3; ++i) stream.Write(std::vector<uint8_t>(1000, 1));
  }
}

TEST_F(Sockets, WritesToAPeerThatNeverReadsQueueUntilTheLimitClosesTheStream) {
  TcpListener listener;
  std::string error;
  ASSERT_TRUE(listener.Listen("127.0.0.1", 0, &error));
  RawSocket peer = RawSocket::Connect(listener.port());
  ASSERT_TRUE(StepUntil(Idle, [&] { return listener.Pending(); }));
  TcpStream stream = listener.Accept();
  // The limit of 256 KiB equals four of the 64 KiB blocks written below.
  stream.SetWriteLimit(256 * 1024);
  LogCapture log;
  // The kernel's buffers take a few megabytes; past them the queue grows to its limit.
  bool refused = false;
  // Write returns true while the data can still be queued, so the loop runs on until the first
  // refusal. The 2000 blocks make 125 MiB, far more than the kernel buffers and the limit
  // together, and the bound ends the loop if no refusal comes.
  for (int i = 0; i < 2000 && !refused; ++i) refused = !stream.Write(std::vector<uint8_t>(64 * 1024, 7));
  EXPECT_TRUE(refused);
  // Going over the limit closes the stream instead of blocking the caller or dropping a piece out
  // of the middle of the data.
  EXPECT_FALSE(stream.open());
  EXPECT_TRUE(log.Contains("write queue full"));
}

TEST_F(Sockets, UdpReceivesWithTheSourceAddressAndBindsToALocalAddress) {
  UdpSocket socket;
  std::string error;
  ASSERT_TRUE(socket.Open(0, On("127.0.0.1"), &error)) << error;
  RawSocket sender = RawSocket::Udp("127.0.0.3");
  ASSERT_TRUE(sender.SendTo({1, 2, 3, 4, 5}, socket.port()));
  // Datagrams are queued in the background, so the test waits for the queue before it calls
  // Receive, which returns nothing when the queue is empty.
  ASSERT_TRUE(StepUntil(Idle, [&] { return socket.queued() == 1; }));
  std::optional<Datagram> d = socket.Receive();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(d->sourceAddress, "127.0.0.3");
  EXPECT_EQ(d->sourcePort, sender.localPort());
  EXPECT_FALSE(socket.Receive());

  // Sends leave from the bound port.
  RawSocket receiver = RawSocket::Udp("127.0.0.1");
  ASSERT_TRUE(socket.Send({9}, "127.0.0.1", receiver.localPort()));
  auto got = receiver.ReceiveDatagram();
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, std::vector<uint8_t>{9});

  // A second socket on the same address and port with address reuse binds too.
  UdpSocket same;
  EXPECT_TRUE(same.Open(socket.port(), On("127.0.0.1"), &error)) << error;
  // Without reuse, a taken port fails.
  UdpSocket refused;
  // The first socket was opened with reuse, but that is not enough: the newcomer must ask for it
  // as well.
  EXPECT_FALSE(refused.Open(socket.port(), On("127.0.0.1", false), &error));
}

TEST_F(Sockets, UdpQueueDropsTheOldestWhenFullAndFiltersOnTheNetworkThread) {
  UdpSocket socket;
  std::string error;
  UdpSocket::Options options = On("127.0.0.1");
  options.queueLimit = 4;
  // Runs on the network thread, before a datagram is queued. It looks at nothing but its argument,
  // so it needs no lock; a filter that touches test state would.
  options.accept = [](const Datagram& d) { return d.bytes.size() >= 2; };
  ASSERT_TRUE(socket.Open(0, options, &error)) << error;
  RawSocket sender = RawSocket::Udp("127.0.0.1");
  ASSERT_TRUE(sender.SendTo({0}, socket.port()));  // filtered out
  for (uint8_t i = 1; i <= 6; ++i) ASSERT_TRUE(sender.SendTo({i, i}, socket.port()));
  // Six accepted datagrams into a queue of four push out 1 and 2, leaving 3 to 6. Waiting for
  // exactly two drops also shows that all six have arrived and that the filtered one is not
  // counted. Receiving earlier would make room and change the result.
  ASSERT_TRUE(StepUntil(Idle, [&] { return socket.dropped() == 2; }));
  std::vector<uint8_t> firsts;
  while (auto d = socket.Receive()) firsts.push_back(d->bytes[0]);
  EXPECT_EQ(firsts, (std::vector<uint8_t>{3, 4, 5, 6}));
}

TEST_F(Sockets, InterfaceListAndOwnAddressCanBeOverridden) {
  // The own address has to come from an interface that is up, is not loopback and has an IPv4
  // address. The first three entries each fail one of these conditions, so the first address of
  // the fourth is chosen.
  SetInterfaceOverride(std::vector<NetworkInterface>{
      {"lo", true, true, {"127.0.0.1"}},
      {"wifi-off", false, false, {"10.0.0.5"}},
      {"no-ipv4", true, false, {}},
      {"eth", true, false, {"192.168.1.37", "192.168.1.38"}},
  });
  EXPECT_EQ(ListInterfaces().size(), 4u);
  EXPECT_EQ(OwnIPv4Address("0.0.0.0"), "192.168.1.37");
  SetOwnAddressOverride("127.0.0.2");
  // The explicit own address wins over the interface list, and clearing it with nullopt brings the
  // list back into play.
  EXPECT_EQ(OwnIPv4Address("0.0.0.0"), "127.0.0.2");
  SetOwnAddressOverride(std::nullopt);
  SetInterfaceOverride(std::vector<NetworkInterface>{{"lo", true, true, {"127.0.0.1"}}});
  // With nothing but loopback to choose from, the wildcard is handed back unchanged. A concrete
  // address, as in the next check, is returned as it is.
  EXPECT_EQ(OwnIPv4Address("0.0.0.0"), "0.0.0.0");
  EXPECT_EQ(OwnIPv4Address("127.0.0.1"), "127.0.0.1");
  // The override would otherwise stay in force after this test, and the check below needs the
  // system's real list.
  SetInterfaceOverride(std::nullopt);
  // The real list always holds the loopback interface.
  bool loopback = false;
  for (const NetworkInterface& i : ListInterfaces()) loopback |= i.loopback;
  EXPECT_TRUE(loopback);
}

TEST_F(Sockets, EchoRepliesOrSaysItIsNotPermitted) {
  // Unprivileged echo sockets are allowed only for the groups the system lists; either outcome is
  // a clean, prompt result.
  Ping ping = Ping::Start("127.0.0.1", 2.0);
  ASSERT_TRUE(StepUntil(Idle, [&] { return ping.state() != Ping::State::Pending; }, 4000));
  // The outcome depends on the machine, so both results pass. Another final state fails the test
  // and prints the error text of the ping.
  if (ping.state() == Ping::State::NotPermitted) EXPECT_EQ(ping.error(), "not permitted");
  else EXPECT_EQ(ping.state(), Ping::State::Replied) << ping.error();
}

}  // namespace
}  // namespace engine::net
