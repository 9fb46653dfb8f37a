#pragma once
// What the service client suite runs against: the in-process server, or `vantor-server`'s TLS
// front on a loopback port. Each backend makes transports for any number of bare clients.
#include <memory>
#include <string>

#include "services/mp/ServerCore.h"
#include "services/mp/Transport.h"

namespace vantor::services::mp::testing {

class MpBackend {
 public:
  virtual ~MpBackend() = default;
  virtual std::unique_ptr<Transport> NewTransport() = 0;
  // Whether client and server run on threads of their own (the suite then waits in real time).
  virtual bool threaded() const = 0;
};

// Limits the suite relies on: two regions, rooms of at most four.
inline ServerLimits SuiteLimits() {
  ServerLimits limits;
  limits.regions = {"eu", "us"};
  limits.maxRoomPlayers = 4;
  return limits;
}

std::unique_ptr<MpBackend> MakeEmbeddedBackend();
std::unique_ptr<MpBackend> MakeTlsBackend();

}  // namespace vantor::services::mp::testing
