#pragma once
// Creates the chosen stage in the battle scene: `stages[n]`, n being the stored setting "Stage"
// (default 0), at the controller's own position and rotation, and finds its music object (the
// stage's direct child tagged "music"). A stored stage outside the list is logged and stage 0 is
// used. Static `i`: the first instance wins, a later one logs "Instance already exists,
// destroying object!" and removes itself.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"

namespace vantor {

class StageController : public engine::Component {
 public:
  static engine::InstanceHandle<StageController> i;
  static constexpr const char* kMusicTag = "music";

  std::vector<engine::TemplateRef> stages;
  engine::Ref<engine::Object> stage;
  engine::Ref<engine::Object> music;

  // The stage number to create for a stored value: itself when it indexes `stages`, else 0.
  int CheckedStage(int stored) const;

  void OnCreated() override;
};

}  // namespace vantor
