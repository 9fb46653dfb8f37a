/*
 * Spawns the battle's stage as soon as the controller is created, then searches the new stage for
 * its music. Both references stay empty when the list is empty or the chosen slot has no template.
 */
#include "core/StageController.h"

#include "core/BattleSettings.h"
#include "core/TagInChildren.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<StageController> StageController::i;

int StageController::CheckedStage(int stored) const {
  // With three stages, 0 to 2 pass, while 3 and -1 become 0. An empty list also yields 0, so the
  // caller must rule that out before indexing, as OnCreated does.
  if (stored >= 0 && static_cast<size_t>(stored) < stages.size()) return stored;
  engine::Log::Warning("StageController: stored stage " + std::to_string(stored) + " is outside 0.." +
                       std::to_string(static_cast<int>(stages.size()) - 1) + "; using stage 0");
  return 0;
}

void StageController::OnCreated() {
  // A duplicate leaves here, before it could spawn a second stage.
  if (!i.Claim(this)) return;
  if (stages.empty()) {
    engine::Log::Warning("StageController: no stage templates");
    return;
  }
  const int n = CheckedStage(BattleSettings::Stage());
  const engine::TemplateRef& t = stages[static_cast<size_t>(n)];
  if (!t) {
    engine::Log::Warning("StageController: stage " + std::to_string(n) + " has no template");
    return;
  }
  stage = engine::Instantiate(t, transform().position(), transform().rotation());
  music = TagInChildren::FindTagInChildren(stage.get(), kMusicTag);
  engine::Log::Info("Stage " + std::to_string(n) + ": " + (stage ? stage->name : std::string("none")));
}

ENGINE_REFLECT(StageController) {
  Field("stages", &StageController::stages);
}

}  // namespace vantor
