// `vantor-server` as a program, and the client's certificate and destination checks over TLS.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "engine/net/AllowList.h"
#include "services/MpBackend.h"
#include "services/mp/SelfSignedCert.h"
#include "services/mp/ServiceClient.h"
#include "services/mp/TlsServer.h"
#include "services/mp/TlsTransport.h"
#include "support/TempDir.h"

namespace vantor::services::mp {
namespace {

// Limits outgoing connections to loopback while a test runs. The allow-list is process-wide, so
// TearDown reloads it, which also undoes a list that a test sets for itself.
class LoopbackOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::net::AllowList::SetCurrent(engine::net::AllowList::Parse("127.0.0.0/8"));
  }
  void TearDown() override { engine::net::AllowList::Reload(); }

  // An empty `ca` makes the client verify against the system's authorities instead of a given
  // file.
  std::unique_ptr<ServiceClient> Client(const std::string& nick, uint16_t port, const std::string& ca) {
    TlsTransport::Options t;
    t.host = "127.0.0.1";
    t.port = port;
    t.trustedCertFile = ca;
    t.connectTimeoutMs = 5000;
    ServiceClient::Options o;
    o.nick = nick;
    return std::make_unique<ServiceClient>(std::make_unique<TlsTransport>(net_, t), o);
  }
  // Pumps the listed clients and then asks `done`, so the condition sees what that round
  // delivered. A client that is not listed makes no progress meanwhile. A time-out returns false
  // instead of failing, which leaves the caller to assert.
  static bool PumpUntil(std::initializer_list<ServiceClient*> clients, const std::function<bool()>& done,
                        int seconds = 5) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
      for (ServiceClient* c : clients) c->Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  std::shared_ptr<NetThread> net_ = std::make_shared<NetThread>();
};

// Reads one line from `fd` within the time-out.
std::string ReadLine(int fd, int timeoutMs) {
  std::string line;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // Waits in slices of 50 ms so that the deadline is checked again even when nothing arrives. An
    // interrupted poll also just goes round again.
    if (::poll(&p, 1, 50) <= 0) continue;
    char c = 0;
    // Reading one byte at a time leaves whatever follows the newline in the pipe for the next
    // call. End of file or an error ends the wait at once, and the partial line is returned.
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line.push_back(c);
  }
  return line;
}

// Starts the real program on a pipe, learns its port from the output, plays through a room with
// two clients, then stops it with a signal and checks how it ended.
TEST_F(LoopbackOnly, TheServerProgramServesARoomAndExitsCleanlyOnSigterm) {
  testsupport::TempDir dir;
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    // Still in the child, whose standard output is now the pipe. execl returns only on failure,
    // and _exit then ends the child without running destructors, which would otherwise delete the
    // parent's temporary directory.
    const std::string data = dir.path().string();
    ::execl(VANTOR_SERVER_BINARY, VANTOR_SERVER_BINARY, "--port", "0", "--regions", "eu,us",
            "--max-room-players", "2", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  // The parent has closed its own write end, so a server that dies early shows up as end of file
  // instead of using up the whole time-out.
  const std::string first = ReadLine(out[0], 10000);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(first, match,
                               std::regex(R"(vantor-server: listening on 127\.0\.0\.1:(\d+), regions eu,us)")))
      << first;
  // The server was started with port 0, which lets the system choose a free port, so the printed
  // line is where the real number comes from.
  const auto port = static_cast<uint16_t>(std::stoi(match[1]));
  const std::string second = ReadLine(out[0], 5000);
  EXPECT_NE(second.find("made a self-signed certificate"), std::string::npos) << second;
  // The certificate is self-signed, so the clients can use the server's own file as their trusted
  // one.
  const std::string ca = (dir.path() / "server-cert.pem").string();

  auto a = Client("A", port, ca);
  auto b = Client("B", port, ca);
  a->Connect("us");
  b->Connect("us");
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return a->IsConnected() && b->IsConnected(); }));
  a->CreateRoom("8080", {});
  ASSERT_TRUE(PumpUntil({a.get()}, [&] { return a->InRoom(); }));
  b->JoinRoom("8080");
  // Both sides are awaited because they learn of the join separately: b from its own reply, a from
  // the news that a player entered.
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return b->InRoom() && a->Players().size() == 2; }));
  std::string got;
  b->callReceived.AddListener([&](const IncomingCall& call) { got = call.method; });
  // The final 2 addresses b, the second to enter the room.
  a->Call(4001, "SetHostReady", CallTarget::Player, {std::string("Player"), std::string()}, 2);
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return !got.empty(); }));
  EXPECT_EQ(got, "SetHostReady");
  EXPECT_EQ(b->MasterActor(), 1);

  std::vector<std::string> reasons;
  // The listeners are in place before the signal is sent, so neither closing can be missed.
  for (ServiceClient* c : {a.get(), b.get()})
    c->disconnected.AddListener([&](DisconnectCause cause, const std::string& why) {
      EXPECT_EQ(cause, DisconnectCause::ClosedByServer);
      reasons.push_back(why);
    });
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(PumpUntil({a.get(), b.get()}, [&] { return reasons.size() == 2; }));
  EXPECT_EQ(reasons[0], "server shutting down");
  int status = -1;
  // Polls for up to 500 × 10 ms, about 5 s. With WNOHANG, waitpid returns 0 while the child still
  // runs and leaves status at -1, which does not read as a normal exit, so a hung server goes on
  // to the SIGKILL below.
  for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!WIFEXITED(status)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::close(out[0]);
}

TEST_F(LoopbackOnly, AClientRefusesAServerItCannotVerify) {
  testsupport::TempDir served, other;
  CertPair real, stranger;
  bool created = false;
  std::string error;
  // Both certificates are made for the same address. The stranger's therefore differs in its key
  // and not in the host it names, so the refusal rests on trust alone.
  ASSERT_TRUE(EnsureSelfSignedCert(served.path(), "127.0.0.1", real, created, error)) << error;
  ASSERT_TRUE(EnsureSelfSignedCert(other.path(), "127.0.0.1", stranger, created, error)) << error;
  TlsServer::Options options;
  options.certFile = real.cert.string();
  options.keyFile = real.key.string();
  TlsServer server(options);
  ASSERT_TRUE(server.Start(error)) << error;
  server.RunInBackground();

  struct Case {
    const char* what;
    std::string ca;
    std::string expected;
  };
  // The expected text also pins down what the client verified against: the path of the given file,
  // or the system's authorities when none is given.
  for (const Case& c : {Case{"another server's certificate", stranger.cert.string(),
                             "against the trusted certificate " + stranger.cert.string()},
                        Case{"no trusted file", "", "against the system's trusted authorities"}}) {
    auto client = Client("A", server.port(), c.ca);
    std::vector<std::pair<DisconnectCause, std::string>> ends;
    client->disconnected.AddListener([&](DisconnectCause cause, const std::string& why) {
      ends.push_back({cause, why});
    });
    client->Connect();
    ASSERT_TRUE(PumpUntil({client.get()}, [&] { return !ends.empty(); })) << c.what;
    // A failed verification is reported as a failed connection, through the same disconnected
    // event as a later loss.
    EXPECT_EQ(ends[0].first, DisconnectCause::ConnectFailed) << c.what;
    EXPECT_NE(ends[0].second.find("could not be verified"), std::string::npos) << ends[0].second;
    EXPECT_NE(ends[0].second.find(c.expected), std::string::npos) << ends[0].second;
    EXPECT_FALSE(client->IsConnected());
  }
  EXPECT_EQ(server.Stats().connections, 0u);  // nothing got past the handshake

  // The right certificate connects.
  auto trusted = Client("B", server.port(), real.cert.string());
  trusted->Connect();
  EXPECT_TRUE(PumpUntil({trusted.get()}, [&] { return trusted->IsConnected(); }));

  // A destination outside the allow-list is never contacted.
  engine::net::AllowList::SetCurrent(engine::net::AllowList::Parse("10.1.0.0/16"));
  auto refused = Client("C", server.port(), real.cert.string());
  std::string why;
  refused->disconnected.AddListener([&](DisconnectCause, const std::string& w) { why = w; });
  refused->Connect();
  ASSERT_TRUE(PumpUntil({refused.get()}, [&] { return !why.empty(); }));
  EXPECT_NE(why.find("outside the allowed destinations"), std::string::npos) << why;
}

}  // namespace
}  // namespace vantor::services::mp
