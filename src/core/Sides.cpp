/*
 * Looks the fighters up through the two static markers at each call, so the answer follows the
 * markers as they are now and callers must expect nothing.
 */
#include "core/Sides.h"

#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "engine/core/Object.h"

namespace vantor {

engine::Object* HostFighter() { return HostPlayer::hostPlayer ? &HostPlayer::hostPlayer->object() : nullptr; }

engine::Object* GuestFighter() { return GuestPlayer::guestPlayer ? &GuestPlayer::guestPlayer->object() : nullptr; }

engine::Object* OpponentOf(const engine::Object& fighter) {
  engine::Object* host = HostFighter();
  engine::Object* guest = GuestFighter();
  // Compared by address: a fighter's child object matches neither side.
  if (host == &fighter) return guest;
  if (guest == &fighter) return host;
  return nullptr;
}

engine::Object* OpponentOfLayer(int layer) { return layer == kHostLayer ? GuestFighter() : HostFighter(); }

}  // namespace vantor
