/*
 * Accepts TCP connections in the background and queues them until the game takes them. Listen()
 * sets the acceptor up on the caller's thread and posts the first accept; each accept handler then
 * starts the next one on the network thread. Accepted sockets pass to the caller through a deque
 * under the mutex. Close() ends the loop and closes whatever was not taken.
 */
#include "engine/net/TcpListener.h"

#include <deque>
#include <mutex>

#include "engine/net/AllowList.h"
#include "engine/net/TcpStreamImpl.h"

namespace engine::net {

struct TcpListener::Impl : std::enable_shared_from_this<TcpListener::Impl> {
  explicit Impl(asio::io_context& io) : acceptor(io) {}

  void AcceptNext() {
    acceptor.async_accept([self = shared_from_this()](const asio::error_code& ec,
                                                      asio::ip::tcp::socket socket) {
      // Ends the loop after Close(). The is_open check covers a connection that was accepted just
      // before the close but whose handler runs after it.
      if (ec == asio::error::operation_aborted || !self->acceptor.is_open()) return;
      if (!ec) {
        asio::error_code peerError;
        auto peer = socket.remote_endpoint(peerError);
        std::lock_guard lock(self->mutex);
        bool allowed = !peerError && AllowList::Current().Allows(peer.address().to_string());
        // With eight connections waiting, a ninth is closed at once instead of queued.
        if (allowed && self->pending.size() < kPendingLimit)
          self->pending.push_back(std::make_shared<TcpStream::Impl>(std::move(socket)));
        else
          socket.close(peerError);
      }
      // Other accept errors also lead here, so one failed accept does not stop the listener.
      self->AcceptNext();
    });
  }

  asio::ip::tcp::acceptor acceptor;
  uint16_t port = 0;
  mutable std::mutex mutex;
  std::deque<std::shared_ptr<TcpStream::Impl>> pending;
};

TcpListener::~TcpListener() { Close(); }

TcpListener& TcpListener::operator=(TcpListener&& other) noexcept {
  if (this != &other) {
    // Dropping the old state would not be enough: its pending accept holds a reference and would
    // keep the port open.
    Close();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

bool TcpListener::Listen(const std::string& address, uint16_t port, std::string* error, int backlog) {
  // An earlier listener goes first, so that the same port can be bound again.
  Close();
  auto impl = std::make_shared<Impl>(detail::IoContext());
  asio::error_code ec;
  auto ip = asio::ip::make_address_v4(address, ec);
  if (!ec) {
    asio::ip::tcp::endpoint endpoint(ip, port);
    impl->acceptor.open(endpoint.protocol(), ec);
    // Allows binding while old connections on the port still linger in the system. Each step runs
    // only if the one before succeeded, so ec keeps the first error.
    if (!ec) impl->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(endpoint, ec);
    if (!ec) impl->acceptor.listen(backlog, ec);
  }
  if (ec) {
    if (error) *error = ec.message();
    asio::error_code ignored;
    impl->acceptor.close(ignored);
    return false;
  }
  // Read back from the socket because with port 0 the system picks the number.
  impl->port = impl->acceptor.local_endpoint(ec).port();
  impl_ = impl;
  asio::post(impl->acceptor.get_executor(), [impl] { impl->AcceptNext(); });
  return true;
}

bool TcpListener::listening() const { return impl_ != nullptr; }
uint16_t TcpListener::port() const { return impl_ ? impl_->port : 0; }

bool TcpListener::Pending() const {
  if (!impl_) return false;
  std::lock_guard lock(impl_->mutex);
  return !impl_->pending.empty();
}

TcpStream TcpListener::Accept() {
  if (!impl_) return {};
  std::shared_ptr<TcpStream::Impl> stream;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->pending.empty()) return {};
    stream = std::move(impl_->pending.front());
    impl_->pending.pop_front();
  }
  // A queued connection is not read from until it is accepted; its reads begin here.
  stream->Start();
  return TcpStream(stream);
}

void TcpListener::Close() {
  if (!impl_) return;
  std::shared_ptr<Impl> impl = std::move(impl_);
  // Waits for the close, within the bound of RunOnNetworkThread, so the port is normally free
  // again on return.
  detail::RunOnNetworkThread([impl] {
    asio::error_code ec;
    impl->acceptor.close(ec);
    std::lock_guard lock(impl->mutex);
    for (auto& stream : impl->pending) stream->socket.close(ec);
    impl->pending.clear();
  });
}

}  // namespace engine::net
