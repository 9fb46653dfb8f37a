/*
 * All the work happens once, on the first frame; without a manager at that moment the object is
 * left out for good.
 */
#include "online/PlayerVoice.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"
#include "online/LevelManager.h"
#include "online/VoiceChatManager.h"
#include "services/mp/Client.h"

namespace vantor {

void PlayerVoice::OnFirstFrame() {
  // LevelManager's handle can be empty, so it is tested before the manager is taken.
  VoiceChatManager* manager = LevelManager::i ? LevelManager::i->voiceChatManager.get() : nullptr;
  if (!manager) {
    engine::Log::Warning("voice: '" + object().name + "' found no voice chat manager");
    return;
  }
  if (services::mp::Active().IsMine(object())) manager->VoiceChatOn();
  manager->AddToVoices(this);
}

ENGINE_REFLECT(PlayerVoice) {}

}  // namespace vantor
