#pragma once
// One game client on the in-process server, with bare service clients as the other players
// (scripted peers): the game boots with the real multiplayer client installed, so its scenes, the
// lobby and the battle talk to the server as they do in `vantor`, and each peer sends what the
// other phone would send.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/BootFixture.h"
#include "core/Scenes.h"
#include "engine/core/Object.h"
#include "engine/net/NetworkView.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "services/MpBackend.h"
#include "services/mp/EmbeddedServer.h"
#include "services/mp/RemoteClient.h"
#include "services/mp/ServiceClient.h"

namespace vantor::testing {

class OnlineFixture : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    services::mp::ServiceClient::Options options;
    options.nick = "Player";
    game = std::make_unique<services::mp::RemoteClient>(std::make_unique<services::mp::ServiceClient>(
        std::make_unique<services::mp::EmbeddedTransport>(server), options));
    previous = services::mp::Install(game.get());
    runtime.GetSystem<services::mp::ServicePump>().Attach(*game);
  }
  void TearDown() override {
    BootFixture::TearDown();
    services::mp::Install(previous);
  }

  // A bare client connected to the server (to `region` when given).
  services::mp::ServiceClient& NewPeer(const std::string& nick, const std::string& region = "") {
    services::mp::ServiceClient::Options options;
    options.nick = nick;
    peers.push_back(std::make_unique<services::mp::ServiceClient>(
        std::make_unique<services::mp::EmbeddedTransport>(server), options));
    peers.back()->Connect(region);
    Frames(3);
    return *peers.back();
  }
  // Steps the game one frame at a time, pumping every peer after each.
  void Frames(int count) {
    for (int k = 0; k < count; ++k) {
      runtime.Step(kFrame);
      for (auto& p : peers) p->Pump();
    }
  }
  bool FramesUntil(const std::function<bool()>& done, double limit = 10.0) {
    const double end = now() + limit;
    while (!done()) {
      if (now() >= end) return false;
      Frames(1);
    }
    return true;
  }
  // Boots, connects the game and opens the lobby as the start menu's Online button does.
  void OpenLobby() {
    BootToStartMenu();
    Frames(1);
    game->ConnectUsingSettings();
    ASSERT_TRUE(FramesUntil([&] { return activeScene() == SceneIndex(Scene::Lobby) && !changing(); }));
    Frames(2);
  }
  void Type(std::string_view path, const std::string& text) {
    engine::Object* o = At(path);
    auto* field = o ? o->GetComponent<engine::ui::InputField>() : nullptr;
    ASSERT_TRUE(field) << path;
    field->SetText(text);
  }
  // Records the calls a peer receives.
  std::vector<services::mp::IncomingCall>& Record(services::mp::ServiceClient& peer) {
    auto& calls = received.emplace_back();
    peer.callReceived.AddListener([&calls](const services::mp::IncomingCall& c) { calls.push_back(c); });
    return calls;
  }
  // The id of a scene's view n.
  static int64_t SceneView(Scene scene, int n) { return SceneIndex(scene) * engine::kSceneViewRange + n; }

  std::shared_ptr<services::mp::EmbeddedServer> server =
      std::make_shared<services::mp::EmbeddedServer>(services::mp::testing::SuiteLimits());
  std::unique_ptr<services::mp::RemoteClient> game;
  std::vector<std::unique_ptr<services::mp::ServiceClient>> peers;
  std::deque<std::vector<services::mp::IncomingCall>> received;
  services::mp::Client* previous = nullptr;
};

}  // namespace vantor::testing
