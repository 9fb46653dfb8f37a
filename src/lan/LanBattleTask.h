#pragma once
// The common shape of a LAN battle task: the match record and the TCP link from the scene, and
// one listener on the link's messages that lasts a battle. The default Reset (also run when the
// component goes) removes that listener; a task with more to undo extends it.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/BattleListener.h"
#include "lan/IBattleTask.h"
#include "lan/LanCodec.h"

namespace vantor {

class TCPConnection;
class LocalMultiplayerData;

class LanBattleTask : public engine::Component, public IBattleTask {
 public:
  engine::Ref<TCPConnection> tcpConnection;
  engine::Ref<LocalMultiplayerData> localData;

  void Reset() override { messages_.Remove(); }
  void OnDestroyed() override { Reset(); }

  // Both false without a match record.
  bool isHost() const;
  bool isGuest() const;

 protected:
  // Hears the link's messages until Reset; nothing without a link.
  void Listen(std::function<void(const Bytes&)> handler);
  // Sends a payload over the link, when there is one.
  void Send(const Bytes& payload);

  BattleListener<const Bytes&> messages_;
};

}  // namespace vantor
