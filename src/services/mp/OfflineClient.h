#pragma once
// The multiplayer client of a game that is not connected: no room and no other player, every
// object this client's own, a call to all reaching this client only (the sender is one of all)
// and a call to the others or the master reaching nobody, a networked object created and removed
// as a local one, no properties, and the service's clock read from this client's real time.
#include "services/mp/Client.h"

namespace vantor::services::mp {

class OfflineClient : public Client {
 public:
  bool IsConnected() const override { return false; }
  bool InRoom() const override { return false; }
  void ConnectUsingSettings() override {}
  void LeaveRoom(bool) override {}
  void Disconnect() override {}
  int ServerTimeMs() const override;

  std::vector<Player> Players() const override { return {}; }
  std::optional<Player> LocalPlayer() const override { return std::nullopt; }
  bool IsMasterClient() const override { return false; }

  bool IsMine(const engine::Object&) const override { return true; }
  std::optional<Player> Owner(const engine::Object&) const override { return std::nullopt; }
  engine::Object* Instantiate(const engine::TemplateRef& t, const engine::Vector3& position,
                              const engine::Quaternion& rotation) override;
  void Destroy(engine::Object& object) override;
  void DestroyAll() override {}

  using Client::Send;
  void Send(engine::Component& view, Target target, std::string_view method, CallArgs args = {}) override;
  void SendToPlayer(engine::Component&, const Player&, std::string_view, CallArgs = {}) override {}

  void SetRoomProperty(const std::string&, Property) override {}
  std::optional<Property> RoomProperty(const std::string&) const override { return std::nullopt; }
  void SetPlayerProperty(const Player&, const std::string&, Property) override {}
  std::optional<Property> PlayerProperty(const Player&, const std::string&) const override { return std::nullopt; }
};

}  // namespace vantor::services::mp
