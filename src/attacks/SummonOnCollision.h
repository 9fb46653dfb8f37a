#pragma once
// The effect an attack leaves where it strikes. Offline it reacts to its own contacts: a touch of
// a `Description` carrier of the other side creates `Create` at the attack (1.5 higher for a
// "Fireball"), or at the touched object when `SummonOnCollider` is set. Online the effects come
// only from NetworkSummon, which the removal calls of DestroyOnCollision run on every client (and
// the remote call "NetworkSummon", which `ForceNetworkSumon` sends on a contact with the other
// side). The new effect is recoloured with the attack's own material.
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class Volume;
}

namespace vantor {

class SummonOnCollision : public engine::Component {
 public:
  static constexpr float kFireballLift = 1.5f;

  engine::TemplateRef Create;
  bool SummonOnCollider = false;
  bool ForceNetworkSumon = false;

  // The effect for a contact with `collider`'s object, on this client only.
  void Summon(engine::Object& collider);
  // The effect from the object's own state, on this client; the flag changes nothing.
  void NetworkSummon(bool ignoreSumonOnCollider);
  bool IsFireball() const;

  void OnContactEnter(engine::Volume& other) override;

 private:
  void CreateAt(const engine::Vector3& position);
};

}  // namespace vantor
