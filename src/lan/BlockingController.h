#pragma once
// LAN blocking on the host: a block lasts while b is held with the stick centred; otherwise it
// ends (the fighter's "Unblock" trigger) and the guest is told (Unblock), which sets the same
// trigger on its copy.
#include "core/InputSet.h"
#include "lan/LanBattleTask.h"

namespace vantor {

class BlockingController : public LanBattleTask {
 public:
  void Init() override;

  void BlockingLogic(engine::Object& fighter, const InputSet& inputs);
  void SendUnblock(int playerId);

 private:
  void GetUnblock(const Bytes& payload);
};

}  // namespace vantor
