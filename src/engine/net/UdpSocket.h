#pragma once
// An IPv4 UDP socket: bound with address reuse (to the any-address or a given local address),
// received in the background into a bounded queue of datagrams with their source, drained by the
// game once a frame. Sends go through the destination allow-list.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::net {

struct Datagram {
  std::vector<uint8_t> bytes;
  std::string sourceAddress;
  uint16_t sourcePort = 0;
};

class UdpSocket {
 public:
  static constexpr size_t kDefaultQueueLimit = 256;

  struct Options {
    std::string localAddress = "0.0.0.0";
    bool reuseAddress = true;
    // Datagrams already waiting when a receive completes are read and dropped, so a burst
    // delivers its first datagram only (the LAN endpoint works that way).
    bool discardWaiting = false;
    // Full queue: the oldest datagram is dropped.
    size_t queueLimit = kDefaultQueueLimit;
    // Runs on the network thread for every received datagram; false drops it.
    std::function<bool(const Datagram&)> accept;
  };

  UdpSocket() = default;
  ~UdpSocket();
  UdpSocket(UdpSocket&&) noexcept = default;
  UdpSocket& operator=(UdpSocket&&) noexcept;

  // Opens and binds; false with the platform's message in `error` when that fails.
  bool Open(uint16_t port, const Options& options, std::string* error);
  bool open() const { return impl_ != nullptr; }
  uint16_t port() const;

  // Sends one datagram; false (and a log line) when the destination is refused or not an IPv4
  // address, or the socket is not open. Failures of the send itself are reported by TakeErrors.
  bool Send(std::vector<uint8_t> bytes, const std::string& address, uint16_t port);

  // The oldest received datagram, or nothing.
  std::optional<Datagram> Receive();
  size_t queued() const;
  // Receive and send failures since the last call (the receive is re-armed after each).
  std::vector<std::string> TakeErrors();
  // Datagrams dropped because the queue was full, and datagrams received (filtered ones
  // included), since the socket opened.
  size_t dropped() const;
  size_t arrived() const;

  void Close();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine::net
