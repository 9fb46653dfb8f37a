#pragma once
// The database half of the cloud service, on the server: reads, atomic multi-path updates and
// value-changed listeners, each judged by the rules against the caller's session. The account id
// a rule sees is always the session's, never one the client names. The rule checks and the
// writes of one update run in one writer transaction, so no other write comes between them.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/cloud/DataPath.h"
#include "services/cloud/Rules.h"
#include "services/cloud/Store.h"

namespace vantor::services::cloud {

enum class DbError { None, PermissionDenied, InvalidPath, InvalidValue, TooLarge, Unavailable };
std::string_view DbErrorName(DbError error);

// Who is calling: set by the server from the connection's sign-in, never by the client.
struct Session {
  std::optional<std::string> uid;
  bool verified = false;
  std::string device;
};

// One path of an update and its raw JSON ("null" removes).
struct PathWrite {
  std::string path;
  std::string json;
};

// A listener's delivery: the node's value (none when absent) or the error that ended it.
struct ValueChange {
  uint64_t listener = 0;
  DbError error = DbError::None;
  std::optional<Json> value;
};

class Database {
 public:
  using TicksClock = std::function<int64_t()>;
  // The store and the rules outlive the database.
  Database(Store& store, const Rules& rules, TicksClock nowTicks, DataLimits limits = {});

  DbError Get(const Session& session, const std::string& path, std::optional<Json>& out);
  // All paths or none; paths may not overlap one another.
  DbError Update(const Session& session, const std::vector<PathWrite>& writes);

  // The operator's console: no rules.
  DbError AdminGet(const std::string& path, std::optional<Json>& out);
  DbError AdminUpdate(const std::vector<PathWrite>& writes);

  // Listeners. Adding one delivers the current value on the next TakeChanges; every committed
  // change that touches its node and alters what it would read is delivered after that. A
  // listener whose read is refused gets the error once and ends.
  DbError AddListener(const Session& session, uint64_t id, const std::string& path);
  void RemoveListener(uint64_t id);
  // The owner's session changed (a sign-in or sign-out): its listeners read with it from now on.
  void UpdateSession(uint64_t id, const Session& session);
  std::vector<ValueChange> TakeChanges();
  size_t ListenerCount() const { return listeners_.size(); }

 private:
  struct Listener {
    Session session;
    DataPath path;
    bool delivered = false;
    std::optional<std::string> last;  // dumped value last delivered; none = absent
  };
  DbError Apply(const Session* session, const std::vector<PathWrite>& writes);
  std::optional<Json> ReadOld(const DataPath& path);
  void Touch(const std::vector<DataPath>& changed);
  void Refresh(uint64_t id, Listener& l);
  RuleContext Context(const Session& session, const DataPath& path) const;

  Store& store_;
  const Rules& rules_;
  TicksClock nowTicks_;
  DataLimits limits_;
  std::map<uint64_t, Listener> listeners_;
  std::vector<ValueChange> changes_;
};

}  // namespace vantor::services::cloud
