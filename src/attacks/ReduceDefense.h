#pragma once
// Wears an attack down on every contact with anything that carries a `Description` (either side,
// fighters included): its own `Defense` falls by 0.5, and once `Defense` is below 1 its `Damage`
// is 1.
#include "engine/core/Component.h"

namespace vantor {

class ReduceDefense : public engine::Component {
 public:
  static constexpr float kWear = 0.5f;

  void OnContactEnter(engine::Volume& other) override;
};

}  // namespace vantor
