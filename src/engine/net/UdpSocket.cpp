/*
 * Moves IPv4 datagrams between the network thread and a game that polls for them. Open sets up and
 * binds a fresh Impl, publishes it only on success, then starts a loop in which ReceiveNext and
 * Received keep re-arming each other until the socket closes. Received appends to a bounded queue
 * that Receive drains; Send posts its work to the socket's executor. Pending handlers hold a
 * shared pointer to the Impl, so it outlives the UdpSocket until they have finished.
 */
#include "engine/net/UdpSocket.h"

#include <array>
#include <chrono>
#include <deque>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/net/AllowList.h"
#include "engine/net/IoContext.h"

namespace engine::net {

namespace {
// Larger than the biggest IPv4 UDP payload (65507 bytes), so a datagram is never cut short.
constexpr size_t kMaxDatagram = 65536;
constexpr size_t kErrorLimit = 32;
}  // namespace

struct UdpSocket::Impl : std::enable_shared_from_this<UdpSocket::Impl> {
  explicit Impl(asio::io_context& io) : socket(io), retry(io) {}

  void ReceiveNext() {
    socket.async_receive_from(
        asio::buffer(buffer), source,
        [self = shared_from_this()](const asio::error_code& ec, size_t n) { self->Received(ec, n); });
  }

  void Received(const asio::error_code& ec, size_t n) {
    // Closing the socket completes the pending receive with operation_aborted; returning without
    // re-arming ends the loop. The is_open test covers a completion that was already queued when
    // the socket closed.
    if (ec == asio::error::operation_aborted || !socket.is_open()) return;
    if (ec) {
      // Keep receiving after a failure (an ICMP "port unreachable" reported on the socket, a
      // transient error); a short pause keeps a persistent one from spinning.
      AddError(ec.message());
      retry.expires_after(std::chrono::milliseconds(20));
      retry.async_wait([self = shared_from_this()](const asio::error_code& waitError) {
        if (!waitError && self->socket.is_open()) self->ReceiveNext();
      });
      return;
    }
    // Copied out because buffer and source are overwritten by the next receive.
    Datagram datagram{std::vector<uint8_t>(buffer.begin(), buffer.begin() + n),
                      source.address().to_string(), source.port()};
    // Dropped before the datagram is published, so that whatever is sent after the game sees it
    // is received.
    if (options.discardWaiting) DiscardWaiting();
    // The filter runs before the mutex is taken, so a slow one does not hold up the game's calls.
    bool accepted = !options.accept || options.accept(datagram);
    {
      std::lock_guard lock(mutex);
      // Datagrams read by DiscardWaiting are counted neither here nor in dropped.
      ++arrived;
      if (accepted) {
        // With a limit of 2 and A, B waiting, C leaves B, C and adds one to dropped. Open keeps
        // the limit at 1 or more, so pop_front always has an element.
        if (queue.size() >= options.queueLimit) {
          queue.pop_front();
          ++dropped;
        }
        queue.push_back(std::move(datagram));
      }
    }
    ReceiveNext();
  }

  void DiscardWaiting() {
    // Reads only while a datagram is waiting, so the read never meets "would block" (which
    // would disturb the pending asynchronous receive's readiness tracking).
    asio::error_code ec;
    asio::ip::udp::endpoint from;
    // The cap keeps a fast sender from holding the network thread here.
    for (int i = 0; i < 1024 && socket.available(ec) > 0 && !ec; ++i) {
      socket.receive_from(asio::buffer(discard), from, 0, ec);
      if (ec) return;
    }
  }

  void AddError(std::string message) {
    std::lock_guard lock(mutex);
    // Messages past the limit are lost until TakeErrors empties the list; a failure repeating
    // every 20 ms fills it in about 0.64 seconds.
    if (errors.size() < kErrorLimit) errors.push_back(std::move(message));
  }

  asio::ip::udp::socket socket;
  asio::steady_timer retry;
  Options options;
  uint16_t port = 0;
  std::array<uint8_t, kMaxDatagram> buffer{};
  std::array<uint8_t, kMaxDatagram> discard{};
  asio::ip::udp::endpoint source;
  // Guards queue, errors, dropped and arrived, which both threads touch.
  mutable std::mutex mutex;
  std::deque<Datagram> queue;
  std::vector<std::string> errors;
  size_t dropped = 0;
  size_t arrived = 0;
};

UdpSocket::~UdpSocket() { Close(); }

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
  // Without this test a self-move would close the socket and lose it.
  if (this != &other) {
    Close();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

bool UdpSocket::Open(uint16_t port, const Options& options, std::string* error) {
  // The earlier socket goes first, so a failed Open leaves this object closed.
  Close();
  auto impl = std::make_shared<Impl>(detail::IoContext());
  impl->options = options;
  if (impl->options.queueLimit == 0) impl->options.queueLimit = 1;
  asio::error_code ec;
  auto ip = asio::ip::make_address_v4(options.localAddress.empty() ? "0.0.0.0" : options.localAddress, ec);
  if (!ec) {
    asio::ip::udp::endpoint endpoint(ip, port);
    impl->socket.open(endpoint.protocol(), ec);
    if (!ec && options.reuseAddress) impl->socket.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl->socket.bind(endpoint, ec);
    // Non-blocking at the descriptor: the discard of waiting datagrams must never wait.
    if (!ec) impl->socket.non_blocking(true, ec);
  }
  if (ec) {
    if (error) *error = ec.message();
    asio::error_code ignored;
    impl->socket.close(ignored);
    return false;
  }
  // Read back from the socket because port 0 lets the system choose one.
  impl->port = impl->socket.local_endpoint(ec).port();
  impl_ = impl;
  // Armed before Open returns: whatever is sent from now on is received.
  detail::RunOnNetworkThread([impl] {
    if (impl->options.discardWaiting) impl->DiscardWaiting();
    impl->ReceiveNext();
  });
  return true;
}

uint16_t UdpSocket::port() const { return impl_ ? impl_->port : 0; }

bool UdpSocket::Send(std::vector<uint8_t> bytes, const std::string& address, uint16_t port) {
  if (!impl_) return false;
  asio::error_code ec;
  auto ip = asio::ip::make_address_v4(address, ec);
  if (ec) {
    Log::Warning("net: send to \"" + address + "\" refused: not an IPv4 address");
    return false;
  }
  if (!CheckDestination(address, port, "send")) return false;
  // asio::buffer does not own the bytes, so the handlers share them until the send completes.
  auto data = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
  asio::ip::udp::endpoint destination(ip, port);
  asio::post(impl_->socket.get_executor(), [impl = impl_, data, destination] {
    impl->socket.async_send_to(asio::buffer(*data), destination,
                               [impl, data](const asio::error_code& sendError, size_t) {
                                 if (sendError && sendError != asio::error::operation_aborted)
                                   impl->AddError(sendError.message());
                               });
  });
  // True means handed over, not sent.
  return true;
}

std::optional<Datagram> UdpSocket::Receive() {
  if (!impl_) return std::nullopt;
  std::lock_guard lock(impl_->mutex);
  if (impl_->queue.empty()) return std::nullopt;
  Datagram d = std::move(impl_->queue.front());
  impl_->queue.pop_front();
  return d;
}

size_t UdpSocket::queued() const {
  if (!impl_) return 0;
  std::lock_guard lock(impl_->mutex);
  return impl_->queue.size();
}

std::vector<std::string> UdpSocket::TakeErrors() {
  if (!impl_) return {};
  std::lock_guard lock(impl_->mutex);
  return std::exchange(impl_->errors, {});
}

size_t UdpSocket::dropped() const {
  if (!impl_) return 0;
  std::lock_guard lock(impl_->mutex);
  return impl_->dropped;
}

size_t UdpSocket::arrived() const {
  if (!impl_) return 0;
  std::lock_guard lock(impl_->mutex);
  return impl_->arrived;
}

void UdpSocket::Close() {
  if (!impl_) return;
  // Emptying impl_ first makes the object closed at once, while the local pointer keeps the state
  // alive for the network thread.
  std::shared_ptr<Impl> impl = std::move(impl_);
  detail::RunOnNetworkThread([impl] {
    asio::error_code ec;
    // Closing the socket does not stop the timer, so a retry pause is ended separately.
    impl->retry.cancel();
    impl->socket.close(ec);
  });
}

}  // namespace engine::net
