#pragma once
// The cloud service's storage: the database tree, the accounts with their one-time and sign-in
// tokens, the sign-in failures and the push inboxes, in one SQLite file. This is the narrow
// interface the rest of the service sees, so a server database can take its place when one
// machine no longer suffices; no SQLite type leaves Store.cpp.
//
// The tree keeps leaves only, keyed by their path text. A subtree is a range of keys ("a/b" and
// everything from "a/b/" up to "a/b0"), objects come back sorted by key, empty objects vanish,
// null removes. Integers stay 64-bit exact; a float written from a 32-bit value keeps its shortest
// decimal text.
//
// A file that cannot be opened, is not a database, is corrupt or has a newer schema is refused:
// Open returns nothing and the file is left as it was.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/cloud/DataPath.h"

namespace vantor::services::cloud {

struct AccountRow {
  std::string uid;
  std::string email;
  std::string passwordHash;
  bool verified = false;
  std::string displayName;
  int64_t lastVerifyMailMs = 0;
};

struct TokenRow {
  std::string uid;
  std::string device;
  int64_t expiresMs = 0;
};

struct PushRow {
  std::string from;
  std::string data;
};

class Store {
 public:
  static constexpr int kSchemaVersion = 1;

  // Opens or creates the file; the folder must exist. Empty with `why` set when refused.
  static std::unique_ptr<Store> Open(const std::filesystem::path& file, std::string& why);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // One writer transaction (BEGIN IMMEDIATE): what the rules check and what is written then
  // cannot be separated by another writer. Every call below may run inside or outside one.
  bool Begin();
  bool Commit();
  void Rollback();

  // --- the tree ---
  // The value at `path` (a leaf or an assembled object); nullopt when absent. False on failure.
  bool Read(const DataPath& path, std::optional<Json>& out);
  // Replaces the subtree at `path` (and any leaf above it) by `value`; null removes it.
  bool Write(const DataPath& path, const Json& value);

  // --- accounts ---
  // False when the e-mail (compared without case) is taken or on failure; `taken` tells which.
  bool CreateAccount(const AccountRow& row, bool& taken);
  std::optional<AccountRow> FindAccountByEmail(const std::string& email);
  std::optional<AccountRow> FindAccount(const std::string& uid);
  bool SetVerified(const std::string& uid);
  bool SetPasswordHash(const std::string& uid, const std::string& hash);
  bool SetDisplayName(const std::string& uid, const std::string& name);
  bool SetLastVerifyMail(const std::string& uid, int64_t atMs);

  // Tokens are kept by their hash only. `kind` is "verify", "reset" or "signin".
  bool PutToken(const std::string& hash, const std::string& kind, const TokenRow& row);
  std::optional<TokenRow> FindToken(const std::string& hash, const std::string& kind);
  bool DeleteToken(const std::string& hash);
  bool DeleteTokens(const std::string& uid, const std::string& kind);

  bool RecordSignInFailure(const std::string& uid, int64_t atMs);
  // Failures since `sinceMs`, and the latest one's time.
  bool SignInFailures(const std::string& uid, int64_t sinceMs, int& count, int64_t& latestMs);
  bool ClearSignInFailures(const std::string& uid);

  // --- push ---
  // The device's registration token, made from `fresh` on the first call.
  std::optional<std::string> PushToken(const std::string& device, const std::string& fresh);
  bool AddPush(const std::string& device, const PushRow& row);
  std::optional<std::vector<PushRow>> TakePushes(const std::string& device);

 private:
  struct Db;
  explicit Store(std::unique_ptr<Db> db);
  std::unique_ptr<Db> db_;
};

}  // namespace vantor::services::cloud
