#pragma once
// One server connection carries both services: the router hands each frame body from a
// connection to the cloud core when it holds a cloud message and to the multiplayer core
// otherwise, and queues the cloud's replies behind the connection's multiplayer frames, so both
// share the connection's outbound bounds and its ordering. Cloud messages count as heard (a
// connection that only uses the cloud is not silent) and against the connection's rate.
//
// Without a cloud core (its store cannot be used) every cloud request is answered "unavailable".
#include <memory>
#include <span>

#include "services/cloud/CloudCore.h"
#include "services/mp/ServerCore.h"

namespace vantor::services::mp {

class ServiceRouter {
 public:
  ServiceRouter(ServerCore& core, std::shared_ptr<cloud::CloudCore> cloud);

  void Connect(ConnId id);
  void Receive(ConnId id, std::span<const uint8_t> body);
  void Disconnected(ConnId id);
  // Moves the cloud's replies made since the last call into their connections' queues.
  void TakeCloudReplies();

  cloud::CloudCore* cloud() const { return cloud_.get(); }

 private:
  ServerCore& core_;
  std::shared_ptr<cloud::CloudCore> cloud_;
};

}  // namespace vantor::services::mp
