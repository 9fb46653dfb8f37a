#pragma once
// The older per-fighter LAN movement: HostMovement_LM moves the host's fighter, GuestMovement_LM
// the guest's. On the host each moves its fighter from input and sends its position to the guest
// every 0.05 s in a datagram of its own (HostPosition, GuestPosition); on the guest each eases its
// copy toward the last position received. They find their fighters through the classic battle
// controller, which a LAN battle does not have, so in a LAN battle they do nothing; the battle
// tasks move both fighters instead. Scenes may carry them; no shipped scene does.
#include <memory>

#include "core/InputSet.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "lan/LanCodec.h"

namespace vantor {

class GuestInputs_LM;
class InputAnimationController;
class LocalMultiplayerData;
class UDPConnectionManager;

// What the two share: the host's movement from input and the guest's easing.
class FighterMovement_LM : public engine::Component {
 public:
  static constexpr float kSendPeriod = 0.05f;
  static constexpr float kSpeed = 7.f;
  static constexpr float kDeadZone = 0.5f;
  static constexpr float kEaseRate = 4.f;

  engine::Ref<LocalMultiplayerData> localData;
  engine::Ref<UDPConnectionManager> udpConnection;
  engine::Ref<InputAnimationController> inputAnimationController;
  float sendTimer = 0;
  float sendInterval = 0;  // not read: the period is kSendPeriod
  engine::Vector3 targetPosition;
  bool disableInputs = false;

  void OnFrame() override;

 protected:
  // The fighter this component moves, its position code, and whether its s button starts an action.
  virtual engine::Object* fighter() const = 0;
  virtual NetFastEvent code() const = 0;
  virtual bool specialCounts() const = 0;
  bool isHost() const;
  void SetInputs(const InputSet& inputs) { inputs_ = inputs.Clone(); }
  // A datagram with this component's code sets the target.
  void GetPosition(const Bytes& data);
  void ListenForPositions();

 private:
  void Move(engine::Object& fighter);

  std::shared_ptr<InputSet> inputs_;
};

class HostMovement_LM : public FighterMovement_LM {
 public:
  engine::Ref<engine::Object> host;

  void OnFirstFrame() override;
  void SetHostInputs(const InputSet& inputs) { SetInputs(inputs); }
  void GetHostPositionInGuest(const Bytes& data) { GetPosition(data); }

 protected:
  engine::Object* fighter() const override { return host.get(); }
  NetFastEvent code() const override { return NetFastEvent::HostPosition; }
  bool specialCounts() const override { return true; }
};

class GuestMovement_LM : public FighterMovement_LM {
 public:
  engine::Ref<engine::Object> guest;
  engine::Ref<GuestInputs_LM> inputConnection_LM;

  void OnFirstFrame() override;
  void SetGuestInputs(const InputSet& inputs) { SetInputs(inputs); }
  void GetGuestPositionInGuest(const Bytes& data) { GetPosition(data); }

 protected:
  engine::Object* fighter() const override { return guest.get(); }
  NetFastEvent code() const override { return NetFastEvent::GuestPosition; }
  bool specialCounts() const override { return false; }
};

}  // namespace vantor
