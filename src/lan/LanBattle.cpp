/*
 * Both look-ups answer null for whatever is absent, so a caller has a single result to test.
 */
#include "lan/LanBattle.h"

#include "core/BattleSceneSingleton.h"
#include "lan/PlayerController_LM.h"

namespace vantor {

PlayerController_LM* LanFighter(const engine::Object* fighter) {
  return fighter ? fighter->GetComponent<PlayerController_LM>() : nullptr;
}

PlayerController_LM* LanFighterById(int playerId) {
  BattleSceneSingleton* registry = BattleSceneSingleton::i.get();
  // The id is checked before the cast to size_t, which would turn -1 into a huge index.
  if (!registry || registry->players.size() != 2 || playerId < 0 || playerId > 1) return nullptr;
  return LanFighter(registry->players[static_cast<size_t>(playerId)].get());
}

}  // namespace vantor
