#pragma once
// The state hooks that raise and lower a classic fighter's element shield (ClassicShields.h).
//
//   StopBlocking    enter: "Blocking" on and the element's raise (online, own fighter: "NetBlock"
//                   to the others); exit: nothing when layer 0 went on to "BlockHit" (the shield
//                   stays up through the blocked hit), else "Blocking" off and the element's
//                   lowering ("StopNetBlock")
//   ForceShieldOff  enter: "Blocking" off and the element's lowering, a shadow grab held on the
//                   fighter fades, "StopNetBlock"
//   ShieldBehaviour a marker without behaviour
//
// Elements other than the seven raise and lower nothing. The forced lowering lowers the leaf
// shield too, so that a leaf fighter thrown out of its block does not keep its leaves up.
// `onShieldRaised` tells listeners (the CPU-against-CPU report) of every raise.
#include <string_view>

#include "engine/anim/StateHook.h"
#include "engine/core/Event.h"

namespace engine {
class Object;
}

namespace vantor {

// The raise or lowering of the element shield on `fighter`; false when the element has none or
// the fighter lacks its component.
bool RaiseElementShield(engine::Object& fighter, std::string_view element);
bool LowerElementShield(engine::Object& fighter, std::string_view element);

class StopBlocking : public engine::StateHook {
 public:
  static engine::Event<engine::Object&> onShieldRaised;

  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
  void OnStateExit(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class ForceShieldOff : public engine::StateHook {
 public:
  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

class ShieldBehaviour : public engine::StateHook {};

}  // namespace vantor
