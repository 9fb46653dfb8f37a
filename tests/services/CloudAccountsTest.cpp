/*
 * Checks account registration, sign-in, mailed links, device-bound sign-in tokens and throttling
 * directly on the account service, with no server or link between. Each test gets a store and an
 * outbox in its own temporary folder. Mails land in the outbox as files, from which the tests take
 * the newest link and hand it back to the service. Time is a number that the tests move forward,
 * so expiry and lock times are checked without waiting. The last test reads the folder and the
 * captured log back to look for secrets.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "engine/core/Log.h"
#include "services/cloud/Accounts.h"
#include "support/CloudMail.h"
#include "support/TempDir.h"

namespace vantor::services::cloud {
namespace {

constexpr const char* kPassword = "correct horse 42";
// Two ids of equal length that differ only in their letter, so a refusal for the second comes from
// the device and not from the id's form.
const std::string kDeviceA(32, 'a');
const std::string kDeviceB(32, 'b');

// Accounts over a fresh store, with the minimum hashing cost and a clock the test moves.
class CloudAccountsTest : public ::testing::Test {
 protected:
  // The store has to be open first, because the account service is built on a reference to it.
  CloudAccountsTest() {
    std::string why;
    store_ = Store::Open(dir_.path() / "cloud.db", why);
    EXPECT_TRUE(store_) << why;
    AccountsOptions options;
    options.hash = HashLimits::Minimum();
    options.outbox = dir_.path() / "outbox";
    // Reads the member at each call, so a test moves the service's time by adding to now_.
    options.nowUnixMs = [this] { return now_; };
    accounts_ = std::make_unique<Accounts>(*store_, options);
  }

  AccountRow Register(const std::string& email = "kira@example.test") {
    AccountRow row;
    EXPECT_EQ(accounts_->Create(email, kPassword, row), AuthError::None);
    return row;
  }
  std::string LastLink(const std::string& kind) {
    const std::string link = testsupport::LastMailLink(dir_.path() / "outbox", kind);
    EXPECT_FALSE(link.empty()) << kind;
    return link;
  }

  // Members are destroyed in reverse order: the accounts go before the store they refer to, and
  // the folder outlives both. The log is captured from before the store opens until after it
  // closes.
  engine::LogCapture log_;
  testsupport::TempDir dir_;
  int64_t now_ = 1'800'000'000'000;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Accounts> accounts_;
};

TEST_F(CloudAccountsTest, EveryErrorKindOfRegistrationAndSignIn) {
  Register();
  AccountRow row;
  // Each row is tried as a registration and then as a sign-in. The NUL row gives its length, 18,
  // because a plain literal would end at "ki". The spaced, upper-case KIRA row names the account
  // already registered, so creating fails and signing in works.
  const struct {
    std::string email, password;
    AuthError create, signIn;
  } cases[] = {
      {"", kPassword, AuthError::MissingEmail, AuthError::MissingEmail},
      {"   ", kPassword, AuthError::MissingEmail, AuthError::MissingEmail},
      {"ren@example.test", "", AuthError::MissingPassword, AuthError::MissingPassword},
      {"kira@", kPassword, AuthError::InvalidEmail, AuthError::InvalidEmail},
      {"kira", kPassword, AuthError::InvalidEmail, AuthError::InvalidEmail},
      {"a@b", kPassword, AuthError::InvalidEmail, AuthError::InvalidEmail},
      {std::string(300, 'k') + "@example.test", kPassword, AuthError::InvalidEmail, AuthError::InvalidEmail},
      {"kira\n@example.test", kPassword, AuthError::InvalidEmail, AuthError::InvalidEmail},
      {std::string("ki\0ra@example.test", 18), kPassword, AuthError::InvalidEmail, AuthError::InvalidEmail},
      {"ren@example.test", "1234567", AuthError::WeakPassword, AuthError::UserNotFound},
      {"ren@example.test", std::string(10240, 'p'), AuthError::WeakPassword, AuthError::UserNotFound},
      {" KIRA@example.test ", kPassword, AuthError::EmailAlreadyInUse, AuthError::None},
      {"kira@example.test", "wrong password", AuthError::EmailAlreadyInUse, AuthError::WrongPassword},
  };
  for (const auto& c : cases) {
    // Creating comes first, so the sign-in also proves that a refused registration leaves nothing
    // behind: ren's weak passwords give UserNotFound afterwards.
    EXPECT_EQ(accounts_->Create(c.email, c.password, row), c.create) << c.email.substr(0, 30) << " / " << c.password.size();
    EXPECT_EQ(accounts_->SignIn(c.email, c.password, row), c.signIn) << c.email.substr(0, 30);
  }
  // The table holds one wrong password for this account, which is below the number that locks it.
  EXPECT_EQ(accounts_->SignIn("kira@example.test", kPassword, row), AuthError::None);
  EXPECT_EQ(row.uid.size(), 28u);
  EXPECT_FALSE(row.verified);
}

TEST_F(CloudAccountsTest, VerificationLinksWorkOnceBeforeTheyExpire) {
  const AccountRow kira = Register();
  ASSERT_EQ(accounts_->SendVerification(kira.uid), AuthError::None);
  const std::string link = LastLink("verify");
  std::string what;
  // A second mail within ten minutes is refused; the first link still works.
  EXPECT_EQ(accounts_->SendVerification(kira.uid), AuthError::TooManyRequests);
  // One character more makes it another token, and this failed try must not use up the real link,
  // which is opened below.
  EXPECT_EQ(accounts_->OpenLink(link + "0", std::nullopt, what), AuthError::InvalidToken) << "forged";
  // Moves the token after the '=' into a reset link. A good password goes with it, so only the
  // token's kind can be the reason for the refusal.
  EXPECT_EQ(accounts_->OpenLink("vantor-cloud://reset?token=" + link.substr(link.find('=') + 1), "new password 1", what),
            AuthError::InvalidToken) << "a verification token does not reset";
  EXPECT_EQ(accounts_->OpenLink(link, std::nullopt, what), AuthError::None);
  EXPECT_TRUE(accounts_->Find(kira.uid)->verified);
  EXPECT_EQ(accounts_->OpenLink(link, std::nullopt, what), AuthError::InvalidToken) << "reused";

  const AccountRow ren = Register("ren@example.test");
  ASSERT_EQ(accounts_->SendVerification(ren.uid), AuthError::None);
  // Eight days, 691,200,000 ms, which is beyond the life of a verification link.
  now_ += 8LL * 24 * 3600 * 1000;
  EXPECT_EQ(accounts_->OpenLink(LastLink("verify"), std::nullopt, what), AuthError::InvalidToken) << "expired";
  EXPECT_FALSE(accounts_->Find(ren.uid)->verified);
  // A link of another store is unknown here.
  testsupport::TempDir other;
  std::string why;
  auto otherStore = Store::Open(other.path() / "cloud.db", why);
  AccountsOptions options;
  options.hash = HashLimits::Minimum();
  options.outbox = other.path() / "outbox";
  Accounts otherAccounts(*otherStore, options);
  EXPECT_EQ(otherAccounts.OpenLink(link, std::nullopt, what), AuthError::InvalidToken);
}

TEST_F(CloudAccountsTest, AResetSetsTheNewPasswordAndRevokesSignInTokens) {
  const AccountRow kira = Register();
  std::string token;
  // Issued before the reset, so that the reset has something to revoke.
  ASSERT_EQ(accounts_->IssueSignInToken(kira.uid, kDeviceA, token), AuthError::None);
  AccountRow row;
  EXPECT_EQ(accounts_->SendPasswordReset("nobody@example.test"), AuthError::UserNotFound);
  ASSERT_EQ(accounts_->SendPasswordReset("kira@example.test"), AuthError::None);
  const std::string link = LastLink("reset");
  std::string what;
  // A refused password does not spend the link: the same one fails with no password, fails with a
  // short one, then works, and only after that is it invalid.
  EXPECT_EQ(accounts_->OpenLink(link, std::nullopt, what), AuthError::MissingPassword);
  EXPECT_EQ(accounts_->OpenLink(link, "short", what), AuthError::WeakPassword);
  ASSERT_EQ(accounts_->OpenLink(link, "a brand new one", what), AuthError::None);
  EXPECT_EQ(accounts_->OpenLink(link, "another new one", what), AuthError::InvalidToken);
  EXPECT_EQ(accounts_->SignIn("kira@example.test", kPassword, row), AuthError::WrongPassword);
  EXPECT_EQ(accounts_->SignIn("kira@example.test", "a brand new one", row), AuthError::None);
  // Account, token and device are the ones it was issued for, so the reset alone explains the
  // refusal.
  EXPECT_EQ(accounts_->SignInWithToken("kira@example.test", token, kDeviceA, row), AuthError::InvalidToken);

  ASSERT_EQ(accounts_->SendPasswordReset("kira@example.test"), AuthError::None);
  // The clock goes one millisecond past an hour, 3,600,001 ms, and the link is no longer good.
  now_ += 3600LL * 1000 + 1;
  EXPECT_EQ(accounts_->OpenLink(LastLink("reset"), "too late now", what), AuthError::InvalidToken);
}

TEST_F(CloudAccountsTest, SignInTokensAreBoundToAccountAndDeviceAndRevocable) {
  const AccountRow kira = Register();
  Register("ren@example.test");
  std::string token;
  ASSERT_EQ(accounts_->IssueSignInToken(kira.uid, kDeviceA, token), AuthError::None);
  AccountRow row;
  EXPECT_EQ(accounts_->SignInWithToken("kira@example.test", token, kDeviceA, row), AuthError::None);
  EXPECT_EQ(row.uid, kira.uid);
  // From here each call changes one thing against the good sign-in above: the device, the account,
  // then the token itself.
  EXPECT_EQ(accounts_->SignInWithToken("kira@example.test", token, kDeviceB, row), AuthError::InvalidToken);
  EXPECT_EQ(accounts_->SignInWithToken("ren@example.test", token, kDeviceA, row), AuthError::InvalidToken);
  EXPECT_EQ(accounts_->SignInWithToken("kira@example.test", token + "0", kDeviceA, row), AuthError::InvalidToken);
  // Revoking still finds the token, so signing in with it did not use it up. A second revocation
  // has nothing left to find.
  EXPECT_EQ(accounts_->RevokeSignInToken(token), AuthError::None);
  EXPECT_EQ(accounts_->SignInWithToken("kira@example.test", token, kDeviceA, row), AuthError::InvalidToken);
  EXPECT_EQ(accounts_->RevokeSignInToken(token), AuthError::InvalidToken);
}

TEST_F(CloudAccountsTest, WrongPasswordsAreThrottled) {
  Register();
  AccountRow row;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(accounts_->SignIn("kira@example.test", "bad guess 1", row), AuthError::WrongPassword);
  // The sixth attempt is refused even with the right password, for five minutes.
  EXPECT_EQ(accounts_->SignIn("kira@example.test", kPassword, row), AuthError::TooManyRequests);
  // Four minutes are 240,000 ms, still inside the lock. The next 61 seconds make 301,000 ms, just
  // past the five minutes; the tries refused in between have not prolonged it.
  now_ += 4 * 60 * 1000;
  EXPECT_EQ(accounts_->SignIn("kira@example.test", kPassword, row), AuthError::TooManyRequests);
  now_ += 61 * 1000;
  EXPECT_EQ(accounts_->SignIn("kira@example.test", kPassword, row), AuthError::None);
  // A success clears the count.
  EXPECT_EQ(accounts_->SignIn("kira@example.test", "bad guess 1", row), AuthError::WrongPassword);
  // Works after one new failure. Had the five earlier ones still counted, this sign-in would be
  // refused like the sixth attempt above.
  EXPECT_EQ(accounts_->SignIn("kira@example.test", kPassword, row), AuthError::None);
}

TEST_F(CloudAccountsTest, SecretsAreNeverKeptOrLoggedInTheClear) {
  const AccountRow kira = Register();
  std::string token;
  ASSERT_EQ(accounts_->IssueSignInToken(kira.uid, kDeviceA, token), AuthError::None);
  ASSERT_EQ(accounts_->SendVerification(kira.uid), AuthError::None);
  AccountRow row;
  accounts_->SignIn("kira@example.test", "a wrong one", row);
  // The store is closed so that the files are read in their final state. The account service still
  // refers to it and must not be called from here on.
  store_.reset();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The whole file is read as raw bytes, and the empty second iterator marks the end. A
    // std::string may hold NUL bytes, so the search also covers what follows them in the database.
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes.find(kPassword), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find("a wrong one"), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find(token), std::string::npos) << entry.path();
  }
  for (const auto& line : log_.entries()) {
    EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
  }
  struct stat folder {}, mail {};
  ASSERT_EQ(::stat((dir_.path() / "outbox").c_str(), &folder), 0);
  // The mask drops the file type bits and leaves the permissions: the mails hold working links, so
  // the folder and its files are open to their owner alone.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  // The verification mail sent above guarantees an entry here; the iterator of an empty folder
  // could not be dereferenced.
  const auto first = std::filesystem::directory_iterator(dir_.path() / "outbox")->path();
  ASSERT_EQ(::stat(first.c_str(), &mail), 0);
  EXPECT_EQ(mail.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace vantor::services::cloud
