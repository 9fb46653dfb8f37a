#include "online/OnlineManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<OnlineManager> OnlineManager::i;

namespace {

services::mp::Client& Client() { return services::mp::Active(); }

// The property's value when it holds a `T`, else `fallback`.
template <class T>
T ValueOr(const std::optional<services::mp::Property>& value, T fallback) {
  if (value)
    if (const T* held = std::get_if<T>(&*value)) return *held;
  return fallback;
}

}  // namespace

void OnlineManager::LeaveRoom(bool becomeInactive) { Client().LeaveRoom(becomeInactive); }

void OnlineManager::DisconnectFromService() { Client().Disconnect(); }

void OnlineManager::ConnectUsingSettings() { Client().ConnectUsingSettings(); }

void OnlineManager::OnCreated() {
  if (!i.Claim(this)) return;
}

bool OnlineManager::IsPlayer1() const { return Client().IsPlayer1(); }
bool OnlineManager::IsPlayer2() const { return Client().IsPlayer2(); }
bool OnlineManager::IsSpectator() const { return Client().IsSpectator(); }
int OnlineManager::GetPlayerNumber(const OnlinePlayer& player) const { return Client().PlayerNumber(player); }

void OnlineManager::SetRoomPropAsString(const std::string& propertie, const std::string& value) {
  Client().SetRoomProperty(propertie, value);
}
void OnlineManager::SetRoomPropAsInt(const std::string& propertie, int value) {
  Client().SetRoomProperty(propertie, value);
}
void OnlineManager::SetRoomPropAsFloat(const std::string& propertie, float value) {
  Client().SetRoomProperty(propertie, value);
}
std::string OnlineManager::GetRoomPropAsString(const std::string& propertie) const {
  return ValueOr<std::string>(Client().RoomProperty(propertie), {});
}
int OnlineManager::GetRoomPropAsInt(const std::string& propertie) const {
  return ValueOr<int>(Client().RoomProperty(propertie), 0);
}
float OnlineManager::GetRoomPropAsFloat(const std::string& propertie) const {
  return ValueOr<float>(Client().RoomProperty(propertie), 0.f);
}

void OnlineManager::SetPlayerPropAsString(const OnlinePlayer& player, const std::string& propertie,
                                          const std::string& value) {
  Client().SetPlayerProperty(player, propertie, value);
}
void OnlineManager::SetPlayerPropAsInt(const OnlinePlayer& player, const std::string& propertie, int value) {
  Client().SetPlayerProperty(player, propertie, value);
}
void OnlineManager::SetPlayerPropAsFloat(const OnlinePlayer& player, const std::string& propertie, float value) {
  Client().SetPlayerProperty(player, propertie, value);
}
std::string OnlineManager::GetPlayerPropAsString(const OnlinePlayer& player, const std::string& propertie) const {
  return ValueOr<std::string>(Client().PlayerProperty(player, propertie), {});
}
int OnlineManager::GetPlayerPropAsInt(const OnlinePlayer& player, const std::string& propertie) const {
  return ValueOr<int>(Client().PlayerProperty(player, propertie), 0);
}
float OnlineManager::GetPlayerPropAsFloat(const OnlinePlayer& player, const std::string& propertie) const {
  return ValueOr<float>(Client().PlayerProperty(player, propertie), 0.f);
}
void OnlineManager::SetPlayerScene(int) {}
bool OnlineManager::ArePlayersSameScene(int) const { return false; }

std::string OnlineManager::GetOnlineCode() const { return {}; }

engine::Routine OnlineManager::SetOnlineCode(std::string) { co_return; }

void OnlineManager::CleanConnection() {
  // Offline there is nothing to disconnect, and the start menu runs this every time it opens.
  if (!Client().InRoom() && !Client().IsConnected()) return;
  engine::Log::Info("try Disconnect");
  if (Client().InRoom()) LeaveRoom(true);
  if (Client().IsConnected()) DisconnectFromService();
}

ENGINE_REFLECT(OnlineManager) {
  Method("SetPlayerScene", &OnlineManager::SetPlayerScene);
  Method("CleanConnection", &OnlineManager::CleanConnection);
}

}  // namespace vantor
