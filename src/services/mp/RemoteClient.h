#pragma once
// The game-facing multiplayer client backed by the service client: the connection, the room,
// its ordered player list, the master client, the server's clock and the property tables come
// from the server. It pumps the service client at the start of every frame (ServicePump).
//
// Networked objects and remote calls still act as the offline client does (local objects, calls
// to all run here only): they need the objects' network identities, which the scenes and
// templates do not carry yet.
#include <memory>

#include "engine/core/Runtime.h"
#include "services/mp/OfflineClient.h"
#include "services/mp/ServiceClient.h"

namespace vantor::services::mp {

class RemoteClient : public OfflineClient {
 public:
  explicit RemoteClient(std::unique_ptr<ServiceClient> service);
  ~RemoteClient() override;

  ServiceClient& service() { return *service_; }

  bool IsConnected() const override { return service_->IsConnected(); }
  bool InRoom() const override { return service_->InRoom(); }
  void ConnectUsingSettings() override;
  void LeaveRoom(bool becomeInactive) override;
  void Disconnect() override;
  int ServerTimeMs() const override;

  std::vector<Player> Players() const override;
  std::optional<Player> LocalPlayer() const override;
  bool IsMasterClient() const override { return service_->IsMasterClient(); }

  void SetRoomProperty(const std::string& key, Property value) override;
  std::optional<Property> RoomProperty(const std::string& key) const override;
  // Only the local player's own table is written; a write to another player's is refused.
  void SetPlayerProperty(const Player& player, const std::string& key, Property value) override;
  std::optional<Property> PlayerProperty(const Player& player, const std::string& key) const override;

 private:
  std::unique_ptr<ServiceClient> service_;
};

// Pumps the installed service client once per frame, before the frame's input.
class ServicePump : public engine::System {
 public:
  ServiceClient* client = nullptr;
  void BeginFrame() override {
    if (client) client->Pump();
  }
};

}  // namespace vantor::services::mp
