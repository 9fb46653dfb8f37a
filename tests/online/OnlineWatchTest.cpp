// Watching and ending online battles with one game client and scripted peers: the waiting room
// and the watcher's entry into a running battle, the battle chat's bounds and labels, the finish
// menu's rematch agreement, the battle panel, and a player's loss ending the match.
#include <gtest/gtest.h>

#include "core/GameController.h"
#include "core/GuestPlayer.h"
#include "core/HostPlayer.h"
#include "core/LevelChanger.h"
#include "core/ModeWidgets.h"
#include "core/Score.h"
#include "core/ScoreController.h"
#include "engine/core/Settings.h"
#include "engine/ui/InputField.h"
#include "online/BattleUIManager.h"
#include "online/FinishMenu.h"
#include "online/OnlineChat.h"
#include "online/OnlineFixture.h"
#include "online/OnlineManager.h"
#include "online/SpectatorManager.h"

namespace vantor {
namespace {

using services::mp::CallTarget;
using services::mp::IncomingCall;
using services::mp::ServiceClient;
using services::mp::Value;

class OnlineWatch : public testing::OnlineFixture {
 protected:
  // Player 1 ("Kira") and player 2 ("Ren") in room 4711, both in scene `scene`.
  void TwoPlayers(int scene, const std::string& region = "") {
    host = &NewPeer("Kira", region);
    host->CreateRoom("4711", {.visible = true});
    Frames(3);
    guest = &NewPeer("Ren", region);
    guest->JoinRoom("4711");
    Frames(3);
    ASSERT_TRUE(host->InRoom() && guest->InRoom());
    for (ServiceClient* p : {host, guest}) p->SetLocalPlayerProps({{"Scene", Value(int32_t{scene})}});
    Frames(2);
  }
  // Both players' fighters, as their phones create them at the battle's start.
  void Fighters() {
    host->Instantiate(host->AllocateViewId(), "VantorPrefabs/Sora", {0, 0, -10}, {0, 0, 0, 1});
    guest->Instantiate(guest->AllocateViewId(), "VantorPrefabs/Ren", {0, 0, 10}, {0, 0, 0, 1});
    Frames(2);
  }
  // The game joins room 4711 by its code and answers Yes to the spectator question.
  void JoinAsSpectator() {
    OpenLobby();
    Type("Lobby/Join/Code", "4711");
    Click("Lobby/Join/JoinButton");
    ASSERT_TRUE(FramesUntil([&] { return log.Contains(" as spectator"); }));
    Click("Notifications/Popup/Yes");
  }
  // The game joins room 4711 as player 2 and plays the ready hand-shake into the battle.
  void BattleAsPlayer2() {
    host = &NewPeer("Kira");
    host->CreateRoom("4711", {.visible = true});
    Frames(3);
    OpenLobby();
    Type("Lobby/Join/Code", "4711");
    Click("Lobby/Join/JoinButton");
    ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Selection); }));
    host->SetLocalPlayerProps({{"Scene", Value(int32_t{4})}});
    Frames(3);
    Click("Selection/Start");
    host->Call(SceneView(Scene::Selection, 1), "SetHostReady", CallTarget::Player, {std::string("Kira"), std::string()},
               game->service().LocalActor());
    ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Battle); }));
    host->SetLocalPlayerProps({{"Scene", Value(int32_t{5})}});
    Frames(3);
  }
  bool InScene(Scene scene) { return activeScene() == SceneIndex(scene) && !changing(); }
  // The calls named `method` that the game client sent.
  size_t CountOf(const std::vector<IncomingCall>& calls, const std::string& method) {
    size_t n = 0;
    for (const IncomingCall& c : calls) n += c.method == method && c.from == game->service().LocalActor();
    return n;
  }
  // Calls on the battle scene's views: 3 the finish menu, 4 the chat.
  static int64_t FinishView() { return SceneView(Scene::Battle, 3); }
  static int64_t ChatView() { return SceneView(Scene::Battle, 4); }
  OnlineChat& Chat() { return *At("OnlineChat")->GetComponent<OnlineChat>(); }

  ServiceClient* host = nullptr;
  ServiceClient* guest = nullptr;
};

TEST_F(OnlineWatch, AWatcherJoiningARunningBattleEntersItAtOnceWithTheFightersScoreAndDamage) {
  TwoPlayers(5);
  Fighters();
  host->SetLocalPlayerProps({{"Score", Value(int32_t{2})}, {"Damage", Value(40.f)}});
  host->SetRoomProps({{"Time", Value(int32_t{77})}});
  guest->SetLocalPlayerProps({{"Score", Value(int32_t{1})}});
  Frames(2);
  JoinAsSpectator();
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Battle); }));
  EXPECT_TRUE(OnlineManager::i->IsSpectator());
  ASSERT_TRUE(FramesUntil([] { return HostPlayer::hostPlayer && GuestPlayer::guestPlayer; }));
  EXPECT_FALSE(mp::Active().IsMine(HostPlayer::hostPlayer->object()));
  Frames(80);
  EXPECT_EQ(TextAt("BattleUI/Score/P1"), "2");
  EXPECT_EQ(TextAt("BattleUI/Score/P2"), "1");
  EXPECT_EQ(GameController::i->MainCharacter.get(), &HostPlayer::hostPlayer->object());
  EXPECT_TRUE(log.Contains("Spectator Mode") || !At("BattleUI/WaitingMsg"));
  EXPECT_FALSE(log.Contains("online: GO")) << "a watcher sees no countdown";
  // The watcher's own write of the room's clock is refused by the server.
  EXPECT_EQ(host->RoomProps().at("Time"), Value(int32_t{77}));
}

TEST_F(OnlineWatch, TheWaitingRoomLeavesAndRejoinsOnlyOncePlayer1IsInANewBattle) {
  TwoPlayers(4);
  JoinAsSpectator();
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Spectator); }));
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("CheckPlayersScene"); }, 3.0));
  EXPECT_EQ(TextAt("SpectatorRoom/Msg"), "Waiting for players to choose their characters...");
  const int32_t before = game->service().LocalActor();
  // Player 1 on its way back to selection still shows the battle's scene: the watcher waits.
  host->SetLocalPlayerProps({{"Scene", Value(int32_t{5})}, {"Loading", Value(int32_t{1})}});
  FramesUntil([] { return false; }, 2.0);
  EXPECT_FALSE(log.Contains("leave room"));
  EXPECT_EQ(activeScene(), SceneIndex(Scene::Spectator));
  // The next battle: the watcher leaves, joins again as a fresh member and enters it.
  host->SetLocalPlayerProps({{"Loading", Value(int32_t{0})}});
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Battle); }));
  EXPECT_TRUE(log.Contains("leave room"));
  EXPECT_TRUE(log.Contains("JOIN ROOM 5"));
  EXPECT_GT(game->service().LocalActor(), before);
  EXPECT_TRUE(OnlineManager::i->IsSpectator());
}

TEST_F(OnlineWatch, AFollowedCodeOfAnotherRegionReconnectsThereAndABadCodeFails) {
  TwoPlayers(5, "us");
  OpenLobby();
  OnlineManager::i->spectatorCode = "4711-us";
  LevelChanger::i->FadeToLevel(SceneIndex(Scene::Spectator));
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Battle); }, 15.0));
  EXPECT_EQ(game->service().CurrentRegion(), "us");
  EXPECT_TRUE(OnlineManager::i->spectatorCode.empty());
  EXPECT_EQ(CurrentGameMode(), std::optional<GameMode>(GameMode::Spectator));

  for (const std::string code : {"-us", "4711-us-x"}) {
    SCOPED_TRACE(code);
    game->LeaveRoom(false);
    Frames(3);
    OnlineManager::i->spectatorCode = code;
    LevelChanger::i->FadeToLevel(SceneIndex(Scene::Spectator));
    ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Spectator); }));
    Frames(3);
    EXPECT_EQ(TextAt("SpectatorRoom/Msg"), "Failed to connect");
    EXPECT_FALSE(game->InRoom());
  }
}

TEST_F(OnlineWatch, ChatLinesAreBoundedAndLabelledByTheStampedSender) {
  TwoPlayers(5);
  Fighters();
  JoinAsSpectator();
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Battle); }));
  Frames(3);
  // The watcher names itself for the room by its place.
  EXPECT_EQ(Chat().yourUsername, "Spectator (3)");
  EXPECT_EQ(host->FindPlayer(game->service().LocalActor())->nick, "Spectator (3)");

  struct Case {
    std::string sent;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"hello", "Ren (2) - hello\n"},
      {std::string(1000, 'x'), "Ren (2) - " + std::string(OnlineChat::kMaxMessageCharacters, 'x') + "\n"},
      {"  a\x01"
       "b\nc\x7f\xc2\x85  ",
       "Ren (2) - abc\n"},
      {"<b>bold</b>", "Ren (2) - <b>bold</b>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // The sent label claims player 1's name: the receiver ignores it.
    guest->Call(ChatView(), "ReciveMSG", CallTarget::Others, {c.sent, std::string("Kira (1)")});
    Frames(3);
    ASSERT_FALSE(Chat().lines().empty());
    EXPECT_EQ(Chat().lines().back(), c.shown);
  }
  EXPECT_FALSE(Chat().chatText->rich);
  // Arriving during the battle: both badges, the chat stays closed.
  EXPECT_TRUE(At("OnlinePanel/Panel/Online/ChatButton/Alert")->activeSelf());
  EXPECT_FALSE(Chat().chatInit);

  // Only messages with text count, and the conversation keeps its last lines.
  guest->Call(ChatView(), "ReciveMSG", CallTarget::Others, {std::string(" \x02 "), std::string()});
  for (int n = 0; n < 110; ++n)
    host->Call(ChatView(), "ReciveMSG", CallTarget::Others, {"line " + std::to_string(n), std::string()});
  Frames(3);
  ASSERT_EQ(Chat().lines().size(), OnlineChat::kMaxLines);
  EXPECT_EQ(Chat().lines().front(), "Kira (1) - line 10\n");

  // A typing hint from another shows its sender; this client's own typing goes to the others only.
  auto& calls = Record(*guest);
  host->Call(ChatView(), "ShowTypingAlert", CallTarget::Others, {std::string("Ren (2)")});
  Frames(3);
  EXPECT_TRUE(At("OnlineChat/Typing")->activeSelf());
  EXPECT_EQ(TextAt("OnlineChat/Typing"), "Kira (1) is typing...");
  host->Call(ChatView(), "HideTypingAlert", CallTarget::Others);
  Frames(3);
  EXPECT_FALSE(At("OnlineChat/Typing")->activeSelf());
  Type("OnlineChat/Input", "hi all");
  Frames(3);
  EXPECT_FALSE(At("OnlineChat/Typing")->activeSelf());
  EXPECT_EQ(CountOf(calls, "ShowTypingAlert"), 1u);
  Click("OnlineChat/Send");
  Frames(3);
  EXPECT_EQ(Chat().lines().back(), "Spectator (3) - hi all\n");
  ASSERT_EQ(CountOf(calls, "ReciveMSG"), 1u);
  EXPECT_EQ(CountOf(calls, "HideTypingAlert"), 1u);
  EXPECT_EQ(At("OnlineChat/Input")->GetComponent<engine::ui::InputField>()->text(), "");

  // After the battle's end a message opens a chat that was never opened.
  Score::score->battleFinish = true;
  guest->Call(ChatView(), "ReciveMSG", CallTarget::Others, {std::string("gg"), std::string()});
  Frames(3);
  EXPECT_TRUE(Chat().chatInit);
}

TEST(OnlineChatText, LabelsByAccountNameAndPlace) {
  EXPECT_EQ(OnlineChat::Label("Kira", 2, false), "Kira (2)");
  EXPECT_EQ(OnlineChat::Label("", 3, true), "Spectator (3)");
  EXPECT_EQ(OnlineChat::Label("", 1, false), "Player (1)");
  // Characters, not bytes, are counted.
  const std::string wide = OnlineChat::BoundMessage(std::string(300, 'a') + "\xc3\xa9");
  EXPECT_EQ(wide.size(), OnlineChat::kMaxMessageCharacters);
  EXPECT_EQ(OnlineChat::BoundMessage(std::string(199, 'a') + "\xc3\xa9\xc3\xa9"), std::string(199, 'a') + "\xc3\xa9");
}

TEST_F(OnlineWatch, AWatcherIgnoresInvitationsAndGoesToTheWaitingRoomOnSpectatorLoading) {
  TwoPlayers(5);
  Fighters();
  JoinAsSpectator();
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Battle); }));
  Frames(3);
  host->Call(FinishView(), "OpponentReadyRematch", CallTarget::Others);
  Frames(3);
  EXPECT_FALSE(At("BattleUI/FinishMenu/Online/Rematch")->activeSelf());
  EXPECT_EQ(activeScene(), SceneIndex(Scene::Battle));
  guest->Call(FinishView(), "SpectatorLoading", CallTarget::Others);
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Spectator); }));
  EXPECT_TRUE(game->InRoom());
}

TEST_F(OnlineWatch, AFighterAcceptsTheOtherOnesInvitationAndRestartsInTheSameRoom) {
  BattleAsPlayer2();
  auto& calls = Record(*host);
  FinishMenu& menu = *At("OnlineBattle")->GetComponent<FinishMenu>();
  ServiceClient& watcher = NewPeer("Eve");
  watcher.JoinRoom("4711");
  Frames(3);
  // A watcher's invitation is refused; player 1's swaps the menu to the rematch button.
  watcher.Call(FinishView(), "OpponentReadyRematch", CallTarget::Others);
  Frames(3);
  EXPECT_FALSE(menu.rematch_btn->activeSelf());
  host->Call(FinishView(), "OpponentReadyRematch", CallTarget::Others);
  Frames(3);
  EXPECT_TRUE(menu.rematch_btn->activeSelf());
  EXPECT_FALSE(menu.playAgain_btn->activeSelf());
  // Accepting restarts this fighter (selection, same room) and answers player 1.
  menu.Rematch();
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Selection); }));
  EXPECT_EQ(CountOf(calls, "OpponentReadyRematch"), 1u);
  EXPECT_EQ(log.Count("online: OnlineRestart"), 1u);
  EXPECT_TRUE(game->InRoom());
}

TEST_F(OnlineWatch, TheInviterRestartsOnTheAnswerAndSendsTheWatchersToTheWaitingRoom) {
  BattleAsPlayer2();
  auto& calls = Record(*host);
  FinishMenu& menu = *At("OnlineBattle")->GetComponent<FinishMenu>();
  menu.SendInvitation();
  Frames(3);
  EXPECT_TRUE(menu.wait_btn->activeSelf());
  EXPECT_EQ(CountOf(calls, "OpponentReadyRematch"), 1u);
  // Player 1 accepts; the restart count-down's own "OnlineRestart" then changes nothing more.
  host->Call(FinishView(), "OpponentReadyRematch", CallTarget::Others);
  Frames(2);
  host->Call(SceneView(Scene::Battle, 2), "OnlineRestart", CallTarget::Others);
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Selection); }));
  EXPECT_EQ(CountOf(calls, "SpectatorLoading"), 1u);
  EXPECT_EQ(log.Count("online: OnlineRestart"), 1u);
}

TEST_F(OnlineWatch, AFallIsWrittenIntoTheScoringPlayersOwnScoreByThatPlayer) {
  BattleAsPlayer2();
  host->Call(SceneView(Scene::Battle, 2), "StartBattle", CallTarget::AllViaServer);
  ASSERT_TRUE(FramesUntil([] { return GuestPlayer::guestPlayer.get() != nullptr; }, 5.0));
  const int64_t hostFighter = host->AllocateViewId();
  host->Instantiate(hostFighter, "VantorPrefabs/Sora", {0, 0, -10}, {0, 0, 0, 1});
  ASSERT_TRUE(FramesUntil([] { return HostPlayer::hostPlayer.get() != nullptr; }));
  Frames(3);
  const int32_t me = game->service().LocalActor();
  // Player 1's fighter falls: the point is the guest side's, which this client (player 2) keeps.
  host->Call(hostFighter, "AddPoints", CallTarget::All);
  EXPECT_TRUE(FramesUntil([&] { return host->PlayerProp(me, "Score") == std::optional<Value>(int32_t{1}); }, 3.0));
  EXPECT_EQ(Score::score->enemyPoints, 1);
  // This client's own fighter falls: the host side's point is player 1's to write, not this client's.
  GuestPlayer::guestPlayer->object().GetComponent<ScoreController>()->AddPoints();
  Frames(3);
  EXPECT_EQ(Score::score->playerPoints, 1);
  EXPECT_FALSE(host->PlayerProp(host->LocalActor(), "Score").has_value());
  EXPECT_FALSE(log.Contains("\"Score\" not written"));
}

TEST_F(OnlineWatch, AFallArrivingWithItsFightersCopyCountsForTheOwnersSide) {
  TwoPlayers(5);
  JoinAsSpectator();
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Battle); }));
  Frames(3);
  // The copy and the call arrive in one batch: the call runs before the copy's first frame.
  const int64_t guestFighter = guest->AllocateViewId();
  guest->Instantiate(guestFighter, "VantorPrefabs/Ren", {0, 0, 10}, {0, 0, 0, 1});
  guest->Call(guestFighter, "AddPoints", CallTarget::All);
  ASSERT_TRUE(FramesUntil([] { return Score::score->playerPoints + Score::score->enemyPoints > 0; }, 3.0));
  EXPECT_EQ(Score::score->playerPoints, 1) << "player 2's fighter is on the guest side";
  EXPECT_EQ(Score::score->enemyPoints, 0);
}

TEST_F(OnlineWatch, ThePanelListsEveryoneAndTheViewsCycleWithTheHudHalves) {
  TwoPlayers(5);
  Fighters();
  host->SetNickName("Kira (1)");
  guest->SetNickName("Player (2)");
  JoinAsSpectator();
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Battle); }));
  Frames(70);
  EXPECT_EQ(TextAt("OnlinePanel/Panel/Online/Players/Count"), "3");
  EXPECT_EQ(TextAt("OnlinePanel/Panel/Online/RoomName"), "4711-eu");
  ASSERT_TRUE(log.Contains("online: room list 3: Kira (1), Player (2), Spectator (3)"));

  BattleUIManager& panel = *At("OnlinePanel/Panel")->GetComponent<BattleUIManager>();
  engine::Object* name1 = At("HUD/PlayerSide/Name");
  engine::Object* score2 = At("BattleUI/Score/P2");
  ASSERT_TRUE(name1 && score2);
  Click("OnlinePanel/Panel/Online/View");
  EXPECT_EQ(panel.spectatorView, 2);
  EXPECT_EQ(name1->transform().parent(), &At("HUD/OpponentSide/NamePos")->transform());
  EXPECT_EQ(score2->transform().parent(), &At("BattleUI/Score/P1Pos")->transform());
  Click("OnlinePanel/Panel/Online/View");
  Click("OnlinePanel/Panel/Online/View");
  EXPECT_EQ(panel.spectatorView, 1);
  EXPECT_EQ(name1->transform().parent(), &At("HUD/PlayerSide/NamePos")->transform());
  EXPECT_EQ(name1->transform().localPosition(), (engine::Vector3{0, 0, 0}));
}

TEST_F(OnlineWatch, APlayerLeavingTheBattleSendsTheWatcherToTheStartMenu) {
  TwoPlayers(5);
  Fighters();
  JoinAsSpectator();
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::Battle); }));
  Frames(3);
  guest->Disconnect();
  ASSERT_TRUE(FramesUntil([&] { return InScene(Scene::StartMenu); }));
  EXPECT_TRUE(log.Contains("Clear Connection"));
  EXPECT_TRUE(log.Contains("Player has disconnected"));
  EXPECT_TRUE(log.Contains("online: disconnected, cause "));
  EXPECT_FALSE(game->IsConnected());
  Frames(5);
  EXPECT_EQ(server->core().Stats().rooms, 1u) << "the two peers are left in their room";
}

}  // namespace
}  // namespace vantor
