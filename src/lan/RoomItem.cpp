/*
 * Shows a room's name and hands the entry itself to the password manager on a press; SetRoomName
 * changes only the visible text and leaves the roomName field alone.
 */
#include "lan/RoomItem.h"

#include "engine/reflect/Reflection.h"
#include "engine/ui/Text.h"
#include "lan/PasswordManager_LM.h"

namespace vantor {

void RoomItem::SetRoomName(const std::string& name) {
  if (roomName_UI) roomName_UI->SetText(name);
}

void RoomItem::ConnectToHost() {
  if (passwordManager) passwordManager->TryToConnect(*this);
}

ENGINE_REFLECT(RoomItem) {
  Field("roomName_UI", &RoomItem::roomName_UI);
  Field("lockIcon", &RoomItem::lockIcon);
  Method("ConnectToHost", &RoomItem::ConnectToHost);
}

}  // namespace vantor
