/*
 * Turns account, database and push calls into numbered messages for the server and brings the
 * answers back as completed tasks or listener calls. Request files an entry in `pending_` under a
 * fresh id and sends or queues the frame; Pump later polls the transport, and Handle matches an
 * answer by that id and passes it to Complete. Listeners draw their ids from the same counter but
 * stay in `listeners_` for many deliveries. The link opens on demand, and Lost empties both maps
 * and signs the user out. There is no locking, so calls and Pump belong on one thread.
 */
#include "services/cloud/CloudClient.h"

#include <chrono>

#include "engine/core/Log.h"
#include "services/cloud/DataPath.h"
#include "services/mp/Protocol.h"

namespace vantor::services::cloud {

namespace {

// Not owned: whoever installs a client keeps it alive, and its destructor clears this pointer when
// it is still the installed one.
CloudClient* installed = nullptr;

// A field the wire carries: valid UTF-8 within its bound (the server closes a link that sends
// anything else, so the client refuses it first).
bool Fits(const std::string& text, size_t maxBytes) { return text.size() <= maxBytes && mp::IsValidUtf8(text); }

// Turns a number from the wire into an enum value. It relies on `Unavailable` being the last
// enumerator: for AuthError that is 12, so 11 becomes NotSignedIn, while 13 or -1 becomes
// Unavailable. An enumerator added after it would be reported as Unavailable.
template <class E>
E ErrorOf(int32_t code) {
  if (code < 0 || code > static_cast<int32_t>(E::Unavailable)) return E::Unavailable;
  return static_cast<E>(code);
}

int32_t Code(AuthError e) { return static_cast<int32_t>(e); }
int32_t Code(DbError e) { return static_cast<int32_t>(e); }

}  // namespace

CloudClient* Installed() { return installed; }

// Returns the client installed before, so a caller can put it back; null uninstalls.
CloudClient* Install(CloudClient* client) { return std::exchange(installed, client); }

CloudClient::CloudClient(std::unique_ptr<mp::Transport> transport, Options options)
    : transport_(std::move(transport)), options_(std::move(options)) {}

// Pending tasks are not completed here: a caller still holding one will see it stay incomplete.
CloudClient::~CloudClient() {
  if (installed == this) installed = nullptr;
  if (state_ != State::Idle) transport_->Close();
}

int64_t CloudClient::Now() const {
  if (options_.clock) return options_.clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Opens the transport once per idle period. The state changes to Connecting first, so requests
// made before the Connected event are queued rather than opening it again.
void CloudClient::EnsureConnected() {
  if (state_ != State::Idle) return;
  state_ = State::Connecting;
  transport_->Open();
}

// On an idle client the message is dropped, so a caller that needs it delivered runs
// EnsureConnected first. SignOut and RemoveValueListener don't, because a closed link has left no
// session or listener on the server to end.
void CloudClient::Send(const CloudMessage& m) {
  if (state_ == State::Idle) return;
  std::string frame = EncodeCloudFrame(m);
  if (state_ == State::Connecting) {
    waiting_.push_back(std::move(frame));
    return;
  }
  lastSentMs_ = Now();
  transport_->Send(std::move(frame));
}

// Files the request before anything can refuse it, so every task has an entry that Pump, Handle or
// Lost can complete. A refused request never opens the link.
void CloudClient::Request(CloudMessage m, Kind kind, std::shared_ptr<void> task, int32_t localError) {
  m.id = ++nextId_;
  Pending& p = pending_[m.id];
  p.kind = kind;
  p.task = std::move(task);
  // Compared with `epoch_` when the answer comes, to notice a sign-out made in between.
  p.epoch = epoch_;
  p.name = m.name;
  // Fields that each fit their own bound can still add up to too much, so the encoded body is
  // measured as a whole, without the frame header.
  if (localError == 0 && EncodeCloudFrame(m).size() - mp::kFrameHeaderBytes > kMaxCloudFrameBytes) {
    localError = kind == Kind::Read || kind == Kind::Write ? Code(DbError::TooLarge) : Code(AuthError::InvalidName);
  }
  if (localError != 0) {
    p.localError = localError;
    return;
  }
  EnsureConnected();
  Send(m);
}

// ---- accounts -----------------------------------------------------------------------------------

TaskPtr<AuthTask> CloudClient::SignInWithEmailAndPassword(const std::string& email, const std::string& password) {
  auto task = std::make_shared<AuthTask>();
  int32_t refused = 0;
  // An oversized or badly encoded credential gets the error it would mean to the user: a bad
  // address here, a wrong password below, a weak one when creating an account.
  if (!Fits(email, kMaxCloudTextBytes)) refused = Code(AuthError::InvalidEmail);
  else if (!Fits(password, kMaxCloudTextBytes)) refused = Code(AuthError::WrongPassword);
  Request({.type = CloudType::SignIn, .email = email, .secret = password}, Kind::Auth, task, refused);
  return task;
}

TaskPtr<AuthTask> CloudClient::SignInWithToken(const std::string& email, const std::string& token) {
  auto task = std::make_shared<AuthTask>();
  int32_t refused = 0;
  if (!Fits(email, kMaxCloudTextBytes)) refused = Code(AuthError::InvalidEmail);
  else if (!Fits(token, kMaxCloudTextBytes)) refused = Code(AuthError::InvalidToken);
  Request({.type = CloudType::SignInToken, .email = email, .secret = token}, Kind::Auth, task, refused);
  return task;
}

TaskPtr<AuthTask> CloudClient::CreateUserWithEmailAndPassword(const std::string& email, const std::string& password) {
  auto task = std::make_shared<AuthTask>();
  int32_t refused = 0;
  if (!Fits(email, kMaxCloudTextBytes)) refused = Code(AuthError::InvalidEmail);
  else if (!Fits(password, kMaxCloudTextBytes)) refused = Code(AuthError::WeakPassword);
  Request({.type = CloudType::CreateUser, .email = email, .secret = password}, Kind::Auth, task, refused);
  return task;
}

void CloudClient::SignOut() {
  // Voids a sign-in still in flight. Asked at epoch 0 and answered after this makes it 1, it
  // completes as NotSignedIn and leaves `user_` alone. This happens even when nobody is signed in
  // yet.
  ++epoch_;
  Send({.type = CloudType::SignOut});
  if (!user_) return;
  user_.reset();
  stateChanged();
}

TaskPtr<AuthDoneTask> CloudClient::SendEmailVerification() {
  auto task = std::make_shared<AuthDoneTask>();
  Request({.type = CloudType::SendVerify}, Kind::AuthDone, task);
  return task;
}

TaskPtr<AuthDoneTask> CloudClient::SendPasswordResetEmail(const std::string& email) {
  auto task = std::make_shared<AuthDoneTask>();
  Request({.type = CloudType::SendReset, .email = email}, Kind::AuthDone, task,
          Fits(email, kMaxCloudTextBytes) ? 0 : Code(AuthError::InvalidEmail));
  return task;
}

TaskPtr<AuthDoneTask> CloudClient::UpdateDisplayName(const std::string& name) {
  auto task = std::make_shared<AuthDoneTask>();
  Request({.type = CloudType::UpdateProfile, .name = name}, Kind::AuthDone, task,
          Fits(name, kMaxCloudTextBytes) ? 0 : Code(AuthError::InvalidName));
  return task;
}

TaskPtr<TokenTask> CloudClient::IssueSignInToken() {
  auto task = std::make_shared<TokenTask>();
  Request({.type = CloudType::IssueToken}, Kind::Token, task);
  return task;
}

TaskPtr<AuthDoneTask> CloudClient::RevokeSignInToken(const std::string& token) {
  auto task = std::make_shared<AuthDoneTask>();
  Request({.type = CloudType::RevokeToken, .secret = token}, Kind::AuthDone, task,
          Fits(token, kMaxCloudTextBytes) ? 0 : Code(AuthError::InvalidToken));
  return task;
}

// ---- database -----------------------------------------------------------------------------------

TaskPtr<ReadTask> CloudClient::GetValue(const std::string& path) {
  auto task = std::make_shared<ReadTask>();
  Request({.type = CloudType::Get, .path = path}, Kind::Read, task,
          DataPath::Parse(path) ? 0 : Code(DbError::InvalidPath));
  return task;
}

TaskPtr<WriteTask> CloudClient::SetRawJson(const std::string& path, const std::string& json) {
  return UpdateChildren({{path, json}});
}

TaskPtr<WriteTask> CloudClient::Remove(const std::string& path) { return UpdateChildren({{path, "null"}}); }

TaskPtr<WriteTask> CloudClient::UpdateChildren(const std::map<std::string, std::string>& writes) {
  auto task = std::make_shared<WriteTask>();
  // The whole batch is refused on the first bad entry, since the writes travel as one message and
  // are applied all or none. An empty batch counts as an invalid value.
  int32_t refused = writes.empty() || writes.size() > kMaxCloudWrites ? Code(DbError::InvalidValue) : 0;
  for (const auto& [path, json] : writes) {
    if (refused) break;
    if (!DataPath::Parse(path)) refused = Code(DbError::InvalidPath);
    else if (json.size() > kMaxCloudJsonBytes) refused = Code(DbError::TooLarge);
    else if (!mp::IsValidUtf8(json)) refused = Code(DbError::InvalidValue);
  }
  Request({.type = CloudType::Update, .writes = writes}, Kind::Write, task, refused);
  return task;
}

uint64_t CloudClient::AddValueListener(const std::string& path, ValueListener listener) {
  // The same counter numbers requests, so the id can also key an entry in `pending_` below without
  // meeting a request's.
  const uint64_t id = ++nextId_;
  listeners_[id] = std::move(listener);
  if (!DataPath::Parse(path)) {
    // Ended at the next Pump, as the server would.
    Pending& p = pending_[id];
    p.kind = Kind::Read;
    p.localError = Code(DbError::InvalidPath);
    return id;
  }
  EnsureConnected();
  Send({.type = CloudType::Listen, .id = id, .path = path});
  return id;
}

void CloudClient::RemoveValueListener(uint64_t id) {
  // An unknown id, or one whose listener has already ended, sends nothing.
  if (!listeners_.erase(id)) return;
  Send({.type = CloudType::Unlisten, .id = id});
}

void CloudClient::SubscribePush() {
  if (pushWanted_) return;
  // Stays set for the client's lifetime. While connecting nothing is queued here, because the
  // Connected branch of Pump reads this flag.
  pushWanted_ = true;
  if (state_ == State::Up) Send({.type = CloudType::PushSubscribe});
  else EnsureConnected();  // asked again on every new link
}

// ---- answers ------------------------------------------------------------------------------------

void CloudClient::Complete(Pending& p, int32_t error, const CloudMessage* reply) {
  switch (p.kind) {
    case Kind::Auth: {
      auto task = std::static_pointer_cast<AuthTask>(p.task);
      auto e = ErrorOf<AuthError>(error);
      User user;
      if (e == AuthError::None && reply) {
        user = {reply->uid, reply->email, reply->name, reply->verified};
        // The server handles messages in order, so a sign-out sent after this sign-in has ended
        // its session. Adopting the user would leave the two sides disagreeing.
        if (p.epoch != epoch_) {
          e = AuthError::NotSignedIn;  // signed out since it was asked: the server ended that session too
        } else {
          user_ = user;
        }
      }
      // The task is completed before the event is raised, so a handler of `stateChanged` already
      // finds both the task and `user_` settled. A failed sign-in leaves an earlier user signed
      // in.
      task->Complete(e, e == AuthError::None ? user : User{});
      if (e == AuthError::None) stateChanged();
      return;
    }
    case Kind::AuthDone: {
      const auto e = ErrorOf<AuthError>(error);
      // Request copied the name from the message, and among AuthDone calls just UpdateDisplayName
      // sets one. The local copy changes only after the server has accepted it.
      if (e == AuthError::None && !p.name.empty() && user_) user_->displayName = p.name;
      std::static_pointer_cast<AuthDoneTask>(p.task)->Complete(e);
      return;
    }
    case Kind::Token:
      std::static_pointer_cast<TokenTask>(p.task)->Complete(ErrorOf<AuthError>(error), reply ? reply->secret : "");
      return;
    case Kind::Read: {
      Snapshot snapshot;
      if (reply) snapshot = {reply->has, reply->json};
      if (p.task) {
        std::static_pointer_cast<ReadTask>(p.task)->Complete(ErrorOf<DbError>(error), snapshot);
      }
      return;
    }
    case Kind::Write:
      std::static_pointer_cast<WriteTask>(p.task)->Complete(ErrorOf<DbError>(error));
      return;
  }
}

void CloudClient::Handle(const CloudMessage& m) {
  switch (m.type) {
    case CloudType::AuthResult:
    case CloudType::Done:
    case CloudType::Value:
    case CloudType::Token: {
      auto it = pending_.find(m.id);
      // Ids are not reused, even after a reconnect, so an answer nobody waits for cannot complete
      // a newer request.
      if (it == pending_.end()) return;
      Pending p = std::move(it->second);
      pending_.erase(it);
      Complete(p, m.error, &m);
      return;
    }
    case CloudType::Changed: {
      auto it = listeners_.find(m.id);
      if (it == listeners_.end()) return;
      // A copy, because the listener may remove itself while it runs, which would destroy the
      // function being called. On an error the entry is erased first, so the listener is already
      // gone when it hears of it.
      const ValueListener listener = it->second;
      const auto error = ErrorOf<DbError>(m.error);
      if (error != DbError::None) listeners_.erase(it);
      listener({error, {m.has, m.json}});
      return;
    }
    case CloudType::PushToken:
      tokenReceived(m.secret);
      return;
    case CloudType::PushMessage:
      messageReceived({m.from, m.json});
      return;
    default:
      return;  // Pong: the link is alive
  }
}

void CloudClient::Lost(const std::string& why) {
  engine::Log::Warning("cloud: the link to the server is down (" + why + ")");
  if (state_ != State::Idle) transport_->Close();
  // Idle before any callback runs, so a listener that asks for something new opens a fresh link.
  state_ = State::Idle;
  waiting_.clear();
  // Both maps are moved out before their entries are told. What a callback adds goes into the new
  // maps and is not failed along with the old link. Entries without a task belong to refused
  // listeners, which are told in the second loop.
  auto pending = std::exchange(pending_, {});
  for (auto& [id, p] : pending) {
    const bool db = p.kind == Kind::Read || p.kind == Kind::Write;
    if (p.task) Complete(p, db ? Code(DbError::Unavailable) : Code(AuthError::Unavailable), nullptr);
  }
  auto listeners = std::exchange(listeners_, {});
  for (auto& [id, listener] : listeners) listener({DbError::Unavailable, {}});
  if (user_) {
    user_.reset();
    ++epoch_;
    stateChanged();
  }
}

void CloudClient::Pump() {
  // Requests refused before they were sent.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->second.localError == 0) {
      ++it;
      continue;
    }
    // Moved out and erased before completing, since a listener called below may add or remove
    // entries in the map.
    Pending p = std::move(it->second);
    const uint64_t id = it->first;
    it = pending_.erase(it);
    if (p.task) {
      Complete(p, p.localError, nullptr);
    } else if (auto l = listeners_.find(id); l != listeners_.end()) {
      const ValueListener listener = l->second;
      listeners_.erase(l);
      listener({ErrorOf<DbError>(p.localError), {}});
    }
  }
  if (state_ == State::Idle) return;
  for (mp::TransportEvent& e : transport_->Poll()) {
    // Lost leaves the client idle, and events left over from a dead link are then not handled.
    if (state_ == State::Idle) break;
    switch (e.kind) {
      case mp::TransportEvent::Kind::Connected: {
        // Must come before the sends: while Connecting, Send would put the hello behind the
        // waiting frames. The server needs the device id first, because token sign-in, token issue
        // and push all read it from the session.
        state_ = State::Up;
        lastHeardMs_ = lastSentMs_ = Now();
        Send({.type = CloudType::Hello, .device = options_.device});
        if (pushWanted_) Send({.type = CloudType::PushSubscribe});
        for (std::string& frame : std::exchange(waiting_, {})) transport_->Send(std::move(frame));
        break;
      }
      case mp::TransportEvent::Kind::Frame: {
        // Counts before the frame is examined, so even a foreign or malformed one shows that the
        // link is alive.
        lastHeardMs_ = Now();
        const auto* bytes = reinterpret_cast<const uint8_t*>(e.data.data());
        if (!PeekCloudType({bytes, e.data.size()})) break;  // the multiplayer side's (its closing)
        std::string error;
        const auto m = DecodeCloudBody({bytes, e.data.size()}, /*fromClient=*/false, error);
        if (!m) {
          engine::Log::Warning("cloud: a malformed message from the server was dropped (" + error + ")");
          break;
        }
        Handle(*m);
        break;
      }
      case mp::TransportEvent::Kind::Failed:
      case mp::TransportEvent::Kind::Timeout:
      case mp::TransportEvent::Kind::Closed:
        Lost(e.data.empty() ? "closed" : e.data);
        break;
    }
  }
  if (state_ != State::Up) return;
  const int64_t now = Now();
  // With the default options a quiet link is pinged about every 3 s and given up at 10 s, so some
  // three pings can go unanswered first. An answered ping moves `lastHeardMs_` on. A link still
  // connecting is not timed here but left to the transport's events.
  if (now - lastHeardMs_ >= options_.silenceMs) return Lost("the server is silent");
  if (now - lastSentMs_ >= options_.pingPeriodMs) Send({.type = CloudType::Ping});
}

}  // namespace vantor::services::cloud
