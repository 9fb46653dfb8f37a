/*
 * Publishes the host fighter's marker in a shared handle and puts its object on the host layer and
 * tag.
 */
#include "core/HostPlayer.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<HostPlayer> HostPlayer::hostPlayer;

void HostPlayer::OnFirstFrame() {
  hostPlayer.Take(this);
  object().layer = kHostLayer;
  object().tag = kHostTag;
  engine::Log::Info("Host side: " + object().name + " on layer " + std::to_string(kHostLayer) + ", tag " + kHostTag);
}

// Unlike GuestPlayer, this releases the handle in survival too.
void HostPlayer::OnDestroyed() {
  hostPlayer.Release(this);
}

ENGINE_REFLECT(HostPlayer) {}

}  // namespace vantor
