/*
 * Turns its object toward a target each frame. OnAfterFrame fills an empty target through Setup,
 * stops if there is still none or the object is frozen, and otherwise looks at the target's
 * position brought to its own height.
 */
#include "core/LookAt.h"

#include "core/BattleSceneSingleton.h"
#include "engine/anim/StateMachine.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void LookAt::Setup() {
  auto* registry = BattleSceneSingleton::i.get();
  if (!registry) return;
  engine::Object* main = registry->MainCharacter.get();
  if (main && object().layer == main->layer)
    target = registry->Opponent;
  else
    target = registry->MainCharacter;
}

void LookAt::OnAfterFrame() {
  if (!target) Setup();
  if (!target) return;
  if (auto* anim = GetComponent<engine::StateMachine>())
    if (anim->GetCurrentStateInfo(0).IsName("Freeze")) return;
  engine::Transform& t = transform();
  const engine::Vector3 own = t.position();
  const engine::Vector3 aim = target->transform().position();
  // Using its own height leaves only a turn about the vertical axis; a jumping target does not
  // tilt the fighter.
  const engine::Vector3 flat{aim.x, own.y, aim.z};
  // Looking at its own spot would turn the fighter to a fixed direction; keep its facing then.
  if ((flat - own).magnitude() <= engine::Vector3::kNormalizeEpsilon) return;
  t.LookAt(flat);
}

ENGINE_REFLECT(LookAt) {
  Field("target", &LookAt::target);
  Method("Setup", &LookAt::Setup);
}

}  // namespace vantor
