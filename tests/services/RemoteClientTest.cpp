// The game's multiplayer interface backed by the service client, on the in-process server.
#include "services/mp/RemoteClient.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/MpBackend.h"
#include "services/mp/EmbeddedServer.h"

namespace vantor::services::mp {
namespace {

// Each client owns its ServiceClient and EmbeddedTransport, while the server is shared, which is
// how two clients can meet in one process.
std::unique_ptr<RemoteClient> Remote(const std::shared_ptr<EmbeddedServer>& server, const std::string& nick) {
  ServiceClient::Options options;
  options.nick = nick;
  return std::make_unique<RemoteClient>(
      std::make_unique<ServiceClient>(std::make_unique<EmbeddedTransport>(server), options));
}

TEST(RemoteClient, AnswersTheGamesQuestionsFromTheServer) {
  auto server = std::make_shared<EmbeddedServer>(testing::SuiteLimits());
  auto a = Remote(server, "Kira");
  auto b = Remote(server, "Ren");
  // Several rounds are needed because a is pumped before b: what b's pump brings about can reach a
  // no earlier than the next round.
  auto pump = [&] {
    for (int i = 0; i < 3; ++i) {
      a->service().Pump();
      b->service().Pump();
    }
  };
  int ready = 0, joined = 0, entered = 0;
  a->connectedToMaster.AddListener([&] { ++ready; });
  a->joinedRoom.AddListener([&] { ++joined; });
  a->playerEntered.AddListener([&](const Player& p) { entered = p.actorNumber; });
  a->ConnectUsingSettings();
  b->ConnectUsingSettings();
  // Starting a connection is not enough to be connected; the state and the event follow from
  // pumping.
  EXPECT_FALSE(a->IsConnected());
  pump();
  EXPECT_TRUE(a->IsConnected());
  EXPECT_EQ(ready, 1);
  a->service().CreateRoom("1234", {});
  pump();
  // The room has to exist before b joins it, hence the pump in between. Entering in this order
  // gives a number 1 and b number 2, which the role checks below depend on.
  b->service().JoinRoom("1234");
  pump();
  EXPECT_EQ(joined, 1);
  EXPECT_EQ(entered, 2);
  EXPECT_EQ(a->Players(), (std::vector<Player>{{1, "Kira"}, {2, "Ren"}}));
  EXPECT_TRUE(a->IsPlayer1());
  EXPECT_TRUE(b->IsPlayer2());
  EXPECT_FALSE(b->IsSpectator());
  EXPECT_TRUE(a->IsMasterClient());
  EXPECT_EQ(b->LocalPlayer(), (Player{2, "Ren"}));

  b->SetRoomProperty("Stage", 3);
  b->SetLocalPlayerProperty("Damage", 12.5f);
  engine::LogCapture log;
  b->SetPlayerProperty(Player{1, "Kira"}, "Score", 9);  // not b's table
  // Checked before the next pump: the refusal is decided and logged inside SetPlayerProperty
  // itself, so the capture must exist before that call.
  EXPECT_TRUE(log.Contains("not written"));
  pump();
  EXPECT_EQ(a->RoomProperty("Stage"), Property{3});
  EXPECT_EQ(a->PlayerProperty(Player{2, "Ren"}, "Damage"), Property{12.5f});
  EXPECT_FALSE(a->PlayerProperty(Player{1, "Kira"}, "Score"));
  EXPECT_FALSE(a->RoomProperty("Missing"));

  int left = 0;
  a->playerLeft.AddListener([&](const Player& p) { left = p.actorNumber; });
  b->LeaveRoom(true);
  pump();
  EXPECT_EQ(left, 2);
  EXPECT_FALSE(b->InRoom());
  int gone = 0;
  a->disconnected.AddListener([&] { ++gone; });
  a->Disconnect();
  // No pump comes before this check, because Disconnect raises the event before it returns.
  EXPECT_EQ(gone, 1);
  EXPECT_FALSE(a->IsConnected());
}

}  // namespace
}  // namespace vantor::services::mp
