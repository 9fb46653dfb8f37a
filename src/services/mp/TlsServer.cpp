#include "services/mp/TlsServer.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <optional>
#include <unordered_map>
#include <vector>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "engine/core/Log.h"
#include "services/mp/ServiceRouter.h"

namespace vantor::services::mp {

using asio::ip::tcp;

namespace {
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kWriteBatch = 256 * 1024;
constexpr int kHandshakeSeconds = 10;
constexpr int kMostIoThreads = 4;
constexpr int kAcceptRetryMs = 100;

int IoThreadCount(int asked) {
  if (asked > 0) return asked;
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 1, kMostIoThreads);
}
}  // namespace

struct TlsServer::Impl : std::enable_shared_from_this<TlsServer::Impl> {
  // An IO thread's loop; it stays up while it has no connection.
  struct Worker {
    asio::io_context io;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keep{io.get_executor()};
    std::thread thread;
  };

  // The socket side of a connection, touched only on its worker's thread.
  struct Session {
    Session(tcp::socket socket, asio::ssl::context& ssl, Worker& worker)
        : stream(std::move(socket), ssl), timer(worker.io), worker(worker) {}
    asio::ssl::stream<tcp::socket> stream;
    asio::steady_timer timer;
    Worker& worker;
    ConnId id = 0;
    bool handshaken = false;
    bool closed = false;
    std::array<uint8_t, kReadChunk> buffer{};
    std::string outgoing;
  };

  // The core's side of a connection, touched only on the core thread.
  struct Conn {
    std::shared_ptr<Session> session;
    bool live = false;  // handed to the core
    bool writing = false;
    FrameSplitter splitter;
  };

  Impl(const Options& options)
      : ssl(asio::ssl::context::tls_server),
        acceptor(io),
        acceptRetry(io),
        tick(io),
        signals(io),
        core(options.limits),
        router(core, options.cloud),
        tickMs(options.tickMs),
        workers(static_cast<size_t>(IoThreadCount(options.ioThreads))) {
    for (auto& worker : workers) worker = std::make_unique<Worker>();
  }

  asio::io_context io;  // the core thread's loop
  asio::ssl::context ssl;
  tcp::acceptor acceptor;
  asio::steady_timer acceptRetry;
  asio::steady_timer tick;
  asio::signal_set signals;
  ServerCore core;
  ServiceRouter router;
  int64_t tickMs;
  std::vector<std::unique_ptr<Worker>> workers;
  size_t nextWorker = 0;
  // A Flush is queued behind the handlers already due.
  bool flushPosted = false;
  std::atomic<bool> cloudWake{false};  // a pass over the cloud's replies is already posted
  ConnId nextId = 0;
  std::unordered_map<ConnId, Conn> conns;
  bool stopping = false;
  mutable std::mutex statsMutex;
  ServerStats stats;

  // Core thread from here to the worker section.

  void Accept() {
    Worker& worker = *workers[nextWorker++ % workers.size()];
    acceptor.async_accept(worker.io, [self = shared_from_this(), &worker](const asio::error_code& ec,
                                                                           tcp::socket socket) {
      if (ec) {
        // Out of descriptors or the like: try again shortly rather than spin on the error.
        if (ec != asio::error::operation_aborted && !self->stopping) self->AcceptLater();
        return;
      }
      if (self->stopping) return;
      asio::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      auto session = std::make_shared<Session>(std::move(socket), self->ssl, worker);
      session->id = ++self->nextId;
      self->conns[session->id].session = session;
      asio::post(worker.io, [self, session] { self->Handshake(session); });
      self->Accept();
    });
  }

  void AcceptLater() {
    acceptRetry.expires_after(std::chrono::milliseconds(kAcceptRetryMs));
    acceptRetry.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      if (!ec && !self->stopping) self->Accept();
    });
  }

  void Connected(ConnId id) {
    auto it = conns.find(id);
    if (it == conns.end()) return;
    // A handshake that ends while the server closes is not welcomed any more.
    if (stopping) return Drop(id);
    it->second.live = true;
    router.Connect(id);
    const auto session = it->second.session;
    asio::post(session->worker.io, [self = shared_from_this(), session] { self->Read(session); });
    Flush();
  }

  // Frames what a read brought; the next read starts once these are handled, so a sender cannot
  // queue more than one chunk ahead of the core.
  void Received(ConnId id, const std::string& bytes) {
    auto it = conns.find(id);
    if (it == conns.end()) return;
    Conn& conn = it->second;
    conn.splitter.Append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    std::string body, error;
    for (;;) {
      if (!conn.splitter.Next(body, error)) {
        // A bad length header: the core answers an empty body with a protocol error.
        core.Receive(id, {});
        break;
      }
      if (body.empty()) break;
      router.Receive(id, {reinterpret_cast<const uint8_t*>(body.data()), body.size()});
    }
    FlushSoon();
    const auto session = conn.session;
    asio::post(session->worker.io, [self = shared_from_this(), session] { self->Read(session); });
  }

  void Flush() {
    router.TakeCloudReplies();
    for (ConnId id : core.TakeReady()) {
      auto it = conns.find(id);
      if (it == conns.end()) {
        std::string discard;
        core.Drain(id, discard);
        continue;
      }
      Write(id, it->second);
    }
  }

  // Writes out what the reads of one round queued once every read of that round has been handled:
  // frames for a connection that several senders reached meanwhile go out in one write. The pass
  // runs right behind those reads, without any wait of its own.
  void FlushSoon() {
    if (flushPosted) return;
    flushPosted = true;
    asio::post(io, [self = shared_from_this()] {
      self->flushPosted = false;
      self->Flush();
    });
  }

  // One batch per connection is out at a time: what the core still holds meanwhile is what lets
  // it see a slow receiver and apply its back-pressure.
  void Write(ConnId id, Conn& conn) {
    if (conn.writing) return;
    std::string out;
    const bool close = core.Drain(id, out, kWriteBatch);
    if (out.empty()) {
      if (close) Drop(id);
      return;
    }
    conn.writing = true;
    const auto session = conn.session;
    asio::post(session->worker.io, [self = shared_from_this(), session, out = std::move(out), close]() mutable {
      self->Send(session, std::move(out), close);
    });
  }

  void Written(ConnId id, bool failed, bool close) {
    auto it = conns.find(id);
    if (it == conns.end()) return;
    it->second.writing = false;
    if (failed || close) return Drop(id);
    if (core.HasQueued(id)) Write(id, it->second);
  }

  // Ends a connection: the core removes it (its room hears it leave), the socket closes on its
  // worker.
  void Drop(ConnId id) {
    auto it = conns.find(id);
    if (it == conns.end()) return;
    const auto session = it->second.session;
    const bool live = it->second.live;
    conns.erase(it);
    asio::post(session->worker.io, [session] { Close(*session); });
    if (live) {
      router.Disconnected(id);
      Flush();
    }
  }

  void Tick() {
    tick.expires_after(std::chrono::milliseconds(tickMs));
    tick.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      // A tick already due when the server stopped must not start another one.
      if (ec || self->stopping) return;
      self->core.Tick();
      self->Flush();
      {
        std::lock_guard lock(self->statsMutex);
        self->stats = self->core.Stats();
      }
      self->Tick();
    });
  }

  // The cloud's worker made replies: take them on the core thread (one pass queued at a time).
  void WakeForCloud() {
    if (cloudWake.exchange(true)) return;
    asio::post(io, [self = shared_from_this()] {
      self->cloudWake = false;
      self->Flush();
    });
  }

  void Shutdown(const std::string& reason) {
    if (stopping) return;
    stopping = true;
    if (router.cloud()) router.cloud()->SetReplyHandler({});
    asio::error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    signals.cancel(ignored);
    core.CloseAll(CloseCode::Shutdown, reason);
    Flush();
    // Give the closing messages a moment to leave, then end the loop.
    auto grace = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(300));
    grace->async_wait([self = shared_from_this(), grace](const asio::error_code&) {
      std::vector<ConnId> ids;
      for (const auto& [id, conn] : self->conns) ids.push_back(id);
      for (ConnId id : ids) self->Drop(id);
      self->tick.cancel();
      self->io.stop();
    });
  }

  // Worker threads: TLS and the sockets. What they learn goes to the core thread by post.

  void Handshake(const std::shared_ptr<Session>& session) {
    if (session->closed) return;
    session->timer.expires_after(std::chrono::seconds(kHandshakeSeconds));
    session->timer.async_wait([self = shared_from_this(), session](const asio::error_code& ec) {
      if (!ec && !session->handshaken) self->DropSoon(*session);
    });
    session->stream.async_handshake(
        asio::ssl::stream_base::server, [self = shared_from_this(), session](const asio::error_code& ec) {
          session->timer.cancel();
          if (session->closed) return;
          if (ec) return self->DropSoon(*session);
          session->handshaken = true;
          asio::post(self->io, [self, id = session->id] { self->Connected(id); });
        });
  }

  void Read(const std::shared_ptr<Session>& session) {
    if (session->closed) return;
    session->stream.async_read_some(
        asio::buffer(session->buffer),
        [self = shared_from_this(), session](const asio::error_code& ec, size_t n) {
          if (session->closed) return;
          if (ec) return self->DropSoon(*session);
          asio::post(self->io, [self, id = session->id,
                                bytes = std::string(reinterpret_cast<const char*>(session->buffer.data()), n)] {
            self->Received(id, bytes);
          });
        });
  }

  void Send(const std::shared_ptr<Session>& session, std::string bytes, bool close) {
    if (session->closed) return;
    session->outgoing = std::move(bytes);
    asio::async_write(session->stream, asio::buffer(session->outgoing),
                      [self = shared_from_this(), session, close](const asio::error_code& ec, size_t) {
                        asio::post(self->io, [self, id = session->id, failed = bool(ec), close] {
                          self->Written(id, failed, close);
                        });
                      });
  }

  void DropSoon(const Session& session) {
    asio::post(io, [self = shared_from_this(), id = session.id] { self->Drop(id); });
  }

  static void Close(Session& session) {
    if (session.closed) return;
    session.closed = true;
    session.timer.cancel();
    asio::error_code ignored;
    session.stream.lowest_layer().close(ignored);
  }
};

TlsServer::TlsServer(Options options) : options_(std::move(options)) {}

TlsServer::~TlsServer() {
  Stop();
}

bool TlsServer::Start(std::string& error) {
  impl_ = std::make_shared<Impl>(options_);
  try {
    impl_->ssl.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1);
    impl_->ssl.use_certificate_chain_file(options_.certFile);
    impl_->ssl.use_private_key_file(options_.keyFile, asio::ssl::context::pem);
  } catch (const std::exception& e) {
    error = "cannot use the certificate " + options_.certFile + " and key " + options_.keyFile +
            ": " + e.what();
    return false;
  }
  asio::error_code ec;
  const auto address = asio::ip::make_address(options_.host, ec);
  if (ec) {
    error = "not a numeric address: " + options_.host;
    return false;
  }
  const tcp::endpoint endpoint(address, options_.port);
  impl_->acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl_->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) impl_->acceptor.bind(endpoint, ec);
  if (!ec) impl_->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    error = "cannot listen on " + options_.host + ":" + std::to_string(options_.port) + ": " +
            ec.message();
    return false;
  }
  port_ = impl_->acceptor.local_endpoint().port();
  if (options_.cloud) {
    options_.cloud->SetReplyHandler([weak = std::weak_ptr<Impl>(impl_)] {
      if (auto impl = weak.lock()) impl->WakeForCloud();
    });
  }
  for (auto& worker : impl_->workers) worker->thread = std::thread([&io = worker->io] { io.run(); });
  impl_->Accept();
  impl_->Tick();
  return true;
}

void TlsServer::Run(bool stopOnSignals) {
  if (!impl_) return;
  if (stopOnSignals) {
    impl_->signals.add(SIGINT);
    impl_->signals.add(SIGTERM);
    impl_->signals.async_wait([impl = impl_](const asio::error_code& ec, int signal) {
      if (ec) return;
      engine::Log::Info(std::string("vantor-server: ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                        ", closing every connection");
      impl->Shutdown("server shutting down");
    });
  }
  impl_->io.run();
}

void TlsServer::RunInBackground() {
  if (!impl_ || thread_.joinable()) return;
  thread_ = std::thread([impl = impl_] { impl->io.run(); });
}

void TlsServer::Stop(const std::string& reason) {
  if (!impl_) return;
  asio::post(impl_->io, [impl = impl_, reason] { impl->Shutdown(reason); });
  if (thread_.joinable()) thread_.join();
  else impl_->io.run();
  // Every socket is closed by now: the IO threads end once their cancelled operations are done.
  for (auto& worker : impl_->workers) worker->keep.reset();
  for (auto& worker : impl_->workers)
    if (worker->thread.joinable()) worker->thread.join();
  // What the loops still posted to one another holds the state: run it out so that it is released.
  for (size_t ran = 1; ran > 0;) {
    ran = 0;
    impl_->io.restart();
    ran += impl_->io.poll();
    for (auto& worker : impl_->workers) {
      worker->io.restart();
      ran += worker->io.poll();
    }
  }
  impl_.reset();
}

ServerStats TlsServer::Stats() const {
  if (!impl_) return {};
  std::lock_guard lock(impl_->statsMutex);
  return impl_->stats;
}

}  // namespace vantor::services::mp
