#include "core/GuestPlayer.h"

#include "core/ModeWidgets.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<GuestPlayer> GuestPlayer::guestPlayer;

void GuestPlayer::OnFirstFrame() {
  guestPlayer.Take(this);
  object().layer = kGuestLayer;
  object().tag = kGuestTag;
  engine::Log::Info("Guest side: " + object().name + " on layer " + std::to_string(kGuestLayer) + ", tag " + kGuestTag);
}

void GuestPlayer::OnDestroyed() {
  // In survival the successor's marker takes the handle over on its first frame.
  if (CurrentGameMode() == GameMode::Survival) return;
  guestPlayer.Release(this);
}

ENGINE_REFLECT(GuestPlayer) {}

}  // namespace vantor
