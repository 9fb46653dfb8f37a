// The game's cloud client against the cloud core behind both transports: the server embedded in
// the process and `vantor-server`'s TLS front on a loopback port, with the game's access rules.
#include "services/cloud/CloudClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/AllowList.h"
#include "frontend/CloudRules.h"
#include "services/cloud/Console.h"
#include "services/mp/EmbeddedServer.h"
#include "services/mp/Protocol.h"
#include "services/mp/SelfSignedCert.h"
#include "services/mp/TlsServer.h"
#include "services/mp/TlsTransport.h"
#include "support/CloudMail.h"
#include "support/CloudRuleTable.h"
#include "support/TempDir.h"

namespace vantor::services::cloud {
namespace {

const std::string kDevA(32, 'a');
const std::string kDevB(32, 'b');
constexpr const char* kPassword = "correct horse 42";

// The parameter of the suites below: each of their tests runs once for either value, with the same
// expectations on both links.
enum class Link { Embedded, Tls };

// A cloud core in a temporary data folder, served by the embedded server or the TLS front.
class CloudClientTest : public ::testing::TestWithParam<Link> {
 protected:
  void SetUp() override {
    // The allow list is shared by the whole process. It is narrowed to the loopback address here
    // and loaded again in TearDown, so later tests do not inherit it.
    engine::net::AllowList::SetCurrent(engine::net::AllowList::Parse("127.0.0.1/32"));
    CloudOptions options;
    options.dataDir = dir_.path();
    options.hash = HashLimits::Minimum();
    // Pushes are queued by the console in the data folder, apart from the running server, which
    // has to look for them. A short period keeps the wait short.
    options.pushPollMs = 20;
    options.rules = CloudRules();
    // The clock is copied at this point, so a derived fixture has to set it in its constructor; a
    // test body would come too late.
    options.nowUnixMs = nowUnixMs_;
    std::string why;
    std::shared_ptr<CloudCore> core = CloudCore::Open(std::move(options), why);
    ASSERT_TRUE(core) << why;
    Serve(core);
  }
  // The clients go first, while the server they are connected to still exists, and the allow list
  // comes back only when the links are gone.
  void TearDown() override {
    clients_.clear();
    tls_.reset();
    engine::net::AllowList::Reload();
  }

  void Serve(std::shared_ptr<CloudCore> core) {
    if (GetParam() == Link::Embedded) {
      // Setting embedded_ is also what tells the other helpers which link is in use; tls_ stays
      // null in this case.
      embedded_ = std::make_shared<mp::EmbeddedServer>(mp::ServerLimits{}, &mp::ServerCore::SteadyMs, core);
      return;
    }
    mp::CertPair pair;
    bool created = false;
    std::string error;
    // The certificate is made for the loopback address inside the test's own folder. Its path is
    // kept in cert_, because the clients have to trust this very certificate to connect.
    ASSERT_TRUE(mp::EnsureSelfSignedCert(dir_.path() / "tls", "127.0.0.1", pair, created, error)) << error;
    cert_ = pair.cert.string();
    mp::TlsServer::Options options;
    options.certFile = pair.cert.string();
    options.keyFile = pair.key.string();
    options.cloud = std::move(core);
    tls_ = std::make_unique<mp::TlsServer>(options);
    ASSERT_TRUE(tls_->Start(error)) << error;
    tls_->RunInBackground();
  }

  std::unique_ptr<mp::Transport> NewTransport() {
    if (embedded_) return std::make_unique<mp::EmbeddedTransport>(embedded_);
    mp::TlsTransport::Options options;
    options.host = "127.0.0.1";
    // Asked of the running server, since its options name no port. A client can therefore be made
    // only after Serve has started it.
    options.port = tls_->port();
    options.trustedCertFile = cert_;
    options.connectTimeoutMs = 5000;
    return std::make_unique<mp::TlsTransport>(net_, options);
  }
  // The reference stays good when more clients are added: the vector holds pointers, so growing it
  // does not move the clients. They live until TearDown, and PumpUntil drives each of them.
  CloudClient& NewClient(const std::string& device) {
    CloudClient::Options options;
    options.device = device;
    clients_.push_back(std::make_unique<CloudClient>(NewTransport(), options));
    return *clients_.back();
  }
  // Pumps every client, a frame at a time, until `done` holds (at most 10 s).
  bool PumpUntil(const std::function<bool()>& done) {
    // All clients are pumped, not just the one being waited for, since a test may wait for one
    // client to hear of another's change. The condition is looked at after each round, so at least
    // one pump comes before a true answer, and a timeout gives false.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      for (auto& c : clients_) c->Pump();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  // The task once completed (a copy: the caller's handle may be a temporary).
  template <class T>
  T Await(const std::shared_ptr<T>& task) {
    // A timeout is recorded as a failure but does not stop the test; the task is then copied as it
    // stands, not completed.
    EXPECT_TRUE(PumpUntil([&] { return task->IsCompleted(); }));
    return *task;
  }
  int Console(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    // The console works on the same data folder as the running server, which is how it opens links
    // and queues pushes for it. What it prints is dropped and only the exit code comes back.
    args.insert(args.begin(), {"--data-dir", dir_.path().string()});
    return RunConsole("/nonexistent", args, in, out, err);
  }
  std::string LastLink(const std::string& kind) { return testsupport::LastMailLink(OutboxFolder(dir_.path()), kind); }
  // A registered, verified account signed in on `client`; gives its id.
  std::string VerifiedAccount(CloudClient& client, const std::string& email) {
    EXPECT_EQ(Await(client.CreateUserWithEmailAndPassword(email, kPassword)).error(), AuthError::None);
    EXPECT_EQ(Await(client.SendEmailVerification()).error(), AuthError::None);
    EXPECT_EQ(Console({"open-link", LastLink("verify")}), 0);
    // Signs in a second time, after the link was opened, because the account was still unverified
    // when it was created; this result is the one that must show it as verified.
    const AuthTask in = Await(client.SignInWithEmailAndPassword(email, kPassword));
    EXPECT_EQ(in.error(), AuthError::None);
    EXPECT_TRUE(in.result().emailVerified);
    return in.result().uid;
  }

  std::function<int64_t()> nowUnixMs_;  // the server's clock; the system clock when empty
  engine::LogCapture log_;
  testsupport::TempDir dir_;
  std::shared_ptr<mp::EmbeddedServer> embedded_;
  // One network thread is shared by the TLS transports of a test; the embedded link does not use
  // it.
  std::shared_ptr<mp::NetThread> net_ = std::make_shared<mp::NetThread>();
  std::unique_ptr<mp::TlsServer> tls_;
  std::string cert_;
  std::vector<std::unique_ptr<CloudClient>> clients_;
};

TEST_P(CloudClientTest, EveryAnswerComesOnALaterFrameNeverInsideTheCall) {
  CloudClient& a = NewClient(kDevA);
  int heard = 0;
  bool changedInside = false;
  // Counts changes of the signed-in state. Over the whole test there are two: the new account's
  // sign-in and the sign-out.
  a.stateChanged.AddListener([&] { ++heard; });
  const auto version = a.GetValue("lastVersion");
  const auto created = a.CreateUserWithEmailAndPassword("kira@example.test", kPassword);
  const auto badPath = a.GetValue("users/../x");
  const uint64_t listener = a.AddValueListener("lastVersion", [&](const ValueEvent&) { changedInside = true; });
  // No client has been pumped yet, so nothing may have completed, not even on the embedded link,
  // where no network stands between call and answer.
  EXPECT_FALSE(version->IsCompleted());
  EXPECT_FALSE(created->IsCompleted());
  EXPECT_FALSE(badPath->IsCompleted()) << "a refused path is answered at the next frame too";
  EXPECT_FALSE(changedInside);
  EXPECT_FALSE(a.CurrentUser());

  EXPECT_EQ(Await(badPath).error(), DbError::InvalidPath);
  EXPECT_EQ(Await(version).error(), DbError::None);
  // A path that holds nothing is read without an error; the missing value shows in `exists`.
  EXPECT_FALSE(version->result().exists);
  ASSERT_EQ(Await(created).error(), AuthError::None);
  ASSERT_TRUE(a.CurrentUser());
  EXPECT_EQ(a.CurrentUser()->uid, created->result().uid);
  EXPECT_FALSE(a.CurrentUser()->emailVerified);
  // Creating an account also signs it in, which makes one change. The reads, one of them refused,
  // add none.
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(PumpUntil([&] { return changedInside; })) << "the listener's first call: the current value";
  a.RemoveValueListener(listener);

  // Signing out is immediate and says so.
  a.SignOut();
  EXPECT_FALSE(a.CurrentUser());
  // No pump lies between the sign-out and this check, so the listener was called inside SignOut
  // itself. That differs from the answers above, which wait for a frame.
  EXPECT_EQ(heard, 2);
}

TEST_P(CloudClientTest, AccountsKeepToTheirOwnNodesUnderTheGameRules) {
  CloudClient& a = NewClient(kDevA);
  CloudClient& b = NewClient(kDevB);
  // An unverified account is signed in but cannot write.
  const AuthTask unverified = Await(a.CreateUserWithEmailAndPassword("kira@example.test", kPassword));
  ASSERT_EQ(unverified.error(), AuthError::None);
  const std::string kira = unverified.result().uid;
  // Gives {"userID":"<id>","crystals":5}, the account's own record. The same text is refused
  // before verification and accepted after it, so the verified state makes the difference.
  const std::string record = R"({"userID":")" + kira + R"(","crystals":5})";
  EXPECT_EQ(Await(a.SetRawJson("users/" + kira, record)).error(), DbError::PermissionDenied);

  // Each error kind reaches the caller.
  const struct {
    // Just one row is a wrong password for a real account, which stays below the five that would
    // lock it.
    std::string email, password;
    AuthError expected;
  } refusals[] = {
      {"kira@example.test", "a wrong guess", AuthError::WrongPassword},
      {"nobody@example.test", kPassword, AuthError::UserNotFound},
      {"", kPassword, AuthError::MissingEmail},
      {"kira@example.test", "", AuthError::MissingPassword},
      {"kira@", kPassword, AuthError::InvalidEmail},
      {std::string(300, 'k') + "@example.test", kPassword, AuthError::InvalidEmail},
  };
  for (const auto& r : refusals)
    EXPECT_EQ(Await(b.SignInWithEmailAndPassword(r.email, r.password)).error(), r.expected) << r.email;
  // The address is taken without regard to case, so the upper-case form meets the account
  // registered above.
  EXPECT_EQ(Await(b.CreateUserWithEmailAndPassword("KIRA@example.test", kPassword)).error(),
            AuthError::EmailAlreadyInUse);
  EXPECT_EQ(Await(b.CreateUserWithEmailAndPassword("ren@example.test", "short")).error(), AuthError::WeakPassword);
  // None of the refused calls may leave the second client signed in.
  EXPECT_FALSE(b.CurrentUser());

  EXPECT_EQ(Await(a.SendEmailVerification()).error(), AuthError::None);
  ASSERT_EQ(Console({"open-link", LastLink("verify")}), 0);
  // The client signs in anew before it repeats the write, as its present session began while the
  // account was unverified.
  ASSERT_EQ(Await(a.SignInWithEmailAndPassword("kira@example.test", kPassword)).error(), AuthError::None);
  EXPECT_EQ(Await(a.SetRawJson("users/" + kira, record)).error(), DbError::None);
  EXPECT_EQ(Await(a.SetRawJson("users/" + kira + "/crystals", "112.5")).error(), DbError::None);
  const ReadTask own = Await(a.GetValue("users/" + kira + "/crystals"));
  EXPECT_TRUE(own.result().exists);
  EXPECT_EQ(own.result().json, "112.5");

  // Another account reads and writes none of it.
  const std::string ren = VerifiedAccount(b, "ren@example.test");
  EXPECT_NE(ren, kira);
  // The text is a valid JSON number, so the value's form is not what gets the write refused.
  EXPECT_EQ(Await(b.SetRawJson("users/" + kira + "/crystals", "1e6")).error(), DbError::PermissionDenied);
  EXPECT_EQ(Await(b.GetValue("users/" + kira)).error(), DbError::PermissionDenied);
  EXPECT_EQ(Await(b.Remove("users/" + kira)).error(), DbError::PermissionDenied);
  // Read by the owner after the refused write and removal, to show that neither of them changed
  // anything.
  EXPECT_EQ(Await(a.GetValue("users/" + kira + "/crystals")).result().json, "112.5");
}

TEST_P(CloudClientTest, TheOtherAccountErrorsReachTheCallerToo) {
  CloudClient& a = NewClient(kDevA);
  // Calls that need a session, asked without one.
  EXPECT_EQ(Await(a.SendEmailVerification()).error(), AuthError::NotSignedIn);
  EXPECT_EQ(Await(a.UpdateDisplayName("KIRA")).error(), AuthError::NotSignedIn);
  EXPECT_EQ(Await(a.IssueSignInToken()).error(), AuthError::NotSignedIn);

  VerifiedAccount(a, "kira@example.test");
  // The helper has only just sent this account a verification mail, so a second request comes too
  // soon.
  EXPECT_EQ(Await(a.SendEmailVerification()).error(), AuthError::TooManyRequests) << "one mail per spacing";
  EXPECT_EQ(Await(a.UpdateDisplayName(std::string(65, 'k'))).error(), AuthError::InvalidName);
  EXPECT_EQ(Await(a.UpdateDisplayName("KIRA")).error(), AuthError::None);
  EXPECT_EQ(Await(a.SendPasswordResetEmail("nobody@example.test")).error(), AuthError::UserNotFound);

  // Wrong guesses lock the account for a while, the right password included.
  CloudClient& b = NewClient(kDevB);
  // Five failures are allowed and answered as wrong passwords. The sixth try, with the right one,
  // is turned away without signing in.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Await(b.SignInWithEmailAndPassword("kira@example.test", "a wrong guess")).error(),
              AuthError::WrongPassword);
  EXPECT_EQ(Await(b.SignInWithEmailAndPassword("kira@example.test", kPassword)).error(), AuthError::TooManyRequests);
  EXPECT_FALSE(b.CurrentUser());
}

TEST_P(CloudClientTest, ValuesCrossTheLinkExactlyAndAnUpdateLandsWholeOrNotAtAll) {
  CloudClient& a = NewClient(kDevA);
  const std::string kira = VerifiedAccount(a, "kira@example.test");
  const std::string record = "users/" + kira;
  // Writes a complete player record first; the 10 crystals and the `characters` entry read back
  // further down come from it.
  ASSERT_EQ(Await(a.SetRawJson(record, testsupport::CloudRulePlayer(kira, ""))).error(), DbError::None);
  // Ticks beyond 2^53 stay exact; a float keeps its shortest text.
  ASSERT_EQ(Await(a.UpdateChildren({{record + "/lastSessionDate", "638700000000000001"},
                                    {record + "/playedTime", "0.1"}})).error(),
            DbError::None);
  const ReadTask whole = Await(a.GetValue(record));
  ASSERT_TRUE(whole.result().exists);
  const Json read = Json::parse(whole.result().json);
  // Doubles of this size lie 128 apart, so a trip through one would turn the final 1 into 0. The
  // value has to travel as an integer.
  EXPECT_EQ(read["lastSessionDate"].get<int64_t>(), 638700000000000001);
  // A 32-bit float widened to a double would print as 0.10000000149011612; the text has to stay as
  // it was written.
  EXPECT_EQ(read["playedTime"].dump(), "0.1");
  EXPECT_EQ(read["characters"], Json::parse(R"({"aura":1})")) << "the subtree comes back whole";

  // One refused path refuses the update: the allowed path beside it is not written either.
  const std::string ren = VerifiedAccount(NewClient(kDevB), "ren@example.test");
  EXPECT_EQ(Await(a.UpdateChildren({{record + "/crystals", "99"}, {"users/" + ren + "/crystals", "99"}})).error(),
            DbError::PermissionDenied);
  // The allowed half of the refused update would have made this 99; it is still the 10 of the
  // first record.
  EXPECT_EQ(Await(a.GetValue(record + "/crystals")).result().json, "10");
}

TEST_P(CloudClientTest, ListenersHearAnotherClientsChangesUntilRemoved) {
  CloudClient& a = NewClient(kDevA);
  CloudClient& b = NewClient(kDevB);
  const std::string kira = VerifiedAccount(a, "kira@example.test");
  VerifiedAccount(b, "ren@example.test");
  ASSERT_EQ(Await(a.SetRawJson("users/" + kira, R"({"userID":")" + kira + R"("})")).error(), DbError::None);

  std::vector<ValueEvent> heard;
  const uint64_t id = b.AddValueListener("usernames/KIRA", [&](const ValueEvent& e) { heard.push_back(e); });
  // The first event is the present value, sent without any change. Waiting for it before the claim
  // keeps the two events apart: the name is absent in the first and taken in the second.
  ASSERT_TRUE(PumpUntil([&] { return heard.size() == 1; }));
  EXPECT_FALSE(heard[0].snapshot.exists);

  // A name claim: the name and the record's field in one update.
  const WriteTask claim = Await(a.UpdateChildren({{"usernames/KIRA", '"' + kira + '"'},
                                                   {"users/" + kira + "/username", R"("KIRA")"}}));
  ASSERT_EQ(claim.error(), DbError::None);
  ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard[1].error, DbError::None);
  // Snapshots hold JSON text, so a string value comes with its quotes.
  EXPECT_EQ(heard[1].snapshot.json, '"' + kira + '"');
  // The other account cannot take it.
  EXPECT_EQ(Await(b.SetRawJson("usernames/KIRA", R"("somebody else")")).error(), DbError::PermissionDenied);

  b.RemoveValueListener(id);
  ASSERT_EQ(Await(a.SetRawJson("users/" + kira + "/crystals", "3")).error(), DbError::None);
  // A read the rules refuse ends the listener with the error.
  b.AddValueListener("users/" + kira + "/crystals", [&](const ValueEvent& e) { heard.push_back(e); });
  // This client is signed in as ren and may not read kira's crystals. AddValueListener does not
  // report that itself: the refusal arrives later, as the listener's event.
  ASSERT_TRUE(PumpUntil([&] { return heard.size() == 3; }));
  EXPECT_EQ(heard[2].error, DbError::PermissionDenied);
}

TEST_P(CloudClientTest, SignInTokensAndPushesCrossTheLink) {
  CloudClient& a = NewClient(kDevA);
  VerifiedAccount(a, "kira@example.test");
  const TokenTask issued = Await(a.IssueSignInToken());
  ASSERT_EQ(issued.error(), AuthError::None);
  const std::string token = issued.result();
  // Signing out leaves the token alone, and the new client below still signs in with it.
  a.SignOut();

  // The next run of the same device signs in with the token alone.
  CloudClient& again = NewClient(kDevA);
  EXPECT_EQ(Await(again.SignInWithToken("kira@example.test", token)).error(), AuthError::None);
  EXPECT_EQ(Await(again.RevokeSignInToken(token)).error(), AuthError::None);
  // This client has the device id the token was issued for, so the refusal can come only from the
  // revocation.
  EXPECT_EQ(Await(a.SignInWithToken("kira@example.test", token)).error(), AuthError::InvalidToken);

  std::string pushToken;
  std::vector<PushMessage> pushes;
  again.tokenReceived.AddListener([&](const std::string& t) { pushToken = t; });
  again.messageReceived.AddListener([&](const PushMessage& m) { pushes.push_back(m); });
  again.SubscribePush();
  // The push token shows that the subscription has reached the server. The console sends only
  // after that, and both listeners were added before subscribing, so neither event can be missed.
  ASSERT_TRUE(PumpUntil([&] { return !pushToken.empty(); }));
  ASSERT_EQ(Console({"push", "--device", kDevA, "--from", "operators", "--data", R"({"k":1})"}), 0);
  ASSERT_TRUE(PumpUntil([&] { return !pushes.empty(); }));
  EXPECT_EQ(pushes[0].from, "operators");
  // The payload arrives as the very text given on the command line.
  EXPECT_EQ(pushes[0].data, R"({"k":1})");
}

TEST_P(CloudClientTest, RequestsTheLinkCannotCarryAreRefusedByTheClient) {
  CloudClient& a = NewClient(kDevA);
  // Building the table starts all the calls before the first pump. The sizes: 70 KiB and two
  // quotes make 71,682 bytes, over the 65,536 of one value, while two values of 61,442 each pass
  // alone but together exceed a frame. The bytes c0 af are an overlong form that UTF-8 forbids.
  const struct {
    std::string name;
    TaskPtr<WriteTask> task;
    DbError expected;
  } cases[] = {
      {"no paths", a.UpdateChildren({}), DbError::InvalidValue},
      {"a dot segment", a.SetRawJson("users/./x", "1"), DbError::InvalidPath},
      {"a value over 64 KiB", a.SetRawJson("x", '"' + std::string(70 * 1024, 'x') + '"'), DbError::TooLarge},
      {"two values over the frame", a.UpdateChildren({{"x", '"' + std::string(60 * 1024, 'x') + '"'},
                                                      {"y", '"' + std::string(60 * 1024, 'y') + '"'}}),
       DbError::TooLarge},
      {"text that is not UTF-8", a.SetRawJson("x", "\"\xc0\xaf\""), DbError::InvalidValue},
  };
  for (const auto& c : cases) EXPECT_EQ(Await(c.task).error(), c.expected) << c.name;
  // No account is registered in this test, and the server would answer UserNotFound for it.
  // WrongPassword is the client's own answer to a password too long to send.
  EXPECT_EQ(Await(a.SignInWithEmailAndPassword("kira@example.test", std::string(300, 'p'))).error(),
            AuthError::WrongPassword);
  // The link stayed up through all of it.
  EXPECT_EQ(Await(a.GetValue("lastVersion")).error(), DbError::None);
}

TEST_P(CloudClientTest, ALostLinkFailsWhatIsPendingSignsOutAndEndsListeners) {
  CloudClient& a = NewClient(kDevA);
  VerifiedAccount(a, "kira@example.test");
  std::vector<ValueEvent> heard;
  a.AddValueListener("lastVersion", [&](const ValueEvent& e) { heard.push_back(e); });
  // The first event has to be in before the link is cut, so that the second can only be the loss.
  ASSERT_TRUE(PumpUntil([&] { return heard.size() == 1; }));
  int changes = 0;
  // Added after the sign-in, so it counts only what the lost link causes.
  a.stateChanged.AddListener([&] { ++changes; });

  // The server ends the connection (the TLS front stops altogether).
  if (embedded_) embedded_->core().CloseAll(mp::CloseCode::Shutdown, "closing for the test");
  else tls_->Stop();
  // The client has not been pumped since the cut, so it takes the call without knowing of the
  // loss. The task must still complete, with an error, rather than wait for good.
  const auto pending = a.GetValue("lastVersion");
  ASSERT_TRUE(PumpUntil([&] { return pending->IsCompleted(); }));
  EXPECT_EQ(pending->error(), DbError::Unavailable);
  EXPECT_FALSE(a.CurrentUser());
  EXPECT_EQ(changes, 1);
  // Losing the link gives the listener exactly one last event, which carries the error.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1].error, DbError::Unavailable);
  EXPECT_FALSE(a.IsConnected());

  // The next call connects again: to the embedded server at once, to a stopped one never.
  const DbError next = Await(a.GetValue("lastVersion")).error();
  // Only the connections of the embedded server were closed, so a new one is accepted there; the
  // stopped TLS front listens no more.
  EXPECT_EQ(next, embedded_ ? DbError::None : DbError::Unavailable);
}

// The game's rule table over the link: each case's caller is a client of its device signed in as
// one of five accounts registered through the account service (all verified but one), and the
// operator writes the case's tree before it. The server's clock stands still while they run.
class CloudRuleTableTest : public CloudClientTest {
 protected:
  // Runs before SetUp, which hands the clock to the server. It starts at the system's time and
  // then never moves, so cases that depend on the time give the same result however long the table
  // takes.
  CloudRuleTableTest() {
    const int64_t startMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch()).count();
    nowUnixMs_ = [startMs] { return startMs; };
  }

  // The client of the session's device signed in as its account (none: signed out); made once.
  CloudClient& Caller(const Session& who) {
    // A caller without an account has the empty id in its key, so there is one signed-out client
    // for each device.
    const auto key = std::make_pair(who.uid.value_or(""), who.device);
    if (const auto found = callers_.find(key); found != callers_.end()) return *found->second;
    CloudClient& client = NewClient(who.device);
    if (who.uid) {
      // The e-mail is looked up by account id, so an account must have come through Register; an
      // unknown id throws here.
      const AuthTask in = Await(client.SignInWithEmailAndPassword(emails_.at(*who.uid), kPassword));
      EXPECT_EQ(in.error(), AuthError::None);
    }
    callers_[key] = &client;
    return client;
  }
  // A new account signed in on a client of `device`, verified when asked; gives its id.
  std::string Register(const std::string& email, bool verified, const std::string& device) {
    CloudClient& client = NewClient(device);
    std::string uid;
    if (verified) {
      uid = VerifiedAccount(client, email);
    } else {
      const AuthTask created = Await(client.CreateUserWithEmailAndPassword(email, kPassword));
      EXPECT_EQ(created.error(), AuthError::None);
      uid = created.result().uid;
    }
    emails_[uid] = email;
    // Stored under its device, so Caller finds this client already signed in and makes a new one
    // only when a case uses the account from another device.
    callers_[{uid, device}] = &client;
    return uid;
  }

  std::map<std::string, std::string> emails_;  // account id -> e-mail
  // These pointers do not own the clients; clients_ does, and keeps them until TearDown.
  std::map<std::pair<std::string, std::string>, CloudClient*> callers_;  // (account id, device) -> client
};

TEST_P(CloudRuleTableTest, EveryRowAllowsAndRefusesOverTheLink) {
  testsupport::CloudRuleIds ids;
  // The server chooses the account ids, so the accounts have to exist before the table and the
  // tree can be built around them.
  ids.a = Register("kira@example.test", true, ids.devA);
  ids.b = Register("ren@example.test", true, ids.devA);
  ids.c = Register("cat@example.test", true, ids.devA);
  ids.d = Register("dee@example.test", true, ids.devA);
  ids.u = Register("unverified@example.test", false, ids.devA);
  // The table's "now" is taken from the server's frozen clock, so both agree exactly on times at a
  // limit.
  ids.now = TicksFromUnixMs(nowUnixMs_());
  const auto cases = testsupport::CloudRuleCases(ids);
  const auto tree = testsupport::CloudRuleTree(ids);

  // The operator's own connection to the server's store, to put back the tree before each case.
  std::string why;
  auto store = Store::Open(StoreFile(dir_.path()), why);
  ASSERT_TRUE(store) << why;
  const Rules none;
  // This clock gives ticks, unlike the Unix milliseconds of the server's options. The operator's
  // rule set is empty, and its writes go through AdminUpdate, not through the rules under test.
  Database operatorDb(*store, none, [&] { return ids.now; });
  // Before each case every top-level node the table touches is removed and the tree written anew.
  std::set<std::string> tops;
  const auto addTops = [&](const std::vector<PathWrite>& writes) {
    // "users/abc/crystals" gives "users". A path without a slash gives itself, since find then
    // returns npos and substr takes the whole text.
    for (const auto& w : writes) tops.insert(w.path.substr(0, w.path.find('/')));
  };
  addTops(tree);
  for (const auto& c : cases) {
    addTops(c.setup);
    // The writes under test count too: one that is allowed may create a node the tree does not
    // have, and it would still be there for the next case.
    addTops(c.write);
  }
  std::vector<PathWrite> clear;
  // Writing null removes a node with everything below it.
  for (const auto& top : tops) clear.push_back({top, "null"});

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters: clear, then the tree, then the case's own setup on top. Writing the tree
    // alone would leave behind what an earlier case had added beside it.
    ASSERT_EQ(operatorDb.AdminUpdate(clear), DbError::None);
    ASSERT_EQ(operatorDb.AdminUpdate(tree), DbError::None);
    if (!c.setup.empty()) {
      ASSERT_EQ(operatorDb.AdminUpdate(c.setup), DbError::None);
    }
    CloudClient& client = Caller(c.who);
    // Makes sure the caller is who the row says before its answer is judged. A client that had
    // lost its session would otherwise be refused for the wrong reason and seem to confirm a
    // refusing row.
    ASSERT_EQ(client.CurrentUser().has_value(), c.who.uid.has_value());
    if (c.who.uid) {
      ASSERT_EQ(client.CurrentUser()->uid, *c.who.uid);
      ASSERT_EQ(client.CurrentUser()->emailVerified, c.who.verified);
    }
    DbError e;
    // A row with a read path tests the read; any other row sends its writes as a single update.
    if (!c.read.empty()) {
      e = Await(client.GetValue(c.read)).error();
    } else {
      std::map<std::string, std::string> writes;
      for (const auto& w : c.write) writes[w.path] = w.json;
      e = Await(client.UpdateChildren(writes)).error();
    }
    // Rows say only yes or no, so the error's name is printed to tell a refusal by the rules from
    // another failure.
    EXPECT_EQ(e == DbError::None, c.allowed) << c.name << ": " << DbErrorName(e);
  }
}

// The suite is named on its own, so it runs the rule table alone; the tests of the base fixture
// belong to the other suite and are not repeated here.
INSTANTIATE_TEST_SUITE_P(Links, CloudRuleTableTest, ::testing::Values(Link::Embedded, Link::Tls),
                         [](const auto& info) { return info.param == Link::Embedded ? "Embedded" : "Tls"; });

INSTANTIATE_TEST_SUITE_P(Links, CloudClientTest, ::testing::Values(Link::Embedded, Link::Tls),
                         [](const auto& info) { return info.param == Link::Embedded ? "Embedded" : "Tls"; });

// One connection of the embedded server, driven frame by frame.
struct RawLink {
  explicit RawLink(std::shared_ptr<mp::EmbeddedServer> server) : transport(std::move(server)) { transport.Open(); }
  // The frame bodies (or the closing) that come within a few steps.
  std::vector<mp::TransportEvent> Take(size_t wanted) {
    // The Connected event is left out and everything else is kept. One poll may bring several
    // events, so the result can be longer than `wanted`, and after ten seconds it can be shorter;
    // callers check the size before they index.
    std::vector<mp::TransportEvent> got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < wanted && std::chrono::steady_clock::now() < until) {
      for (auto& e : transport.Poll())
        if (e.kind != mp::TransportEvent::Kind::Connected) got.push_back(std::move(e));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
  }
  static std::optional<CloudMessage> Cloud(const mp::TransportEvent& e) {
    std::string error;
    return DecodeCloudBody({reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size()}, false, error);
  }
  static std::optional<mp::Message> Multiplayer(const mp::TransportEvent& e) {
    // The same bytes can be read by either decoder, so a test picks the one for the service it
    // expects. Here they are decoded as a message sent by the server.
    return mp::DecodeBody({reinterpret_cast<const uint8_t*>(e.data.data()), e.data.size()}, mp::Sender::Server).message;
  }
  mp::EmbeddedTransport transport;
};

// Made like the fixture's core, but with the default push period and clock, since the tests below
// send no pushes and do not move the time.
std::shared_ptr<CloudCore> OpenCore(const std::filesystem::path& dir) {
  CloudOptions options;
  options.dataDir = dir;
  options.hash = HashLimits::Minimum();
  options.rules = CloudRules();
  std::string why;
  return CloudCore::Open(std::move(options), why);
}

TEST(CloudOnTheServerLink, OneConnectionCarriesBothServices) {
  engine::LogCapture log;
  testsupport::TempDir dir;
  auto server = std::make_shared<mp::EmbeddedServer>(mp::ServerLimits{}, &mp::ServerCore::SteadyMs, OpenCore(dir.path()));
  RawLink link(server);
  mp::Message hello;
  hello.type = mp::MsgType::Hello;
  hello.protocol = mp::kProtocolVersion;
  hello.app = "vantor";
  // Both requests go out before any answer is taken, so the answers must also come in the order of
  // the requests: the welcome first, then the value.
  link.transport.Send(mp::EncodeFrame(hello));
  link.transport.Send(EncodeCloudFrame({.type = CloudType::Get, .id = 5, .path = "lastVersion"}));
  const auto got = link.Take(2);
  ASSERT_EQ(got.size(), 2u);
  const auto welcome = RawLink::Multiplayer(got[0]);
  ASSERT_TRUE(welcome);
  EXPECT_EQ(welcome->type, mp::MsgType::Welcome);
  const auto value = RawLink::Cloud(got[1]);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, CloudType::Value);
  // The answer carries the request's id, by which a caller can match the two.
  EXPECT_EQ(value->id, 5u);
  EXPECT_EQ(value->error, 0);

  // A malformed cloud message closes the connection as a malformed multiplayer one does.
  nlohmann::json bad = {{"t", static_cast<int>(CloudType::Get)}, {"id", 6}, {"path", 12}};
  const auto body = nlohmann::json::to_msgpack(bad);
  std::string frame(4, '\0');
  // The body is far below 256 bytes, so its length fits in the first of the four header bytes and
  // the others stay zero. A longer body would need them filled as well.
  frame[0] = static_cast<char>(body.size());
  frame.append(body.begin(), body.end());
  link.transport.Send(frame);
  // Two events are due: the closing message that gives the reason, then the end of the connection
  // itself.
  const auto closing = link.Take(2);
  ASSERT_EQ(closing.size(), 2u);
  const auto closed = RawLink::Multiplayer(closing[0]);
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->type, mp::MsgType::Closing);
  EXPECT_EQ(closed->code, static_cast<int32_t>(mp::CloseCode::ProtocolError));
  EXPECT_EQ(closing[1].kind, mp::TransportEvent::Kind::Closed);
}

TEST(CloudOnTheServerLink, AQuietCloudClientStaysConnectedByItsPings) {
  engine::LogCapture log;
  testsupport::TempDir dir;
  mp::ServerLimits limits;
  // The client pings every 100 ms, so about three pings fit into the silence the server allows.
  // The loop runs 1200 ms, four times that limit, in which the client sends nothing else once its
  // read is answered.
  limits.silenceMs = 300;
  auto server = std::make_shared<mp::EmbeddedServer>(limits, &mp::ServerCore::SteadyMs, OpenCore(dir.path()));
  CloudClient client(std::make_unique<mp::EmbeddedTransport>(server), {.device = kDevA, .pingPeriodMs = 100});
  const auto first = client.GetValue("lastVersion");
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1200);
  bool dropped = false;
  while (std::chrono::steady_clock::now() < until) {
    client.Pump();
    // Until the first answer is in, the client may not be connected yet, and that must not count
    // as a drop.
    if (first->IsCompleted() && !client.IsConnected()) dropped = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(first->error(), DbError::None);
  EXPECT_FALSE(dropped);
  // The server's log is checked too, because a drop could fall between two looks at the client.
  EXPECT_FALSE(log.Contains("no message for"));
}

TEST(CloudOnTheServerLink, WithoutAUsableStoreEveryCallIsAnsweredUnavailable) {
  engine::LogCapture log;
  // The null core stands for a server that runs without a cloud store. It still takes connections,
  // so the client gets answers instead of a lost link.
  auto server = std::make_shared<mp::EmbeddedServer>(mp::ServerLimits{}, &mp::ServerCore::SteadyMs, nullptr);
  CloudClient client(std::make_unique<mp::EmbeddedTransport>(server), {.device = kDevA});
  const auto signIn = client.SignInWithEmailAndPassword("kira@example.test", kPassword);
  const auto read = client.GetValue("lastVersion");
  const auto write = client.SetRawJson("x", "1");
  // Nobody is signed in here, yet the expected error is Unavailable and not NotSignedIn: the
  // missing service comes before the missing session.
  const auto token = client.IssueSignInToken();
  std::vector<ValueEvent> heard;
  client.AddValueListener("lastVersion", [&](const ValueEvent& e) { heard.push_back(e); });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits for the four tasks and the listener together, and gives up after ten seconds so that an
  // unanswered call fails the checks below instead of hanging the test.
  while (!(signIn->IsCompleted() && read->IsCompleted() && write->IsCompleted() && token->IsCompleted() &&
           !heard.empty()) &&
         std::chrono::steady_clock::now() < until) {
    client.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(signIn->error(), AuthError::Unavailable);
  EXPECT_EQ(read->error(), DbError::Unavailable);
  EXPECT_EQ(write->error(), DbError::Unavailable);
  EXPECT_EQ(token->error(), AuthError::Unavailable);
  // The listener hears of the error once and is not called again while the other answers come in.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].error, DbError::Unavailable);
}

}  // namespace
}  // namespace vantor::services::cloud
