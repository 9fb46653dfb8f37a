#pragma once
// An IPv4 TCP listener. Connections are accepted in the background and wait in a short queue;
// the game checks for a pending one once a frame and takes it with the peer's address. A peer
// outside the destination allow-list is closed at once (the game could answer it otherwise).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/TcpStream.h"

namespace engine::net {

class TcpListener {
 public:
  static constexpr size_t kPendingLimit = 8;

  TcpListener() = default;
  ~TcpListener();
  TcpListener(TcpListener&&) noexcept = default;
  TcpListener& operator=(TcpListener&&) noexcept;

  // Listens on `address` ("0.0.0.0" for every interface) at `port` (0: a free port). On failure
  // returns false and `error` holds the platform's message.
  bool Listen(const std::string& address, uint16_t port, std::string* error, int backlog = 16);
  bool listening() const;
  uint16_t port() const;

  bool Pending() const;
  // The oldest pending connection (its stream reads and writes from now on), or nothing.
  TcpStream Accept();
  void Close();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine::net
