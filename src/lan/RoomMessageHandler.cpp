#include "lan/RoomMessageHandler.h"

#include "core/LevelChanger.h"
#include "core/Notifications.h"
#include "core/Scenes.h"
#include "core/SystemManager.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"
#include "lan/CreateRoomManager.h"
#include "lan/LanMessages.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/LocalMultiplayerManager.h"
#include "lan/SyncTimers.h"
#include "lan/TCPConnection.h"
#include "lan/UDPConnectionManager.h"

namespace vantor {

namespace {
void Notice(const std::string& text) {
  if (Notifications* notices = Notifications::i.get()) notices->Log(text, 5.f, "alert");
}
}  // namespace

void RoomMessageHandler::OnFirstFrame() {
  if (SystemManager* state = SystemManager::i.get()) state->mode = GameMode::LocalMultiplayer;
  engine::Ref<RoomMessageHandler> self(this);
  if (TCPConnection* link = tcpConnection.get()) {
    engine::ListenerId message = link->onMessageReceived.AddListener([self](const Bytes& p) {
      if (self) self->OnMessage(p);
    });
    engine::ListenerId connect = link->onConnect.AddListener([self](const std::string& result) {
      if (self) self->OnConnectResult(result);
    });
    engine::ListenerId lost = link->onConnectionLost.AddListener([self](const std::string&) {
      if (self) self->GiveUp("Connection lost");
    });
    unsubscribe_.push_back([link = tcpConnection, message, connect, lost] {
      if (!link) return;
      link->onMessageReceived.RemoveListener(message);
      link->onConnect.RemoveListener(connect);
      link->onConnectionLost.RemoveListener(lost);
    });
  }
  if (SyncTimers* sync = syncTimers.get()) {
    engine::ListenerId offset = sync->onTimeOffsetCalculated.AddListener([self](float value) {
      if (self) self->OnOffset(value);
    });
    engine::ListenerId failed = sync->onSyncFailed.AddListener([self] {
      if (self) self->GiveUp("");
    });
    unsubscribe_.push_back([sync = syncTimers, offset, failed] {
      if (!sync) return;
      sync->onTimeOffsetCalculated.RemoveListener(offset);
      sync->onSyncFailed.RemoveListener(failed);
    });
  }
  // The start panel shown again opens the room anew: the host counts only itself.
  if (UI_Manager) UI_Manager->onResetUI.AddListener(*this, [this] { currentPlayers = 1; });
}

void RoomMessageHandler::OnDestroyed() {
  for (auto& remove : unsubscribe_) remove();
  unsubscribe_.clear();
}

void RoomMessageHandler::ConnectToHost(const std::string& hostIP) {
  TCPConnection* link = tcpConnection.get();
  if (!link) return;
  connecting_ = true;
  link->ConnectToHost(hostIP, link->port);
  if (UDPConnectionManager* udp = udpConnection.get()) udp->ChangeRemoteEndPoint(hostIP, udp->port);
  if (UI_Manager) UI_Manager->ShowWaitingUI();
}

void RoomMessageHandler::OnConnectResult(const std::string& result) {
  if (!connecting_) return;
  connecting_ = false;
  if (result == "Connected") {
    if (TCPConnection* link = tcpConnection.get())
      link->SendByteMessage(EncodeAddress(NetFastEvent::JoinRoom, TCPConnection::GetLocalIPAddress()));
    return;
  }
  engine::Log::Warning("Could not join the room: " + result);
  GiveUp(result);
}

void RoomMessageHandler::ConnectToGuest(const std::string& guestIP) {
  TCPConnection* link = tcpConnection.get();
  ++currentPlayers;
  if (createRoomManager) createRoomManager->broadCastRoom = false;
  // The game's datagrams go to the address the guest's connection came from, whatever address
  // the guest reported.
  std::string address = link ? link->peerAddress() : std::string();
  if (address.empty()) address = guestIP;
  if (address != guestIP)
    engine::Log::Warning("The guest reported the address " + guestIP + " but connected from " + address);
  if (UDPConnectionManager* udp = udpConnection.get()) {
    udp->ChangeRemoteEndPoint(address, udp->port);
    udp->StartServer(udp->port);
  }
  joinPending_ = true;
  if (link) link->SendByteMessage(EncodeAddress(NetFastEvent::RoomJoined, TCPConnection::GetLocalIPAddress()));
}

void RoomMessageHandler::OnMessage(const Bytes& payload) {
  TCPConnection* link = tcpConnection.get();
  LocalMultiplayerData* data = link ? link->localData.get() : nullptr;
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
    if (joinPending_) return;
    joinPending_ = true;
    if (SyncTimers* sync = syncTimers.get()) sync->GetAvgTimerOffset();
    return;
  }
  if (DecodeAddress(payload, NetFastEvent::RoomFull) && !joinPending_) GiveUp("Room is full");
}

void RoomMessageHandler::OnOffset(float) {
  // Only the offset of the join under way moves this phone on; a stray offset report is ignored.
  if (!joinPending_) return;
  joinPending_ = false;
  if (LevelChanger* changer = LevelChanger::i.get()) changer->FadeToLevel(SceneIndex(Scene::Selection));
}

void RoomMessageHandler::GiveUp(const std::string& notice) {
  connecting_ = false;
  joinPending_ = false;
  if (SyncTimers* sync = syncTimers.get()) sync->StopAllRoutines();
  if (!notice.empty()) Notice(notice);
  CloseLinks();
  if (createRoomManager) createRoomManager->CloseConnection();
  else if (UI_Manager) UI_Manager->ShowStartUI();
}

void RoomMessageHandler::LeaveRoom() { GiveUp(""); }

void RoomMessageHandler::CloseLinks() {
  if (TCPConnection* link = tcpConnection.get()) link->CloseConnection();
  if (UDPConnectionManager* udp = udpConnection.get()) udp->CloseConnection();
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
