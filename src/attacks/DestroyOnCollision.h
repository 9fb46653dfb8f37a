#pragma once
// What happens when an attack touches another attack or a fighter. The touched object's `Damage`
// is compared with this attack's own `Defense`: only a strictly greater value breaks it (each of
// two clashing attacks makes this test on its own side). A shield breaker against a water shield
// breaks it whatever the values. A broken attack stops: at once, or with `stopAtkFirst` its
// particles and collider stop first and it goes 3 s later; its `explotion` shows where it was and
// it is removed after `delay`. With `onlySummonExplotion` contacts never remove it.
//
// A contact with an object without a `Description` does nothing; with `exceptPlayer` fighters are
// ignored; with `byTheSameObject` a shadow trap removes the attack.
//
// Online the decision travels as the remote call "DestroyObject" (or "DisableShield"): a hit on a
// fighter is sent by the attack's owner only, a clash with anything else by every player's client
// that sees it; a spectator's client never decides. Each receiving client makes the network
// collision effect and stops the attack. Offline the collision effect of a contact comes from the
// attack's SummonOnCollision reacting to the same contact.
//
// Contacts are counted per touched object and physics step: a fighter touched through its body
// and its hurt box in the same step is one contact.
#include <cstdint>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"

namespace engine {
class Volume;
}

namespace vantor {

class DestroyOnCollision : public engine::Component {
 public:
  static constexpr float kStopTime = 3.f;

  float delay = 0.f;
  bool onlySummonExplotion = false;
  bool stopAtkFirst = false;
  bool exceptPlayer = false;
  bool byTheSameObject = false;
  engine::TemplateRef explotion;

  // Remote-call handler and direct call: the network collision effect, then (unless
  // onlySummonExplotion) StopAttack.
  void DestroyObject(bool ignoreSumonOnCollider);
  // Remote-call handler: box collider off, network collision effect, then StopAttack.
  void DisableShield();
  void StopAttack();
  void DeleteObj();
  // Asks the multiplayer service to remove the object everywhere.
  void VantorDestroy();

  // The decision for a contact with `other` (OnContactEnter runs it once per object and step).
  void HandleContact(engine::Object& other);

  void OnContactEnter(engine::Volume& other) override;

 private:
  // The objects touched in the physics step `contactStep_`.
  std::vector<engine::Ref<engine::Object>> stepContacts_;
  int64_t contactStep_ = -1;
};

}  // namespace vantor
