#pragma once
// An early keyboard test mover: every physics step its object moves `speed` × the horizontal
// axis along its own right and `speed` × the vertical axis along its own forward direction. The
// three button axes are read and do nothing.
#include <string>

#include "engine/core/Component.h"

namespace vantor {

class MoveWithKeys : public engine::Component {
 public:
  std::string horizontal = "Horizontal";
  std::string vertical = "Vertical";
  std::string fire = "Fire1";
  std::string jump = "Fire2";
  std::string Special = "Fire3";
  float speed = 0.1f;

  void OnPhysicsStep() override;
};

}  // namespace vantor
