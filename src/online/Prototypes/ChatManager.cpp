/*
 * Logs one notice per process, however many of these components start.
 */
#include "online/Prototypes/ChatManager.h"

#include <atomic>

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void ChatManager::OnFirstFrame() {
  // exchange returns the old value, so a single caller sees false.
  static std::atomic<bool> said{false};
  if (!said.exchange(true)) engine::Log::Info("ChatManager: this build has no text-chat service");
}

ENGINE_REFLECT(ChatManager) { Field("userID", &ChatManager::userID); }

}  // namespace vantor
