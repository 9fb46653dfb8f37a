#pragma once
// The one place through which the host plays a state on a LAN fighter: the fighter becomes busy,
// its state machine cross-fades to the state and the guest is told (Animation), which plays the
// same state on its copy. The layer in the message finds the fighter on the guest: each phone has
// its own fighter on "Player", so a fighter the host has on "Enemy" is the guest's own.
// A state the fighter's machine lacks is logged and leaves the fighter free.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "lan/BattleListener.h"
#include "lan/IBattleTask.h"
#include "lan/LanCodec.h"
#include "lan/NetEnums.h"

namespace vantor {

class TCPConnection;
class LocalMultiplayerData;

class AnimationController_LM : public engine::Component, public IBattleTask {
 public:
  engine::Ref<TCPConnection> tcpConnection;
  engine::Ref<LocalMultiplayerData> localData;

  void Init() override;
  void Reset() override;
  void OnDestroyed() override { Reset(); }

  void PlayAndSendAnimation(NetAnimation animation, engine::Object* fighter, float transitionSpeed);

  // Animations sent by the host and played from messages by the guest in this battle.
  int sentCount() const { return sent_; }
  int playedCount() const { return played_; }

 private:
  void GetAndPlayAnimation(const Bytes& payload);

  BattleListener<const Bytes&> messages_;
  int sent_ = 0;
  int played_ = 0;
};

// Cross-fades `fighter`'s state machine on layer 0 to `state` from its start; false (logged) when
// the machine has no such state.
bool CrossFadeFighter(engine::Object& fighter, NetAnimation state, float transition);

}  // namespace vantor
