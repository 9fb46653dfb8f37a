/*
 * Keeps the live attacks in two lists, one per side, and picks the list by the attack's layer.
 * Attacks enter and leave through Add and Remove, reached through the shared handle `i`, and
 * listeners hear of each new entry. On creation it also turns off collisions within each side.
 */
#include "attacks/AttacksManager.h"

#include <algorithm>

#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<AttacksManager> AttacksManager::i;

AttacksManager::AttackList& AttacksManager::GetOwnAttacks(int layer) {
  return layer == kGuestLayer ? OpponentAttacks : MainCharAttacks;
}

// Any layer but the host's falls to the guest side here, whereas GetOwnAttacks sends any layer but
// the guest's to the host side.
AttacksManager::AttackList& AttacksManager::ListOfAttackLayer(int layer) {
  return layer == kHostLayer ? MainCharAttacks : OpponentAttacks;
}

engine::Object* AttacksManager::OwnerFighter(int attackLayer) {
  return attackLayer == kHostLayer ? HostFighter() : GuestFighter();
}

engine::Object* AttacksManager::OpposingFighter(int attackLayer) { return OpponentOfLayer(attackLayer); }

void AttacksManager::Add(engine::Object& attack) {
  AttackList& list = ListOfAttackLayer(attack.layer);
  // A second add returns before the event, so listeners are not told twice.
  if (std::find(list.begin(), list.end(), engine::Ref<engine::Object>(&attack)) != list.end()) return;
  list.emplace_back(&attack);
  onAttackListed.Invoke(attack);
}

// The caller names the layer whose list is searched; the attack's own layer is not read.
void AttacksManager::Remove(engine::Object& attack, int layer) {
  AttackList& list = ListOfAttackLayer(layer);
  const engine::Object* target = &attack;
  // The entry of an object in its destruction pass still reads as that object; entries of objects
  // already gone are dropped on the way.
  std::erase_if(list, [target](const engine::Ref<engine::Object>& e) { return !e || e.get() == target; });
}

void AttacksManager::OnFirstFrame() {
  if (!i.Claim(this)) return;
}

void AttacksManager::SeparateSides(engine::Runtime& runtime) {
  // Only the other side's fighter and attacks meet an attack.
  auto& physics = runtime.GetSystem<engine::PhysicsWorld>();
  // Only pairs within one side are switched off; the host-guest pair is left as it is.
  physics.SetLayerCollision(kHostLayer, kHostLayer, false);
  physics.SetLayerCollision(kGuestLayer, kGuestLayer, false);
}

void AttacksManager::OnCreated() { SeparateSides(runtime()); }

void AttacksManager::OnDestroyed() {
  i.Release(this);
}

ENGINE_REFLECT(AttacksManager) {}

}  // namespace vantor
