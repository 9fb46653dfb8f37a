/*
 * Runs operator commands in process through RunConsole against a temporary data folder, then
 * checks the exit status, the printed text and what the store holds. The fixture's Mail opens the
 * store directly to create an account and send a link, and closes it before Run hands that link to
 * the console. The statuses tested are 0 for success, 1 for a refused operation and 2 for a
 * command line that cannot be accepted.
 */
#include "services/cloud/Console.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/Log.h"
#include "services/cloud/Accounts.h"
#include "support/CloudMail.h"
#include "support/TempDir.h"

namespace vantor::services::cloud {
namespace {

// The operator's console over a server data folder.
class CloudConsoleTest : public ::testing::Test {
 protected:
  // Both streams are emptied first, so out_ and err_ hold the text of the latest run alone.
  int Run(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    out_.str("");
    err_.str("");
    args.insert(args.begin(), {"--data-dir", dir_.path().string()});
    return RunConsole("/nonexistent", args, in, out_, err_);
  }
  // Registers an account in the folder's store and returns the link of its newest mail.
  std::string Mail(const std::string& kind) {
    std::string why;
    std::filesystem::create_directories(StoreFile(dir_.path()).parent_path());
    auto store = Store::Open(StoreFile(dir_.path()), why);
    AccountsOptions options;
    options.hash = HashLimits::Minimum();
    options.outbox = OutboxFolder(dir_.path());
    Accounts accounts(*store, options);
    AccountRow row;
    // The sign-in doubles as a lookup that fills row. The first call finds no account and creates
    // it; a later call works only while the password is still the old one.
    if (accounts.SignIn("kira@example.test", "old password", row) == AuthError::UserNotFound) {
      EXPECT_EQ(accounts.Create("kira@example.test", "old password", row), AuthError::None);
    }
    uid_ = row.uid;
    // Any kind other than "verify" sends a reset mail.
    EXPECT_EQ(kind == "verify" ? accounts.SendVerification(row.uid) : accounts.SendPasswordReset(row.email),
              AuthError::None);
    return testsupport::LastMailLink(OutboxFolder(dir_.path()), kind);
  }

  engine::LogCapture log_;
  testsupport::TempDir dir_;
  std::ostringstream out_, err_;
  std::string uid_;
};

TEST_F(CloudConsoleTest, LinksVerifyAndResetOnce) {
  const std::string verify = Mail("verify");
  EXPECT_EQ(Run({"open-link", verify}), 0) << err_.str();
  EXPECT_NE(out_.str().find("verified"), std::string::npos);
  // The link was used up by the run above, so the same text now fails just as an unknown token
  // does.
  EXPECT_EQ(Run({"open-link", verify}), 1);
  EXPECT_EQ(Run({"open-link", "vantor-cloud://verify?token=00ff"}), 1);

  const std::string reset = Mail("reset");
  // The refused password must not use up the link: the next run opens the same one and succeeds.
  EXPECT_EQ(Run({"open-link", reset}, "short\n"), 1) << "a weak password is refused";
  EXPECT_EQ(Run({"open-link", reset}, "the new password\n"), 0) << err_.str();
  EXPECT_EQ(out_.str().find("the new password"), std::string::npos);
  std::string why;
  // A fresh Accounts over the same file shows that the console's changes were stored.
  auto store = Store::Open(StoreFile(dir_.path()), why);
  AccountsOptions options;
  options.hash = HashLimits::Minimum();
  Accounts accounts(*store, options);
  AccountRow row;
  EXPECT_EQ(accounts.SignIn("kira@example.test", "the new password", row), AuthError::None);
  EXPECT_TRUE(row.verified);
}

TEST_F(CloudConsoleTest, TheTreeIsReadAndWrittenWithoutRules) {
  EXPECT_EQ(Run({"set-version", "1.6"}), 0) << err_.str();
  EXPECT_EQ(Run({"get", "lastVersion"}), 0);
  EXPECT_EQ(out_.str(), "1.6\n");
  EXPECT_EQ(Run({"set-version", "1.6x"}), 2);
  EXPECT_EQ(Run({"set", "users/abc", R"({"crystals":12.5,"username":"KIRA"})"}), 0) << err_.str();
  EXPECT_EQ(Run({"get", "users/abc/crystals"}), 0);
  EXPECT_EQ(out_.str(), "12.5\n");
  // An array is refused with 1, while a malformed version gets 2.
  EXPECT_EQ(Run({"set", "users/abc", "[1]"}), 1) << "values are checked all the same";
  EXPECT_EQ(Run({"remove", "users/abc"}), 0);
  EXPECT_EQ(Run({"get", "users/abc"}), 0);
  // Reading an absent node is a success that prints null.
  EXPECT_EQ(out_.str(), "null\n");
  EXPECT_EQ(Run({"get", "a//b"}), 1);
  EXPECT_EQ(Run({"frobnicate"}), 2);
  EXPECT_EQ(Run({}), 2);
}

TEST_F(CloudConsoleTest, PushesAreQueuedForTheirDevice) {
  const std::string device(32, 'a');
  EXPECT_EQ(Run({"push", "--device", device, "--from", "ops\x01\nteam", "--data", R"({"k":"v"})"}), 0) << err_.str();
  EXPECT_EQ(Run({"push", "--from", "ops"}), 2);
  EXPECT_EQ(Run({"push", "--device", device, "--data", "[1]"}), 2);
  std::string why;
  auto store = Store::Open(StoreFile(dir_.path()), why);
  // Taking pushes removes them, so the second call below finds none. A size of one also shows that
  // the two refused commands queued nothing.
  const auto pushes = store->TakePushes(device);
  ASSERT_TRUE(pushes);
  ASSERT_EQ(pushes->size(), 1u);
  // The control byte and the line break are dropped from the sender's name, and the rest is
  // joined.
  EXPECT_EQ((*pushes)[0].from, "opsteam");
  EXPECT_EQ((*pushes)[0].data, R"({"k":"v"})");
  EXPECT_TRUE(store->TakePushes(device)->empty());
}

TEST_F(CloudConsoleTest, AnUnusableStoreIsReported) {
  std::filesystem::create_directories(StoreFile(dir_.path()).parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // console opens the file.
  std::ofstream(StoreFile(dir_.path())) << "not a database, but a file someone cares about";
  EXPECT_EQ(Run({"get", "lastVersion"}), 1);
  EXPECT_NE(err_.str().find("cannot be used"), std::string::npos);
}

}  // namespace
}  // namespace vantor::services::cloud
