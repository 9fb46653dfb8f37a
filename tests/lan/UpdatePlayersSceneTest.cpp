// Scene sync against a raw peer playing the other phone: own loads are stored and reported, the
// other phone's reports are stored on the other side of the record, and the battle start event
// comes when the later of the two arrives.
#include <gtest/gtest.h>

#include "engine/scene/SceneManager.h"
#include "lan/LanLinkFixture.h"
#include "lan/UpdatePlayersScene.h"

namespace vantor::testing {
namespace {

class UpdatePlayersSceneTest : public LanLinkFixture {
 protected:
  void SetUp() override {
    LanLinkFixture::SetUp();
    sync = lan->AddComponent<UpdatePlayersScene>();
    sync->tcpConnection = link;
    sync->localData = data;
    data->onPlayersInSameScene.AddListener([this] { ++sameScene; });
    data->onPlayersReachBattleScene.AddListener([this] { ++battle; });
    Step();
  }
  void Loaded(int scene) { runtime.GetSystem<engine::SceneManager>().sceneLoaded.Invoke(scene); }

  UpdatePlayersScene* sync = nullptr;
  int sameScene = 0, battle = 0;
};

TEST_F(UpdatePlayersSceneTest, GuestReportsItsLoadsAndStoresTheHostsReports) {
  ConnectAsGuest();
  EXPECT_TRUE(data->PlayersInSameScene());
  PeerSends(EncodeTypedInt(NetFastEvent::SceneChange, 5));
  ASSERT_TRUE(StepUntil([&] { return data->hostScene == 5; }));
  EXPECT_EQ(battle, 0);

  Loaded(4);
  auto report = PeerReceives();
  ASSERT_TRUE(report);
  EXPECT_EQ(*report, EncodeTypedInt(NetFastEvent::SceneChange, 4));
  EXPECT_EQ(data->guestScene, 4);
  EXPECT_EQ(battle, 0) << "guest in 4, host in 5: neither event";

  sameScene = 0;
  Loaded(5);
  EXPECT_EQ(battle, 1) << "the later of the two: this phone's own load";
  EXPECT_EQ(sameScene, 1);

  // Out-of-range scene numbers are ignored; the record keeps the host in 5.
  PeerSends(EncodeTypedInt(NetFastEvent::SceneChange, 99));
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(data->hostScene, 5);
}

TEST_F(UpdatePlayersSceneTest, HostStoresTheGuestsReportsAndResendsWhenApart) {
  ConnectAsHost();
  Loaded(5);
  ASSERT_TRUE(PeerReceives());
  EXPECT_EQ(data->hostScene, 5);
  EXPECT_EQ(battle, 0);
  PeerSends(EncodeTypedInt(NetFastEvent::SceneChange, 5));
  ASSERT_TRUE(StepUntil([&] { return battle == 1; }));
  EXPECT_EQ(data->guestScene, 5);

  PeerSends(EncodeTypedInt(NetFastEvent::SceneChange, 1));
  ASSERT_TRUE(StepUntil([&] { return data->guestScene == 1; }));
  EXPECT_FALSE(data->PlayersInSameScene());
  sync->CheckIfPlayersAreInSameScene();
  auto again = PeerReceives();
  ASSERT_TRUE(again);
  EXPECT_TRUE(ParseShortMessage(*again, NetFastEvent::SceneChange));
}

TEST_F(UpdatePlayersSceneTest, BothPhonesInTheBattleSceneStartTheBattleOncePerVisit) {
  ConnectAsHost();
  Loaded(5);
  for (int i = 0; i < 2; ++i) PeerSends(EncodeTypedInt(NetFastEvent::SceneChange, 5));
  ASSERT_TRUE(StepUntil([&] { return link->queuedMessages() == 0 && battle >= 1; }));
  for (int i = 0; i < 3; ++i) Step();
  EXPECT_EQ(battle, 1) << "a repeated report of scene 5";
  // Playing again: both back to selection, then to the battle once more.
  Loaded(4);
  PeerSends(EncodeTypedInt(NetFastEvent::SceneChange, 4));
  ASSERT_TRUE(StepUntil([&] { return data->guestScene == 4; }));
  Loaded(5);
  PeerSends(EncodeTypedInt(NetFastEvent::SceneChange, 5));
  ASSERT_TRUE(StepUntil([&] { return battle == 2; }));
}

}  // namespace
}  // namespace vantor::testing
