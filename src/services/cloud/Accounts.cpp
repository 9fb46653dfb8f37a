/*
 * Implements e-mail accounts on top of a Store: creation, sign-in by password or token, and mailed
 * links for verification and password reset. Each public call validates its input first, then
 * reads the store, and writes last, reporting the outcome as an AuthError; output parameters carry
 * a result only on success. Tokens of all three kinds come from NewToken, and the store receives
 * just their hash, so the plain token exists only with whoever was given it. Mails are files in an
 * outbox folder, and OpenLink takes the links they contain and completes the action.
 */
#include "services/cloud/Accounts.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

#include "engine/core/Log.h"
#include "services/mp/Protocol.h"

namespace vantor::services::cloud {

std::string_view AuthErrorName(AuthError error) {
  switch (error) {
    case AuthError::None: return "none";
    case AuthError::InvalidEmail: return "invalid e-mail";
    case AuthError::WrongPassword: return "wrong password";
    case AuthError::UserNotFound: return "user not found";
    case AuthError::MissingEmail: return "missing e-mail";
    case AuthError::MissingPassword: return "missing password";
    case AuthError::EmailAlreadyInUse: return "e-mail already in use";
    case AuthError::WeakPassword: return "weak password";
    case AuthError::TooManyRequests: return "too many requests";
    case AuthError::InvalidToken: return "invalid token";
    case AuthError::InvalidName: return "invalid name";
    case AuthError::NotSignedIn: return "not signed in";
    case AuthError::Unavailable: return "unavailable";
  }
  // Reached only by a value outside the enumerators, for example one cast from an integer.
  return "?";
}

// The limits set how much work and memory one password hash costs; Interactive and Minimum are
// libsodium's own presets.
HashLimits HashLimits::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}
HashLimits HashLimits::Minimum() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

namespace {

void InitSodium() {
  static std::once_flag once;
  // TokenHash can be called without an Accounts object, so it and the constructor both come here;
  // call_once makes repeated and concurrent calls harmless.
  std::call_once(once, [] {
    if (sodium_init() < 0) engine::Log::Error("cloud: the crypto library did not start");
  });
}

std::string Hex(const unsigned char* bytes, size_t size) {
  // sodium_bin2hex also writes a terminating zero, so the buffer has one extra byte, dropped again
  // below: 32 bytes need 65 and give 64 characters.
  std::string out(size * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, size);
  out.pop_back();
  return out;
}

std::string NewUid() {
  static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string uid(28, '0');
  // randombytes_uniform picks each of the 62 letters and digits with equal chance, which a plain
  // remainder of a random byte would not.
  for (char& c : uid) c = kAlphabet[randombytes_uniform(62)];
  return uid;
}

size_t CodePoints(const std::string& text) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "é" is 0xC3 0xA9, where
  // only the first byte counts, giving 1.
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return n;
}

}  // namespace

// The hash has no salt or key, so the same token always gives the same 64 hex characters and can
// be looked up directly.
std::string TokenHash(const std::string& token) {
  InitSodium();
  unsigned char digest[32];
  crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()),
                     token.size(), nullptr, 0);
  return Hex(digest, sizeof digest);
}

Accounts::Accounts(Store& store, AccountsOptions options) : store_(store), options_(std::move(options)) {
  InitSodium();
}

int64_t Accounts::Now() const {
  // A clock passed in the options replaces the system clock for every expiry and throttle
  // decision.
  if (options_.nowUnixMs) return options_.nowUnixMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string Accounts::CheckedEmail(const std::string& raw, AuthError& error) {
  error = AuthError::None;
  const size_t first = raw.find_first_not_of(" \t");
  if (first == std::string::npos) {
    error = AuthError::MissingEmail;
    return {};
  }
  const std::string email = raw.substr(first, raw.find_last_not_of(" \t") - first + 1);
  // Preset so that every early return below reports a malformed address; it goes back to None once
  // all checks have passed.
  error = AuthError::InvalidEmail;
  if (email.size() > 254 || !mp::IsValidUtf8(email)) return {};
  for (const char ch : email) {
    const auto c = static_cast<unsigned char>(ch);
    // Rejects control characters and inner spaces, line breaks included, which keeps the address
    // on its single "To:" line in Mail. Bytes from 0x80 up pass, as the UTF-8 check has covered
    // them.
    if (c <= 0x20 || c == 0x7f) return {};
  }
  const size_t at = email.find('@');
  if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos) return {};
  const std::string domain = email.substr(at + 1);
  const size_t dot = domain.rfind('.');
  // The domain needs a dot with something on both sides: "b.co" passes, while "localhost", ".co",
  // "b." and "b..co" fail.
  if (dot == std::string::npos || dot == 0 || dot + 1 == domain.size() || domain.find("..") != std::string::npos)
    return {};
  error = AuthError::None;
  return email;
}

AuthError Accounts::CheckPassword(const std::string& password) const {
  if (password.empty()) return AuthError::MissingPassword;
  // A UTF-8 character takes at most four bytes, so a longer password must exceed the character
  // limit and is refused before counting. With a limit of 100 that means anything over 400 bytes.
  if (password.size() > options_.maxPasswordChars * 4 || !mp::IsValidUtf8(password))
    return AuthError::WeakPassword;
  const size_t chars = CodePoints(password);
  if (chars < options_.minPasswordChars || chars > options_.maxPasswordChars) return AuthError::WeakPassword;
  return AuthError::None;
}

std::optional<std::string> Accounts::Hash(const std::string& password) const {
  char out[crypto_pwhash_STRBYTES];
  // The resulting string contains the salt and the limits, so verification needs nothing else and
  // older hashes stay valid when the options change.
  if (crypto_pwhash_str(out, password.data(), password.size(), options_.hash.ops, options_.hash.memBytes) != 0) {
    engine::Log::Error("cloud: password hashing ran out of memory");
    return std::nullopt;
  }
  return std::string(out);
}

AuthError Accounts::Create(const std::string& rawEmail, const std::string& password, AccountRow& out) {
  AuthError error;
  const std::string email = CheckedEmail(rawEmail, error);
  if (error != AuthError::None) return error;
  if (const AuthError e = CheckPassword(password); e != AuthError::None) return e;
  // Spares the costly hash for an address already in use. The store still decides at the insert,
  // where `taken` reports an account created in between.
  if (store_.FindAccountByEmail(email)) return AuthError::EmailAlreadyInUse;
  const auto hash = Hash(password);
  if (!hash) return AuthError::Unavailable;
  AccountRow row;
  row.uid = NewUid();
  row.email = email;
  row.passwordHash = *hash;
  bool taken = false;
  if (!store_.CreateAccount(row, taken)) return taken ? AuthError::EmailAlreadyInUse : AuthError::Unavailable;
  engine::Log::Info("cloud: account " + row.uid + " created");
  out = row;
  return AuthError::None;
}

AuthError Accounts::SignIn(const std::string& rawEmail, const std::string& password, AccountRow& out) {
  AuthError error;
  const std::string email = CheckedEmail(rawEmail, error);
  if (error != AuthError::None) return error;
  // The length rules for new passwords are not applied here; a password that breaks them is
  // treated as a wrong one.
  if (password.empty()) return AuthError::MissingPassword;
  const auto account = store_.FindAccountByEmail(email);
  if (!account) return AuthError::UserNotFound;
  // One reading of the clock serves the window, the lock and the recorded failure, so they cannot
  // disagree.
  const int64_t now = Now();
  int failures = 0;
  int64_t latest = 0;
  if (!store_.SignInFailures(account->uid, now - options_.throttleWindowMs, failures, latest))
    return AuthError::Unavailable;
  // Both conditions must hold. With 5 failures allowed and a lock of 60 s, a fifth failure 20 s
  // ago refuses the attempt; after 60 s the password is tried again. Refused attempts are not
  // recorded, so they do not prolong the lock.
  if (failures >= options_.throttleFailures && now - latest < options_.throttleLockMs) {
    engine::Log::Warning("cloud: sign-in of " + account->uid + " throttled");
    return AuthError::TooManyRequests;
  }
  // An overlong password skips the costly verification but still counts as a failure.
  if (password.size() > options_.maxPasswordChars * 4 ||
      crypto_pwhash_str_verify(account->passwordHash.c_str(), password.data(), password.size()) != 0) {
    store_.RecordSignInFailure(account->uid, now);
    return AuthError::WrongPassword;
  }
  store_.ClearSignInFailures(account->uid);
  out = *account;
  return AuthError::None;
}

AuthError Accounts::SignInWithToken(const std::string& rawEmail, const std::string& token,
                                    const std::string& device, AccountRow& out) {
  AuthError error;
  const std::string email = CheckedEmail(rawEmail, error);
  if (error != AuthError::None) return error;
  if (token.empty() || token.size() > 256) return AuthError::InvalidToken;
  const auto account = store_.FindAccountByEmail(email);
  if (!account) return AuthError::UserNotFound;
  // The token has to be of the sign-in kind, belong to this account and this device, and expire
  // later than now; every mismatch gives the same error. It is not used up, so it works until it
  // expires or is deleted.
  const auto row = store_.FindToken(TokenHash(token), "signin");
  if (!row || row->uid != account->uid || row->device != device || row->expiresMs <= Now())
    return AuthError::InvalidToken;
  out = *account;
  return AuthError::None;
}

std::string Accounts::NewToken(const std::string& kind, const std::string& uid,
                               const std::string& device, int64_t lifetimeMs, bool& ok) {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  std::string token = Hex(bytes, sizeof bytes);
  // The caller must check `ok`: the token is returned even when the store did not take its hash.
  ok = store_.PutToken(TokenHash(token), kind, {uid, device, Now() + lifetimeMs});
  sodium_memzero(bytes, sizeof bytes);
  return token;
}

AuthError Accounts::IssueSignInToken(const std::string& uid, const std::string& device, std::string& token) {
  bool ok = false;
  token = NewToken("signin", uid, device, options_.signInTokenLifetimeMs, ok);
  if (!ok) token.clear();
  return ok ? AuthError::None : AuthError::Unavailable;
}

AuthError Accounts::RevokeSignInToken(const std::string& token) {
  if (token.empty() || token.size() > 256) return AuthError::InvalidToken;
  const std::string hash = TokenHash(token);
  // Looking it up by kind first keeps verification and reset tokens from being deleted through
  // this call.
  if (!store_.FindToken(hash, "signin")) return AuthError::InvalidToken;
  return store_.DeleteToken(hash) ? AuthError::None : AuthError::Unavailable;
}

bool Accounts::Mail(const std::string& to, const std::string& kind, const std::string& subject,
                    const std::string& body) {
  std::error_code ec;
  std::filesystem::create_directories(options_.outbox, ec);
  // The error of create_directories is not examined because chmod fails as well if the folder does
  // not exist. Mode 0700 limits the folder to its owner, since the mails contain working links.
  if (::chmod(options_.outbox.c_str(), 0700) != 0) {
    engine::Log::Error("cloud: the outbox folder " + options_.outbox.string() + " cannot be used");
    return false;
  }
  // The counter separates mails written in the same millisecond, as in "1000-verify-1.txt" and
  // "1000-verify-2.txt".
  const std::string name = std::to_string(Now()) + "-" + kind + "-" + std::to_string(++mailCounter_) + ".txt";
  const auto file = options_.outbox / name;
  // O_EXCL makes an existing file an error instead of overwriting it.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    engine::Log::Error("cloud: cannot write the mail " + file.string());
    return false;
  }
  const std::string text = "To: " + to + "\nSubject: " + subject + "\n\n" + body + "\n";
  // A partial write counts as failure, and fsync has to succeed before the mail is reported as
  // written.
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!ok) engine::Log::Error("cloud: cannot write the mail " + file.string());
  else engine::Log::Info("cloud: " + kind + " mail written to " + file.string());
  return ok;
}

AuthError Accounts::SendVerification(const std::string& uid) {
  const auto account = store_.FindAccount(uid);
  if (!account) return AuthError::UserNotFound;
  const int64_t now = Now();
  // Zero means no verification mail has been sent yet, so the first one is not held back.
  if (account->lastVerifyMailMs != 0 && now - account->lastVerifyMailMs < options_.verifyMailSpacingMs)
    return AuthError::TooManyRequests;
  bool ok = false;
  const std::string token = NewToken("verify", uid, "", options_.verifyLifetimeMs, ok);
  if (!ok || !store_.SetLastVerifyMail(uid, now)) return AuthError::Unavailable;
  const bool sent = Mail(account->email, "verify", "Verify your e-mail for Vantor",
                         "Open this link to verify your e-mail:\nvantor-cloud://verify?token=" + token);
  return sent ? AuthError::None : AuthError::Unavailable;
}

AuthError Accounts::SendPasswordReset(const std::string& rawEmail) {
  AuthError error;
  const std::string email = CheckedEmail(rawEmail, error);
  if (error != AuthError::None) return error;
  const auto account = store_.FindAccountByEmail(email);
  if (!account) return AuthError::UserNotFound;
  bool ok = false;
  // Reset tokens carry no device, so the link can be opened anywhere.
  const std::string token = NewToken("reset", account->uid, "", options_.resetLifetimeMs, ok);
  if (!ok) return AuthError::Unavailable;
  const bool sent = Mail(account->email, "reset", "Reset your Vantor password",
                         "Open this link to choose a new password:\nvantor-cloud://reset?token=" + token);
  return sent ? AuthError::None : AuthError::Unavailable;
}

AuthError Accounts::SetDisplayName(const std::string& uid, const std::string& name) {
  // The limit is 64 bytes, not characters; an empty name is accepted.
  if (name.size() > 64 || !mp::IsValidUtf8(name)) return AuthError::InvalidName;
  return store_.SetDisplayName(uid, name) ? AuthError::None : AuthError::Unavailable;
}

AuthError Accounts::OpenLink(const std::string& link, const std::optional<std::string>& newPassword,
                             std::string& what) {
  static constexpr std::string_view kVerify = "vantor-cloud://verify?token=";
  static constexpr std::string_view kReset = "vantor-cloud://reset?token=";
  const bool verify = link.starts_with(kVerify);
  const bool reset = link.starts_with(kReset);
  if (!verify && !reset) return AuthError::InvalidToken;
  const std::string token = link.substr(verify ? kVerify.size() : kReset.size());
  if (token.empty() || token.size() > 256) return AuthError::InvalidToken;
  const std::string kind = verify ? "verify" : "reset";
  const std::string hash = TokenHash(token);
  // The kind comes from the link's prefix, so a verification token placed in a reset link is not
  // found.
  const auto row = store_.FindToken(hash, kind);
  if (!row) return AuthError::InvalidToken;
  if (row->expiresMs <= Now()) {
    store_.DeleteToken(hash);
    return AuthError::InvalidToken;
  }
  if (verify) {
    // The flag and the token's removal are committed together; a failure in between rolls both
    // back, and the link can be tried again.
    if (!store_.Begin()) return AuthError::Unavailable;
    if (!store_.SetVerified(row->uid) || !store_.DeleteToken(hash) || !store_.Commit()) {
      store_.Rollback();
      return AuthError::Unavailable;
    }
    what = "account " + row->uid + " verified";
    return AuthError::None;
  }
  // Password problems are reported before the token is touched, so the same link still works with
  // a better password. Hashing also comes before Begin, which keeps the slow step out of the
  // transaction.
  if (!newPassword) return AuthError::MissingPassword;
  if (const AuthError e = CheckPassword(*newPassword); e != AuthError::None) return e;
  const auto hashed = Hash(*newPassword);
  if (!hashed) return AuthError::Unavailable;
  if (!store_.Begin()) return AuthError::Unavailable;
  // All reset links of the account lapse, not just this one, and every device has to sign in
  // again. Clearing the failures lets the new password work at once on a throttled account.
  if (!store_.SetPasswordHash(row->uid, *hashed) || !store_.DeleteTokens(row->uid, "reset") ||
      !store_.DeleteTokens(row->uid, "signin") || !store_.ClearSignInFailures(row->uid) ||
      !store_.Commit()) {
    store_.Rollback();
    return AuthError::Unavailable;
  }
  what = "password of account " + row->uid + " reset; its sign-in tokens are revoked";
  return AuthError::None;
}

}  // namespace vantor::services::cloud
