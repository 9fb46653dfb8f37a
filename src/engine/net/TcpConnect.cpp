/*
 * Opens an outgoing TCP connection and hands it over as a TcpStream. Start() validates and opens
 * the socket on the caller's thread, then posts the rest to the network thread, where the connect
 * runs against a timer. Finish() records the first outcome under the mutex and, on success, moves
 * the socket into a stream that waits for TakeStream(). After the post, the socket and timer are
 * handled on the network thread, also by Cancel().
 */
#include "engine/net/TcpConnect.h"

#include <chrono>
#include <mutex>

#include "engine/net/AllowList.h"
#include "engine/net/TcpStreamImpl.h"

namespace engine::net {

struct TcpConnect::Impl : std::enable_shared_from_this<TcpConnect::Impl> {
  explicit Impl(asio::io_context& io) : socket(io), timer(io) {}

  // Network thread, or the caller before anything was posted.
  void Finish(State result, std::string message = {}) {
    std::lock_guard lock(mutex);
    // The first outcome stands: a connect that completes after a time-out or a cancel creates no
    // stream.
    if (state != State::Pending) return;
    state = result;
    error = std::move(message);
    // Done under the same lock as the state change, so a caller who sees Connected also finds the
    // stream.
    if (result == State::Connected) stream = std::make_shared<TcpStream::Impl>(std::move(socket));
  }

  asio::ip::tcp::socket socket;
  asio::steady_timer timer;
  mutable std::mutex mutex;
  State state = State::Pending;
  std::string error;
  std::shared_ptr<TcpStream::Impl> stream;
};

TcpConnect TcpConnect::Start(const std::string& address, uint16_t port, double timeoutSeconds,
                             const std::string& localAddress) {
  TcpConnect connect;
  connect.impl_ = std::make_shared<Impl>(detail::IoContext());
  Impl& impl = *connect.impl_;
  asio::error_code ec;
  auto ip = asio::ip::make_address_v4(address, ec);
  if (ec) {
    impl.Finish(State::Failed, "invalid address \"" + address + "\"");
    return connect;
  }
  if (!CheckDestination(address, port, "connect")) {
    impl.Finish(State::Failed, "destination refused by " + std::string(AllowList::kVariable));
    return connect;
  }
  asio::ip::tcp::endpoint endpoint(ip, port);
  impl.socket.open(endpoint.protocol(), ec);
  if (!ec && !localAddress.empty()) {
    auto local = asio::ip::make_address_v4(localAddress, ec);
    // Port 0 leaves the choice of local port to the system; only the address is fixed.
    if (!ec) impl.socket.bind(asio::ip::tcp::endpoint(local, 0), ec);
  }
  if (ec) {
    asio::error_code ignored;
    impl.socket.close(ignored);
    impl.Finish(State::Failed, ec.message());
    return connect;
  }
  // Keeps the state alive for the handlers even if the TcpConnect is dropped.
  auto self = connect.impl_;
  auto timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(timeoutSeconds));
  asio::post(impl.socket.get_executor(), [self, endpoint, timeout] {
    self->timer.expires_after(timeout);
    self->timer.async_wait([self](const asio::error_code& waitError) {
      if (waitError) return;  // cancelled: the connect finished first
      // The result is set before the close, because the close makes the connect handler run with
      // operation_aborted, and its Failed must come second.
      self->Finish(State::TimedOut);
      asio::error_code ignored;
      self->socket.close(ignored);
    });
    self->socket.async_connect(endpoint, [self](const asio::error_code& connectError) {
      self->timer.cancel();
      if (connectError == asio::error::operation_aborted) {
        self->Finish(State::Failed, connectError.message());  // no-op after a time-out
        return;
      }
      if (connectError) {
        self->Finish(State::Failed, connectError.message());
        asio::error_code ignored;
        self->socket.close(ignored);
        return;
      }
      self->Finish(State::Connected);
    });
  });
  return connect;
}

TcpConnect::State TcpConnect::state() const {
  if (!impl_) return State::Failed;
  std::lock_guard lock(impl_->mutex);
  return impl_->state;
}

std::string TcpConnect::error() const {
  if (!impl_) return "no connect";
  std::lock_guard lock(impl_->mutex);
  return impl_->error;
}

TcpStream TcpConnect::TakeStream() {
  if (!impl_) return {};
  std::shared_ptr<TcpStream::Impl> stream;
  {
    std::lock_guard lock(impl_->mutex);
    // Moving leaves the member null, so a second call returns an empty stream while state() still
    // says Connected.
    stream = std::move(impl_->stream);
  }
  if (!stream) return {};
  // Reading starts here and not at connect time, so nothing is read from the socket until the
  // stream is taken.
  stream->Start();
  return TcpStream(stream);
}

void TcpConnect::Cancel() {
  if (!impl_) return;
  // Empties this object at once: valid() turns false and state() reads Failed, while the cleanup
  // goes on in the background.
  std::shared_ptr<Impl> impl = std::move(impl_);
  impl->Finish(State::Failed, "cancelled");
  asio::post(impl->socket.get_executor(), [impl] {
    impl->timer.cancel();
    asio::error_code ignored;
    impl->socket.close(ignored);
    std::lock_guard lock(impl->mutex);
    // Reached with a stream when the connect succeeded but nobody took it. A stream already taken
    // is no longer held here and stays open.
    if (impl->stream) impl->stream->socket.close(ignored);
    impl->stream.reset();
  });
}

}  // namespace engine::net
