#pragma once
// The older LAN text link on port 5555: it listens when it starts, can also connect out, and hands
// one received text per frame to onMessageReceived. Only a phone that connected out can send.
// Texts are not framed (see TextLink). Nothing in the match flow uses it, and no shipped scene
// carries it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "lan/LocalNetworkClasses.h"
#include "lan/TextLink.h"

namespace vantor {

class IPConnection : public engine::Component {
 public:
  int port = 5555;
  engine::Event<const std::string&> onMessageReceived;
  bool isRunning = false;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnDestroyed() override;
  void OnQuit() override;

  void StartServer();
  void ConnectToServer(const std::string& ip);
  void SendNetMessage(const std::string& message);
  // Stamps the record with the own address and sends its JSON text.
  void SendNetEventMessage(NetMessage netMessage);
  static std::string GetLocalIPAddress();
  void CloseConnection();

  const TextLink& link() const { return link_; }

 private:
  TextLink link_;
};

}  // namespace vantor
