/*
 * Range-checks the quality level and the vertical sync count before storing them in the shared
 * facilities state, so a refused value leaves the earlier one in force.
 */
#include "engine/app/QualitySettings.h"

#include "engine/app/FacilitiesState.h"
#include "engine/core/Log.h"

namespace engine {

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> kNames = {"Minimal", "Low", "Medium", "Full"};
  return kNames;
}

int QualitySettings::GetQualityLevel() { return Facilities::state().qualityLevel; }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
  // The list's size is the limit, so a name added to names() opens its index: with four names, 3
  // passes and 4 is refused.
  if (index < 0 || index >= static_cast<int>(names().size())) {
    Log::Warning("quality level " + std::to_string(index) + " does not exist; ignored");
    return;
  }
  Facilities::state().qualityLevel = index;
}

int QualitySettings::vSyncCount() { return Facilities::state().vSyncCount; }

void QualitySettings::SetVSyncCount(int count) {
  if (count < 0 || count > 4) {
    Log::Warning("vertical sync count " + std::to_string(count) + " ignored (0..4)");
    return;
  }
  Facilities::state().vSyncCount = count;
}

}  // namespace engine
