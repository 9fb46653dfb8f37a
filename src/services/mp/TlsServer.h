#pragma once
// The service server's TCP front over TLS. One core thread runs the ServerCore (and hands cloud
// messages to the cloud core, whose replies wake it from its worker); a few IO threads share the
// connections and do their TLS and socket work. Each connection has one read and one write out at
// a time: a read's bytes are framed on the core thread before the next read starts, and a
// connection's queued frames leave in one gathered write at a time (which is what lets the core
// see a slow receiver and apply its back-pressure). The writes start once the reads that were
// ready together have all been handled, not after each of them: a busy core then makes fewer,
// larger writes instead of falling behind. Every socket has TCP_NODELAY.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/cloud/CloudCore.h"
#include "services/mp/ServerCore.h"

namespace vantor::services::mp {

class TlsServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port
    std::string certFile;
    std::string keyFile;
    ServerLimits limits;
    int64_t tickMs = 50;
    // Threads for the connections' TLS and sockets; 0: one per core beside the core thread, at
    // most four.
    int ioThreads = 0;
    // The cloud service; none: its requests are answered "unavailable".
    std::shared_ptr<cloud::CloudCore> cloud;
  };

  explicit TlsServer(Options options);
  ~TlsServer();
  TlsServer(const TlsServer&) = delete;
  TlsServer& operator=(const TlsServer&) = delete;

  // Loads the certificate and binds. False with `error` set when it cannot.
  bool Start(std::string& error);
  uint16_t port() const { return port_; }
  const std::string& host() const { return options_.host; }

  // Runs the core loop on the calling thread until the server shuts down: on SIGINT or SIGTERM
  // when `stopOnSignals` is set.
  void Run(bool stopOnSignals = false);
  void RunInBackground();
  // Closes every connection with a cause, lets the closings go out (briefly) and stops the loops;
  // waits for a background loop to end. Called from another thread than Run's only once Run has
  // returned.
  void Stop(const std::string& reason = "server shutting down");

  // A copy taken on the core thread at every tick.
  ServerStats Stats() const;

 private:
  struct Impl;
  Options options_;
  uint16_t port_ = 0;
  std::shared_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace vantor::services::mp
