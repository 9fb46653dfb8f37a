// A real run of `vantor-server` and its console with a cloud client over TLS: an account is
// registered, verified, signed in with its password and with a sign-in token, reset and signed
// in again; then nothing the run left behind (the server's data folder, its output, the console's
// output, the client's log) holds a password or the token.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/AllowList.h"
#include "services/cloud/CloudClient.h"
#include "services/cloud/Console.h"
#include "services/mp/TlsTransport.h"
#include "support/CloudMail.h"
#include "support/TempDir.h"

namespace vantor::services::cloud {
namespace {

// A file that does not exist yet reads as empty text, which lets the test poll the log before the
// server has written to it.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Starts `vantor-server ARGS` with its standard output and error appended to `log` and `input`
// on its standard input; gives its process id.
pid_t Start(const std::vector<std::string>& args, const std::filesystem::path& log, const std::string& input = "") {
  int in[2];
  // A failed pipe and a failed fork both give -1, which the caller can test before waiting.
  if (::pipe(in) != 0) return -1;
  const pid_t pid = ::fork();
  // The child never leaves this block: execv replaces it, or _exit ends it with 127, so a program
  // that cannot be started shows up as a wrong exit status. It closes its copy of the pipe's write
  // end, or it would never see the end of its own input.
  if (pid == 0) {
    // Append mode lets the server and the later console runs share one log without overwriting
    // each other.
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::dup2(in[0], STDIN_FILENO);
    ::close(in[1]);
    // The first entry is the program's own name, and execv needs the null pointer at the end. It
    // takes non-const pointers but does not change the text, hence the casts.
    std::vector<char*> argv{const_cast<char*>(VANTOR_SERVER_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VANTOR_SERVER_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  // The text goes into the pipe in one write, which suits short input; more than the pipe can hold
  // would block until the child reads. Closing the write end afterwards gives the child its end of
  // input.
  if (!input.empty()) (void)!::write(in[1], input.data(), input.size());
  ::close(in[1]);
  return pid;
}

// Waits (bounded) for the process to end; its exit status, or -1.
int Wait(pid_t pid, int seconds = 30) {
  int status = 0;
  // With 10 ms per round, 30 seconds make 3000 rounds.
  for (int i = 0; i < seconds * 100; ++i) {
    // WNOHANG returns at once with 0 while the process runs. A process ended by a signal has no
    // exit status and counts as -1.
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  // The process was killed and then waited for without a limit, so it does not stay behind as a
  // zombie.
  return -1;
}

TEST(CloudServerProgram, NoPasswordOrTokenIsLeftInItsFolderOrAnyOutput) {
  engine::net::AllowList::SetCurrent(engine::net::AllowList::Parse("127.0.0.1/32"));
  engine::LogCapture clientLog;
  testsupport::TempDir data, logs;
  const auto log = logs.path() / "server.log";
  const std::string folder = data.path().string();
  // Port 0 lets the system pick a free port, which the test then reads from the log.
  const pid_t server = Start({"--port", "0", "--data-dir", folder}, log);
  ASSERT_GT(server, 0);
  uint16_t port = 0;
  for (int i = 0; i < 1000 && port == 0; ++i) {
    std::smatch m;
    // The match refers into this string, so the text must live until the port number has been
    // taken from it.
    const std::string text = ReadFile(log);
    if (std::regex_search(text, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))"))) port = static_cast<uint16_t>(std::stoi(m[1]));
    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(port, 0) << ReadFile(log);
  EXPECT_NE(ReadFile(log).find("cloud store"), std::string::npos);

  mp::TlsTransport::Options link;
  link.host = "127.0.0.1";
  link.port = port;
  // The client trusts the certificate in the server's data folder. The path is used only after the
  // server has reported that it is listening.
  link.trustedCertFile = (data.path() / "server-cert.pem").string();
  link.connectTimeoutMs = 5000;
  auto net = std::make_shared<mp::NetThread>();
  CloudClient client(std::make_unique<mp::TlsTransport>(net, link), {.device = std::string(32, 'c')});
  // The task once completed (a copy: the handle passed in is a temporary).
  const auto await = [&](const auto& task) {
    // Tasks complete while this thread calls Pump, so sleeping alone would never finish one. The
    // limit is 5000 rounds of 2 ms, about ten seconds.
    for (int i = 0; i < 5000 && !task->IsCompleted(); ++i) {
      client.Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(task->IsCompleted());
    return *task;
  };
  const std::string email = "kira@example.test";
  // The three passwords share no full text with each other, so a hit in the search below points to
  // one of them.
  const std::string first = "first secret 1234", wrong = "a wrong guess 99", reset = "the reset one 5678";
  const std::string outbox = OutboxFolder(data.path()).string();

  ASSERT_EQ(await(client.CreateUserWithEmailAndPassword(email, first)).error(), AuthError::None);
  ASSERT_EQ(await(client.SendEmailVerification()).error(), AuthError::None);
  const std::string verify = testsupport::LastMailLink(outbox, "verify");
  ASSERT_FALSE(verify.empty());
  // The console runs as a second process on the folder the server has open, and waiting for it
  // ensures the account is verified before the next sign-in.
  EXPECT_EQ(Wait(Start({"cloud", "--data-dir", folder, "open-link", verify}, log)), 0);
  EXPECT_EQ(await(client.SignInWithEmailAndPassword(email, wrong)).error(), AuthError::WrongPassword);
  ASSERT_EQ(await(client.SignInWithEmailAndPassword(email, first)).error(), AuthError::None);
  EXPECT_TRUE(client.CurrentUser()->emailVerified);
  // Issued while the session is open. The sign-out that follows leaves it valid, as the next
  // sign-in shows.
  const std::string token = await(client.IssueSignInToken()).result();
  ASSERT_FALSE(token.empty());
  client.SignOut();
  ASSERT_EQ(await(client.SignInWithToken(email, token)).error(), AuthError::None);
  ASSERT_EQ(await(client.SendPasswordResetEmail(email)).error(), AuthError::None);
  // The console reads the new password from standard input as one line, so it does not appear
  // among the process arguments.
  EXPECT_EQ(Wait(Start({"cloud", "--data-dir", folder, "open-link", testsupport::LastMailLink(outbox, "reset")}, log,
                       reset + "\n")),
            0);
  EXPECT_EQ(await(client.SignInWithToken(email, token)).error(), AuthError::InvalidToken) << "the reset revoked it";
  EXPECT_EQ(await(client.SignInWithEmailAndPassword(email, reset)).error(), AuthError::None);

  ASSERT_EQ(::kill(server, SIGTERM), 0);
  // A status of 0 shows that the server handled the signal and ended by itself; death by the
  // signal would give -1. Its files are searched only after that.
  EXPECT_EQ(Wait(server), 0);

  const std::vector<std::string> secrets = {first, wrong, reset, token};
  size_t files = 0;
  // The log folder holds the output of the server and of both console runs, since they were
  // started with the same log file.
  for (const auto& folderToSearch : {data.path(), logs.path()}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folderToSearch)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      const std::string bytes = ReadFile(entry.path());
      for (const std::string& secret : secrets) EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
    }
  }
  // Guards against a search that passes because it found too few files to read.
  EXPECT_GE(files, 5u) << "the store, two mails, the certificate and the log at least";
  for (const auto& line : clientLog.entries())
    for (const std::string& secret : secrets) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  // SetCurrent replaced the list for the whole process, so it is loaded again for the tests that
  // follow.
  engine::net::AllowList::Reload();
}

}  // namespace
}  // namespace vantor::services::cloud
