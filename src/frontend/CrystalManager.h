#pragma once
// The crystal counter of a menu scene: shows the record's crystals in `number`. The first counter
// of a scene registers as `i` on its first frame; a later one logs and removes itself.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

// A counter's text: whole numbers without a decimal point, fractions with as many digits as the
// value needs ("112.5").
std::string CounterText(float value);

class CrystalManager : public engine::Component {
 public:
  static engine::InstanceHandle<CrystalManager> i;

  engine::Ref<engine::ui::Text> number;

  void UpdateCrystals();

  void OnFirstFrame() override;
};

}  // namespace vantor
