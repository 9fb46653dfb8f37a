#pragma once
// LAN effects that attacks leave on contact: the host creates the effect and tells the guest
// (CreateFX), which creates its own from the same template at the same place. Effects have no id;
// each template ends by itself.
#include <string>

#include "engine/assets/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "lan/LanBattleTask.h"

namespace vantor {

class FxController : public LanBattleTask {
 public:
  void Init() override;

  void CreateAndSendFX(const engine::TemplateRef& fxPrefab, const engine::Vector3& pos, const engine::Quaternion& rot);
  engine::Object* CreateFX(const engine::TemplateRef& fxPrefab, const engine::Vector3& pos,
                           const engine::Quaternion& rot);
  void SendFxToGuest(const std::string& fxName, const engine::Vector3& pos, const engine::Quaternion& rot);
  void OnFXReceived(const Bytes& message);
};

}  // namespace vantor
