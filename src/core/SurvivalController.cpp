/*
 * Tracks which roster entry was drawn last and whether replacements are blocked for now.
 * DrawNextIndex also stores its result as the entry to avoid next time, so even a discarded draw
 * changes the following one.
 */
#include "core/SurvivalController.h"

#include <vector>

#include "core/CharactersManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<SurvivalController> SurvivalController::survivalController;

void SurvivalController::OnFirstFrame() {
  currentChar = 0;
  survivalController.Take(this);
}

void SurvivalController::OnDestroyed() {
  survivalController.Release(this);
}

void SurvivalController::RespawnOff() {
  disableRespawn = true;
  // The delayed call finds RespawnOn by this string, so it has to match the Method entry
  // registered below.
  Invoke("RespawnOn", kRespawnBlockSeconds);
}

void SurvivalController::RespawnOn() { disableRespawn = false; }

int SurvivalController::DrawNextIndex(const std::string& fallenName) {
  const int count = static_cast<int>(CharactersManager::kRoster.size());
  // With currentChar 0 and a fallen fighter at index 4, the thirteen entries leave eleven
  // candidates; if both are the same index, twelve.
  std::vector<int> candidates;
  for (int index = 0; index < count; ++index) {
    if (index == currentChar) continue;
    if (CharactersManager::kRoster[static_cast<size_t>(index)] == fallenName) continue;
    candidates.push_back(index);
  }
  if (candidates.empty()) {
    engine::Log::Warning("Survival: no roster entry to draw from");
    return currentChar;
  }
  currentChar = candidates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(candidates.size())))];
  return currentChar;
}

ENGINE_REFLECT(SurvivalController) {
  Field("currentChar", &SurvivalController::currentChar);
  Field("disableRespawn", &SurvivalController::disableRespawn);
  Method("RespawnOff", &SurvivalController::RespawnOff);
  Method("RespawnOn", &SurvivalController::RespawnOn);
}

}  // namespace vantor
