/*
 * Compares the touching object's layer with the opponent's layer at the moment of contact and
 * calls Decrease on a match. No contact is remembered, so each further matching one calls Decrease
 * again.
 */
#include "attacks/DecreaseSizeOnCollition.h"

#include "attacks/IncreaseSize.h"
#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void DecreaseSizeOnCollition::OnContactEnter(engine::Volume& other) {
  GameController* battle = GameController::i.get();
  if (!battle || !size) return;
  engine::Object* opponent = battle->OpponentCharacter.get();
  if (!opponent || other.object().layer != opponent->layer) return;
  size->Decrease(0.f);
}

ENGINE_REFLECT(DecreaseSizeOnCollition) { Field("size", &DecreaseSizeOnCollition::size); }

}  // namespace vantor
