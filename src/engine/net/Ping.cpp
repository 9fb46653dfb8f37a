/*
 * Sends one ICMP echo request and measures the time until a reply. Start() checks the address and
 * opens the socket on the caller's thread, then posts the sending to the network thread, where a
 * receive and a timer compete to finish first. The outcome goes through Finish(), which accepts a
 * single result, and the caller polls it through getters that take the same mutex. The pending
 * handlers share ownership of the state, so it outlives a dropped Ping.
 */
#include "engine/net/Ping.h"

#include <netinet/in.h>

#include <array>
#include <chrono>
#include <mutex>

#include "engine/net/AllowList.h"
#include "engine/net/IoContext.h"

namespace engine::net {

namespace {

using Protocol = asio::generic::datagram_protocol;

// The Internet checksum: adds big-endian 16-bit words, folds the carries back into the low 16 bits
// and inverts. For the request built in Start() the words add up to 0x15c48, which folds to 0x5c49
// and inverts to 0xa3b6.
uint16_t Checksum(const uint8_t* data, size_t size) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < size; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  // An odd last byte counts as the high half of a word whose low half is zero.
  if (size % 2) sum += static_cast<uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

}  // namespace

struct Ping::Impl : std::enable_shared_from_this<Ping::Impl> {
  explicit Impl(asio::io_context& io) : socket(io), timer(io) {}

  void Finish(State result, std::string message = {}) {
    std::lock_guard lock(mutex);
    // The first result stands, so a time-out arriving after a reply changes nothing.
    if (state != State::Pending) return;
    state = result;
    error = std::move(message);
    if (result == State::Replied)
      milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
  }

  void AwaitReply() {
    socket.async_receive(asio::buffer(reply),
                         [self = shared_from_this()](const asio::error_code& ec, size_t n) {
                           if (ec) {
                             // An aborted receive means the socket was closed by the time-out,
                             // which has already set its result.
                             if (ec != asio::error::operation_aborted) self->Finish(State::Failed, ec.message());
                             return;
                           }
                           // An echo reply (type 0); anything else is waited past.
                           if (n >= 8 && self->reply[0] == 0) {
                             self->timer.cancel();
                             self->Finish(State::Replied);
                             asio::error_code ignored;
                             self->socket.close(ignored);
                             return;
                           }
                           self->AwaitReply();
                         });
  }

  Protocol::socket socket;
  asio::steady_timer timer;
  std::array<uint8_t, 1500> reply{};
  // Written and read on the network thread; the time shown to the caller is milliseconds, under
  // the mutex.
  std::chrono::steady_clock::time_point sent;
  mutable std::mutex mutex;
  State state = State::Pending;
  std::string error;
  double milliseconds = 0;
};

Ping Ping::Start(const std::string& address, double timeoutSeconds) {
  Ping ping;
  ping.impl_ = std::make_shared<Impl>(detail::IoContext());
  Impl& impl = *ping.impl_;
  asio::error_code ec;
  auto ip = asio::ip::make_address_v4(address, ec);
  if (ec) {
    impl.Finish(State::Failed, "invalid address \"" + address + "\"");
    return ping;
  }
  if (!CheckDestination(address, 0, "echo")) {
    impl.Finish(State::Failed, "destination refused by " + std::string(AllowList::kVariable));
    return ping;
  }
  impl.socket.open(Protocol(AF_INET, IPPROTO_ICMP), ec);
  // Kept apart from other failures so the caller can tell a missing permission from a network
  // error.
  if (ec == asio::error::access_denied || ec == asio::error::no_permission) {
    impl.Finish(State::NotPermitted, "not permitted");
    return ping;
  }
  if (ec) {
    impl.Finish(State::Failed, ec.message());
    return ping;
  }
  // The handlers hold this reference, not the Ping, which the caller may drop at any moment.
  auto self = ping.impl_;
  auto timeout = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(timeoutSeconds));
  asio::post(impl.socket.get_executor(), [self, ip, timeout] {
    // Echo request: type 8, code 0, checksum, identifier (the kernel sets it), sequence 1.
    std::array<uint8_t, 16> request{8, 0, 0, 0, 0, 0, 0, 1, 'v', 'a', 'n', 't', 'o', 'r', 0, 0};
    // Computed while the checksum bytes are still zero, then stored high byte first.
    uint16_t sum = Checksum(request.data(), request.size());
    request[2] = static_cast<uint8_t>(sum >> 8);
    request[3] = static_cast<uint8_t>(sum);
    asio::ip::udp::endpoint target(ip, 0);
    Protocol::endpoint destination(target.data(), target.size(), IPPROTO_ICMP);
    // Taken before the send, so the measured time includes the send call itself.
    self->sent = std::chrono::steady_clock::now();
    asio::error_code sendError;
    self->socket.send_to(asio::buffer(request), destination, 0, sendError);
    if (sendError) {
      self->Finish(sendError == asio::error::access_denied ? State::NotPermitted : State::Failed,
                   sendError == asio::error::access_denied ? "not permitted" : sendError.message());
      asio::error_code ignored;
      self->socket.close(ignored);
      return;
    }
    self->timer.expires_after(timeout);
    self->timer.async_wait([self](const asio::error_code& waitError) {
      // An error here means the reply handler cancelled the timer.
      if (waitError) return;
      self->Finish(State::TimedOut);
      asio::error_code ignored;
      // Closing also ends the pending receive, which lets go of its reference to the state.
      self->socket.close(ignored);
    });
    self->AwaitReply();
  });
  return ping;
}

Ping::State Ping::state() const {
  // A default-constructed Ping has no state and reads as Failed with the error "no echo".
  if (!impl_) return State::Failed;
  std::lock_guard lock(impl_->mutex);
  return impl_->state;
}

double Ping::milliseconds() const {
  if (!impl_) return 0;
  std::lock_guard lock(impl_->mutex);
  return impl_->milliseconds;
}

std::string Ping::error() const {
  if (!impl_) return "no echo";
  std::lock_guard lock(impl_->mutex);
  return impl_->error;
}

}  // namespace engine::net
