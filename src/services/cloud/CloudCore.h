#pragma once
// The cloud service's server side: connections and their decoded messages in, replies out. It
// keeps each connection's session (the signed-in account and the device), runs every request of
// a connection in order on its own worker thread (password hashing is slow on purpose and must
// not hold up the thread that moves frames), delivers listener changes after each committed
// update and the push messages queued for subscribed devices.
//
// `vantor-server` and the in-process server both run this class; the store lives in the server's
// data folder. A store that cannot be used leaves the service unavailable: Open returns nothing.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "services/cloud/Accounts.h"
#include "services/cloud/CloudProtocol.h"
#include "services/cloud/Database.h"
#include "services/cloud/Rules.h"

namespace vantor::services::cloud {

using CloudConnId = uint64_t;

struct CloudOptions {
  std::filesystem::path dataDir;  // the store and the outbox go below it (folder "cloud")
  HashLimits hash = HashLimits::Interactive();
  Rules rules;
  std::function<int64_t()> nowUnixMs;  // the system clock when empty
  int64_t pushPollMs = 1000;
};

// The answer to a request when the service is unavailable (its store cannot be used); none for the
// requests that are never answered.
std::optional<CloudMessage> UnavailableReply(const CloudMessage& request);

class CloudCore {
 public:
  static std::unique_ptr<CloudCore> Open(CloudOptions options, std::string& why);
  ~CloudCore();

  void Connect(CloudConnId id);
  void Receive(CloudConnId id, CloudMessage message);
  void Disconnected(CloudConnId id);
  // Replies and deliveries made since the last call, in order per connection.
  std::vector<std::pair<CloudConnId, CloudMessage>> TakeReplies();
  // Blocks until every request received so far has been handled (tests and benchmarks).
  void WaitIdle();
  // Called on the worker thread whenever replies are waiting (a server wakes its own thread
  // with it); empty to stop. It must not call back into this class.
  void SetReplyHandler(std::function<void()> handler);

 private:
  struct Conn {
    Session session;
    std::set<uint64_t> listeners;  // the client's listener ids
    bool pushSubscribed = false;
  };
  struct Job {
    CloudConnId conn;
    bool disconnect = false;
    CloudMessage message;
  };

  CloudCore(CloudOptions options, std::unique_ptr<Store> store);
  void Work();
  void Handle(CloudConnId id, Conn& c, const CloudMessage& m);
  void SignedIn(CloudConnId id, Conn& c, uint64_t request, AuthError e, const AccountRow& row);
  void Reply(CloudConnId id, CloudMessage m);
  void DeliverChanges();
  void PollPushes();
  uint64_t ListenerKey(CloudConnId id, uint64_t listener);
  int64_t Now() const;

  CloudOptions options_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Accounts> accounts_;
  std::unique_ptr<Database> database_;

  // Worker-only state.
  std::map<CloudConnId, Conn> conns_;
  std::map<std::pair<CloudConnId, uint64_t>, uint64_t> listenerKeys_;
  std::map<uint64_t, std::pair<CloudConnId, uint64_t>> listenerOwners_;
  uint64_t nextListenerKey_ = 0;
  int64_t lastPushPollMs_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::vector<std::pair<CloudConnId, CloudMessage>> replies_;
  std::mutex handlerMutex_;
  std::function<void()> replyHandler_;
  std::thread worker_;
};

}  // namespace vantor::services::cloud
