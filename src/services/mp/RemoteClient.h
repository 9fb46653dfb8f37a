#pragma once
// The game-facing multiplayer client backed by the service client: the connection, the room,
// its ordered player list, the master client, the server's clock and the property tables come
// from the server, and networked objects and remote calls travel through it.
//
// Networked objects. An object created through `Instantiate` in a room gets its NetworkView's id
// (this client's range) and owner before its callbacks run, and its copies appear on the other
// clients the same way. The owner streams each object's state (position, rotation and the values
// of its observed components) every kStatePeriodSeconds of real time when something changed (and
// once more after it stopped), and at least once a second; copies drop older, malformed or foreign
// samples. A copy's observed values take the latest sample at once; its pose is shown
// kRenderDelayMs behind the server's clock, between the buffered samples around that moment
// (PoseBuffer), so that it moves evenly whatever the samples' spacing. It snaps on its first sample
// and on a jump of more than kSnapDistance, such as a respawn. Leaving the room removes every
// networked object here (the room's objects are the room's).
// A scene view is owned by the room's master.
//
// Remote calls go to the call's view (its object's NetworkView); on arrival they run the
// remote-callable methods of the view's object that take exactly the arguments sent. A call for a
// view this client does not have is dropped and counted.
//
// Outside a room every operation acts as the offline client does.
//
// Dispatch hold. Room messages are held from an accepted scene change (SceneManager's
// `changeAccepted`) until the new scene has had its first frame, and released if the load fails.
#include <cstdint>
#include <map>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "services/mp/OfflineClient.h"
#include "services/mp/PoseBuffer.h"
#include "services/mp/ServiceClient.h"
#include "services/mp/StateStream.h"

namespace engine {
class NetworkView;
}

namespace vantor::services::mp {

class RemoteClient : public OfflineClient {
 public:
  static constexpr double kStatePeriodSeconds = 0.05;
  static constexpr double kStateKeepAliveSeconds = 1.0;
  static constexpr float kSnapDistance = 5.f;
  // Copies are shown this far behind the server's clock, between the samples around that moment.
  static constexpr int32_t kRenderDelayMs = 100;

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

  bool IsMine(const engine::Object& object) const override;
  std::optional<Player> Owner(const engine::Object& object) const override;
  engine::Object* Instantiate(const engine::TemplateRef& t, const engine::Vector3& position,
                              const engine::Quaternion& rotation) override;
  void Destroy(engine::Object& object) override;
  void DestroyAll() override;

  using Client::Send;
  void Send(engine::Component& view, Target target, std::string_view method, CallArgs args = {}) override;
  void SendToPlayer(engine::Component& view, const Player& player, std::string_view method,
                    CallArgs args = {}) override;
  std::optional<Player> CallSender() const override;
  bool SendVoice(const engine::Object& object, uint32_t seq, const std::string& packet) override;
  ServiceClient* Service() override { return service_.get(); }

  void SetRoomProperty(const std::string& key, Property value) override;
  std::optional<Property> RoomProperty(const std::string& key) const override;
  // Only the local player's own table is written; a write to another player's is refused.
  void SetPlayerProperty(const Player& player, const std::string& key, Property value) override;
  std::optional<Property> PlayerProperty(const Player& player, const std::string& key) const override;

  // Once per frame, at its start: ends a scene hold that is over, pumps the service client and
  // streams the state of this client's objects.
  void Frame();
  // Scene changes, as the scene manager reports them.
  void SceneChangeAccepted();
  void SceneActivated();
  void SceneLoadFailed();

  // Calls and state that arrived for a view this client does not have.
  int droppedForUnknownView() const { return droppedForUnknownView_; }
  // Calls the game's call filter refused.
  int refusedCalls() const { return refusedCalls_; }

 private:
  struct Stream {
    uint32_t seq = 0;
    double lastSentSeconds = -1e9;
    StateSample last;
    // The last sample sent was a change: the next one is sent as well, so that the copies come
    // to rest where the object stopped.
    bool settling = false;
  };

  // Creates `t` with its root's NetworkView given `id` and `owner` before any callback runs;
  // `identified` tells whether the root has a view.
  engine::Object* Create(const engine::TemplateRef& t, const engine::Vector3& position,
                         const engine::Quaternion& rotation, int64_t id, int32_t owner, bool& identified);
  void OnObjectCreated(const NetObject& object);
  void OnObjectDestroyed(int64_t id);
  void OnCall(const IncomingCall& call);
  // The copy with that id when `from` owns it (a stream of another client's object); nothing
  // otherwise (an unknown id is counted).
  engine::Object* CopyFromOwner(int32_t from, int64_t id);
  void OnState(int32_t from, int64_t id, uint32_t seq, const std::string& data);
  void ApplyState(engine::Object& object, const StateSample& sample);
  void OnVoice(int32_t from, int64_t id, uint32_t seq, const std::string& data);
  void StreamState();
  void SmoothCopies();
  void ForgetVanishedObjects();
  void RemoveNetworkedObjects();

  std::unique_ptr<ServiceClient> service_;
  // Objects created through the service in the current room (this client's and copies), by id.
  std::map<int64_t, engine::Ref<engine::Object>> objects_;
  std::map<int64_t, Stream> streams_;     // this client's objects
  std::map<int64_t, uint32_t> lastSeqIn_;  // copies: the latest sequence applied
  std::map<int64_t, PoseBuffer> poses_;  // copies: their latest poses
  double lastStreamSeconds_ = -1e9;
  bool sceneHoldEnding_ = false;
  int64_t activatedFrame_ = 0;
  int droppedForUnknownView_ = 0;
  int refusedCalls_ = 0;
};

// Pumps the installed client once per frame, before the frame's input, and tells it of the scene
// manager's scene changes.
class ServicePump : public engine::System {
 public:
  void Attach(RemoteClient& client);
  void BeginFrame() override {
    if (client_) client_->Frame();
  }

 private:
  RemoteClient* client_ = nullptr;
};

}  // namespace vantor::services::mp
