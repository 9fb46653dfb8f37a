#pragma once
// The trophy counter of a menu scene: shows the record's trophies in `number`. The first counter
// of a scene registers as `i` on its first frame; a later one logs and removes itself.
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace vantor {

class TrophiesManager : public engine::Component {
 public:
  static engine::InstanceHandle<TrophiesManager> i;

  engine::Ref<engine::ui::Text> number;

  void UpdateTrophies();

  void OnFirstFrame() override;
};

}  // namespace vantor
