/*
 * Keeps a level index, its name on screen and the stored setting in step. The arrows move the
 * index and call ChangeMode, which clamps, stores and then shows it, so the text names the level
 * that was stored. The first frame takes the same path, except for a playable level above the
 * menu's range, which is shown without being stored.
 */
#include "cpu/CpuMode.h"

#include <algorithm>

#include "core/BattleSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

int CpuMode::HighestShown() const { return std::min(maxLv, static_cast<int>(modes.size()) - 1); }

void CpuMode::ClampActualMode() {
  // With no names HighestShown is -1; raising it to 0 keeps std::clamp's upper bound from falling
  // below its lower one.
  const int highest = std::max(0, HighestShown());
  const int clamped = std::clamp(actualMode, 0, highest);
  if (clamped != actualMode) {
    engine::Log::Warning("CpuMode: level " + std::to_string(actualMode) + " is not offered here; using " +
                         std::to_string(clamped));
    actualMode = clamped;
  }
}

void CpuMode::OnFirstFrame() {
  const int stored = BattleSettings::CpuMode();
  actualMode = stored;
  // With maxLv 2 and three names, a stored 3 shows the name at index 2 while the setting stays 3.
  if (stored > HighestShown() && stored <= BattleSettings::kHighestCpuMode) {
    // A level the CPU plays though this menu does not offer it: keep it until the player picks.
    actualMode = std::max(0, HighestShown());
    ShowMode();
    return;
  }
  ChangeMode();
}

void CpuMode::ShowMode() {
  // An index without a name leaves the text as it was.
  if (textMode && actualMode < static_cast<int>(modes.size())) textMode->SetText(modes[static_cast<size_t>(actualMode)]);
}

void CpuMode::ChangeMode() {
  ClampActualMode();
  BattleSettings::SetCpuMode(actualMode);
  ShowMode();
}

void CpuMode::NextMode() {
  // The last test also stops an index that already lies beyond the range, which the two inequality
  // tests would let through.
  if (actualMode != maxLv && actualMode + 1 != static_cast<int>(modes.size()) && actualMode < HighestShown()) {
    ++actualMode;
    ChangeMode();
  }
}

void CpuMode::PreviousMode() {
  if (actualMode > 0) {
    --actualMode;
    ChangeMode();
  }
}

ENGINE_REFLECT(CpuMode) {
  Field("textMode", &CpuMode::textMode);
  Field("modes", &CpuMode::modes);
  Field("actualMode", &CpuMode::actualMode);
  Field("maxLv", &CpuMode::maxLv);
  Method("ChangeMode", &CpuMode::ChangeMode);
  Method("NextMode", &CpuMode::NextMode);
  Method("PreviousMode", &CpuMode::PreviousMode);
}

}  // namespace vantor
