#pragma once
// The game's side of the cloud service: accounts, the database tree, value-changed listeners and
// push messages, spoken over a Transport (the embedded server or a TLS link to `vantor-server`).
// Everything runs on the main thread: a call queues its request and gives a task, and `Pump`,
// once per frame, takes in the answers, completes the tasks and calls the listeners. A task
// therefore never completes inside the call that started it.
//
// The server keeps the session (who is signed in) per connection. When the link goes down every
// pending task fails as unavailable, the account is signed out and every listener ends with that
// error; the next call connects again.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"
#include "services/cloud/Accounts.h"
#include "services/cloud/CloudProtocol.h"
#include "services/cloud/Database.h"
#include "services/mp/Transport.h"

namespace vantor::services::cloud {

// The signed-in account as the server reported it at sign-in.
struct User {
  std::string uid;
  std::string email;
  std::string displayName;
  bool emailVerified = false;
};

// A node's value as read: `exists` false when the node is absent; `json` its raw JSON.
struct Snapshot {
  bool exists = false;
  std::string json;
};

// A listener's delivery: the current value, or the error that ended the listener.
struct ValueEvent {
  DbError error = DbError::None;
  Snapshot snapshot;
};

struct PushMessage {
  std::string from;  // control characters stripped, at most 256 bytes (by the server)
  std::string data;  // raw JSON, "" when none
};

using Nothing = std::monostate;

// A cloud call's outcome. `Error` is AuthError for account calls and DbError for the database.
template <class T, class Error>
class Task {
 public:
  bool IsCompleted() const { return completed_; }
  bool IsFaulted() const { return completed_ && error_ != Error::None; }
  Error error() const { return error_; }
  const T& result() const { return result_; }

  void Complete(Error error, T result = {}) {
    completed_ = true;
    error_ = error;
    result_ = std::move(result);
  }

 private:
  bool completed_ = false;
  Error error_ = Error::None;
  T result_{};
};

using AuthTask = Task<User, AuthError>;
using AuthDoneTask = Task<Nothing, AuthError>;
using TokenTask = Task<std::string, AuthError>;
using ReadTask = Task<Snapshot, DbError>;
using WriteTask = Task<Nothing, DbError>;
template <class T>
using TaskPtr = std::shared_ptr<T>;

class CloudClient {
 public:
  using Clock = std::function<int64_t()>;  // steady milliseconds
  struct Options {
    std::string device = {};        // this client's device id (the server keys push and devices by it)
    int64_t pingPeriodMs = 3000;    // a quiet link sends a ping this often
    int64_t silenceMs = 10000;      // nothing heard for this long: the link is dead
    Clock clock = {};               // the steady clock when empty
  };

  CloudClient(std::unique_ptr<mp::Transport> transport, Options options);
  ~CloudClient();
  CloudClient(const CloudClient&) = delete;
  CloudClient& operator=(const CloudClient&) = delete;

  // Takes in what arrived, completes tasks, calls listeners, pings. Once per frame.
  void Pump();
  bool IsConnected() const { return state_ == State::Up; }
  // This client's device id, as the server knows it.
  const std::string& device() const { return options_.device; }

  // --- accounts ---
  const std::optional<User>& CurrentUser() const { return user_; }
  // Raised in Pump (or in SignOut) whenever the signed-in account changes.
  engine::Event<> stateChanged;
  TaskPtr<AuthTask> SignInWithEmailAndPassword(const std::string& email, const std::string& password);
  // The automatic sign-in: a token bound to this account and this device.
  TaskPtr<AuthTask> SignInWithToken(const std::string& email, const std::string& token);
  // A new account, signed in when created.
  TaskPtr<AuthTask> CreateUserWithEmailAndPassword(const std::string& email, const std::string& password);
  // Ends this connection's session at once; stored tokens stay valid.
  void SignOut();
  TaskPtr<AuthDoneTask> SendEmailVerification();
  TaskPtr<AuthDoneTask> SendPasswordResetEmail(const std::string& email);
  TaskPtr<AuthDoneTask> UpdateDisplayName(const std::string& name);
  // A sign-in token for the signed-in account on this device (for the credential file).
  TaskPtr<TokenTask> IssueSignInToken();
  TaskPtr<AuthDoneTask> RevokeSignInToken(const std::string& token);

  // --- database ---
  TaskPtr<ReadTask> GetValue(const std::string& path);
  // Writes raw JSON at the path ("null" removes).
  TaskPtr<WriteTask> SetRawJson(const std::string& path, const std::string& json);
  TaskPtr<WriteTask> Remove(const std::string& path);
  // Several paths at once: all or none.
  TaskPtr<WriteTask> UpdateChildren(const std::map<std::string, std::string>& writes);
  // Called with the current value, then after every change to what the node reads, until removed
  // or ended by an error (a refused read, a lost link).
  using ValueListener = std::function<void(const ValueEvent&)>;
  uint64_t AddValueListener(const std::string& path, ValueListener listener);
  void RemoveValueListener(uint64_t id);

  // --- push ---
  // Asks for this device's push token (delivered by tokenReceived) and its messages, on this link
  // and on every later one.
  void SubscribePush();
  engine::Event<const std::string&> tokenReceived;
  engine::Event<const PushMessage&> messageReceived;

 private:
  enum class State { Idle, Connecting, Up };
  enum class Kind { Auth, AuthDone, Token, Read, Write };
  struct Pending {
    Kind kind;
    std::shared_ptr<void> task;
    uint64_t epoch = 0;     // the sign-out count when asked: a later sign-out voids a sign-in
    std::string name;       // a display name asked for
    int32_t localError = 0;  // refused before sending (answered at the next Pump)
  };

  // Sends the request, or refuses it with `localError` (an AuthError or DbError number by kind)
  // when it is not 0 or the message would not fit a frame.
  void Request(CloudMessage m, Kind kind, std::shared_ptr<void> task, int32_t localError = 0);
  void Send(const CloudMessage& m);
  void EnsureConnected();
  void Handle(const CloudMessage& m);
  void Lost(const std::string& why);
  void Complete(Pending& p, int32_t error, const CloudMessage* reply);
  int64_t Now() const;

  std::unique_ptr<mp::Transport> transport_;
  Options options_;
  State state_ = State::Idle;
  std::vector<std::string> waiting_;  // frames asked for before the link was up
  std::vector<uint64_t> failLocally_;  // requests refused before sending, answered at the next Pump
  uint64_t nextId_ = 0;
  uint64_t epoch_ = 0;
  std::map<uint64_t, Pending> pending_;
  std::map<uint64_t, ValueListener> listeners_;
  std::optional<User> user_;
  bool pushWanted_ = false;
  int64_t lastHeardMs_ = 0;
  int64_t lastSentMs_ = 0;
};

// The process's cloud client, for the game's code to reach (none until the app installs one).
CloudClient* Installed();
CloudClient* Install(CloudClient* client);

// Pumps the installed cloud client once per frame, before the frame's input.
class CloudPump : public engine::System {
 public:
  void BeginFrame() override {
    if (CloudClient* client = Installed()) client->Pump();
  }
};

}  // namespace vantor::services::cloud
