#pragma once
// The LAN menu's join handshake, on both phones. The guest connects to the chosen room's host and
// asks to join (JoinRoom); the host admits one guest (RoomJoined) and answers every later request
// with RoomFull; the admitted guest then measures the host's clock, and once the offset is known
// on a phone, that phone moves on to character selection.
//
// What the waiting panel offers when a join does not go through: a failed or timed-out connect,
// a full room, a clock measurement that got no answer and a link lost while waiting each show a
// notice and take the phone back to the start panel with its links closed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "lan/LanCodec.h"

namespace vantor {

class CreateRoomManager;
class LocalMultiplayerManager;
class SyncTimers;
class TCPConnection;
class UDPConnectionManager;

class RoomMessageHandler : public engine::Component {
 public:
  engine::Ref<LocalMultiplayerManager> UI_Manager;
  engine::Ref<TCPConnection> tcpConnection;  // the content field named `TCPConnection`
  engine::Ref<UDPConnectionManager> udpConnection;
  engine::Ref<SyncTimers> syncTimers;
  int maxPlayers = 2;
  int currentPlayers = 1;
  engine::Ref<CreateRoomManager> createRoomManager;

  void OnFirstFrame() override;

  // Guest: joins the host at `hostIP`.
  void ConnectToHost(const std::string& hostIP);
  // Host: admits the guest that asked to join.
  void ConnectToGuest(const std::string& guestIP);
  // A join made on another screen of the menu (the direct-address screen) has started the clock
  // measurement: its offset moves this phone on as a room join's does.
  void AwaitOffset() { joinPending_ = true; }
  // The waiting panel's Back: stops advertising or joining, closes both links, start panel.
  void LeaveRoom();

  // A join is under way: from the admission until the clock offset is known on this phone.
  bool joinPending() const { return joinPending_; }

 private:
  void OnMessage(const Bytes& payload);
  void OnConnectResult(const std::string& result);
  void OnOffset(float offset);
  // Ends the join attempt with `notice`: links closed, start panel.
  void GiveUp(const std::string& notice);
  void CloseLinks();

  bool connecting_ = false;  // guest: a connect to a host is under way
  bool joinPending_ = false;
};

}  // namespace vantor
