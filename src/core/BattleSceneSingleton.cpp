/*
 * Keeps the static handle `i` on the latest registry and answers questions about the two fighters
 * from the references stored in it. The queries read `MainCharacter`, `Opponent` and `players`,
 * which other code has to fill first; until then they give 0, null or false. The table at the end
 * binds the members to reflection by name.
 */
#include "core/BattleSceneSingleton.h"

#include "attacks/SpecialAtk.h"
#include "core/CameraManager.h"
#include "core/Counter.h"
#include "core/InputReader.h"
#include "core/Score.h"
#include "core/StatsController.h"
#include "cpu/AIToggle.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<BattleSceneSingleton> BattleSceneSingleton::i;

void BattleSceneSingleton::OnCreated() { i.Take(this); }

void BattleSceneSingleton::OnDestroyed() {
  // The handle is told who is leaving, because an older registry may be destroyed after a newer
  // one has taken over.
  i.Release(this);
}

float BattleSceneSingleton::DistanceBetweenPlayers() const {
  // The 0 for a missing fighter reads the same as two fighters on one spot.
  if (!MainCharacter || !Opponent) return 0.f;
  return engine::Vector3::Distance(MainCharacter->transform().position(), Opponent->transform().position());
}

engine::Object* BattleSceneSingleton::GetOpponent(int playerID) const {
  // With a single fighter recorded, id 0 looks at index 1 and gives null, while id 1 gives
  // players[0].
  const size_t index = playerID == 0 ? 1 : 0;
  return index < players.size() ? players[index].get() : nullptr;
}

bool BattleSceneSingleton::IsMainCharacter(int playerID) const {
  // The range is checked before indexing. Without the `MainCharacter` test, an empty slot would
  // compare equal to an empty main fighter.
  if (playerID < 0 || static_cast<size_t>(playerID) >= players.size() || !MainCharacter) return false;
  return players[static_cast<size_t>(playerID)] == MainCharacter;
}

ENGINE_REFLECT(BattleSceneSingleton) {
  Field("inputReader", &BattleSceneSingleton::inputReader);
  Field("MainCharacter", &BattleSceneSingleton::MainCharacter);
  Field("Opponent", &BattleSceneSingleton::Opponent);
  Field("PlayerControlledByHost", &BattleSceneSingleton::PlayerControlledByHost);
  Field("PlayerControlledByGuest", &BattleSceneSingleton::PlayerControlledByGuest);
  Field("players", &BattleSceneSingleton::players);
  Field("counter", &BattleSceneSingleton::counter);
  Field("cameraManager", &BattleSceneSingleton::cameraManager);
  Field("aiToggle", &BattleSceneSingleton::aiToggle);
  Field("statsController", &BattleSceneSingleton::statsController);
  Field("SpecialAtk", &BattleSceneSingleton::SpecialAtk);
  Field("specialButtonOutline", &BattleSceneSingleton::specialButtonOutline);
  Field("specialButtonFill", &BattleSceneSingleton::specialButtonFill);
  Field("specialButtonText", &BattleSceneSingleton::specialButtonText);
  Field("mainCharScore", &BattleSceneSingleton::mainCharScore);
  Field("opponentScore", &BattleSceneSingleton::opponentScore);
  Field("scoreManager", &BattleSceneSingleton::scoreManager);
  Field("WinnerText", &BattleSceneSingleton::WinnerText);
  Field("PlayAgain_LM", &BattleSceneSingleton::PlayAgain_LM);
  Field("PlayAgain_LM_ExitMenu", &BattleSceneSingleton::PlayAgain_LM_ExitMenu);
  Field("finishText", &BattleSceneSingleton::finishText);
  Field("timeOutSound", &BattleSceneSingleton::timeOutSound);
  Field("finishMenu", &BattleSceneSingleton::finishMenu);
}

}  // namespace vantor
