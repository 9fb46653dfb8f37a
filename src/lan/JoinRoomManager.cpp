/*
 * InitSearchRooms starts listening, clears the list and arms a timeout; each advert that decodes
 * goes through HandleIncomingMessage, which filters it, stores it and rebuilds the visible list.
 * The timeout and the adverts meet in CheckRooms, which shows either the list or the no-rooms
 * panel. listening_ and udpListener_ pair the one UDP listener with its removal in StopListening.
 */
#include "lan/JoinRoomManager.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "lan/LocalMultiplayerManager.h"
#include "lan/PasswordManager_LM.h"
#include "lan/RoomItem.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

void JoinRoomManager::InitSearchRooms() {
  // A repeated search keeps the existing listener; a second one would handle each datagram twice
  // and lose the first id.
  if (UDPConnectionManager* udp = udpManager.get(); udp && !listening_) {
    udpListener_ = udp->onRawDataReceived.AddListener(*this, [this](const Bytes& data) { HandleIncomingMessage(data); });
    listening_ = true;
  }
  SearchRooms();
  // Cancelling first restarts the wait in full; otherwise a check left from an earlier search
  // could end this one early.
  CancelInvoke("CheckRooms");
  Invoke("CheckRooms", kNoRoomsSeconds);
}

void JoinRoomManager::SearchRooms() {
  if (UI_Manager) UI_Manager->ShowSearchRoomUI();
  // Clears the records but not the entries on screen; InitRoomList removes those when the next
  // room is heard.
  roomDataList.clear();
}

void JoinRoomManager::StopListening() {
  if (!listening_) return;
  if (UDPConnectionManager* udp = udpManager.get()) udp->onRawDataReceived.RemoveListener(udpListener_);
  // Cleared even if the endpoint has gone, so a later search can register again.
  listening_ = false;
}

void JoinRoomManager::CloseRoomServer() {
  StopListening();
  // Without a name this cancels the component's pending calls altogether, the no-rooms check
  // included.
  CancelInvoke();
  if (UI_Manager) UI_Manager->ShowStartUI();
}

void JoinRoomManager::HandleIncomingMessage(const Bytes& data) {
  std::optional<RoomData> room = DecodeRoomData(data);
  // Battle traffic or other datagrams do not decode as a room and end here.
  if (!room) return;
  for (const RoomData& known : roomDataList)
    if (known.roomName == room->roomName) return;
  // Duplicates are sorted out before the limit. The name is a room's identity: a second host
  // advertising the same name is not listed, whatever its address.
  if (roomDataList.size() >= kRoomLimit) return;
  // The guest connects to the address the advert came from, not to one the advert names.
  if (UDPConnectionManager* udp = udpManager.get(); udp && !udp->lastSender().empty() && udp->lastSender() != room->ip) {
    engine::Log::Warning("Room \"" + room->roomName + "\" names the address " + room->ip + " but came from " +
                         udp->lastSender() + "; joining " + udp->lastSender());
    room->ip = udp->lastSender();
  }
  roomDataList.push_back(std::move(*room));
  // A room was heard: the search no longer ends on the no-rooms panel.
  CancelInvoke("CheckRooms");
  CheckRooms();
}

void JoinRoomManager::CheckRooms() {
  if (roomDataList.empty()) RoomsNotFound();
  else InitRoomList();
}

void JoinRoomManager::RoomsNotFound() {
  // Order matters: closing shows the start screen, and the no-rooms panel is asked for after it.
  CloseRoomServer();
  if (UI_Manager) UI_Manager->ShowRoomsNotFound();
}

void JoinRoomManager::InitRoomList() {
  engine::Object* container = roomContainer.get();
  // The list is rebuilt from scratch for each new room, so the old entries have to go first or
  // they would appear twice.
  if (container)
    for (engine::Transform* child : container->transform().children()) runtime().Destroy(&child->object());
  if (UI_Manager) UI_Manager->ShowRoomsListUI();
  if (!container || !roomItemPrefab) return;
  float y = 0.f;
  for (const RoomData& room : roomDataList) {
    engine::Object* entry = engine::Assets::Instantiate(roomItemPrefab, &container->transform());
    // An entry that could not be created leaves no gap, because the offset moves on below this
    // line.
    if (!entry) continue;
    engine::Vector3 position = entry->transform().localPosition();
    // The offset is added to the template's own place: the third entry sits 220 below it.
    position.y += y;
    entry->transform().SetLocalPosition(position);
    y -= kEntrySpacing;
    RoomItem* item = entry->GetComponent<RoomItem>();
    if (!item) continue;
    item->passwordManager = passwordManager;
    item->roomName = room.roomName;
    item->ip = room.ip;
    item->password = room.password;
    // An empty password is what marks an open room.
    item->isLocked = !room.password.empty();
    if (item->lockIcon) item->lockIcon->SetActive(item->isLocked);
    item->SetRoomName(room.roomName);
  }
}

ENGINE_REFLECT(JoinRoomManager) {
  Field("udpManager", &JoinRoomManager::udpManager);
  Field("UI_Manager", &JoinRoomManager::UI_Manager);
  Field("roomItemPrefab", &JoinRoomManager::roomItemPrefab);
  Field("roomContainer", &JoinRoomManager::roomContainer);
  Field("passwordManager", &JoinRoomManager::passwordManager);
  Method("InitSearchRooms", &JoinRoomManager::InitSearchRooms);
  Method("SearchRooms", &JoinRoomManager::SearchRooms);
  Method("CloseRoomServer", &JoinRoomManager::CloseRoomServer);
  Method("CheckRooms", &JoinRoomManager::CheckRooms);
  Method("RoomsNotFound", &JoinRoomManager::RoomsNotFound);
}

}  // namespace vantor
