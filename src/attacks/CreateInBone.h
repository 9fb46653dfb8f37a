#pragma once
// Effects held in the fighter's hands: copies of a template placed as children of the humanoid
// hand bones of `animator`, at the bone's origin (local position zero, no rotation, scale one).
// No layer is set and nothing is recoloured.
#include "engine/anim/StateMachine.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class CreateInBone : public engine::Component {
 public:
  static constexpr const char* kLeftHand = "LeftHand";
  static constexpr const char* kRightHand = "RightHand";

  engine::Ref<engine::StateMachine> animator;
  engine::TemplateRef creationTemplate;

  void CreateFxInHands();
  void CreateFxInLeftHand(engine::TemplateRef fx);
  void CreateFxInRightHand(engine::TemplateRef fx);

 private:
  void CreateInHand(const engine::TemplateRef& fx, const char* bone);
};

}  // namespace vantor
