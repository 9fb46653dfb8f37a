/*
 * Connects a fighter's block animation states to its element shield and to the other players. A
 * state hook sets the blocking flag, reads the element from the fighter's Description, lets the
 * raise or lower table pick the shield component, and then sends a message if this is the own
 * fighter online. The two tables mirror each other, so an element added to one needs its entry in
 * the other, or its shield could not be raised or lowered again.
 */
#include "attacks/ShieldHooks.h"

#include <string>

#include "attacks/ClassicShields.h"
#include "attacks/ShadowHand.h"
#include "core/DamageOnCollision.h"
#include "core/Description.h"
#include "core/FighterParams.h"
#include "core/GameController.h"
#include "engine/anim/StateMachine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

// One event serves all fighters, so listeners tell them apart by the object passed along.
engine::Event<engine::Object&> StopBlocking::onShieldRaised;

namespace {

// T is deduced from the method pointer, so a table entry names the component and the operation in
// one go.
template <class T>
bool Call(engine::Object& fighter, void (T::*operation)()) {
  T* shield = fighter.GetComponent<T>();
  if (!shield) return false;
  (shield->*operation)();
  return true;
}

std::string ElementOf(const engine::Object& fighter) {
  const auto* description = fighter.GetComponent<Description>();
  // A fighter without a Description gets a name that no table entry matches, so its block works
  // without a shield.
  return description ? description->element : std::string();
}

bool OwnFighterOnline(const engine::Object& fighter) {
  // The mode is tested first, so offline battles do not consult the network client.
  return GameController::OnlineBattle() && mp::Active().IsMine(fighter);
}

void SendBlock(engine::Object& fighter, const char* method) {
  // Other players' copies pass through the same states; without this test they would send the
  // message on again.
  if (!OwnFighterOnline(fighter)) return;
  if (auto* view = fighter.GetComponent<engine::StateMachine>()) mp::Active().Send(*view, mp::Target::Others, method);
}

}  // namespace

bool RaiseElementShield(engine::Object& fighter, std::string_view element) {
  if (element == "Fire") return Call(fighter, &ShieldMannager::shieldOn);
  if (element == "Shadow") return Call(fighter, &ShadowHandController::ShieldOn);
  if (element == "Light") return Call(fighter, &LightShieldManager::shieldOn);
  if (element == "Air") return Call(fighter, &AirShieldController::shieldOn);
  if (element == "Leaf") return Call(fighter, &LeafShieldController::ShieldOn);
  if (element == "Water") return Call(fighter, &WaterShieldController::shieldOn);
  if (element == "Earth") return Call(fighter, &ShieldController::shieldOn);
  return false;
}

bool LowerElementShield(engine::Object& fighter, std::string_view element) {
  if (element == "Fire") return Call(fighter, &ShieldMannager::shieldOff);
  if (element == "Shadow") return Call(fighter, &ShadowHandController::ShieldOff);
  if (element == "Light") return Call(fighter, &LightShieldManager::shieldOff);
  if (element == "Air") return Call(fighter, &AirShieldController::shieldOff);
  if (element == "Leaf") return Call(fighter, &LeafShieldController::ShieldOff);
  if (element == "Water") return Call(fighter, &WaterShieldController::shieldOff);
  if (element == "Earth") return Call(fighter, &ShieldController::shieldOff);
  return false;
}

void StopBlocking::OnStateEnter(engine::StateMachine& machine, const engine::StateInfo&, int) {
  machine.SetBool(FighterParam::kBlocking, true);
  // Listeners hear only of shields that were really raised, while the blocking flag and the
  // network message do not depend on it.
  if (RaiseElementShield(object(), ElementOf(object()))) onShieldRaised.Invoke(object());
  SendBlock(object(), "NetBlock");
}

void StopBlocking::OnStateExit(engine::StateMachine& machine, const engine::StateInfo&, int) {
  // This must come before any change, since a blocked hit leaves the state while the fighter is
  // still blocking.
  if (machine.GetCurrentStateInfo(0).IsName("BlockHit")) return;
  machine.SetBool(FighterParam::kBlocking, false);
  LowerElementShield(object(), ElementOf(object()));
  SendBlock(object(), "StopNetBlock");
}

// Unlike the exit of StopBlocking, this lowers without looking at the next state, so it also ends
// a block kept up through "BlockHit".
void ForceShieldOff::OnStateEnter(engine::StateMachine& machine, const engine::StateInfo&, int) {
  machine.SetBool(FighterParam::kBlocking, false);
  LowerElementShield(object(), ElementOf(object()));
  // A grab that has exploded can still be listed as a child until its removal takes effect, hence
  // the destroyPending test. The loop goes on after a match, so several grabs all fade.
  for (engine::Transform* child : transform().children())
    if (child->object().name == DamageOnCollision::kShadowGrabName && !child->object().destroyPending())
      if (auto* grab = child->object().GetComponent<ShadowHandGrabController>()) grab->ForceDisapear();
  SendBlock(object(), "StopNetBlock");
}

ENGINE_REFLECT(StopBlocking) { Base<engine::StateHook>(); }
ENGINE_REFLECT(ForceShieldOff) { Base<engine::StateHook>(); }
ENGINE_REFLECT(ShieldBehaviour) { Base<engine::StateHook>(); }

}  // namespace vantor
