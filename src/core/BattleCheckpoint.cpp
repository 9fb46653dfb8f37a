/*
 * Registers the spot's two links under the names by which the engine's reflection knows them.
 */
#include "core/BattleCheckpoint.h"

#include "core/PlayerCheckpointsProgress.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

ENGINE_REFLECT(BattleCheckpoint) {
  Field("player", &BattleCheckpoint::player);
  Field("cpointOpponent", &BattleCheckpoint::cpointOpponent);
}

}  // namespace vantor
