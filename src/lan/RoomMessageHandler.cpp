#include "lan/RoomMessageHandler.h"

#include "core/SystemManager.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void RoomMessageHandler::OnFirstFrame() {
  if (SystemManager* state = SystemManager::i.get()) state->mode = GameMode::LocalMultiplayer;
}

ENGINE_REFLECT(RoomMessageHandler) {}

}  // namespace vantor
