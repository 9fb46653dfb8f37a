/*
 * Keeps the node tree, accounts, tokens, sign-in failures and pushes in one SQLite file. The tree
 * is stored as leaves, one row per scalar under its full path: Write flattens a value into such
 * rows and Read builds the tree again from a range of keys. No leaf may have another leaf below
 * it, and Write keeps this so by clearing both above and below the written node. Open checks the
 * file before a Store exists, and Begin, Commit and Rollback let a caller join several calls into
 * one step. Each query goes through a short-lived Statement.
 */
#include "services/cloud/Store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include "engine/core/Log.h"

namespace vantor::services::cloud {

namespace {

// One prepared statement; reset and cleared by each Run.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // A failed prepare is not reported here: the binds then do nothing and the first Step sets
    // `failed`.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& Bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as key + "/" can be bound.
    if (stmt_) sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, int64_t value) {
    if (stmt_) sqlite3_bind_int64(stmt_, i, value);
    return *this;
  }
  // Steps once: true with a row, false at the end; `failed` is set on an error.
  bool Step() {
    if (!stmt_) {
      failed = true;
      return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
      failed = true;
      engine::Log::Error(std::string("cloud store: ") + sqlite3_errmsg(db_));
    }
    return false;
  }
  // Runs a statement that returns no rows.
  bool Run() {
    Step();
    return !failed;
  }
  std::string Text(int col) const {
    // The text is fetched before its length, so that sqlite3_column_bytes counts the bytes of the
    // UTF-8 form. A NULL column gives an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }
  int Changes() const { return sqlite3_changes(db_); }

  bool failed = false;

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// WITHOUT ROWID keeps the nodes ordered by path, which suits the subtree ranges. NOCASE on email
// makes both the unique check and the lookups ignore ASCII case. The version is set along with the
// tables, so version 0 marks a file whose tables have not been made.
constexpr const char* kSchema = R"(
CREATE TABLE nodes(path TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE accounts(uid TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE,
  hash TEXT NOT NULL, verified INTEGER NOT NULL DEFAULT 0, displayName TEXT NOT NULL DEFAULT '',
  lastVerifyMail INTEGER NOT NULL DEFAULT 0);
CREATE TABLE tokens(hash TEXT PRIMARY KEY, kind TEXT NOT NULL, uid TEXT NOT NULL,
  device TEXT NOT NULL, expires INTEGER NOT NULL);
CREATE INDEX tokens_by_uid ON tokens(uid, kind);
CREATE TABLE signin_failures(uid TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX signin_failures_by_uid ON signin_failures(uid, at);
CREATE TABLE push_tokens(device TEXT PRIMARY KEY, token TEXT NOT NULL);
CREATE TABLE push_inbox(seq INTEGER PRIMARY KEY AUTOINCREMENT, device TEXT NOT NULL,
  sender TEXT NOT NULL, data TEXT NOT NULL);
PRAGMA user_version = 1;
)";

// The first key after every key of the subtree "path/...": '0' follows '/'.
std::string RangeEnd(const std::string& path) { return path + "0"; }

// Nulls and empty objects leave no row. {"a":{"b":1,"c":null}} at "users/x" gives the single row
// "users/x/a/b" with the text 1. Values are kept as JSON text, so the string "1" and the number 1
// stay distinct.
void Flatten(const Json& value, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
  if (value.is_null()) return;
  if (value.is_object()) {
    for (const auto& [key, child] : value.items()) Flatten(child, path.empty() ? key : path + "/" + key, out);
    return;
  }
  out.emplace_back(path, value.dump());
}

}  // namespace

// Owns the connection, so each early return in Open closes it. Statements must be finalized before
// it goes, or sqlite3_close refuses to close.
struct Store::Db {
  sqlite3* handle = nullptr;
  ~Db() { sqlite3_close(handle); }
  bool Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    engine::Log::Error(std::string("cloud store: ") + (message ? message : "failed"));
    // sqlite3_exec allocates the message and leaves it to the caller to free; freeing null does
    // nothing.
    sqlite3_free(message);
    return false;
  }
};

Store::Store(std::unique_ptr<Db> db) : db_(std::move(db)) {}
Store::~Store() = default;

// Gives null and a reason in `why` on any failure. The version and table checks run before the
// journal mode is set or tables are made, so a file that belongs to something else is turned away
// before those changes.
std::unique_ptr<Store> Store::Open(const std::filesystem::path& file, std::string& why) {
  std::error_code ec;
  const auto folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(folder, ec)) {
    why = "its folder does not exist";
    return nullptr;
  }
  const bool existed = std::filesystem::exists(file, ec);
  auto db = std::make_unique<Db>();
  // CREATE is left out for a file that was there, so one that vanishes in between is an error and
  // not a new empty database. With NOMUTEX SQLite does not lock the connection itself: two threads
  // must not use it at once.
  const int flags = SQLITE_OPEN_READWRITE | (existed ? 0 : SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(file.c_str(), &db->handle, flags, nullptr) != SQLITE_OK) {
    why = db->handle ? sqlite3_errmsg(db->handle) : "cannot be opened";
    return nullptr;
  }
  // The file holds password hashes: only the server's user reads it (SQLite gives its journal
  // files the same mode).
  if (!existed) ::chmod(file.c_str(), 0600);
  // A statement that meets another connection's lock waits up to two seconds before it fails.
  sqlite3_busy_timeout(db->handle, 2000);
  // -1 means not read. Opening does not yet read the file, so a file that is no database shows up
  // in these first queries. Their block ends before the journal mode changes, which an unfinished
  // read could prevent.
  int64_t version = -1, tables = -1;
  {
    Statement v(db->handle, "PRAGMA user_version");
    if (v.Step()) version = v.Int(0);
    Statement t(db->handle, "SELECT count(*) FROM sqlite_master");
    if (t.Step()) tables = t.Int(0);
  }
  if (version < 0 || tables < 0) {
    why = std::string("not a readable database (") + sqlite3_errmsg(db->handle) + ")";
    return nullptr;
  }
  if (version > kSchemaVersion) {
    why = "its schema " + std::to_string(version) + " is newer than this server's " +
          std::to_string(kSchemaVersion);
    return nullptr;
  }
  // A new or empty file has version 0 and no tables; version 0 with tables was not made by
  // kSchema.
  if (version == 0 && tables > 0) {
    why = "it holds tables of another program";
    return nullptr;
  }
  if (version == kSchemaVersion) {
    Statement check(db->handle, "PRAGMA quick_check");
    // quick_check answers with the single row "ok" when it finds no damage, and with descriptions
    // of the problems otherwise.
    if (!check.Step() || check.Text(0) != "ok") {
      why = "it is corrupt";
      return nullptr;
    }
  }
  if (!db->Exec("PRAGMA journal_mode=WAL") || !db->Exec("PRAGMA synchronous=NORMAL") ||
      !db->Exec("PRAGMA foreign_keys=ON")) {
    why = "its journal cannot be set up";
    return nullptr;
  }
  // The tables and the version are made in one transaction. If a statement fails, closing the
  // connection undoes the rest, and the next Open finds version 0 without tables and tries again.
  if (version == 0 && !db->Exec((std::string("BEGIN;") + kSchema + "COMMIT;").c_str())) {
    why = "its tables cannot be made";
    return nullptr;
  }
  return std::unique_ptr<Store>(new Store(std::move(db)));
}

// IMMEDIATE takes the writer lock at once, not at the first write, so what is read after Begin
// cannot be changed by another connection before Commit.
bool Store::Begin() { return db_->Exec("BEGIN IMMEDIATE"); }
bool Store::Commit() { return db_->Exec("COMMIT"); }
void Store::Rollback() {
  // Autocommit is on when no transaction is open. SQLite ends one by itself after some errors, and
  // a ROLLBACK would then fail.
  if (!sqlite3_get_autocommit(db_->handle)) db_->Exec("ROLLBACK");
}

// False means the read failed; an absent node is true with `out` empty. The node is looked up as a
// leaf first and then as the parent of a range of rows.
bool Store::Read(const DataPath& path, std::optional<Json>& out) {
  out.reset();
  const std::string key = path.Text();
  if (!path.IsRoot()) {
    Statement leaf(db_->handle, "SELECT value FROM nodes WHERE path = ?1");
    leaf.Bind(1, key);
    if (leaf.Step()) {
      // Parsing without exceptions gives a discarded value for bad text, which is reported as a
      // failed read.
      out = Json::parse(leaf.Text(0), nullptr, false);
      return !out->is_discarded();
    }
    if (leaf.failed) return false;
  }
  Statement range(db_->handle, path.IsRoot() ? "SELECT path, value FROM nodes ORDER BY path"
                                             : "SELECT path, value FROM nodes WHERE path >= ?1 AND path < ?2 ORDER BY path");
  // For "users/abc" the range runs from "users/abc/" up to but not including "users/abc0". This
  // takes in "users/abc/crystals" and leaves out the neighbour "users/abcd".
  if (!path.IsRoot()) range.Bind(1, key + "/").Bind(2, RangeEnd(key));
  Json tree = Json::object();
  bool any = false;
  // Cuts the node's own path and the slash after it: "users/abc" has 9 characters, so
  // "users/abc/crystals/red" is split from position 10 into "crystals" and "red".
  const size_t skip = path.IsRoot() ? 0 : key.size() + 1;
  while (range.Step()) {
    const std::string full = range.Text(0);
    Json* node = &tree;
    size_t start = skip;
    while (true) {
      const size_t slash = full.find('/', start);
      const std::string segment = full.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (slash == std::string::npos) {
        (*node)[segment] = Json::parse(range.Text(1), nullptr, false);
        break;
      }
      // A new key starts as null, and indexing a null makes it an object, so levels appear as they
      // are needed. This relies on no leaf having rows below it, as a scalar cannot be indexed by
      // key.
      node = &(*node)[segment];
      start = slash + 1;
    }
    any = true;
  }
  if (range.failed) return false;
  // Without rows the node is absent, which differs from an empty object.
  if (any) out = std::move(tree);
  return true;
}

// Replaces the whole node, with several statements, so the caller must hold a transaction and roll
// it back on false; otherwise a failure midway would leave part of the change.
bool Store::Write(const DataPath& path, const Json& value) {
  const std::string key = path.Text();
  // A leaf above the written node would hide it: it goes.
  DataPath above = path;
  // For "a/b/c" this deletes rows stored at "a/b" and "a". Their subtrees are not touched, so
  // siblings such as "a/b/d" stay.
  while (!above.IsRoot()) {
    above = above.Parent();
    if (above.IsRoot()) break;
    Statement drop(db_->handle, "DELETE FROM nodes WHERE path = ?1");
    if (!drop.Bind(1, above.Text()).Run()) return false;
  }
  if (path.IsRoot()) {
    if (!db_->Exec("DELETE FROM nodes")) return false;
  } else {
    // The old subtree must go first: its other children would survive the write, and the plain
    // INSERT below fails on a path that still has a row.
    Statement drop(db_->handle, "DELETE FROM nodes WHERE path = ?1 OR (path >= ?2 AND path < ?3)");
    if (!drop.Bind(1, key).Bind(2, key + "/").Bind(3, RangeEnd(key)).Run()) return false;
  }
  std::vector<std::pair<std::string, std::string>> leaves;
  // A null value gives no leaves, so a removal is just the deletes above.
  Flatten(value, key, leaves);
  for (const auto& [leafPath, text] : leaves) {
    Statement put(db_->handle, "INSERT INTO nodes(path, value) VALUES(?1, ?2)");
    if (!put.Bind(1, leafPath).Bind(2, text).Run()) return false;
  }
  return true;
}

// `taken` tells the two kinds of false apart: true when the email has an account, false when the
// database failed.
bool Store::CreateAccount(const AccountRow& row, bool& taken) {
  taken = false;
  Statement find(db_->handle, "SELECT 1 FROM accounts WHERE email = ?1");
  if (find.Bind(1, row.email).Step()) {
    taken = true;
    return false;
  }
  if (find.failed) return false;
  Statement put(db_->handle,
                "INSERT INTO accounts(uid, email, hash, verified, displayName, lastVerifyMail) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  return put.Bind(1, row.uid).Bind(2, row.email).Bind(3, row.passwordHash)
      .Bind(4, int64_t{row.verified}).Bind(5, row.displayName).Bind(6, row.lastVerifyMailMs).Run();
}

namespace {
// Reads columns by position, so both SELECTs that use it must keep the order uid, email, hash,
// verified, displayName, lastVerifyMail. None means no such row or a failed query.
std::optional<AccountRow> AccountFrom(Statement& q) {
  if (!q.Step()) return std::nullopt;
  AccountRow row;
  row.uid = q.Text(0);
  row.email = q.Text(1);
  row.passwordHash = q.Text(2);
  row.verified = q.Int(3) != 0;
  row.displayName = q.Text(4);
  row.lastVerifyMailMs = q.Int(5);
  return row;
}
}  // namespace

std::optional<AccountRow> Store::FindAccountByEmail(const std::string& email) {
  Statement q(db_->handle, "SELECT uid, email, hash, verified, displayName, lastVerifyMail FROM accounts WHERE email = ?1");
  q.Bind(1, email);
  return AccountFrom(q);
}

std::optional<AccountRow> Store::FindAccount(const std::string& uid) {
  Statement q(db_->handle, "SELECT uid, email, hash, verified, displayName, lastVerifyMail FROM accounts WHERE uid = ?1");
  q.Bind(1, uid);
  return AccountFrom(q);
}

// Like the other updates and deletes by key here, this returns true when no row matches; false
// means the statement failed.
bool Store::SetVerified(const std::string& uid) {
  return Statement(db_->handle, "UPDATE accounts SET verified = 1 WHERE uid = ?1").Bind(1, uid).Run();
}
bool Store::SetPasswordHash(const std::string& uid, const std::string& hash) {
  return Statement(db_->handle, "UPDATE accounts SET hash = ?2 WHERE uid = ?1").Bind(1, uid).Bind(2, hash).Run();
}
bool Store::SetDisplayName(const std::string& uid, const std::string& name) {
  return Statement(db_->handle, "UPDATE accounts SET displayName = ?2 WHERE uid = ?1").Bind(1, uid).Bind(2, name).Run();
}
bool Store::SetLastVerifyMail(const std::string& uid, int64_t atMs) {
  return Statement(db_->handle, "UPDATE accounts SET lastVerifyMail = ?2 WHERE uid = ?1").Bind(1, uid).Bind(2, atMs).Run();
}

bool Store::PutToken(const std::string& hash, const std::string& kind, const TokenRow& row) {
  // The hash is the primary key, so storing the same hash again replaces the old row, its kind and
  // expiry included.
  return Statement(db_->handle, "INSERT OR REPLACE INTO tokens(hash, kind, uid, device, expires) VALUES(?1, ?2, ?3, ?4, ?5)")
      .Bind(1, hash).Bind(2, kind).Bind(3, row.uid).Bind(4, row.device).Bind(5, row.expiresMs).Run();
}

// A token is found only under the kind it was stored with. The expiry is returned and not compared
// here, so the caller has to check it.
std::optional<TokenRow> Store::FindToken(const std::string& hash, const std::string& kind) {
  Statement q(db_->handle, "SELECT uid, device, expires FROM tokens WHERE hash = ?1 AND kind = ?2");
  if (!q.Bind(1, hash).Bind(2, kind).Step()) return std::nullopt;
  return TokenRow{q.Text(0), q.Text(1), q.Int(2)};
}

bool Store::DeleteToken(const std::string& hash) {
  return Statement(db_->handle, "DELETE FROM tokens WHERE hash = ?1").Bind(1, hash).Run();
}
bool Store::DeleteTokens(const std::string& uid, const std::string& kind) {
  return Statement(db_->handle, "DELETE FROM tokens WHERE uid = ?1 AND kind = ?2").Bind(1, uid).Bind(2, kind).Run();
}

bool Store::RecordSignInFailure(const std::string& uid, int64_t atMs) {
  return Statement(db_->handle, "INSERT INTO signin_failures(uid, at) VALUES(?1, ?2)").Bind(1, uid).Bind(2, atMs).Run();
}
bool Store::SignInFailures(const std::string& uid, int64_t sinceMs, int& count, int64_t& latestMs) {
  // An aggregate gives one row even when nothing matches, so a Step without a row is an error.
  // With failures at 100, 200 and 300 and sinceMs 200, count is 2 and latestMs 300; with none both
  // are 0.
  Statement q(db_->handle, "SELECT count(*), coalesce(max(at), 0) FROM signin_failures WHERE uid = ?1 AND at >= ?2");
  if (!q.Bind(1, uid).Bind(2, sinceMs).Step()) return false;
  count = static_cast<int>(q.Int(0));
  latestMs = q.Int(1);
  return true;
}
bool Store::ClearSignInFailures(const std::string& uid) {
  return Statement(db_->handle, "DELETE FROM signin_failures WHERE uid = ?1").Bind(1, uid).Run();
}

std::optional<std::string> Store::PushToken(const std::string& device, const std::string& fresh) {
  // The first token stored for a device stays. If it has "A" and `fresh` is "B", the insert is
  // ignored and the query below returns "A".
  if (!Statement(db_->handle, "INSERT OR IGNORE INTO push_tokens(device, token) VALUES(?1, ?2)")
           .Bind(1, device).Bind(2, fresh).Run())
    return std::nullopt;
  Statement q(db_->handle, "SELECT token FROM push_tokens WHERE device = ?1");
  if (!q.Bind(1, device).Step()) return std::nullopt;
  return q.Text(0);
}

bool Store::AddPush(const std::string& device, const PushRow& row) {
  return Statement(db_->handle, "INSERT INTO push_inbox(device, sender, data) VALUES(?1, ?2, ?3)")
      .Bind(1, device).Bind(2, row.from).Bind(3, row.data).Run();
}

std::optional<std::vector<PushRow>> Store::TakePushes(const std::string& device) {
  std::vector<PushRow> rows;
  // seq grows with each insert, so pushes come out in the order they were added.
  Statement q(db_->handle, "SELECT sender, data FROM push_inbox WHERE device = ?1 ORDER BY seq");
  q.Bind(1, device);
  while (q.Step()) rows.push_back({q.Text(0), q.Text(1)});
  if (q.failed) return std::nullopt;
  // An empty inbox needs no write. If the delete fails, none is returned and not the rows, which
  // stay stored for a later call.
  if (!rows.empty() &&
      !Statement(db_->handle, "DELETE FROM push_inbox WHERE device = ?1").Bind(1, device).Run())
    return std::nullopt;
  return rows;
}

}  // namespace vantor::services::cloud
