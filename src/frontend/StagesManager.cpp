/*
 * Holds the stage list and the player's choice, and turns the random entry into a real stage. The
 * selection panel moves `actualStage`; RemoveRandom takes an entry, draws from `playableStages`
 * when needed and remembers the result for the next draw.
 */
#include "frontend/StagesManager.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<StagesManager> StagesManager::i;

std::string StagesManager::StageName(int stage) {
  // In the order of the battle scene's stage list.
  static constexpr const char* kNames[] = {"Meadow", "Harbour", "Canyon", "Volcano", "Sanctuary", "Nightfall", "Grove",
                                           "Random"};
  if (stage < 0 || stage >= static_cast<int>(std::size(kNames))) return {};
  return kNames[stage];
}

void StagesManager::OnFirstFrame() {
  // A copy still sets up its own lists below; only the handle stays with the first.
  i.Claim(this);
  stages = DefaultStages();
  playableStages = stages;
  actualStage = 0;
}

void StagesManager::SetPlayableStages() { playableStages = stages; }

int StagesManager::RemoveRandom(int stage) {
  int result = stage;
  if (stage == kRandomStage) {
    std::vector<int> candidates;
    for (int s : playableStages)
      if (s != kRandomStage) candidates.push_back(s);
    if (candidates.size() > 1) {
      // Drops the stage handed out last. With 0..7 playable and `lastStage` 3, the draw is among
      // 0, 1, 2, 4, 5 and 6.
      std::vector<int> others = candidates;
      std::erase(others, lastStage);
      // If the list held nothing but copies of `lastStage`, they stay as candidates.
      if (!others.empty()) candidates = std::move(others);
    }
    if (candidates.empty()) {
      engine::Log::Warning("RemoveRandom: no playable stage to draw from; using stage 0");
      result = 0;
    } else {
      result = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
    }
  }
  // Fixed stages are remembered too: after a chosen 2, the next random draw leaves 2 out if it has
  // another stage.
  lastStage = result;
  return result;
}

ENGINE_REFLECT(StagesManager) {
  Field("stages", &StagesManager::stages);
  Field("playableStages", &StagesManager::playableStages);
  Field("actualStage", &StagesManager::actualStage);
  Field("lastStage", &StagesManager::lastStage);
  Method("SetPlayableStages", &StagesManager::SetPlayableStages);
  Method("AddFreeStages", &StagesManager::AddFreeStages);
}

}  // namespace vantor
