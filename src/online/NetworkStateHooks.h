#pragma once
// State hooks of the classic fighter's attack and action states in an online battle.
//
//   NetworkAtk          enter: asks the fighter's attack spawner for its networked attack `atk`
//                       (the side kick beside the opponent when `side` is set). It runs on every
//                       client whose copy of the fighter enters the state; the spawner acts only
//                       where the fighter is another player's copy and the client is not a
//                       spectator, so the client of the fighter under attack creates and owns it.
//   SendAnimatorValues  enter: the fighter's owner tells the other clients the state's clip
//                       ("PlayAnimation"), while the battle is online and not finished; never a
//                       spectator. A state without a clip sends nothing. A state that carries this
//                       hook is relayed by it alone (the hub's SendAnimation event leaves it).
#include "engine/anim/StateHook.h"
#include "engine/assets/Template.h"

namespace vantor {

class NetworkAtk : public engine::StateHook {
 public:
  engine::TemplateRef atk;
  bool side = false;
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class SendAnimatorValues : public engine::StateHook {
 public:
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;

  // Whether `machine`'s state `stateName` on `layer` carries this hook.
  static bool Relays(const engine::StateMachine& machine, const std::string& stateName, int layer);
};

}  // namespace vantor
