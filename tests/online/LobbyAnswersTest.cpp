// The lobby's answers to a room it reaches: declining to watch a battle that already started, and
// sharing the code of a private room.
#include <gtest/gtest.h>

#include "core/AnimatorStatesManager.h"
#include "core/Notifications.h"
#include "engine/app/Facilities.h"
#include "online/OnlineFixture.h"
#include "online/OnlineManager.h"

namespace vantor {
namespace {

using services::mp::CallTarget;
using services::mp::ServiceClient;

class LobbyAnswers : public testing::OnlineFixture {};

TEST_F(LobbyAnswers, NoToWatchingLeavesTheRoomRunsNothingOfItAndBringsTheButtonsBack) {
  ServiceClient& host = NewPeer("Kira");
  host.CreateRoom("4711", {.visible = false});
  Frames(3);
  NewPeer("Ren").JoinRoom("4711");
  Frames(3);
  // Player 1's fighter already stands: a watcher that stays would get its copy.
  host.Instantiate(host.AllocateViewId(), "VantorPrefabs/Sora", {0, 0, -10}, {0, 0, 0, 1});
  OpenLobby();
  Type("Lobby/Join/Code", "4711");
  Click("Lobby/Join/JoinButton");
  ASSERT_TRUE(FramesUntil([&] { return game->InRoom(); }));
  EXPECT_TRUE(OnlineManager::i->IsSpectator());
  Frames(3);
  EXPECT_EQ(TextAt("Notifications/Popup/Text"),
            "This game has already started. Do you want to enter as a spectator?");
  EXPECT_GT(game->service().HeldCount(), 0u) << "dispatch waits for the answer";

  Click("Notifications/Popup/No");
  ASSERT_TRUE(FramesUntil([&] { return !game->InRoom(); }, 3.0));
  Frames(3);
  EXPECT_EQ(game->service().HeldCount(), 0u);
  EXPECT_TRUE(runtime.FindObjectsOfType<AnimatorStatesManager>().empty()) << "nothing of the room ran here";
  EXPECT_EQ(activeScene(), SceneIndex(Scene::Lobby));
  EXPECT_TRUE(At("Lobby/QuickPlay")->activeSelf());
  EXPECT_TRUE(At("Lobby/Join")->activeSelf());
  EXPECT_EQ(host.Players().size(), 2u);
  // The lobby goes on: the same code joins again, and this time the question has its Yes.
  Type("Lobby/Join/Code", "4711");
  Click("Lobby/Join/JoinButton");
  ASSERT_TRUE(FramesUntil([&] { return game->InRoom(); }));
}

TEST_F(LobbyAnswers, TheShareButtonOfAPrivateRoomSharesItsCode) {
  engine::Facilities::SetHeadlessShareResult(std::nullopt);
  OpenLobby();
  Click("Lobby/CreatePrivate");
  ASSERT_TRUE(FramesUntil([&] { return game->InRoom() && At("Lobby/Share")->activeSelf(); }));
  const std::string code = TextAt("Lobby/Code");
  const size_t before = engine::Facilities::shareRequests().size();
  Click("Lobby/Share");
  Frames(3);
  ASSERT_EQ(engine::Facilities::shareRequests().size(), before + 1);
  EXPECT_EQ(engine::Facilities::shareRequests().back().text, code);
  EXPECT_EQ(engine::Facilities::shareRequests().back().subject, "Play with me!");
  engine::Facilities::AnswerPendingShares(engine::ShareResult::Shared);
  EXPECT_EQ(Notifications::i->barText->text, "Waiting for your friend to join the game");
  engine::Facilities::SetHeadlessShareResult(engine::ShareResult::Shared);
}

}  // namespace
}  // namespace vantor
