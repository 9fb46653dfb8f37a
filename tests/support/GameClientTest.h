#pragma once
// A test with the game's multiplayer client on the in-process server, installed as the process's
// client and pumped by the runtime, and bare service clients as the other players (peers).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "services/MpBackend.h"
#include "services/mp/EmbeddedServer.h"
#include "services/mp/RemoteClient.h"

namespace testsupport {

class GameClientTest : public ::testing::Test {
 protected:
  GameClientTest() {
    vantor::services::mp::ServiceClient::Options options;
    options.nick = "Kira";
    game = std::make_unique<vantor::services::mp::RemoteClient>(std::make_unique<vantor::services::mp::ServiceClient>(
        std::make_unique<vantor::services::mp::EmbeddedTransport>(server), options));
    previous = vantor::services::mp::Install(game.get());
    runtime.GetSystem<vantor::services::mp::ServicePump>().Attach(*game);
  }
  ~GameClientTest() override { vantor::services::mp::Install(previous); }

  // A bare client connected to the server.
  vantor::services::mp::ServiceClient& NewPeer(const std::string& nick) {
    vantor::services::mp::ServiceClient::Options options;
    options.nick = nick;
    peers.push_back(std::make_unique<vantor::services::mp::ServiceClient>(
        std::make_unique<vantor::services::mp::EmbeddedTransport>(server), options));
    peers.back()->Connect();
    Step(3);
    return *peers.back();
  }
  // Steps the game a frame of 1/60 s at a time, pumping every peer after each.
  void Step(int frames = 1) {
    for (int k = 0; k < frames; ++k) {
      runtime.Step(1.f / 60);
      for (auto& p : peers) p->Pump();
    }
  }
  // The peer `host` creates room "1234" and the game joins it as player 2.
  void JoinPeersRoom(vantor::services::mp::ServiceClient& host) {
    game->ConnectUsingSettings();
    Step(3);
    host.CreateRoom("1234", {});
    Step(3);
    game->service().JoinRoom("1234");
    Step(3);
  }

  engine::Runtime runtime;
  std::shared_ptr<vantor::services::mp::EmbeddedServer> server =
      std::make_shared<vantor::services::mp::EmbeddedServer>(vantor::services::mp::testing::SuiteLimits());
  std::unique_ptr<vantor::services::mp::RemoteClient> game;
  std::vector<std::unique_ptr<vantor::services::mp::ServiceClient>> peers;
  vantor::services::mp::Client* previous = nullptr;
};

}  // namespace testsupport
