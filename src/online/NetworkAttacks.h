#pragma once
// The attack side of an online battle. An attack of a fighter is created through the
// multiplayer service by the client of the fighter it is aimed at, which owns it and judges its
// hits; every other client holds a copy.
//
//  - AttackNetworkConfig streams the attack's layer with its state: the owner writes it, each copy
//    takes it (a value outside the engine's layers is ignored).
//  - DestroyNetObjByTime ends the attack. Online, the owner waits `time` seconds of game time,
//    creates the final explosion through the service (when `_finalExplotion` is set) and removes
//    the attack on every client; every client also drops its own copy after `time` x 1.25, for a
//    removal that never arrives. Offline the explosion shows after `time` and the attack goes
//    then.
//  - VantorDestroy removes its attack when a trigger volume whose data card carries a Damage
//    strictly greater than this attack's Defense touches it. Only the attack's owner decides, never
//    a spectator; online the owner removes it on every client at once (the room forgets it too,
//    so a later joiner gets no copy). "SendDestroy" removes this client's copy.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkView.h"

namespace engine {
class Volume;
}

namespace vantor {

class AttackNetworkConfig : public engine::Component, public engine::ObservedState {
 public:
  static constexpr int kLayerCount = 32;

  engine::Ref<engine::NetworkView> PV;

  void OnFirstFrame() override;
  void WriteObserved(std::vector<engine::ObservedValue>& out) const override;
  void ReadObserved(const std::vector<engine::ObservedValue>& values) override;
};

class DestroyNetObjByTime : public engine::Component {
 public:
  // A copy that missed its removal is dropped this many times `time` after its first frame.
  static constexpr float kFallbackFactor = 1.25f;

  float time = 0.f;
  engine::TemplateRef _finalExplotion;

  // The owner's timed end of `gameObj` (the death zone starts it with a time of 0).
  engine::Routine DestroyNetObject(engine::Ref<engine::Object> gameObj, float time);
  // Creates `_finalExplotion` here at the object's pose (offline).
  void FinalAnimation();

  void OnFirstFrame() override;
};

class VantorDestroy : public engine::Component {
 public:
  // Remote-call handler: removes this client's copy.
  void SendDestroy();

  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
