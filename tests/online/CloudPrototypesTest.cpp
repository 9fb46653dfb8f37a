// The device-keyed trials of the cloud database: the user record and its listener, and a follower
// that repeats a leader's moves through the database on one device.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/BootFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "online/Prototypes/DatabaseManager.h"
#include "online/Prototypes/OnlineCharacterDatabase.h"
#include "online/Prototypes/OnlineObjectPosition.h"
#include "support/CloudFixture.h"

namespace vantor::testing {
namespace {

// Runs the cloud database trials inside a booted game, with real frames driving both the
// components and the cloud client. Each test builds its objects, steps a frame so that they start,
// then changes an input and waits with Answered until the result comes back. What was stored is
// checked separately, by reading the node's JSON text from the cloud fixture.
class CloudPrototypesTest : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    Boot();  // the cloud controller has the client pumped every frame
  }
  // Steps one game frame between checks of the condition, because the client is pumped by frames
  // and no answer would arrive without them.
  bool Answered(const std::function<bool()>& done) {
    return cloud.Until(done, [&] { runtime.Step(kFrame); });
  }
  // The label is assigned before any frame runs, so the manager has it when it starts; callers
  // must step once before relying on userID.
  DatabaseManager* Manager() {
    engine::Object* o = runtime.CreateObject("Database");
    auto* label = o->AddComponent<engine::ui::Text>();
    auto* manager = o->AddComponent<DatabaseManager>();
    manager->databaseName = label;
    return manager;
  }

  CloudFixture cloud;  // signed out: every node is keyed by the device
};

TEST_F(CloudPrototypesTest, TheUserRecordIsWrittenByTheDeviceAndItsNameFollowed) {
  DatabaseManager* manager = Manager();
  engine::Object* fields = runtime.CreateObject("Fields");
  manager->_name = fields->AddComponent<engine::ui::InputField>();
  manager->_email = runtime.CreateObject("Email")->AddComponent<engine::ui::InputField>();
  runtime.Step(kFrame);
  ASSERT_EQ(manager->userID, cloud.client().device());
  manager->_name->SetText("kira");
  manager->_email->SetText("kira@example.test");
  manager->CreateNewUser();
  ASSERT_TRUE(Answered([&] { return manager->databaseName->text == "kira"; }));
  // The comparison is on exact text, so key order counts: email comes before username.
  EXPECT_EQ(cloud.Get("users/" + manager->userID), R"({"email":"kira@example.test","username":"kira"})");
}

TEST_F(CloudPrototypesTest, TheFollowerRepeatsTheLeadersMoves) {
  Manager();
  runtime.Step(kFrame);  // the manager's first frame comes before the others'
  engine::Object* leader = runtime.CreateObject("Leader");
  leader->transform().SetPosition({1, 2, 3});
  leader->AddComponent<OnlineCharacterDatabase>();
  engine::Object* follower = runtime.CreateObject("Follower");
  follower->AddComponent<OnlineObjectPosition>();
  runtime.Step(kFrame);
  // Each move is awaited before the next is made, so the follower has to reach (4, 5, 6) and then
  // (-1.5, 0, 7.25). These fractions are exact in binary, which lets the position be compared with
  // ==.
  for (const engine::Vector3 to : {engine::Vector3{4, 5, 6}, engine::Vector3{-1.5f, 0, 7.25f}}) {
    leader->transform().SetPosition(to);
    EXPECT_TRUE(Answered([&] { return follower->transform().position() == to; }));
  }
  // The node holds just the latest position, not a history of moves.
  EXPECT_EQ(cloud.Get("onlineBattle/" + DatabaseManager::i->userID + "/position"), R"({"x":-1.5,"y":0.0,"z":7.25})");
}

TEST_F(CloudPrototypesTest, WithoutADatabaseManagerNothingIsWritten) {
  engine::Object* leader = runtime.CreateObject("Leader");
  leader->AddComponent<OnlineCharacterDatabase>();
  leader->AddComponent<OnlineObjectPosition>();
  runtime.Step(kFrame);
  EXPECT_TRUE(log.Contains("OnlineCharacterDatabase: no database manager has started"));
  EXPECT_TRUE(log.Contains("OnlineObjectPosition: no database manager has started"));
  // Gives a stray write time to reach the database before the node is read as "null", the JSON for
  // nothing stored.
  StepFor(0.2);
  EXPECT_EQ(cloud.Get("onlineBattle/" + cloud.client().device()), "null");
}

}  // namespace
}  // namespace vantor::testing
