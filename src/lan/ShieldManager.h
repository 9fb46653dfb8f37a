#pragma once
// A LAN fighter's element shield: created once the fighter is dressed (the template of its
// element, Air 0, Water 1, Earth 2, Fire 3, as a child at its feet) and driven through IShield.
// The host raises it, shows hits on it and breaks it and tells the guest (ShieldBehavior); each
// phone lowers it by itself when the fighter returns to a movement state. On the guest both
// fighters' managers hear every message and each acts on its own player id only.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/LanCodec.h"
#include "lan/NetEnums.h"

namespace vantor {

class IShield;
class AvatarSwapper;
class PlayerController_LM;
class TCPConnection;
class LocalMultiplayerData;

class ShieldManager : public engine::Component {
 public:
  std::vector<engine::TemplateRef> shieldList;
  engine::TemplateRef ShieldPrefab;
  engine::Ref<LocalMultiplayerData> localData;
  engine::Ref<TCPConnection> tcpConnection;
  engine::Ref<PlayerController_LM> playerController;
  bool isOn = false;
  engine::Ref<AvatarSwapper> avatarSwapper;

  void OnCreated() override;

  void Init();
  void StartShield();
  void FinishShield();
  void ShowShieldHitAnimation();
  void ShieldBreak();
  void SendShieldBehavior(ShieldBehavior behavior);

  // The created shield's behaviour (null before Init or without a template).
  IShield* currentShieldLogic() const;
  engine::Object* shieldObject() const { return shield_.get(); }

 private:
  void OnMessage(const Bytes& payload);
  bool host() const;

  engine::Ref<engine::Object> shield_;
  bool listening_ = false;
};

}  // namespace vantor
