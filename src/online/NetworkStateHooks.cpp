/*
 * Ties animation states to the online battle: entering a state can spawn a network attack or make
 * the other clients play the same clip.
 */
#include "online/NetworkStateHooks.h"

#include "attacks/SummonAttack.h"
#include "core/GameController.h"
#include "core/Score.h"
#include "engine/anim/StateMachine.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

void NetworkAtk::OnStateEnter(engine::StateMachine&, const engine::StateInfo&, int) {
  auto* spawner = GetComponent<SummonAttack>();
  if (!spawner) return;
  // The flag only chooses between the two spawn calls; both receive the same atk.
  if (side)
    spawner->CreateNetworkKickAttack(atk);
  else
    spawner->CreateNetworkAttack(atk);
}

void SendAnimatorValues::OnStateEnter(engine::StateMachine&, const engine::StateInfo& state, int layer) {
  if (layer != 0 || !GameController::OnlineBattle() || mp::Active().IsSpectator()) return;
  if (Score::score && Score::score->battleFinish) return;
  // Only the owner sends. If a copy also reported the states it enters, each relayed animation
  // would be sent out again.
  if (!mp::Active().IsMine(object()) || state.clipName.empty()) return;
  mp::Active().Send(*this, mp::Target::Others, "PlayAnimation", state.clipName);
}

bool SendAnimatorValues::Relays(const engine::StateMachine& machine, const std::string& stateName, int layer) {
  // Matches the hook's layer and state name, whereas the message above carries the clip name, so
  // the two must not be mixed up.
  for (const SendAnimatorValues* hook : machine.GetHooks<SendAnimatorValues>())
    if (hook->hookLayer() == layer && hook->hookStateName() == stateName) return true;
  return false;
}

ENGINE_REFLECT(NetworkAtk) {
  Base<engine::StateHook>();
  Field("atk", &NetworkAtk::atk);
  Field("side", &NetworkAtk::side);
}
ENGINE_REFLECT(SendAnimatorValues) { Base<engine::StateHook>(); }

}  // namespace vantor
