#include "services/mp/RemoteClient.h"

#include "engine/core/Log.h"

namespace vantor::services::mp {

namespace {

Value ToValue(const Property& p) {
  if (const auto* i = std::get_if<int>(&p)) return int32_t{*i};
  if (const auto* f = std::get_if<float>(&p)) return *f;
  return std::get<std::string>(p);
}

std::optional<Property> ToProperty(const std::optional<Value>& v) {
  if (!v) return std::nullopt;
  if (const auto* i = std::get_if<int32_t>(&*v)) return Property{int{*i}};
  if (const auto* f = std::get_if<float>(&*v)) return Property{*f};
  if (const auto* s = std::get_if<std::string>(&*v)) return Property{*s};
  if (const auto* b = std::get_if<bool>(&*v)) return Property{int{*b ? 1 : 0}};
  return std::nullopt;
}

Player ToPlayer(const PlayerInfo& p) { return Player{p.actor, p.nick}; }

}  // namespace

RemoteClient::RemoteClient(std::unique_ptr<ServiceClient> service) : service_(std::move(service)) {
  service_->readyForMatchmaking.AddListener([this] { connectedToMaster.Invoke(); });
  service_->joinedRoom.AddListener([this] { joinedRoom.Invoke(); });
  service_->disconnected.AddListener([this](DisconnectCause, const std::string&) { disconnected.Invoke(); });
  service_->playerEntered.AddListener([this](const PlayerInfo& p) { playerEntered.Invoke(ToPlayer(p)); });
  service_->playerLeft.AddListener([this](const PlayerInfo& p) { playerLeft.Invoke(ToPlayer(p)); });
}

RemoteClient::~RemoteClient() = default;

void RemoteClient::ConnectUsingSettings() {
  if (service_->IsConnected() || service_->IsConnecting()) return;
  service_->Connect();
}

void RemoteClient::LeaveRoom(bool) {
  // No player time-to-live here: an inactive player counts as one who left.
  if (service_->InRoom()) service_->LeaveRoom();
}

void RemoteClient::Disconnect() { service_->Disconnect(); }

int RemoteClient::ServerTimeMs() const {
  return service_->IsConnected() ? service_->ServerTime() : OfflineClient::ServerTimeMs();
}

std::vector<Player> RemoteClient::Players() const {
  std::vector<Player> out;
  for (const PlayerInfo& p : service_->Players()) out.push_back(ToPlayer(p));
  return out;
}

std::optional<Player> RemoteClient::LocalPlayer() const {
  if (!service_->InRoom()) return std::nullopt;
  if (const PlayerInfo* p = service_->FindPlayer(service_->LocalActor())) return ToPlayer(*p);
  return std::nullopt;
}

void RemoteClient::SetRoomProperty(const std::string& key, Property value) {
  service_->SetRoomProps({{key, ToValue(value)}});
}

std::optional<Property> RemoteClient::RoomProperty(const std::string& key) const {
  const Props& props = service_->RoomProps();
  auto it = props.find(key);
  if (it == props.end()) return std::nullopt;
  return ToProperty(it->second);
}

void RemoteClient::SetPlayerProperty(const Player& player, const std::string& key, Property value) {
  if (player.actorNumber != service_->LocalActor() || !service_->InRoom()) {
    engine::Log::Info("service: player " + std::to_string(player.actorNumber) +
                      "'s properties are that player's own; \"" + key + "\" not written");
    return;
  }
  service_->SetLocalPlayerProps({{key, ToValue(value)}});
}

std::optional<Property> RemoteClient::PlayerProperty(const Player& player, const std::string& key) const {
  return ToProperty(service_->PlayerProp(player.actorNumber, key));
}

}  // namespace vantor::services::mp
