/*
 * Holds the static handles through which the input relays find their fighters, and passes the
 * guest's ready call on to the battle controller.
 */
#include "online/Prototypes/PrototypeHandles.h"

#include "core/GameController.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

engine::InstanceHandle<Host> Host::host;
engine::InstanceHandle<Guest> Guest::guest;
engine::InstanceHandle<Amon> Amon::amon;
engine::InstanceHandle<Rina> Rina::rina;

void Guest::SetGuestReady() {
  // Elsewhere the call leaves guestReady as it was.
  if (!services::mp::Active().IsMasterClient()) return;
  // Set before PrepareBattle, so the flag is already true there, and it stays set without a
  // controller.
  guestReady = true;
  if (GameController* battle = GameController::i.get()) battle->PrepareBattle();
}

ENGINE_REFLECT(Host) { Field("hostReady", &Host::hostReady); }

ENGINE_REFLECT(Guest) {
  Field("guestReady", &Guest::guestReady);
  RemoteMethod("SetGuestReady", &Guest::SetGuestReady);
}

ENGINE_REFLECT(Amon) {}

ENGINE_REFLECT(Rina) {}

ENGINE_REFLECT(AnimatorNetwork) {}

ENGINE_REFLECT(SearchRoomController) {
  Field("loading", &SearchRoomController::loading);
  Field("RoomNotFound", &SearchRoomController::RoomNotFound);
}

}  // namespace vantor
