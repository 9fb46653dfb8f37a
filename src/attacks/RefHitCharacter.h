#pragma once
// Remembers the last fighter the attack touched (an object whose `Description.Type` is "Char")
// and raises `onHitCharacter` with that fighter's layer.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CallList.h"

namespace vantor {

class RefHitCharacter : public engine::Component {
 public:
  engine::Ref<engine::Object> hitCharacter;
  engine::ui::BoundEvent<int> onHitCharacter;

  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
