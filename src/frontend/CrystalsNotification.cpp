/*
 * Changes one of two numbers in SystemManager's record. The four public methods turn a win or a
 * spend into a signed amount, and ChangeCounter checks, adds and saves it for both numbers.
 * Control then returns to ChangeCrystals or ChangeTrophies, which refreshes the matching counter.
 */
#include "frontend/CrystalsNotification.h"

#include <cmath>
#include <string>

#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "frontend/CrystalManager.h"
#include "frontend/TrophiesManager.h"

namespace vantor {

engine::InstanceHandle<CrystalsNotification> CrystalsNotification::i;

namespace {
bool Usable(float amount, const char* operation) {
  if (std::isfinite(amount)) return true;
  engine::Log::Warning(std::string(operation) + ": refused an amount that is not a finite number");
  return false;
}
}  // namespace

void CrystalsNotification::OnFirstFrame() {
  if (!i.Claim(this)) return;
}

// The member pointer lets both numbers share one path. `counter` and `part` must name the same
// number, or one would change while the other is saved.
void CrystalsNotification::ChangeCounter(float amount, const char* operation, float QVPlayer::*counter,
                                         const char* part) {
  SystemManager* state = SystemManager::i.get();
  // Checked before the addition, because a NaN added once would turn every later sum into NaN.
  if (!Usable(amount, operation)) return;
  if (!state) {
    engine::Log::Error(std::string(operation) + ": no global state");
    return;
  }
  state->qvPlayer.*counter += amount;
  state->SaveData(part);
}

void CrystalsNotification::ChangeCrystals(float amount, const char* operation) {
  ChangeCounter(amount, operation, &QVPlayer::crystals, "crystals");
  // Comes after ChangeCounter because the label reads the record. After a refused amount it just
  // shows the unchanged value.
  if (CrystalManager* counter = CrystalManager::i.get()) counter->UpdateCrystals();
}

void CrystalsNotification::ChangeTrophies(float amount, const char* operation) {
  ChangeCounter(amount, operation, &QVPlayer::trophies, "trophies");
  if (TrophiesManager* counter = TrophiesManager::i.get()) counter->UpdateTrophies();
}

void CrystalsNotification::WinCrystals(float crystals) { ChangeCrystals(crystals, "WinCrystals"); }
// Spending adds the negated amount: 30 spent from 100 leaves 70, and 130 spent leaves -30.
void CrystalsNotification::SpendCrystals(float crystals) { ChangeCrystals(-crystals, "SpendCrystals"); }
void CrystalsNotification::WinTrophies(float trophies) { ChangeTrophies(trophies, "WinTrophies"); }
void CrystalsNotification::SpendTrophies(float trophies) { ChangeTrophies(-trophies, "SpendTrophies"); }

ENGINE_REFLECT(CrystalsNotification) {
  Method("WinCrystals", &CrystalsNotification::WinCrystals);
  Method("SpendCrystals", &CrystalsNotification::SpendCrystals);
  Method("WinTrophies", &CrystalsNotification::WinTrophies);
  Method("SpendTrophies", &CrystalsNotification::SpendTrophies);
}

}  // namespace vantor
