#pragma once
// The guest's side of the LAN menu: listens for room adverts on the UDP endpoint and lists each
// room name once, in the order heard, with a lock on rooms that have a password. A search that
// hears no room within kNoRoomsSeconds shows the no-rooms panel.
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "lan/LanCodec.h"
#include "lan/LanMessages.h"

namespace vantor {

class LocalMultiplayerManager;
class PasswordManager_LM;
class UDPConnectionManager;

class JoinRoomManager : public engine::Component {
 public:
  static constexpr float kNoRoomsSeconds = 10.f;
  // Rooms kept in the list; adverts of further names are not listed.
  static constexpr size_t kRoomLimit = 32;
  // Vertical distance between two entries of the list.
  static constexpr float kEntrySpacing = 110.f;

  engine::Ref<UDPConnectionManager> udpManager;
  engine::Ref<LocalMultiplayerManager> UI_Manager;
  std::vector<RoomData> roomDataList;
  engine::TemplateRef roomItemPrefab;
  engine::Ref<engine::Object> roomContainer;
  engine::Ref<PasswordManager_LM> passwordManager;

  void InitSearchRooms();
  void SearchRooms();
  void CloseRoomServer();
  void HandleIncomingMessage(const Bytes& data);
  void CheckRooms();
  void RoomsNotFound();
  void InitRoomList();

 private:
  void StopListening();

  engine::ListenerId udpListener_ = 0;
  bool listening_ = false;
};

}  // namespace vantor
