#include "attacks/ConfigAttackLayer.h"

#include "attacks/AttacksManager.h"
#include "attacks/DestroyOnCollision.h"
#include "attacks/SummonOnCollision.h"
#include "core/GameController.h"
#include "core/Sides.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

bool ConfigAttackLayer::IsWeak(const engine::Object& object) {
  const auto* config = object.GetComponent<ConfigAttackLayer>();
  return config && config->playerWeak;
}

void ConfigAttackLayer::OnCreated() {
  if (!GameController::OnlineBattle() || mp::Active().IsMine(object())) return;
  // A copy another client owns: an attack is created by the client of the fighter it is aimed
  // at, so its owner's side is the other one.
  switch (mp::Active().OwnerPlayerNumber(object())) {
    case 2: object().layer = kHostLayer; break;
    case 1: object().layer = kGuestLayer; break;
    default: break;
  }
}

void ConfigAttackLayer::DestroyAttack() {
  if (auto* summon = GetComponent<SummonOnCollision>()) summon->Summon(object());
  if (!GameController::OnlineBattle()) {
    runtime().Destroy(&object());
    return;
  }
  // Every client, this one included, makes the effect and removes its copy when the call arrives.
  mp::Active().Send(*this, mp::Target::All, "DestroyObject", false);
}

ENGINE_REFLECT(ConfigAttackLayer) {
  Field("playerWeak", &ConfigAttackLayer::playerWeak);
  Method("DestroyAttack", &ConfigAttackLayer::DestroyAttack);
}

}  // namespace vantor
