#pragma once
// Raises `AttackHit` (listeners set per template) when the attack touches a fighter (an object
// whose `Description.Type` is "Char").
#include "engine/core/Component.h"
#include "engine/ui/CallList.h"

namespace vantor {

class AttackEvents : public engine::Component {
 public:
  engine::ui::BoundEvent<> AttackHit;

  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
