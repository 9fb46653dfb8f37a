/*
 * Runs the server side of the cloud service on one worker thread: messages from all connections
 * enter a single queue, are answered one at a time against the accounts and the database, and
 * leave through a reply list that the owner collects. Receive and Disconnected add jobs under
 * `mutex_`, and Work takes each out and runs it unlocked, so slow password hashing does not block
 * callers. After each job DeliverChanges passes on what listeners should see, and between batches
 * PollPushes fetches push messages. Connections, sessions and listener tables are touched by the
 * worker alone and need no lock.
 */
#include "services/cloud/CloudCore.h"

#include <sodium.h>
#include <sys/stat.h>

#include <chrono>

#include "engine/core/Log.h"
#include "services/cloud/Console.h"

namespace vantor::services::cloud {

namespace {

int32_t Code(AuthError e) { return static_cast<int32_t>(e); }
int32_t Code(DbError e) { return static_cast<int32_t>(e); }

// 32 random bytes give 64 hex digits; the 65th char holds the terminating zero that sodium_bin2hex
// writes.
std::string FreshPushToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[65];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

}  // namespace

// Refuses a request in the form its normal answer would have, under the same id, so the client's
// task or listener ends rather than waits. Ping still gets its Pong, which keeps a client from
// taking the link for dead. Messages that expect no answer, such as SignOut or Unlisten, give
// nothing.
std::optional<CloudMessage> UnavailableReply(const CloudMessage& request) {
  const int32_t auth = Code(AuthError::Unavailable), db = Code(DbError::Unavailable);
  switch (request.type) {
    case CloudType::SignIn:
    case CloudType::SignInToken:
    case CloudType::CreateUser:
      return CloudMessage{.type = CloudType::AuthResult, .id = request.id, .error = auth};
    case CloudType::SendVerify:
    case CloudType::SendReset:
    case CloudType::UpdateProfile:
    case CloudType::RevokeToken:
      return CloudMessage{.type = CloudType::Done, .id = request.id, .error = auth};
    case CloudType::IssueToken:
      return CloudMessage{.type = CloudType::Token, .id = request.id, .error = auth};
    case CloudType::Get:
      return CloudMessage{.type = CloudType::Value, .id = request.id, .error = db};
    case CloudType::Update:
      return CloudMessage{.type = CloudType::Done, .id = request.id, .error = db};
    case CloudType::Listen:
      return CloudMessage{.type = CloudType::Changed, .id = request.id, .error = db};
    case CloudType::Ping:
      return CloudMessage{.type = CloudType::Pong};
    default:
      return std::nullopt;
  }
}

std::unique_ptr<CloudCore> CloudCore::Open(CloudOptions options, std::string& why) {
  std::error_code ec;
  const auto folder = StoreFile(options.dataDir).parent_path();
  // `ec` keeps a failure from throwing; whether the folder is usable shows when the store is
  // opened.
  std::filesystem::create_directories(folder, ec);
  ::chmod(folder.c_str(), 0700);
  auto store = Store::Open(StoreFile(options.dataDir), why);
  if (!store) {
    engine::Log::Error("cloud: the store " + StoreFile(options.dataDir).string() +
                       " cannot be used (" + why + "); the cloud service is unavailable");
    return nullptr;
  }
  return std::unique_ptr<CloudCore>(new CloudCore(std::move(options), std::move(store)));
}

CloudCore::CloudCore(CloudOptions options, std::unique_ptr<Store> store)
    : options_(std::move(options)), store_(std::move(store)) {
  AccountsOptions accounts;
  accounts.hash = options_.hash;
  accounts.outbox = OutboxFolder(options_.dataDir);
  // Accounts and the database read the time through this object, so a clock set in the options
  // governs expiry and timestamps alike. The captured `this` requires the core to stay at one
  // address.
  accounts.nowUnixMs = [this] { return Now(); };
  accounts_ = std::make_unique<Accounts>(*store_, accounts);
  database_ = std::make_unique<Database>(*store_, options_.rules, [this] { return TicksFromUnixMs(Now()); });
  // Started last, because Work uses the accounts and the database at once.
  worker_ = std::thread([this] { Work(); });
}

CloudCore::~CloudCore() {
  {
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep. The join then makes sure nothing still uses the members when they are destroyed.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

int64_t CloudCore::Now() const {
  if (options_.nowUnixMs) return options_.nowUnixMs();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch()).count();
}

// An empty hello makes the worker create the connection's entry; with no device in it, the session
// is left as it is.
void CloudCore::Connect(CloudConnId id) { Receive(id, CloudMessage{.type = CloudType::Hello}); }

void CloudCore::Receive(CloudConnId id, CloudMessage message) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({id, false, std::move(message)});
  }
  wake_.notify_one();
}

// Goes through the same queue as messages, so whatever the connection sent earlier is handled
// before its state is dropped.
void CloudCore::Disconnected(CloudConnId id) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({id, true, {}});
  }
  wake_.notify_one();
}

// Hands over everything gathered so far, in the order it was produced, and leaves the list empty.
std::vector<std::pair<CloudConnId, CloudMessage>> CloudCore::TakeReplies() {
  std::lock_guard lock(mutex_);
  return std::exchange(replies_, {});
}

void CloudCore::WaitIdle() {
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the last job has left it while still being worked on, which
  // `busy_` covers.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

// Must be called without `mutex_` held, as it locks it itself. That lock is released before the
// handler runs, so the handler may call TakeReplies.
void CloudCore::Reply(CloudConnId id, CloudMessage m) {
  {
    std::lock_guard lock(mutex_);
    replies_.emplace_back(id, std::move(m));
  }
  std::lock_guard lock(handlerMutex_);
  if (replyHandler_) replyHandler_();
}

void CloudCore::SetReplyHandler(std::function<void()> handler) {
  // The handler also runs under this lock, so once another thread has replaced it, the old one is
  // no longer running.
  std::lock_guard lock(handlerMutex_);
  replyHandler_ = std::move(handler);
}

void CloudCore::Work() {
  std::unique_lock lock(mutex_);
  while (true) {
    // Wakes for a job, for stopping, or after the poll period, so pushes are fetched even when no
    // client sends anything.
    wake_.wait_for(lock, std::chrono::milliseconds(options_.pushPollMs),
                   [this] { return stopping_ || !jobs_.empty(); });
    // Looked at between batches only: a batch already under way is finished, while jobs found
    // together with the stop are not run.
    if (stopping_) return;
    while (!jobs_.empty()) {
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      lock.unlock();
      if (job.disconnect) {
        const auto it = conns_.find(job.conn);
        if (it != conns_.end()) {
          for (const uint64_t l : it->second.listeners) {
            const auto key = listenerKeys_.find({job.conn, l});
            // A listener id may have no key left, and there is then nothing to take out of the
            // database.
            if (key == listenerKeys_.end()) continue;
            database_->RemoveListener(key->second);
            listenerOwners_.erase(key->second);
            listenerKeys_.erase(key);
          }
          conns_.erase(it);
        }
      } else {
        // Indexing creates the entry on a connection's first message.
        Handle(job.conn, conns_[job.conn], job.message);
      }
      // Runs after the job's own replies are queued, so a client that writes to a node it listens
      // to gets Done before the Changed it caused.
      DeliverChanges();
      lock.lock();
      busy_ = false;
    }
    lock.unlock();
    if (Now() - lastPushPollMs_ >= options_.pushPollMs) PollPushes();
    lock.lock();
    idle_.notify_all();
  }
}

// Clients number their listeners independently, so two connections can both use 5; the database
// needs one key for each. Listener 5 of connection 1 may get key 1 and listener 5 of connection 2
// key 2. Asking again for a known pair returns the same key. The second table maps a key back to
// its owner.
uint64_t CloudCore::ListenerKey(CloudConnId id, uint64_t listener) {
  const auto [it, fresh] = listenerKeys_.try_emplace({id, listener}, 0);
  if (fresh) {
    it->second = ++nextListenerKey_;
    listenerOwners_[it->second] = {id, listener};
  }
  return it->second;
}

void CloudCore::SignedIn(CloudConnId id, Conn& c, uint64_t request, AuthError e, const AccountRow& row) {
  CloudMessage reply{.type = CloudType::AuthResult, .id = request, .error = Code(e)};
  if (e == AuthError::None) {
    c.session.uid = row.uid;
    c.session.verified = row.verified;
    // Listeners carry a copy of the session, so they are told of the new account; otherwise their
    // reads would still be judged by the old one. A failed sign-in skips this and leaves the
    // earlier session in force.
    for (const uint64_t l : c.listeners) database_->UpdateSession(ListenerKey(id, l), c.session);
    reply.uid = row.uid;
    reply.email = row.email;
    reply.name = row.displayName;
    reply.verified = row.verified;
  }
  Reply(id, std::move(reply));
}

void CloudCore::Handle(CloudConnId id, Conn& c, const CloudMessage& m) {
  const auto done = [&](int32_t error) { Reply(id, {.type = CloudType::Done, .id = m.id, .error = error}); };
  AccountRow row;
  switch (m.type) {
    case CloudType::Hello:
      // A device id is kept only when it can serve as one path segment of at most 64 bytes. A
      // refused one gets no error; without a device, push subscriptions are ignored and token
      // issue answers NotSignedIn.
      if (!m.device.empty() && m.device.size() <= 64 && DataPath::IsValidSegment(m.device)) c.session.device = m.device;
      return;
    case CloudType::SignIn:
      return SignedIn(id, c, m.id, accounts_->SignIn(m.email, m.secret, row), row);
    case CloudType::SignInToken:
      return SignedIn(id, c, m.id, accounts_->SignInWithToken(m.email, m.secret, c.session.device, row), row);
    case CloudType::CreateUser:
      return SignedIn(id, c, m.id, accounts_->Create(m.email, m.secret, row), row);
    case CloudType::SignOut:
      c.session.uid.reset();
      c.session.verified = false;
      for (const uint64_t l : c.listeners) database_->UpdateSession(ListenerKey(id, l), c.session);
      return;
    case CloudType::SendVerify:
      return done(Code(c.session.uid ? accounts_->SendVerification(*c.session.uid) : AuthError::NotSignedIn));
    case CloudType::SendReset:
      return done(Code(accounts_->SendPasswordReset(m.email)));
    case CloudType::UpdateProfile:
      return done(Code(c.session.uid ? accounts_->SetDisplayName(*c.session.uid, m.name) : AuthError::NotSignedIn));
    case CloudType::IssueToken: {
      CloudMessage reply{.type = CloudType::Token, .id = m.id};
      if (!c.session.uid || c.session.device.empty()) reply.error = Code(AuthError::NotSignedIn);
      else reply.error = Code(accounts_->IssueSignInToken(*c.session.uid, c.session.device, reply.secret));
      return Reply(id, std::move(reply));
    }
    case CloudType::RevokeToken:
      return done(Code(accounts_->RevokeSignInToken(m.secret)));
    case CloudType::Get: {
      std::optional<Json> value;
      CloudMessage reply{.type = CloudType::Value, .id = m.id};
      reply.error = Code(database_->Get(c.session, m.path, value));
      if (value) {
        reply.json = value->dump();
        reply.has = true;
        // The limit applies to the serialized text, known only after the dump. The reply is
        // rebuilt, so neither the JSON nor `has` goes out with the error.
        if (reply.json.size() > kMaxCloudJsonBytes) {
          reply = {.type = CloudType::Value, .id = m.id, .error = Code(DbError::TooLarge)};
        }
      }
      return Reply(id, std::move(reply));
    }
    case CloudType::Update: {
      std::vector<PathWrite> writes;
      for (const auto& [path, json] : m.writes) writes.push_back({path, json});
      return done(Code(database_->Update(c.session, writes)));
    }
    case CloudType::Listen: {
      // Recorded before the database is asked, so later sign-ins, sign-outs and the disconnect
      // reach this listener. Success sends no reply from here; values travel through
      // DeliverChanges.
      c.listeners.insert(m.id);
      const DbError e = database_->AddListener(c.session, ListenerKey(id, m.id), m.path);
      if (e != DbError::None) {
        database_->RemoveListener(ListenerKey(id, m.id));
        Reply(id, {.type = CloudType::Changed, .id = m.id, .error = Code(e)});
      }
      return;
    }
    case CloudType::Unlisten: {
      // Looks the key up rather than calling ListenerKey, which would create one for an unknown
      // id.
      const auto key = listenerKeys_.find({id, m.id});
      if (key != listenerKeys_.end()) {
        database_->RemoveListener(key->second);
        listenerOwners_.erase(key->second);
        listenerKeys_.erase(key);
      }
      c.listeners.erase(m.id);
      return;
    }
    case CloudType::PushSubscribe: {
      if (c.session.device.empty()) return;
      const auto token = store_->PushToken(c.session.device, FreshPushToken());
      if (!token) return;
      c.pushSubscribed = true;
      Reply(id, {.type = CloudType::PushToken, .secret = *token});
      return;
    }
    case CloudType::Ping:
      return Reply(id, {.type = CloudType::Pong});
    default:
      return;  // server-side types never reach here: the decoder refuses them
  }
}

void CloudCore::DeliverChanges() {
  for (ValueChange& change : database_->TakeChanges()) {
    const auto owner = listenerOwners_.find(change.listener);
    // The listener may have been removed after the change was recorded.
    if (owner == listenerOwners_.end()) continue;
    // Copies, since the owner's entry may be erased below while both values are still needed for
    // the reply.
    const auto [conn, listener] = owner->second;
    CloudMessage reply{.type = CloudType::Changed, .id = listener, .error = Code(change.error)};
    if (change.value) {
      reply.has = true;
      reply.json = change.value->dump();
      if (reply.json.size() > kMaxCloudJsonBytes) {
        reply = {.type = CloudType::Changed, .id = listener, .error = Code(DbError::TooLarge)};
      }
    }
    // An error ends the listener on the client too, so its bookkeeping goes here. `listenerKeys_`
    // is erased first, because its key is read from the owner entry that the next line destroys.
    if (reply.error) {
      listenerKeys_.erase(owner->second);
      listenerOwners_.erase(owner);
      conns_[conn].listeners.erase(listener);
    }
    Reply(conn, std::move(reply));
  }
}

void CloudCore::PollPushes() {
  // Noted before the work, so the period runs from the start of one poll to the start of the next.
  lastPushPollMs_ = Now();
  for (const auto& [id, c] : conns_) {
    if (!c.pushSubscribed) continue;
    const auto pushes = store_->TakePushes(c.session.device);
    if (!pushes) continue;
    for (const PushRow& p : *pushes) Reply(id, {.type = CloudType::PushMessage, .json = p.data, .from = p.from});
  }
}

}  // namespace vantor::services::cloud
