#pragma once
// Drives a shared attack speed record along a curve: on its first frame the record's speed goes
// back to its original value, then for `time` seconds it follows `curve`(elapsed / time), one
// step per frame, and keeps the last value.
#include "attacks/data/Attack_SO.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Curve.h"

namespace vantor {

class ChangeAtkSpeed : public engine::Component {
 public:
  Attack_SORef attack;
  float time = 0.f;
  float elapsedtime = 0.f;
  engine::Curve curve;

  engine::Routine ChangeSpeed();

  void OnFirstFrame() override;
};

}  // namespace vantor
