#pragma once
// Dresses a LAN fighter as one of the eight LAN characters: the character's model under the
// fighter, the state machine rebound, and from the dressing table the fighter's element, landing
// attack, the machine's integer "Character" and the element's movement state (Air characters stay
// in the machine's default state). Raises onPlayerSwapped once dressed.
// Debug key: H puts the next model on the fighter (element and the rest unchanged).
#include <vector>

#include "engine/anim/StateMachine.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "lan/NetEnums.h"

namespace vantor {

class PlayerController_LM;

class AvatarSwapper : public engine::Component {
 public:
  engine::Ref<engine::StateMachine> animator;
  // The character models, indexed by CharacterEnum.
  std::vector<engine::TemplateRef> models;
  int currentIndex = 0;
  CharacterEnum currentCharacter = CharacterEnum::Sora;
  engine::Ref<engine::Object> currentInstance;
  engine::Ref<PlayerController_LM> playerController;
  engine::Event<> onPlayerSwapped;

  void OnCreated() override;
  void OnFrame() override;
  void ChangeCharacter(CharacterEnum characterEnum);

  static PlayerElement ElementOf(CharacterEnum character);

 private:
  void ShowModel(int index);
};

}  // namespace vantor
