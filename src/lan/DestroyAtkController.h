#pragma once
// Ends LAN attacks. On the host it is the one way an attack's end is decided: the attack goes here
// and the guest is told its id (DestroyAtk), unless it is indestructible and the end came from a
// contact (a timed end always removes it). The guest destroys the first live copy it lists with
// that id. Destroy messages are acted on by the guest only, whatever the phone was when this
// component started listening.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/LanCodec.h"

namespace vantor {

class AttacksController_LM;

class DestroyAtkController : public engine::Component {
 public:
  engine::Ref<AttacksController_LM> atkController;

  void OnFirstFrame() override;

  void DestroyAndSendDestroyMsg(engine::Object& attack, bool byTime);
  void SendDestroyAttackMessage(int attackID);
  void DestroyAttack(engine::Object& attack);
  void OnDestroyAtkReceived(const Bytes& message);

  // Copies destroyed on the host's word in this run (guest).
  int removedCount() const { return removed_; }

 private:
  bool isHost() const;
  int removed_ = 0;
};

}  // namespace vantor
