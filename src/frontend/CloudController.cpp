#include "frontend/CloudController.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<CloudController> CloudController::i;

namespace {
engine::Routine Finished() { co_return; }
}  // namespace

void CloudController::OnCreated() {
  if (!i.Claim(this)) return;
}

// The name is recorded when the routine is created, so a caller that starts it on its own
// component is seen even if that component goes away before the routine runs.
engine::Routine CloudController::Record(std::string name) {
  startedRoutines.push_back(std::move(name));
  return Finished();
}

engine::Routine CloudController::UpdatePlayingMode() { return Record("UpdatePlayingMode"); }
engine::Routine CloudController::GetLastVersion() { return Record("GetLastVersion"); }
engine::Routine CloudController::SaveCrystals() { return Record("SaveCrystals"); }
engine::Routine CloudController::SaveTrophies() { return Record("SaveTrophies"); }
engine::Routine CloudController::SaveSurvivalRecord() { return Record("SaveSurvivalRecord"); }
engine::Routine CloudController::SaveCharacters() { return Record("SaveCharacters"); }
engine::Routine CloudController::SaveStages() { return Record("SaveStages"); }

ENGINE_REFLECT(CloudController) {
  Method("UpdatePlayingMode", &CloudController::UpdatePlayingMode);
  Method("GetLastVersion", &CloudController::GetLastVersion);
  Method("SaveCrystals", &CloudController::SaveCrystals);
  Method("SaveTrophies", &CloudController::SaveTrophies);
  Method("SaveSurvivalRecord", &CloudController::SaveSurvivalRecord);
  Method("SaveCharacters", &CloudController::SaveCharacters);
  Method("SaveStages", &CloudController::SaveStages);
}

}  // namespace vantor
