#pragma once
// The one place through which the host plays a state on a LAN fighter: the fighter becomes busy,
// its state machine cross-fades to the state and the guest is told (Animation), which plays the
// same state on its copy. The layer in the message finds the fighter on the guest: each phone has
// its own fighter on "Player", so a fighter the host has on "Enemy" is the guest's own.
// A state the fighter's machine lacks is logged and leaves the fighter free.
#include "lan/LanBattleTask.h"
#include "lan/NetEnums.h"

namespace vantor {

class AnimationController_LM : public LanBattleTask {
 public:
  void Init() override;

  void PlayAndSendAnimation(NetAnimation animation, engine::Object* fighter, float transitionSpeed);

  // Animations sent by the host and played from messages by the guest in this battle.
  int sentCount() const { return sent_; }
  int playedCount() const { return played_; }

 private:
  void GetAndPlayAnimation(const Bytes& payload);

  int sent_ = 0;
  int played_ = 0;
};

// Cross-fades `fighter`'s state machine on layer 0 to `state` from its start; false (logged) when
// the machine has no such state.
bool CrossFadeFighter(engine::Object& fighter, NetAnimation state, float transition);

}  // namespace vantor
