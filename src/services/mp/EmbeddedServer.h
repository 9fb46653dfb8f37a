#pragma once
// The service server running inside the game process: the same ServerCore, the same cloud core
// and the same frame codec as `vantor-server`, stepped on the main thread (the cloud's requests
// run on its worker thread, and their replies go out at a later step). Any number of clients may
// share one embedded server, each through its own EmbeddedTransport. A frame sent during a frame
// is handled at the next step, so answers arrive on a later frame, never inside the call.
#include <deque>
#include <map>
#include <memory>

#include "services/mp/ServerCore.h"
#include "services/mp/ServiceRouter.h"
#include "services/mp/Transport.h"

namespace vantor::services::mp {

class EmbeddedServer {
 public:
  // Without a cloud core every cloud request is answered "unavailable".
  explicit EmbeddedServer(ServerLimits limits = {}, ServerCore::Clock clock = &ServerCore::SteadyMs,
                          std::shared_ptr<cloud::CloudCore> cloud = nullptr);

  // Hands every queued client frame to the core, runs its time-outs and delivers its answers.
  void Step();

  ServerCore& core() { return core_; }
  cloud::CloudCore* cloud() const { return router_.cloud(); }

 private:
  friend class EmbeddedTransport;
  struct Link {
    bool open = false;
    bool closed = false;
    std::deque<std::string> toServer;  // frame bodies
    std::vector<TransportEvent> toClient;
  };
  ConnId Attach();
  void Detach(ConnId id);

  ServerCore core_;
  ServiceRouter router_;
  ConnId nextId_ = 0;
  std::map<ConnId, Link> links_;
  std::vector<ConnId> opening_;
  std::vector<ConnId> closing_;
};

class EmbeddedTransport : public Transport {
 public:
  explicit EmbeddedTransport(std::shared_ptr<EmbeddedServer> server);
  ~EmbeddedTransport() override;

  void Open() override;
  void Send(std::string frame) override;
  std::vector<TransportEvent> Poll() override;
  void Close() override;

 private:
  std::shared_ptr<EmbeddedServer> server_;
  ConnId id_ = 0;
};

}  // namespace vantor::services::mp
