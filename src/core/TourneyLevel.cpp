/*
 * Steps a zero-based index within its bounds and, after each step, passes it on as a one-based
 * level to the text and the tournament state.
 */
#include "core/TourneyLevel.h"

#include <string>

#include "core/TournamentController.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void TourneyLevel::OnFirstFrame() {
  // Overrides any index set in the scene.
  actualLevel = 0;
  SetLevel();
}

void TourneyLevel::SetLevel() {
  if (level) level->text = "Level " + std::to_string(actualLevel + 1);
  if (TournamentController::i) TournamentController::i->tourneyLevel = actualLevel + 1;
}

void TourneyLevel::NextLevel() {
  // With maxLv 2 the index stops at 2, shown as "Level 3"; a further press only writes the same
  // level again.
  if (actualLevel < maxLv) ++actualLevel;
  SetLevel();
}

void TourneyLevel::BackLevel() {
  if (actualLevel > 0) --actualLevel;
  SetLevel();
}

ENGINE_REFLECT(TourneyLevel) {
  Field("level", &TourneyLevel::level);
  Field("actualLevel", &TourneyLevel::actualLevel);
  Field("maxLv", &TourneyLevel::maxLv);
  Method("NextLevel", &TourneyLevel::NextLevel);
  Method("BackLevel", &TourneyLevel::BackLevel);
  Method("SetLevel", &TourneyLevel::SetLevel);
}

}  // namespace vantor
