#include "online/OnlineManager.h"

#include "core/SingleInstance.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::Ref<OnlineManager> OnlineManager::i;

OnlineManager::ServiceState& OnlineManager::Service() {
  static ServiceState state;
  return state;
}

void OnlineManager::LeaveRoom(bool becomeInactive) {
  ServiceState& s = Service();
  s.requests.push_back(becomeInactive ? "LeaveRoom(inactive)" : "LeaveRoom");
  s.inRoom = false;
}

void OnlineManager::DisconnectFromService() {
  ServiceState& s = Service();
  s.requests.push_back("Disconnect");
  s.inRoom = false;
  s.connected = false;
}

void OnlineManager::ConnectUsingSettings() { Service().requests.push_back("ConnectUsingSettings"); }

engine::Event<>& OnlineManager::ConnectedToMaster() {
  static engine::Event<> event;
  return event;
}

void OnlineManager::OnCreated() {
  if (!ClaimInstance(i, this)) return;
}

// Without a room there is no player list: the local player holds no place in it.
bool OnlineManager::IsPlayer1() const { return false; }
bool OnlineManager::IsPlayer2() const { return false; }
bool OnlineManager::IsSpectator() const { return false; }
int OnlineManager::GetPlayerNumber(const OnlinePlayer&) const { return 0; }

void OnlineManager::SetRoomPropAsString(const std::string&, const std::string&) {}
void OnlineManager::SetRoomPropAsInt(const std::string&, int) {}
void OnlineManager::SetRoomPropAsFloat(const std::string&, float) {}
std::string OnlineManager::GetRoomPropAsString(const std::string&) const { return {}; }
int OnlineManager::GetRoomPropAsInt(const std::string&) const { return 0; }
float OnlineManager::GetRoomPropAsFloat(const std::string&) const { return 0.f; }

void OnlineManager::SetPlayerPropAsString(const OnlinePlayer&, const std::string&, const std::string&) {}
void OnlineManager::SetPlayerPropAsInt(const OnlinePlayer&, const std::string&, int) {}
void OnlineManager::SetPlayerPropAsFloat(const OnlinePlayer&, const std::string&, float) {}
std::string OnlineManager::GetPlayerPropAsString(const OnlinePlayer&, const std::string&) const { return {}; }
int OnlineManager::GetPlayerPropAsInt(const OnlinePlayer&, const std::string&) const { return 0; }
float OnlineManager::GetPlayerPropAsFloat(const OnlinePlayer&, const std::string&) const { return 0.f; }
void OnlineManager::SetPlayerScene(int) {}
bool OnlineManager::ArePlayersSameScene(int) const { return false; }

std::string OnlineManager::GetOnlineCode() const { return {}; }

engine::Routine OnlineManager::SetOnlineCode(std::string) { co_return; }

void OnlineManager::CleanConnection() {
  engine::Log::Info("try Disconnect");
  if (InRoom()) LeaveRoom(true);
  if (IsConnectedToService()) DisconnectFromService();
}

ENGINE_REFLECT(OnlineManager) {
  Method("SetPlayerScene", &OnlineManager::SetPlayerScene);
  Method("CleanConnection", &OnlineManager::CleanConnection);
}

}  // namespace vantor
