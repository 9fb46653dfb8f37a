#pragma once
// A service client's TLS connection to `vantor-server`. The link runs on a network thread (one
// NetThread may serve many transports); frames and link events reach the main thread through a
// locked queue that `Poll` empties.
//
// The server's certificate must verify against the trusted certificate file given (or, without
// one, the system's trusted authorities) and name the host connected to; otherwise the link is
// refused before any frame is sent. Every connect is checked against the destination allow-list.
#include <memory>
#include <string>
#include <thread>

#include "services/mp/Transport.h"

namespace vantor::services::mp {

class NetThread {
 public:
  NetThread();
  ~NetThread();
  NetThread(const NetThread&) = delete;
  NetThread& operator=(const NetThread&) = delete;
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  std::thread thread_;
};

class TlsTransport : public Transport {
 public:
  struct Options {
    std::string host;
    uint16_t port = 0;
    std::string trustedCertFile;  // empty: the system's trusted authorities
    int connectTimeoutMs = 10000;
  };
  TlsTransport(std::shared_ptr<NetThread> thread, Options options);
  ~TlsTransport() override;

  void Open() override;
  void Send(std::string frame) override;
  std::vector<TransportEvent> Poll() override;
  size_t QueuedBytes() const override;
  void Close() override;

  struct Link;

 private:
  std::shared_ptr<NetThread> thread_;
  Options options_;
  std::shared_ptr<Link> link_;
};

// Reads "HOST:PORT" (a numeric or named host, a port 1..65535).
bool ParseHostPort(const std::string& text, std::string& host, uint16_t& port);

}  // namespace vantor::services::mp
