/*
 * Provides the two servers the client suite can run against. The embedded one hands each transport
 * the same in-process server object. The TLS one starts a real server on loopback first, and its
 * transports then connect to the port that server reports.
 */
#include "services/MpBackend.h"

#include "services/mp/EmbeddedServer.h"
#include "services/mp/SelfSignedCert.h"
#include "services/mp/TlsServer.h"
#include "services/mp/TlsTransport.h"
#include "support/TempDir.h"

namespace vantor::services::mp::testing {

namespace {

class EmbeddedBackend : public MpBackend {
 public:
  std::unique_ptr<Transport> NewTransport() override {
    return std::make_unique<EmbeddedTransport>(server_);
  }
  bool threaded() const override { return false; }

 private:
  // Shared by all transports of this backend, so that bare clients made separately meet on one
  // server.
  std::shared_ptr<EmbeddedServer> server_ = std::make_shared<EmbeddedServer>(SuiteLimits());
};

// The TLS front on an ephemeral loopback port with a certificate made for the run.
class TlsBackend : public MpBackend {
 public:
  // The steps depend on each other: the certificate files must exist before the server is
  // configured with them, and the server must have started before it runs in the background and
  // before NewTransport asks for its port.
  bool Start() {
    CertPair pair;
    bool created = false;
    std::string error;
    if (!EnsureSelfSignedCert(dir_.path(), "127.0.0.1", pair, created, error)) return false;
    cert_ = pair.cert.string();
    TlsServer::Options options;
    options.certFile = pair.cert.string();
    options.keyFile = pair.key.string();
    options.limits = SuiteLimits();
    // Several IO threads whatever the machine: a room's clients sit on different ones.
    options.ioThreads = 3;
    server_ = std::make_unique<TlsServer>(options);
    if (!server_->Start(error)) return false;
    server_->RunInBackground();
    return true;
  }
  std::unique_ptr<Transport> NewTransport() override {
    TlsTransport::Options options;
    options.host = "127.0.0.1";
    options.port = server_->port();
    // The certificate is self-signed, so clients must be given it explicitly to accept the server.
    options.trustedCertFile = cert_;
    options.connectTimeoutMs = 5000;
    return std::make_unique<TlsTransport>(thread_, options);
  }
  bool threaded() const override { return true; }

 private:
  testsupport::TempDir dir_;
  std::string cert_;
  std::unique_ptr<TlsServer> server_;
  std::shared_ptr<NetThread> thread_ = std::make_shared<NetThread>();
};

}  // namespace

std::unique_ptr<MpBackend> MakeEmbeddedBackend() { return std::make_unique<EmbeddedBackend>(); }

std::unique_ptr<MpBackend> MakeTlsBackend() {
  auto backend = std::make_unique<TlsBackend>();
  // A backend that could not start is reported as null, which callers have to check.
  if (!backend->Start()) return nullptr;
  return backend;
}

}  // namespace vantor::services::mp::testing
