#include "services/mp/TlsServer.h"

#include <array>
#include <csignal>
#include <unordered_map>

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
}  // namespace

struct TlsServer::Impl : std::enable_shared_from_this<TlsServer::Impl> {
  struct Session {
    Session(asio::io_context& io, asio::ssl::context& ssl) : stream(io, ssl), timer(io) {}
    asio::ssl::stream<tcp::socket> stream;
    asio::steady_timer timer;
    ConnId id = 0;
    bool live = false;  // handed to the core
    bool writing = false;
    bool closed = false;
    std::array<uint8_t, kReadChunk> buffer{};
    FrameSplitter splitter;
    std::string outgoing;
  };

  Impl(const Options& options)
      : ssl(asio::ssl::context::tls_server),
        acceptor(io),
        tick(io),
        signals(io),
        core(options.limits),
        router(core, options.cloud),
        tickMs(options.tickMs) {}

  asio::io_context io;
  asio::ssl::context ssl;
  tcp::acceptor acceptor;
  asio::steady_timer tick;
  asio::signal_set signals;
  ServerCore core;
  ServiceRouter router;
  int64_t tickMs;
  // A Flush is queued behind the handlers already due.
  bool flushPosted = false;
  std::atomic<bool> cloudWake{false};  // a pass over the cloud's replies is already posted
  ConnId nextId = 0;
  std::unordered_map<ConnId, std::shared_ptr<Session>> sessions;
  bool stopping = false;
  mutable std::mutex statsMutex;
  ServerStats stats;

  void Accept() {
    auto session = std::make_shared<Session>(io, ssl);
    acceptor.async_accept(session->stream.lowest_layer(), [self = shared_from_this(), session](
                                                               const asio::error_code& ec) {
      if (ec) {
        if (ec != asio::error::operation_aborted && !self->stopping) self->Accept();
        return;
      }
      if (self->stopping) return;
      asio::error_code ignored;
      session->stream.lowest_layer().set_option(tcp::no_delay(true), ignored);
      session->id = ++self->nextId;
      self->sessions[session->id] = session;
      self->Handshake(session);
      self->Accept();
    });
  }

  void Handshake(const std::shared_ptr<Session>& session) {
    session->timer.expires_after(std::chrono::seconds(kHandshakeSeconds));
    session->timer.async_wait([self = shared_from_this(), session](const asio::error_code& ec) {
      if (!ec && !session->live) self->Drop(session);
    });
    session->stream.async_handshake(
        asio::ssl::stream_base::server, [self = shared_from_this(), session](const asio::error_code& ec) {
          session->timer.cancel();
          if (ec || session->closed) return self->Drop(session);
          session->live = true;
          self->router.Connect(session->id);
          self->Read(session);
          self->Flush();
        });
  }

  void Read(const std::shared_ptr<Session>& session) {
    session->stream.async_read_some(
        asio::buffer(session->buffer),
        [self = shared_from_this(), session](const asio::error_code& ec, size_t n) {
          if (session->closed) return;
          if (ec) return self->Drop(session);
          session->splitter.Append(session->buffer.data(), n);
          std::string body, error;
          for (;;) {
            if (!session->splitter.Next(body, error)) {
              // A bad length header: the core answers an empty body with a protocol error.
              self->core.Receive(session->id, {});
              break;
            }
            if (body.empty()) break;
            self->router.Receive(session->id, {reinterpret_cast<const uint8_t*>(body.data()), body.size()});
          }
          self->FlushSoon();
          if (!session->closed) self->Read(session);
        });
  }

  void Flush() {
    router.TakeCloudReplies();
    for (ConnId id : core.TakeReady()) {
      auto it = sessions.find(id);
      if (it == sessions.end()) {
        std::string discard;
        core.Drain(id, discard);
        continue;
      }
      Write(it->second);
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

  void Write(const std::shared_ptr<Session>& session) {
    if (session->writing || session->closed) return;
    session->outgoing.clear();
    const bool close = core.Drain(session->id, session->outgoing, kWriteBatch);
    if (session->outgoing.empty()) {
      if (close) Drop(session);
      return;
    }
    session->writing = true;
    asio::async_write(session->stream, asio::buffer(session->outgoing),
                      [self = shared_from_this(), session, close](const asio::error_code& ec, size_t) {
                        session->writing = false;
                        if (ec || close) return self->Drop(session);
                        if (self->core.HasQueued(session->id)) self->Write(session);
                      });
  }

  // Ends a connection: the core removes it (its room hears it leave), the socket closes. Takes its
  // own handle: the caller's may be the one in `sessions`, which the erase below frees.
  void Drop(std::shared_ptr<Session> session) {
    if (session->closed) return;
    session->closed = true;
    session->timer.cancel();
    asio::error_code ignored;
    session->stream.lowest_layer().close(ignored);
    sessions.erase(session->id);
    if (session->live) {
      router.Disconnected(session->id);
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

  // The cloud's worker made replies: take them on the IO thread (one pass queued at a time).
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
    signals.cancel(ignored);
    core.CloseAll(CloseCode::Shutdown, reason);
    Flush();
    // Give the closing messages a moment to leave, then end the loop.
    auto grace = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(300));
    grace->async_wait([self = shared_from_this(), grace](const asio::error_code&) {
      for (auto& [id, session] : std::unordered_map(self->sessions)) self->Drop(session);
      self->tick.cancel();
      self->io.stop();
    });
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
  // The cancelled operations still hold the state: let them finish so that it is released.
  impl_->io.restart();
  impl_->io.run();
  impl_.reset();
}

ServerStats TlsServer::Stats() const {
  if (!impl_) return {};
  std::lock_guard lock(impl_->statsMutex);
  return impl_->stats;
}

}  // namespace vantor::services::mp
