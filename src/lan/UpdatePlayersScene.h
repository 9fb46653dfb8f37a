#pragma once
// Reports every scene this phone loads to the other phone (SceneChange over the TCP link) and
// stores the other phone's reports in the match record, whose checks raise the same-scene and
// battle-scene events.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "lan/LanCodec.h"

namespace vantor {

class LocalMultiplayerData;
class TCPConnection;

class UpdatePlayersScene : public engine::Component {
 public:
  engine::Ref<TCPConnection> tcpConnection;  // the content field named `TCPConnection`
  engine::Ref<LocalMultiplayerData> localData;

  void OnFirstFrame() override;

  // Sends the active scene again when the record says the phones are not in the same scene.
  void CheckIfPlayersAreInSameScene();

 private:
  void OnSceneLoaded(int scene);
  void OnMessage(const Bytes& payload);
};

}  // namespace vantor
