#pragma once
// Every frame: `objToChange` is active exactly while `objRef` is farther than `distance` from the
// world origin (strictly; GameController::IsOutsideStage).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class EnableByDistance : public engine::Component {
 public:
  engine::Ref<engine::Object> objRef;
  engine::Ref<engine::Object> objToChange;
  float distance = 0.f;

  void OnFrame() override;
};

}  // namespace vantor
