/*
 * Exercises the cloud service without a network: a test sends messages into CloudCore under a
 * connection number, and the replies are collected into a mailbox per connection. Both directions
 * pass through the frame encoder and decoder, so the wire form is tested along the way. Mail links
 * are opened by the operator's console, which works on the same data folder while the core is
 * running. A connection must be announced with Connect before it sends, and a Hello must name its
 * device before sign-in tokens or pushes are used. The last two tests need no running core and
 * cover a broken store and malformed message bodies.
 */
#include "services/cloud/CloudCore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "services/cloud/Console.h"
#include "support/CloudMail.h"
#include "support/TempDir.h"

namespace vantor::services::cloud {
namespace {

const std::string kDevA(32, 'a');
const std::string kDevB(32, 'b');
constexpr const char* kPassword = "correct horse 42";

// Every message crosses the wire form both ways, as it would between a client and a server.
CloudMessage OverTheWire(const CloudMessage& m, bool fromClient) {
  // The frame starts with four bytes that are not part of the body. The decoder takes the body
  // alone, so the pointer moves on by 4 and the size shrinks by 4.
  const std::string frame = EncodeCloudFrame(m);
  std::string error;
  const auto decoded = DecodeCloudBody(
      {reinterpret_cast<const uint8_t*>(frame.data()) + 4, frame.size() - 4}, fromClient, error);
  EXPECT_TRUE(decoded) << error;
  EXPECT_EQ(*decoded, m);
  return decoded.value_or(CloudMessage{});
}

// A cloud core in a temporary data folder whose rules let each account read and write its own
// node "own/$uid" and anyone signed in read it.
class CloudCoreTest : public ::testing::Test {
 protected:
  CloudCoreTest() {
    const auto signedIn = [](const RuleContext& ctx) { return ctx.auth.has_value(); };
    CloudOptions options;
    options.dataDir = dir_.path();
    options.hash = HashLimits::Minimum();
    // A push queued by the console reaches the core through the store, not through a message, so a
    // short poll keeps the wait in Replies small.
    options.pushPollMs = 20;
    // Reading needs just a session, while writing needs a verified account whose uid equals the
    // $uid part of the path. So ren can read own/<kira's uid> but not write it.
    options.rules = Rules({{.pattern = "own/$uid", .read = signedIn,
                            .write = [](const RuleContext& ctx) { return ctx.verified && ctx.IsAuth(ctx.Var("$uid")); }}});
    std::string why;
    core_ = CloudCore::Open(std::move(options), why);
    EXPECT_TRUE(core_) << why;
  }

  // Does not wait for a reply, which suits messages such as Hello and SignOut whose answers the
  // tests do not read. Use Ask where one reply is expected.
  void Send(CloudConnId conn, const CloudMessage& m) { core_->Receive(conn, OverTheWire(m, true)); }
  // The replies that reach a connection, waiting (bounded) until `count` have come.
  std::vector<CloudMessage> Replies(CloudConnId conn, size_t count = 1) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The body runs at least once, so a count of 0 still drains what is ready and returns without
    // waiting for more. Tests use that to show that a connection stays silent.
    do {
      core_->WaitIdle();
      // TakeReplies hands over the messages of every connection at once. Those for other
      // connections are filed in inbox_ until their own Replies call, or they would be lost.
      for (auto& [id, m] : core_->TakeReplies()) inbox_[id].push_back(OverTheWire(m, false));
      // An idle core is not enough for a push, which turns up at a later poll, so the loop sleeps
      // and tries again until the deadline.
      if (inbox_[conn].size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (inbox_[conn].size() < count && std::chrono::steady_clock::now() < deadline);
    // Empties the mailbox as it returns it, including messages beyond count, so no message is seen
    // twice.
    return std::exchange(inbox_[conn], {});
  }
  // Expects exactly one message on the connection. A listener's pending Changed message would be
  // counted too, so collect those with Replies before asking.
  CloudMessage Ask(CloudConnId conn, CloudMessage m) {
    m.id = ++nextId_;
    Send(conn, m);
    const auto replies = Replies(conn);
    EXPECT_EQ(replies.size(), 1u);
    return replies.empty() ? CloudMessage{} : replies.back();
  }
  std::string LastLink(const std::string& kind) { return testsupport::LastMailLink(OutboxFolder(dir_.path()), kind); }
  // Keeps its own output streams and returns just the exit status. The core may stay open on the
  // same folder meanwhile.
  int Console(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    args.insert(args.begin(), {"--data-dir", dir_.path().string()});
    return RunConsole("/nonexistent", args, in, out, err);
  }
  // A verified account signed in on `conn` from `device`.
  std::string VerifiedAccount(CloudConnId conn, const std::string& device, const std::string& email) {
    // The order matters: connect, name the device, create the account (which also signs it in),
    // ask for the mail, then open the link.
    core_->Connect(conn);
    Send(conn, {.type = CloudType::Hello, .device = device});
    const CloudMessage created = Ask(conn, {.type = CloudType::CreateUser, .email = email, .secret = kPassword});
    EXPECT_EQ(created.error, 0);
    EXPECT_EQ(Ask(conn, {.type = CloudType::SendVerify}).error, 0);
    EXPECT_EQ(Console({"open-link", LastLink("verify")}), 0);
    // The link is opened outside this connection, so a new sign-in is made and its reply is
    // checked for the verified flag.
    const CloudMessage in = Ask(conn, {.type = CloudType::SignIn, .email = email, .secret = kPassword});
    EXPECT_EQ(in.error, 0);
    EXPECT_TRUE(in.verified);
    return in.uid;
  }

  // Members are destroyed in reverse order, so core_ goes before the folder it works in and before
  // the log capture, which therefore covers its shutdown.
  engine::LogCapture log_;
  testsupport::TempDir dir_;
  std::unique_ptr<CloudCore> core_;
  std::map<CloudConnId, std::vector<CloudMessage>> inbox_;
  uint64_t nextId_ = 0;
};

TEST_F(CloudCoreTest, AccountsWriteTheirOwnNodesAndListenersOnOtherConnectionsHear) {
  const std::string kira = VerifiedAccount(1, kDevA, "kira@example.test");
  const std::string ren = VerifiedAccount(2, kDevB, "ren@example.test");
  // The id is chosen by the sender and comes back with each change. The two accounts used up ids 1
  // to 6, so the update on connection 1 below also carries 7; this does not matter, as replies are
  // kept by connection.
  Send(2, {.type = CloudType::Listen, .id = 7, .path = "own/" + kira});
  auto heard = Replies(2);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].type, CloudType::Changed);
  EXPECT_FALSE(heard[0].has) << "the first call carries the current value: none yet";

  EXPECT_EQ(Ask(1, {.type = CloudType::Update, .writes = {{"own/" + kira, R"({"crystals":112.5})"}}}).error, 0);
  // This message was caused by the other connection's update, and collecting it here also leaves
  // the mailbox empty for the Ask calls on connection 2 below.
  heard = Replies(2);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].id, 7u);
  EXPECT_EQ(heard[0].json, R"({"crystals":112.5})");
  // The session decides whose node is whose: ren cannot write kira's.
  EXPECT_EQ(Ask(2, {.type = CloudType::Update, .writes = {{"own/" + kira, "1"}}}).error,
            static_cast<int32_t>(DbError::PermissionDenied));
  const CloudMessage read = Ask(2, {.type = CloudType::Get, .path = "own/" + kira});
  EXPECT_TRUE(read.has);
  EXPECT_EQ(read.json, R"({"crystals":112.5})");
  EXPECT_NE(ren, kira);
  // Signed out, ren's listener loses its read at the next change and ends.
  Send(2, {.type = CloudType::SignOut});
  // The write itself succeeds for kira; the listener's read is checked again when the change is
  // delivered, and that is where the missing session shows.
  EXPECT_EQ(Ask(1, {.type = CloudType::Update, .writes = {{"own/" + kira, "2"}}}).error, 0);
  heard = Replies(2);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].error, static_cast<int32_t>(DbError::PermissionDenied));
  EXPECT_EQ(Ask(1, {.type = CloudType::Update, .writes = {{"own/" + kira, "3"}}}).error, 0);
  // The listener ended with the error above, so this further change produces nothing for
  // connection 2.
  EXPECT_TRUE(Replies(2, 0).empty());
}

TEST_F(CloudCoreTest, AnUnverifiedAccountIsSignedInButCannotWrite) {
  // No Hello is sent here: creating an account and signing in with a password work without a
  // device.
  core_->Connect(1);
  const CloudMessage created = Ask(1, {.type = CloudType::CreateUser, .email = "kira@example.test", .secret = kPassword});
  ASSERT_EQ(created.error, 0);
  EXPECT_FALSE(created.verified);
  // The path holds the account's own uid, so the missing verification is the one part of the write
  // rule that fails.
  EXPECT_EQ(Ask(1, {.type = CloudType::Update, .writes = {{"own/" + created.uid, "1"}}}).error,
            static_cast<int32_t>(DbError::PermissionDenied));
  // The address differs from the first in case alone and still counts as the same account.
  EXPECT_EQ(Ask(1, {.type = CloudType::CreateUser, .email = "KIRA@example.test", .secret = kPassword}).error,
            static_cast<int32_t>(AuthError::EmailAlreadyInUse));
  EXPECT_EQ(Ask(1, {.type = CloudType::SignIn, .email = "kira@example.test", .secret = "nope nope"}).error,
            static_cast<int32_t>(AuthError::WrongPassword));
}

TEST_F(CloudCoreTest, SignInTokensWorkOnTheirDeviceUntilRevokedOrThePasswordIsReset) {
  VerifiedAccount(1, kDevA, "kira@example.test");
  // The token is tied to the device named in connection 1's Hello, and the reply's secret field
  // carries it.
  const CloudMessage issued = Ask(1, {.type = CloudType::IssueToken});
  ASSERT_EQ(issued.error, 0);
  ASSERT_FALSE(issued.secret.empty());

  // A later run of the same device signs in with it; another device cannot.
  core_->Connect(2);
  Send(2, {.type = CloudType::Hello, .device = kDevA});
  EXPECT_EQ(Ask(2, {.type = CloudType::SignInToken, .email = "kira@example.test", .secret = issued.secret}).error, 0);
  core_->Connect(3);
  Send(3, {.type = CloudType::Hello, .device = kDevB});
  EXPECT_EQ(Ask(3, {.type = CloudType::SignInToken, .email = "kira@example.test", .secret = issued.secret}).error,
            static_cast<int32_t>(AuthError::InvalidToken));

  // A password reset revokes it.
  EXPECT_EQ(Ask(1, {.type = CloudType::SendReset, .email = "kira@example.test"}).error, 0);
  EXPECT_EQ(Console({"open-link", LastLink("reset")}, "another password\n"), 0);
  // Connection 2 is on the right device and was let in with this token before, so the refusal can
  // come from the reset alone.
  EXPECT_EQ(Ask(2, {.type = CloudType::SignInToken, .email = "kira@example.test", .secret = issued.secret}).error,
            static_cast<int32_t>(AuthError::InvalidToken));

  // Sign-out revokes the next one.
  const CloudMessage second = Ask(1, {.type = CloudType::IssueToken});
  EXPECT_EQ(Ask(1, {.type = CloudType::RevokeToken, .secret = second.secret}).error, 0);
  EXPECT_EQ(Ask(2, {.type = CloudType::SignInToken, .email = "kira@example.test", .secret = second.secret}).error,
            static_cast<int32_t>(AuthError::InvalidToken));
  // Without a session there is nothing to issue.
  core_->Connect(4);
  EXPECT_EQ(Ask(4, {.type = CloudType::IssueToken}).error, static_cast<int32_t>(AuthError::NotSignedIn));
}

TEST_F(CloudCoreTest, PushesReachTheSubscribedDevice) {
  // No account is signed in: a push subscription depends on the device from Hello.
  core_->Connect(1);
  Send(1, {.type = CloudType::Hello, .device = kDevA});
  Send(1, {.type = CloudType::PushSubscribe});
  auto got = Replies(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, CloudType::PushToken);
  EXPECT_EQ(got[0].secret.size(), 64u);
  ASSERT_EQ(Console({"push", "--device", kDevA, "--from", "operators", "--data", R"({"k":1})"}), 0);
  // The message arrives once the core polls the store, which Replies allows for by retrying.
  got = Replies(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].type, CloudType::PushMessage);
  EXPECT_EQ(got[0].from, "operators");
  EXPECT_EQ(got[0].json, R"({"k":1})");
}

TEST_F(CloudCoreTest, NoPasswordOrTokenIsLeftInTheDataFolderOrTheLog) {
  VerifiedAccount(1, kDevA, "kira@example.test");
  const CloudMessage issued = Ask(1, {.type = CloudType::IssueToken});
  // A failed sign-in is included because a rejected guess can be close to a real password and must
  // not be stored either.
  Ask(1, {.type = CloudType::SignIn, .email = "kira@example.test", .secret = "a wrong guess"});
  Ask(1, {.type = CloudType::SendReset, .email = "kira@example.test"});
  ASSERT_EQ(Console({"open-link", LastLink("reset")}, "the reset password\n"), 0);
  // Uses the new password once over a connection as well, so both the console and the core have
  // handled it before the search.
  ASSERT_EQ(Ask(1, {.type = CloudType::SignIn, .email = "kira@example.test", .secret = "the reset password"}).error, 0);
  core_.reset();  // the store's journal is folded back into the file
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    // Files are searched as raw bytes, so a secret inside the database file would be found too.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    for (const std::string& secret : {std::string(kPassword), std::string("a wrong guess"),
                                     std::string("the reset password"), issued.secret})
      EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
  }
  // Without this floor the search would also pass on an empty folder.
  EXPECT_GE(files, 3u) << "the store and the two mails";
  for (const auto& line : log_.entries())
    for (const std::string& secret : {std::string(kPassword), std::string("the reset password"), issued.secret})
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

TEST(CloudCoreOpen, AnUnusableStoreLeavesTheServiceUnavailable) {
  engine::LogCapture log;
  testsupport::TempDir dir;
  std::filesystem::create_directories(StoreFile(dir.path()).parent_path());
  std::ofstream(StoreFile(dir.path())) << "precious bytes";
  CloudOptions options;
  options.dataDir = dir.path();
  std::string why;
  // Open gives nothing back for a file it cannot use, and the reason goes to the log as well.
  EXPECT_FALSE(CloudCore::Open(std::move(options), why));
  EXPECT_TRUE(log.Contains("unavailable"));
  std::ifstream in(StoreFile(dir.path()));
  // The unusable file must keep its content: it is neither replaced nor repaired.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious bytes");
}

TEST(CloudProtocol, MalformedBodiesAreRefused) {
  const auto body = [](const nlohmann::json& j) { return nlohmann::json::to_msgpack(j); };
  std::string deep = "1";
  // Each case names what is wrong with it and from which side it comes. The side matters: type 202
  // is accepted from a client but refused from a server, and 251 is refused from a client.
  const struct {
    std::string name;
    std::vector<uint8_t> bytes;
    bool fromClient;
  } cases[] = {
      {"empty", {}, true},
      {"not msgpack", {0xc1, 0x00}, true},
      {"array", body(nlohmann::json::array({1, 2})), true},
      {"no type", body({{"id", 1}}), true},
      {"server type from client", body({{"t", 251}}), true},
      {"client type from server", body({{"t", 202}}), false},
      {"unknown key", body({{"t", 202}, {"zz", 1}}), true},
      {"text as number", body({{"t", 202}, {"e", 5}}), true},
      {"long e-mail", body({{"t", 202}, {"e", std::string(300, 'x')}}), true},
      {"negative id", body({{"t", 211}, {"id", -1}}), true},
      {"nested writes", body({{"t", 212}, {"w", {{"a", {{"b", "1"}}}}}}), true},
      {"too many writes", [&] {
         // Builds keys p0 to p32, 33 valid writes in one update, so their number is the reason for
         // the refusal.
         nlohmann::json w = nlohmann::json::object();
         for (int i = 0; i < 33; ++i) w["p" + std::to_string(i)] = "1";
         return body({{"t", 212}, {"w", w}});
       }(), true},
      {"deep nesting", std::vector<uint8_t>(20000, 0x81), true},
  };
  for (const auto& c : cases) {
    std::string error;
    // A refusal must also give a reason, and the case name is printed because the loop shares one
    // line for all of them.
    EXPECT_FALSE(DecodeCloudBody(c.bytes, c.fromClient, error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
  // Peeking gives the type of a body with a known type number, here 212 for Update, and nothing
  // for an unknown one such as 5.
  EXPECT_EQ(PeekCloudType(body({{"t", 212}, {"w", {{"a", "1"}}}})), CloudType::Update);
  EXPECT_FALSE(PeekCloudType(body({{"t", 5}})));
}

}  // namespace
}  // namespace vantor::services::cloud
