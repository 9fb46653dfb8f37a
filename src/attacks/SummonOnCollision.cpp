/*
 * Turns a contact or a remote call into an effect object. A contact leads to Summon while the
 * client is not connected, and to a remote NetworkSummon when the flag asks for it and a room
 * exists. Both pick a position and hand it to CreateAt, which creates and paints the effect. The
 * layer stands for the side, so a contact within one layer creates nothing.
 */
#include "attacks/SummonOnCollision.h"

#include "attacks/ChangeRendererMat.h"
#include "core/Description.h"
#include "core/GameController.h"
#include "engine/assets/Assets.h"
#include "engine/core/Object.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "online/OnlineManager.h"
#include "services/mp/Client.h"

namespace vantor {

bool SummonOnCollision::IsFireball() const {
  auto* d = GetComponent<Description>();
  return d && d->category == "Fireball";
}

void SummonOnCollision::OnContactEnter(engine::Volume& otherVolume) {
  engine::Object& other = otherVolume.object();
  auto* description = other.GetComponent<Description>();
  if (ForceNetworkSumon) {
    if (!description || other.layer == object().layer) return;
    // Without a room the call goes nowhere.
    if (mp::Active().InRoom()) mp::Active().Send(*this, mp::Target::All, "NetworkSummon", false);
  }
  // A connected client stops here, so without the flag its contacts create nothing. With the flag
  // set but no connection, the code still goes on to Summon.
  if (!description || mp::Active().IsConnected()) return;
  if (other.layer != object().layer) Summon(other);
}

void SummonOnCollision::Summon(engine::Object& collider) {
  engine::Vector3 position = transform().position();
  // The lift applies only to the attack's own position: a Fireball at height 1 gives an effect at
  // 2.5, while a touched object's position is taken as it is.
  if (SummonOnCollider)
    position = collider.transform().position();
  else if (IsFireball())
    position += engine::Vector3::up() * kFireballLift;
  CreateAt(position);
}

void SummonOnCollision::NetworkSummon(bool /*ignoreSumonOnCollider*/) {
  engine::Vector3 position = transform().position();
  if (SummonOnCollider) {
    // The fighter opposite this object's side.
    engine::Object* target = nullptr;
    if (GameController* c = GameController::i.get()) {
      if (c->MainCharacter && object().layer == c->MainCharacter->layer)
        target = c->OpponentCharacter.get();
      else
        target = c->MainCharacter.get();
    }
    // Without a GameController or a fighter to aim at, the position stays the attack's own.
    if (target) position = target->transform().position();
  }
  if (IsFireball()) position += engine::Vector3::up() * kFireballLift;
  CreateAt(position);
}

void SummonOnCollision::CreateAt(const engine::Vector3& position) {
  if (!Create) return;
  engine::Object* effect = engine::Instantiate(Create, position, transform().rotation());
  if (!effect) return;
  if (auto* paint = GetComponent<ChangeRendererMat>()) paint->ChangeColor(*effect);
}

ENGINE_REFLECT(SummonOnCollision) {
  Field("Create", &SummonOnCollision::Create);
  Field("SummonOnCollider", &SummonOnCollision::SummonOnCollider);
  Field("ForceNetworkSumon", &SummonOnCollision::ForceNetworkSumon);
  Method("NetworkSummon", &SummonOnCollision::NetworkSummon);
  RemoteMethod("NetworkSummon", &SummonOnCollision::NetworkSummon);
}

}  // namespace vantor
