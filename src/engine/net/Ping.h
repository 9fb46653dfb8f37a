#pragma once
// An ICMP echo through an unprivileged datagram socket (no raw socket, no set-uid helper). Where
// the system does not permit such sockets the result says so at once, so callers can tell "not
// permitted" from "no answer".
#include <cstdint>
#include <memory>
#include <string>

namespace engine::net {

class Ping {
 public:
  enum class State { Pending, Replied, TimedOut, NotPermitted, Failed };

  // Sends one echo request to `address` (numeric IPv4) and waits at most `timeoutSeconds` of
  // wall time for the reply.
  static Ping Start(const std::string& address, double timeoutSeconds);

  Ping() = default;
  State state() const;
  // Round trip in milliseconds (Replied).
  double milliseconds() const;
  std::string error() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine::net
