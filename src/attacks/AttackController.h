#pragma once
// Shows the explosion of an attack data record: on its first frame the record's `explotion`
// template is created at the carrier's position with its rotation.
#include "attacks/data/AttackData.h"
#include "engine/core/Component.h"

namespace vantor {

class AttackController : public engine::Component {
 public:
  AttackDataRef attack;

  void OnFirstFrame() override;
};

}  // namespace vantor
