#include "core/HostPlayer.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::Ref<HostPlayer> HostPlayer::hostPlayer;

void HostPlayer::OnFirstFrame() {
  hostPlayer = this;
  object().layer = kLayer;
  object().tag = kTag;
  engine::Log::Info("Host side: " + object().name + " on layer " + std::to_string(kLayer) + ", tag " + kTag);
}

void HostPlayer::OnDestroyed() {
  if (hostPlayer.get() == this) hostPlayer.reset();
}

ENGINE_REFLECT(HostPlayer) {}

}  // namespace vantor
