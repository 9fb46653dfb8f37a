#pragma once
// LAN effects that attacks leave on contact: the host creates the effect and tells the guest
// (CreateFX), which creates its own from the same template at the same place. Effects have no id;
// each template ends by itself.
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "lan/BattleListener.h"
#include "lan/IBattleTask.h"
#include "lan/LanCodec.h"

namespace vantor {

class TCPConnection;
class LocalMultiplayerData;

class FxController : public engine::Component, public IBattleTask {
 public:
  engine::Ref<TCPConnection> tcpConnection;
  engine::Ref<LocalMultiplayerData> localData;

  void Init() override;
  void Reset() override { messages_.Remove(); }
  void OnDestroyed() override { Reset(); }

  void CreateAndSendFX(const engine::TemplateRef& fxPrefab, const engine::Vector3& pos, const engine::Quaternion& rot);
  engine::Object* CreateFX(const engine::TemplateRef& fxPrefab, const engine::Vector3& pos,
                           const engine::Quaternion& rot);
  void SendFxToGuest(const std::string& fxName, const engine::Vector3& pos, const engine::Quaternion& rot);
  void OnFXReceived(const Bytes& message);

  bool isHost() const;

 private:
  BattleListener<const Bytes&> messages_;
};

}  // namespace vantor
