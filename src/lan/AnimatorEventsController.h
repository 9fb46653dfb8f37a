#pragma once
// The LAN fighter's animation events: the awakening and the element special begin at their clip's
// event on the host (the guest follows the host's messages), and the hit volume shrinks and grows
// back on each phone.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class PlayerController_LM;

class AnimatorEventsController : public engine::Component {
 public:
  static constexpr float kAwakeningSeconds = 30.f;

  engine::Ref<PlayerController_LM> playerController;

  void OnCreated() override;
  void StartAwakening();
  void StartSpecial();
  void reduceCollider();
  void recoverCollider();
};

}  // namespace vantor
