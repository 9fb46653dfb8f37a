/*
 * Drives joining a room through events from the TCP link and the clock measurement. A guest's
 * ConnectToHost leads to OnConnectResult, which sends JoinRoom; the host's OnMessage answers
 * through ConnectToGuest with RoomJoined, and the guest then starts measuring. On either side
 * OnOffset changes the scene only while joinPending_ is set. Failures and leaving both end in
 * GiveUp, which clears the flags before it closes the links.
 */
#include "lan/RoomMessageHandler.h"

#include "core/LevelChanger.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "lan/CreateRoomManager.h"
#include "lan/LanMessages.h"
#include "lan/LanNotice.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/LocalMultiplayerManager.h"
#include "lan/SyncTimers.h"
#include "lan/TCPConnection.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

void RoomMessageHandler::OnFirstFrame() {
  if (SystemManager* state = SystemManager::i.get()) state->mode = GameMode::LocalMultiplayer;
  if (TCPConnection* link = tcpConnection.get()) {
    link->onMessageReceived.AddListener(*this, [this](const Bytes& p) { OnMessage(p); });
    link->onConnect.AddListener(*this, [this](const std::string& result) { OnConnectResult(result); });
    link->onConnectionLost.AddListener(*this, [this](const std::string&) { GiveUp("Connection lost"); });
  }
  if (SyncTimers* sync = syncTimers.get()) {
    sync->onTimeOffsetCalculated.AddListener(*this, [this](float value) { OnOffset(value); });
    // The empty notice makes GiveUp return to the menu without showing a text of its own.
    sync->onSyncFailed.AddListener(*this, [this] { GiveUp(""); });
  }
  // The start panel shown again opens the room anew: the host counts only itself.
  if (UI_Manager) UI_Manager->onResetUI.AddListener(*this, [this] { currentPlayers = 1; });
}

void RoomMessageHandler::ConnectToHost(const std::string& hostIP) {
  TCPConnection* link = tcpConnection.get();
  if (!link) return;
  // Set before the connect starts, so that a result reported during the call is still accepted by
  // OnConnectResult.
  connecting_ = true;
  link->ConnectToHost(hostIP, link->port);
  if (UDPConnectionManager* udp = udpConnection.get()) udp->ChangeRemoteEndPoint(hostIP, udp->port);
  if (UI_Manager) UI_Manager->ShowWaitingUI();
}

void RoomMessageHandler::OnConnectResult(const std::string& result) {
  // Results of connects that were not started by ConnectToHost are ignored, as is a second result
  // for the same attempt.
  if (!connecting_) return;
  connecting_ = false;
  if (result == "Connected") {
    if (TCPConnection* link = tcpConnection.get())
      link->SendByteMessage(EncodeAddress(NetFastEvent::JoinRoom, TCPConnection::GetLocalIPAddress()));
    return;
  }
  engine::Log::Warning("Could not join the room: " + result);
  // The link's result text doubles as the notice the player sees.
  GiveUp(result);
}

void RoomMessageHandler::ConnectToGuest(const std::string& guestIP) {
  TCPConnection* link = tcpConnection.get();
  // With the default maxPlayers of 2, the first guest raises the count from 1 to 2, so the next
  // JoinRoom fails the check in OnMessage and gets RoomFull.
  ++currentPlayers;
  if (createRoomManager) createRoomManager->broadCastRoom = false;
  // The game's datagrams go to the address the guest's connection came from, whatever address
  // the guest reported.
  std::string address = link ? link->peerAddress() : std::string();
  // The reported address is only a fallback for a link that cannot name its peer.
  if (address.empty()) address = guestIP;
  if (address != guestIP)
    engine::Log::Warning("The guest reported the address " + guestIP + " but connected from " + address);
  if (UDPConnectionManager* udp = udpConnection.get()) {
    udp->ChangeRemoteEndPoint(address, udp->port);
    udp->StartServer(udp->port);
  }
  // Set before RoomJoined goes out, because that message starts the measurement and OnOffset drops
  // an offset that arrives without the flag.
  joinPending_ = true;
  if (link) link->SendByteMessage(EncodeAddress(NetFastEvent::RoomJoined, TCPConnection::GetLocalIPAddress()));
}

void RoomMessageHandler::OnMessage(const Bytes& payload) {
  TCPConnection* link = tcpConnection.get();
  LocalMultiplayerData* data = link ? link->localData.get() : nullptr;
  // Without the local data the side is unknown, so the message is dropped.
  if (!link || !data) return;
  // Each code is acted on only by the side it is meant for.
  if (data->isHost) {
    std::optional<std::string> guest = DecodeAddress(payload, NetFastEvent::JoinRoom);
    if (!guest) return;
    if (currentPlayers < maxPlayers) ConnectToGuest(*guest);
    else link->SendByteMessage(EncodeAddress(NetFastEvent::RoomFull, TCPConnection::GetLocalIPAddress()));
    return;
  }
  if (DecodeAddress(payload, NetFastEvent::RoomJoined)) {
    // A repeated RoomJoined must not start a second measurement while the first is running.
    if (joinPending_) return;
    joinPending_ = true;
    if (SyncTimers* sync = syncTimers.get()) sync->GetAvgTimerOffset();
    return;
  }
  // A late RoomFull cannot cancel a join that has already been admitted.
  if (DecodeAddress(payload, NetFastEvent::RoomFull) && !joinPending_) GiveUp("Room is full");
}

void RoomMessageHandler::OnOffset(float) {
  // Only the offset of the join under way moves this phone on; a stray offset report is ignored.
  if (!joinPending_) return;
  joinPending_ = false;
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::Selection));
}

// Both flags are cleared before the links close, so a connect result or offset arriving from then
// on is ignored.
void RoomMessageHandler::GiveUp(const std::string& notice) {
  connecting_ = false;
  joinPending_ = false;
  if (SyncTimers* sync = syncTimers.get()) sync->StopAllRoutines();
  if (!notice.empty()) LanNotice(notice);
  CloseLinks();
  // When a createRoomManager is assigned, its CloseConnection is called in place of showing the
  // start panel from here.
  if (createRoomManager) createRoomManager->CloseConnection();
  else if (UI_Manager) UI_Manager->ShowStartUI();
}

void RoomMessageHandler::LeaveRoom() { GiveUp(""); }

void RoomMessageHandler::CloseLinks() {
  if (TCPConnection* link = tcpConnection.get()) link->CloseConnection();
  if (UDPConnectionManager* udp = udpConnection.get()) udp->CloseConnection();
  // Back to the host alone, so that the next JoinRoom can be admitted.
  currentPlayers = 1;
}

ENGINE_REFLECT(RoomMessageHandler) {
  Field("UI_Manager", &RoomMessageHandler::UI_Manager);
  Field("TCPConnection", &RoomMessageHandler::tcpConnection);
  Field("udpConnection", &RoomMessageHandler::udpConnection);
  Field("syncTimers", &RoomMessageHandler::syncTimers);
  Field("maxPlayers", &RoomMessageHandler::maxPlayers);
  Field("createRoomManager", &RoomMessageHandler::createRoomManager);
  Method("LeaveRoom", &RoomMessageHandler::LeaveRoom);
}

}  // namespace vantor
