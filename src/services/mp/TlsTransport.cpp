/*
 * Runs a TLS client link on a network thread while the main thread only queues work and collects
 * events. Open builds a fresh Link and posts Start, which leads through name lookup, Connect and
 * Handshake to a Read loop that re-arms itself. Send fills the outbox and posts Pull, which writes
 * it out; Poll empties the event list. The main thread shares just the mutex-guarded queues and
 * the atomic byte count with the handlers, and each handler holds a shared pointer that keeps its
 * Link alive after the transport has let go.
 */
#include "services/mp/TlsTransport.h"

#include <array>
#include <atomic>
#include <deque>
#include <mutex>

#include <asio.hpp>
#include <asio/ssl.hpp>

#include "engine/net/AllowList.h"
#include "services/mp/Protocol.h"

namespace vantor::services::mp {

using asio::ip::tcp;

struct NetThread::Impl {
  asio::io_context io;
  // Keeps `io.run()` from returning while no operation is pending. It is built from `io`, so `io`
  // must be declared first.
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
};

NetThread::NetThread() : impl_(std::make_unique<Impl>()) {
  // A single thread runs the context, so handlers never overlap and the Link's unlocked fields and
  // its TLS stream need no strand.
  thread_ = std::thread([impl = impl_.get()] { impl->io.run(); });
}

NetThread::~NetThread() {
  impl_->work.reset();
  impl_->io.stop();
  // The join comes before the restart, so the handlers that `poll` runs below have the Link state
  // to themselves, on the destroying thread.
  if (thread_.joinable()) thread_.join();
  // Operations still pending hold their links: let them end so they are released.
  impl_->io.restart();
  impl_->io.poll();
}

// One connection attempt and its life, shared by the transport and the network thread's handlers.
struct TlsTransport::Link : std::enable_shared_from_this<TlsTransport::Link> {
  Link(asio::io_context& io, const Options& options)
      : options(options), ssl(asio::ssl::context::tls_client), resolver(io), timer(io),
        stream(nullptr) {}

  Options options;
  asio::ssl::context ssl;
  tcp::resolver resolver;
  asio::steady_timer timer;
  std::unique_ptr<asio::ssl::stream<tcp::socket>> stream;
  std::array<uint8_t, 64 * 1024> buffer{};
  FrameSplitter splitter;
  // `up` and `ended` are read and written only in handlers, hence no lock. `ended` is final: a
  // handler that finds it set returns without touching the link.
  bool up = false;
  bool ended = false;

  // Network-thread side of the outbox.
  std::deque<std::string> writing;
  bool writeActive = false;

  std::mutex mutex;  // guards `events` and `outbox`
  std::vector<TransportEvent> events;
  std::deque<std::string> outbox;
  // Bytes queued by Send and not yet written (both threads).
  std::atomic<size_t> queuedBytes{0};

  void Push(TransportEvent::Kind kind, std::string data = {}) {
    std::lock_guard lock(mutex);
    events.push_back({kind, std::move(data)});
  }

  std::string Where() const { return options.host + ":" + std::to_string(options.port); }

  // The first reason to end wins and later calls do nothing, so at most one of Failed, Timeout or
  // Closed is reported. Closing the socket makes a pending read or write complete, and its handler
  // then stops at `ended`.
  void End(TransportEvent::Kind kind, const std::string& why) {
    if (ended) return;
    ended = true;
    timer.cancel();
    resolver.cancel();
    if (stream) {
      asio::error_code ignored;
      stream->lowest_layer().close(ignored);
    }
    Push(kind, why);
  }

  void Start(asio::io_context& io) {
    try {
      ssl.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                      asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                      asio::ssl::context::no_tlsv1_1);
      if (options.trustedCertFile.empty()) ssl.set_default_verify_paths();
      else ssl.load_verify_file(options.trustedCertFile);
    } catch (const std::exception& e) {
      return End(TransportEvent::Kind::Failed,
                 "cannot read the trusted certificate " + options.trustedCertFile + ": " + e.what());
    }
    // The stream takes over the context's settings when it is created, so the protocol options and
    // trusted certificates have to be loaded before this line.
    stream = std::make_unique<asio::ssl::stream<tcp::socket>>(io, ssl);
    stream->set_verify_mode(asio::ssl::verify_peer);
    stream->set_verify_callback(asio::ssl::host_name_verification(options.host));
    // One deadline covers lookup, connect and handshake together; it is not restarted between the
    // steps.
    timer.expires_after(std::chrono::milliseconds(options.connectTimeoutMs));
    timer.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      // Cancelling cannot recall a wait that has already expired and been queued with no error, so
      // `up` is checked as well.
      if (!ec && !self->up) self->End(TransportEvent::Kind::Timeout, "no answer from " + self->Where());
    });
    resolver.async_resolve(options.host, std::to_string(options.port),
                           [self = shared_from_this()](const asio::error_code& ec,
                                                       tcp::resolver::results_type results) {
                             if (self->ended) return;
                             if (ec) return self->End(TransportEvent::Kind::Failed,
                                                      "cannot find " + self->options.host + ": " + ec.message());
                             self->Connect(results);
                           });
  }

  // Filters the addresses the name resolved to, not the name itself: if two of three are refused,
  // only the third is tried. Several allowed ones are tried in order until one connects.
  void Connect(const tcp::resolver::results_type& results) {
    std::vector<tcp::endpoint> allowed;
    for (const auto& entry : results) {
      const tcp::endpoint& ep = entry.endpoint();
      if (engine::net::CheckDestination(ep.address().to_string(), ep.port(), "connect"))
        allowed.push_back(ep);
    }
    if (allowed.empty())
      return End(TransportEvent::Kind::Failed, Where() + " is outside the allowed destinations");
    asio::async_connect(stream->lowest_layer(), allowed,
                        [self = shared_from_this()](const asio::error_code& ec, const tcp::endpoint&) {
                          if (self->ended) return;
                          if (ec) return self->End(TransportEvent::Kind::Failed,
                                                   "cannot connect to " + self->Where() + ": " + ec.message());
                          asio::error_code ignored;
                          // Small frames leave at once instead of being held back to be merged.
                          // The link works without the option, so an error is ignored.
                          self->stream->lowest_layer().set_option(tcp::no_delay(true), ignored);
                          self->Handshake();
                        });
  }

  void Handshake() {
    stream->async_handshake(asio::ssl::stream_base::client, [self = shared_from_this()](
                                                                const asio::error_code& ec) {
      if (self->ended) return;
      if (ec) {
        std::string why = "the server at " + self->Where() + " could not be verified";
        why += self->options.trustedCertFile.empty()
                   ? " against the system's trusted authorities"
                   : " against the trusted certificate " + self->options.trustedCertFile;
        why += " (" + ec.message() + "); refusing to talk to it";
        return self->End(TransportEvent::Kind::Failed, why);
      }
      // Order matters here: Pull does nothing until `up` is set, and Connected must enter the
      // queue before Read can add frames. The Pull sends whatever was queued while the link was
      // still being made.
      self->up = true;
      self->timer.cancel();
      self->Push(TransportEvent::Kind::Connected);
      self->Read();
      self->Pull();
    });
  }

  void Read() {
    stream->async_read_some(asio::buffer(buffer), [self = shared_from_this()](const asio::error_code& ec,
                                                                              size_t n) {
      if (self->ended) return;
      if (ec) return self->End(TransportEvent::Kind::Closed, ec == asio::error::eof ? "the server closed the connection" : ec.message());
      // A read may end anywhere in a frame. Two and a half frames give two events now, and the
      // rest waits in the splitter for the next read.
      self->splitter.Append(self->buffer.data(), n);
      std::string body, error;
      std::vector<TransportEvent> frames;
      for (;;) {
        if (!self->splitter.Next(body, error)) {
          // A bad header from the server: hand the client an empty body, which it refuses.
          frames.push_back({TransportEvent::Kind::Frame, {}});
          break;
        }
        // Success with an empty body is taken to mean that no further whole frame is buffered.
        if (body.empty()) break;
        frames.push_back({TransportEvent::Kind::Frame, std::move(body)});
      }
      {
        // The frames were collected in a local list, so the main thread waits only for this short
        // append and not for the splitting.
        std::lock_guard lock(self->mutex);
        for (auto& f : frames) self->events.push_back(std::move(f));
      }
      self->Read();
    });
  }

  // Takes what the main thread queued and writes it in one go.
  void Pull() {
    // Only one write may be in progress on the stream. A Pull that comes during one returns here,
    // and the write's handler pulls again.
    if (!up || ended || writeActive) return;
    {
      std::lock_guard lock(mutex);
      if (outbox.empty()) return;
      // `writing` is empty at this point, so the swap also empties the outbox, and the lock is not
      // held while the frames are joined.
      writing.swap(outbox);
    }
    // The buffer must outlive the asynchronous write, so the handler holds a share of it.
    auto batch = std::make_shared<std::string>();
    for (auto& frame : writing) *batch += frame;
    writing.clear();
    writeActive = true;
    asio::async_write(*stream, asio::buffer(*batch),
                      [self = shared_from_this(), batch](const asio::error_code& ec, size_t) {
                        self->writeActive = false;
                        // Bytes count as queued until their write completes. With frames of 100
                        // and 50 bytes in the batch and 30 more sent meanwhile, the count goes
                        // from 180 to 30. The minimum keeps the unsigned count from wrapping below
                        // zero.
                        self->queuedBytes -= std::min(self->queuedBytes.load(), batch->size());
                        if (self->ended) return;
                        if (ec) return self->End(TransportEvent::Kind::Closed, ec.message());
                        self->Pull();
                      });
  }
};

TlsTransport::TlsTransport(std::shared_ptr<NetThread> thread, Options options)
    : thread_(std::move(thread)), options_(std::move(options)) {}

TlsTransport::~TlsTransport() { Close(); }

// Opening again drops the previous link along with any events not yet polled.
void TlsTransport::Open() {
  Close();
  auto& io = thread_->impl().io;
  link_ = std::make_shared<Link>(io, options_);
  asio::post(io, [link = link_, &io] { link->Start(io); });
}

void TlsTransport::Send(std::string frame) {
  if (!link_) return;
  // Counted before the frame becomes visible to the network thread, so a write cannot subtract
  // bytes that have not been added.
  link_->queuedBytes += frame.size();
  {
    std::lock_guard lock(link_->mutex);
    link_->outbox.push_back(std::move(frame));
  }
  asio::post(thread_->impl().io, [link = link_] { link->Pull(); });
}

size_t TlsTransport::QueuedBytes() const { return link_ ? link_->queuedBytes.load() : 0; }

std::vector<TransportEvent> TlsTransport::Poll() {
  if (!link_) return {};
  std::lock_guard lock(link_->mutex);
  std::vector<TransportEvent> out;
  out.swap(link_->events);
  return out;
}

// The transport forgets the link at once, so Poll returns nothing from here on; the posted handler
// finishes the link by itself.
void TlsTransport::Close() {
  if (!link_) return;
  // Frames already queued go out before the socket closes.
  asio::post(thread_->impl().io, [link = link_] {
    link->Pull();
    // Sets `ended` directly instead of calling End, which would push an event.
    auto finish = [link] {
      link->ended = true;
      link->timer.cancel();
      link->resolver.cancel();
      if (link->stream) {
        asio::error_code ignored;
        link->stream->lowest_layer().close(ignored);
      }
    };
    if (!link->writeActive) return finish();
    // The wait runs its full 200 ms even if the write completes sooner, and a write still going
    // then is cut off. The handler ignores the error code because a cancelled wait must close the
    // link too.
    link->timer.expires_after(std::chrono::milliseconds(200));
    link->timer.async_wait([finish](const asio::error_code&) { finish(); });
  });
  link_.reset();
}

// Splits at the last colon, so "[::1]:7000" gives host "::1" and port 7000. `port` is set only on
// success, but `host` may already have changed when a bad port makes this return false.
bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  host = text.substr(0, colon);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string digits = text.substr(colon + 1);
  // At most five characters, all digits, so `stol` cannot throw; 99999 gets through here and fails
  // the range check.
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const long value = std::stol(digits);
  if (value < 1 || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

}  // namespace vantor::services::mp
