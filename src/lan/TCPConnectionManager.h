#pragma once
// A loop-back test of the older LAN text link on port 4747: when it starts it listens and at once
// connects to itself at 127.0.0.1, and hands one received text per frame to onMessageReceived.
// Its failures (a port in use, a refused connect) are logged. No shipped scene carries it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "lan/TextLink.h"

namespace vantor {

class TCPConnectionManager : public engine::Component {
 public:
  engine::Event<const std::string&> onMessageReceived;
  int port = 4747;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;

  void StartServer();
  void ConnectToServer(const std::string& serverIp);
  void SendNetMessage(const std::string& message);

  const TextLink& link() const { return link_; }

 private:
  TextLink link_;
};

}  // namespace vantor
