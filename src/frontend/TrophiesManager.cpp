/*
 * Copies the trophy count of the player record into the counter's text, on the first frame and
 * again at each call of UpdateTrophies.
 */
#include "frontend/TrophiesManager.h"

#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "frontend/CrystalManager.h"

namespace vantor {

engine::InstanceHandle<TrophiesManager> TrophiesManager::i;

void TrophiesManager::OnFirstFrame() {
  // A duplicate fails the claim and leaves before it touches its text.
  if (!i.Claim(this)) return;
  UpdateTrophies();
}

void TrophiesManager::UpdateTrophies() {
  if (number && SystemManager::i) number->text = CounterText(SystemManager::i->qvPlayer.trophies);
}

ENGINE_REFLECT(TrophiesManager) {
  Field("number", &TrophiesManager::number);
  Method("UpdateTrophies", &TrophiesManager::UpdateTrophies);
}

}  // namespace vantor
