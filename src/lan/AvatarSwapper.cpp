/*
 * Changes which character a fighter appears as. ChangeCharacter does the full change: model first,
 * then element and landing attack on the PlayerController_LM, then the state machine, and last the
 * event. The key handler in OnFrame goes through the same ShowModel but leaves the element alone,
 * so currentIndex can then differ from currentCharacter.
 */
#include "lan/AvatarSwapper.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/Reflection.h"
#include "lan/PlayerController_LM.h"

namespace vantor {

PlayerElement AvatarSwapper::ElementOf(CharacterEnum character) {
  switch (character) {
    case CharacterEnum::Vinea:
    case CharacterEnum::Eliot: return PlayerElement::Water;
    case CharacterEnum::Diana:
    case CharacterEnum::Ren: return PlayerElement::Earth;
    case CharacterEnum::Amon:
    case CharacterEnum::Rina: return PlayerElement::Fire;
    // Characters not listed above, and values outside the enum, count as Air.
    default: return PlayerElement::Air;
  }
}

void AvatarSwapper::OnCreated() {
  playerController = GetComponent<PlayerController_LM>();
  if (!animator) animator = GetComponent<engine::StateMachine>();
}

void AvatarSwapper::ShowModel(int index) {
  // The old model goes at once, before the new one is made and the machine rebound, so the two are
  // not under the fighter together. An index outside the list or an empty entry leaves the fighter
  // without a model.
  if (currentInstance) runtime().DestroyImmediately(currentInstance.get());
  currentInstance = {};
  if (index >= 0 && static_cast<size_t>(index) < models.size() && models[static_cast<size_t>(index)]) {
    currentInstance = engine::Instantiate(models[static_cast<size_t>(index)], &transform());
  }
  if (animator) animator->Rebind();
}

void AvatarSwapper::ChangeCharacter(CharacterEnum characterEnum) {
  engine::Log::Info("ChangeCharacter to " + std::string(CharacterEnumName(characterEnum)));
  currentIndex = static_cast<int>(characterEnum);
  currentCharacter = characterEnum;
  ShowModel(currentIndex);
  const PlayerElement element = ElementOf(characterEnum);
  if (PlayerController_LM* fighter = playerController.get()) {
    fighter->playerElement = element;
    const size_t land = static_cast<size_t>(fighter->ElementIndex());
    // A landing list too short for the element gives no landing attack instead of reading past its
    // end.
    fighter->landAtk = land < fighter->landFXList.size() ? fighter->landFXList[land] : nullptr;
  }
  if (animator) {
    // Written after ShowModel, so that the integer and the state land on the machine as rebound to
    // the new model.
    animator->SetInteger("Character", currentIndex);
    switch (element) {
      case PlayerElement::Water: animator->Play("WaterMovement"); break;
      case PlayerElement::Earth: animator->Play("EarthMovement"); break;
      case PlayerElement::Fire: animator->Play("FireMovement"); break;
      case PlayerElement::Air: break;
    }
  }
  onPlayerSwapped.Invoke();
}

void AvatarSwapper::OnFrame() {
  if (models.empty() || !engine::Input::GetKeyDown(engine::KeyCode::H)) return;
  // Wraps at the end of the list: with 8 models, index 7 gives (7 + 1) % 8 = 0.
  const int next = (currentIndex + 1) % static_cast<int>(models.size());
  currentIndex = next;
  // Read before ShowModel rebinds the machine and written back after it, so the integer keeps its
  // value across the swap.
  const int character = animator ? animator->GetInteger("Character") : 0;
  ShowModel(next);
  if (animator) animator->SetInteger("Character", character);
}

ENGINE_REFLECT(AvatarSwapper) {
  Field("animator", &AvatarSwapper::animator);
  Field("models", &AvatarSwapper::models);
}

}  // namespace vantor
