/*
 * Checks the typed room name and then advertises the room by sending it to each address of the
 * local subnet in turn, over and over. broadCastRoom is the switch: Create and ManualBroadCast set
 * it and start Sweep, and CloseConnection clears it, which the running routine notices by itself.
 * The sweep moves the remote end point of the UDP link it uses.
 */
#include "lan/CreateRoomManager.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/InputField.h"
#include "lan/LanMessages.h"
#include "lan/LanNotice.h"
#include "lan/LocalMultiplayerManager.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

std::string CreateRoomManager::Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kSpace);
  return std::string(text.substr(first, last - first + 1));
}

// Counts UTF-8 characters by leaving out continuation bytes (10xxxxxx): "año" has 4 bytes but
// counts as 3, enough for a room name.
size_t CreateRoomManager::CharacterCount(std::string_view text) {
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

void CreateRoomManager::Create() {
  const std::string name = Trim(roomNameInput ? roomNameInput->text() : std::string());
  if (name.empty()) {
    LanNotice("Room name cannot be empty!");
    return;
  }
  if (CharacterCount(name) < kMinNameLength) {
    LanNotice("Room name must be at least 3 characters long!");
    return;
  }
  currentRoomName = name;
  currentPassword = Trim(passwordInput ? passwordInput->text() : std::string());
  broadCastRoom = true;
  StartSweep();
  if (UIManager) UIManager->ShowWaitingUI();
}

void CreateRoomManager::ManualBroadCast() {
  broadCastRoom = true;
  StartSweep();
}

void CreateRoomManager::CloseConnection() {
  if (UIManager) UIManager->ShowStartUI();
  broadCastRoom = false;
}

void CreateRoomManager::StartSweep() {
  // The old routine is stopped first so that two sweeps never move the end point between each
  // other's steps; the new one begins again at address 1.
  StopRoutine(sweep_);
  sweep_ = StartRoutine(Sweep());
}

engine::Routine CreateRoomManager::Sweep() {
  while (broadCastRoom) {
    const std::string own = UDPConnectionManager::GetLocalIPAddress();
    // Without an address of its own the host has no subnet to advertise on (the sweep would go
    // to 0.0.0.1-254).
    if (!IsDottedQuad(own) || own == "0.0.0.0") {
      engine::Log::Warning("No local network address: the room is not advertised");
      LanNotice("No local network found");
      broadCastRoom = false;
      co_return;
    }
    const std::string prefix = own.substr(0, own.rfind('.') + 1);
    // Each address takes two frames, so a full pass is 508 frames, about 8.5 s at 60 frames per
    // second. The own address is read again before the next pass.
    for (int i = 1; i <= 254; ++i) {
      // Tested for each address, so after CloseConnection at most the advert already under way is
      // still sent.
      if (!broadCastRoom) co_return;
      if (udpManager) udpManager->ChangeRemoteEndPoint(prefix + std::to_string(i), udpManager->port);
      co_await engine::NextFrame();
      SendAdvert();
      co_await engine::NextFrame();
    }
  }
}

void CreateRoomManager::SendAdvert() {
  if (!udpManager) return;
  RoomData room;
  room.roomName = currentRoomName;
  room.password = currentPassword;
  room.ip = UDPConnectionManager::GetLocalIPAddress();
  udpManager->SendRawData(EncodeRoomData(room));
  ++advertsSent_;
}

ENGINE_REFLECT(CreateRoomManager) {
  Field("roomNameInput", &CreateRoomManager::roomNameInput);
  Field("passwordInput", &CreateRoomManager::passwordInput);
  Field("UIManager", &CreateRoomManager::UIManager);
  Field("udpManager", &CreateRoomManager::udpManager);
  Method("Create", &CreateRoomManager::Create);
  Method("ManualBroadCast", &CreateRoomManager::ManualBroadCast);
  Method("CloseConnection", &CreateRoomManager::CloseConnection);
}

}  // namespace vantor
