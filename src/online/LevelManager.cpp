/*
 * Stores the component in the static handle on its first frame, so `i` must not be relied on
 * earlier.
 */
#include "online/LevelManager.h"

#include "engine/reflect/Reflection.h"
#include "online/VoiceChatManager.h"

namespace vantor {

engine::InstanceHandle<LevelManager> LevelManager::i;

void LevelManager::OnFirstFrame() { i.Take(this); }

ENGINE_REFLECT(LevelManager) { Field("voiceChatManager", &LevelManager::voiceChatManager); }

}  // namespace vantor
