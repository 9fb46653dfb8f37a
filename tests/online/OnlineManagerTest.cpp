// The online match singleton without a multiplayer service: no role, default properties, and a
// connection clean-up that asks the service only for what applies.
#include "online/OnlineManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/RecordingClient.h"

namespace vantor {
namespace {

// Each test gets a fresh runtime holding one OnlineManager and its own recording client. The tests
// call the manager directly, then compare the requests that the client recorded and the state that
// `mp::Active()` reports.
class BootOnline : public ::testing::Test {
 protected:
  void SetUp() override {
    online = runtime.CreateObject("OnlineManager")->AddComponent<OnlineManager>();
  }
  engine::LogCapture log;
  testing::RecordingClient client;
  // Declared after `log` and `client`, so it is destroyed before them: components torn down with
  // the runtime can still reach both.
  engine::Runtime runtime;
  OnlineManager* online = nullptr;
};

TEST_F(BootOnline, CleanConnectionLeavesTheRoomThenDisconnectsAsApplies) {
  struct Case {
    bool connected;
    bool inRoom;
    std::vector<std::string> expected;
  };
  // The vectors are compared in order, so in the last case leaving the room has to come before the
  // disconnect.
  const std::vector<Case> cases = {
      {false, false, {}},
      {true, false, {"Disconnect"}},
      {true, true, {"LeaveRoom(inactive)", "Disconnect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.connected) + std::to_string(c.inRoom));
    client.Reset(c.connected, c.inRoom);
    // The log runs on through all three cases, so each case compares the count before and after
    // its own call.
    const size_t before = log.Count("try Disconnect");
    online->CleanConnection();
    EXPECT_EQ(client.requests, c.expected);
    EXPECT_FALSE(mp::Active().IsConnected());
    EXPECT_FALSE(mp::Active().InRoom());
    EXPECT_EQ(log.Count("try Disconnect") - before, c.connected ? 1u : 0u) << "logged only when there is a connection";
  }
}

TEST_F(BootOnline, WithoutARoomThereIsNoRoleAndPropertiesGiveDefaults) {
  EXPECT_EQ(OnlineManager::i.get(), online);
  EXPECT_FALSE(online->IsPlayer1());
  EXPECT_FALSE(online->IsPlayer2());
  EXPECT_FALSE(online->IsSpectator());
  // With no room the write is dropped, not kept locally: the read that follows gives 0, not 4.
  online->SetRoomPropAsInt("Stage", 4);
  EXPECT_EQ(online->GetRoomPropAsInt("Stage"), 0);
  EXPECT_EQ(online->GetPlayerPropAsString(OnlinePlayer{}, "Username"), "");
  EXPECT_FALSE(online->ArePlayersSameScene(4));
  EXPECT_EQ(online->GetOnlineCode(), "");
}

}  // namespace
}  // namespace vantor
