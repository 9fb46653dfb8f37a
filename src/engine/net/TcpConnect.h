#pragma once
// An outgoing IPv4 TCP connect, begun at once and finished by the network thread. The caller
// polls its state once a frame. The destination is checked against the allow-list first.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/TcpStream.h"

namespace engine::net {

class TcpConnect {
 public:
  enum class State { Pending, Connected, Failed, TimedOut };

  // Connects to `address`:`port` (numeric IPv4), optionally from `localAddress`; gives up after
  // `timeoutSeconds` of wall time.
  static TcpConnect Start(const std::string& address, uint16_t port, double timeoutSeconds,
                          const std::string& localAddress = {});

  TcpConnect() = default;
  bool valid() const { return impl_ != nullptr; }
  State state() const;
  // The platform's message for Failed.
  std::string error() const;
  // The connected stream (once; empty otherwise).
  TcpStream TakeStream();
  // Abandons a pending connect and releases its socket.
  void Cancel();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine::net
