#pragma once
// Accounts of the cloud service: e-mail and password, Argon2id hashes, verification and
// password-reset mails written to the outbox folder, and revocable sign-in tokens bound to an
// account and a device (so a device keeps a token for its automatic sign-in, never the password).
//
// One-time and sign-in tokens are 32 random bytes; the store keeps only their hash. Passwords and
// tokens are never written to a log line. Hashing is slow on purpose: the server calls these
// from its worker thread, never from the thread that moves frames.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "services/cloud/Store.h"

namespace vantor::services::cloud {

enum class AuthError {
  None, InvalidEmail, WrongPassword, UserNotFound, MissingEmail, MissingPassword,
  EmailAlreadyInUse, WeakPassword, TooManyRequests, InvalidToken, InvalidName, NotSignedIn,
  Unavailable,
};
std::string_view AuthErrorName(AuthError error);

// Argon2id cost. Interactive for the game and the server; the minimum in unit tests.
struct HashLimits {
  unsigned long long ops = 0;
  size_t memBytes = 0;
  static HashLimits Interactive();
  static HashLimits Minimum();
};

struct AccountsOptions {
  HashLimits hash = HashLimits::Interactive();
  std::filesystem::path outbox;          // mails go here (made 0700; files 0600)
  std::function<int64_t()> nowUnixMs;    // the system clock when empty
  size_t minPasswordChars = 8;
  size_t maxPasswordChars = 128;
  int64_t verifyLifetimeMs = 7LL * 24 * 3600 * 1000;
  int64_t resetLifetimeMs = 3600LL * 1000;
  int64_t signInTokenLifetimeMs = 180LL * 24 * 3600 * 1000;
  int64_t verifyMailSpacingMs = 10LL * 60 * 1000;  // at most one verification mail per account
  int throttleFailures = 5;                          // wrong passwords within the window ...
  int64_t throttleWindowMs = 15LL * 60 * 1000;
  int64_t throttleLockMs = 5LL * 60 * 1000;          // ... refuse further attempts this long
};

class Accounts {
 public:
  Accounts(Store& store, AccountsOptions options);

  // A new account, not verified yet.
  AuthError Create(const std::string& email, const std::string& password, AccountRow& out);
  AuthError SignIn(const std::string& email, const std::string& password, AccountRow& out);
  AuthError SignInWithToken(const std::string& email, const std::string& token,
                            const std::string& device, AccountRow& out);
  AuthError IssueSignInToken(const std::string& uid, const std::string& device, std::string& token);
  AuthError RevokeSignInToken(const std::string& token);
  // Writes a verification mail; refused as TooManyRequests within the spacing of the last one.
  AuthError SendVerification(const std::string& uid);
  AuthError SendPasswordReset(const std::string& email);
  AuthError SetDisplayName(const std::string& uid, const std::string& name);
  std::optional<AccountRow> Find(const std::string& uid) { return store_.FindAccount(uid); }

  // The operator opens a mailed link: "vantor-cloud://verify?token=..." verifies the account;
  // "vantor-cloud://reset?token=..." sets `newPassword` and revokes every sign-in token of the
  // account. A link works once and only before it expires.
  AuthError OpenLink(const std::string& link, const std::optional<std::string>& newPassword,
                     std::string& what);

  // The e-mail as the store keeps it: trimmed; empty when it is not an address.
  static std::string CheckedEmail(const std::string& email, AuthError& error);

 private:
  AuthError CheckPassword(const std::string& password) const;
  std::optional<std::string> Hash(const std::string& password) const;
  std::string NewToken(const std::string& kind, const std::string& uid, const std::string& device,
                       int64_t lifetimeMs, bool& ok);
  bool Mail(const std::string& to, const std::string& kind, const std::string& subject,
            const std::string& body);
  int64_t Now() const;

  Store& store_;
  AccountsOptions options_;
  int mailCounter_ = 0;
};

// The store's key of a token: its BLAKE2b hash in hex.
std::string TokenHash(const std::string& token);

}  // namespace vantor::services::cloud
