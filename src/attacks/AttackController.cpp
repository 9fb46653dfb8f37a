/*
 * Creates the explosion of its attack record once, on the first frame; without a record or a
 * template it creates nothing.
 */
#include "attacks/AttackController.h"

#include "engine/assets/Assets.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void AttackController::OnFirstFrame() {
  if (attack && attack->explotion)
    engine::Instantiate(attack->explotion, transform().position(), transform().rotation());
}

ENGINE_REFLECT(AttackController) { Field("attack", &AttackController::attack); }

}  // namespace vantor
