#pragma once
// Closes a pop-in scaler (usually on another object) when the opponent's side touches this
// object's trigger: the opponent fighter itself or one of its attacks, which share its layer.
// Outside a battle against the computer or online (no battle controller, as in a LAN battle) it
// does nothing.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class IncreaseSize;

class DecreaseSizeOnCollition : public engine::Component {
 public:
  engine::Ref<IncreaseSize> size;

  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
