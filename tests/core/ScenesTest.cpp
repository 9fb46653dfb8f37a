// The scene assets 0 to 11 and the developer room (99): each loads cleanly through the scene changer, the boot scene's
// objects outlive every load, and the LAN menu sets the LAN mode and role and keeps its LAN
// object through selection and the battle only.
#include <gtest/gtest.h>

#include "core/BootFixture.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Button.h"
#include "frontend/CrystalsNotification.h"
#include "lan/LocalMultiplayerData.h"
#include "lan/TCPConnection.h"
#include "lan/UDPConnectionManager.h"

namespace vantor::testing {
namespace {

class BootScenes : public BootFixture {};

TEST_F(BootScenes, EverySceneLoadsThroughTheSceneChangerAndTheBootObjectsStay) {
  struct SceneEntry {
    int number;
    const char* name;
  };
  const std::vector<SceneEntry> table = {
      {0, "boot"},        {1, "startmenu"},    {2, "lobby"},      {3, "howtoplay"},
      {4, "selection"},   {5, "battle"},       {6, "tournament"}, {7, "account"},
      {8, "friends"},     {9, "friendbattle"}, {10, "spectator"}, {11, "lan"},
      {99, "devroom"},
  };
  for (const SceneEntry& s : table) {
    auto info = engine::Assets::FindScene(s.number);
    ASSERT_TRUE(info) << s.number;
    EXPECT_EQ(info->name, s.name);
  }
  BootToStartMenu();
  runtime.Step(kFrame);
  const std::vector<engine::Object*> longLived = {
      &SystemManager::i->object(), &LevelChanger::i->object(), &LoadingScreen::i->object(),
      &CloudController::i->object(), &OnlineManager::i->object(), &CrystalsNotification::i->object()};
  for (engine::Object* o : longLived) EXPECT_TRUE(o->keepAlive()) << o->name;

  for (const SceneEntry& s : table) {
    if (s.number == 0) continue;
    SCOPED_TRACE(s.name);
    LevelChanger::i->FadeToLevel(s.number);
    ASSERT_TRUE(StepUntil([&] { return !changing(); }, 6.0));
    // Scene 3 is shown once; it was asked for first here, so every scene is reached as asked.
    EXPECT_EQ(activeScene(), s.number);
    EXPECT_TRUE(log.Contains("Scene " + std::to_string(s.number) + " (" + s.name + ") active"));
    for (engine::Object* o : longLived) EXPECT_TRUE(o->alive());
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0u);
  for (const auto& e : log.entries())
    if (e.level != engine::LogLevel::Info) ADD_FAILURE() << e.text;
}

TEST_F(BootScenes, TheLanMenuSetsTheModeAndRoleAndKeepsItsObjectThroughSelectionAndBattle) {
  BootToStartMenu();
  LevelChanger::i->FadeToLevel(11);
  ASSERT_TRUE(StepUntil([&] { return !changing(); }));
  runtime.Step(kFrame);
  EXPECT_EQ(SystemManager::i->mode, GameMode::LocalMultiplayer);

  engine::Ref<engine::Object> lan = runtime.Find("LAN");
  ASSERT_TRUE(lan);
  // The link listens on loopback at a free port here, not on the machine's interfaces.
  TCPConnection* link = lan->GetComponent<TCPConnection>();
  ASSERT_TRUE(link);
  EXPECT_EQ(link->port, 55555);
  EXPECT_EQ(link->localData.get(), lan->GetComponent<LocalMultiplayerData>());
  UDPConnectionManager* udp = lan->GetComponent<UDPConnectionManager>();
  ASSERT_TRUE(udp);
  link->bindAddress = "127.0.0.1";
  link->port = 0;
  udp->bindAddress = "127.0.0.1";
  engine::Object* menu = runtime.Find("LanMenu");
  ASSERT_TRUE(menu);
  auto tap = [&](const char* path) {
    engine::Transform* button = menu->transform().Find(path);
    ASSERT_TRUE(button) << path;
    button->object().GetComponent<engine::ui::Button>()->Click();
  };
  auto shown = [&](const char* panel) { return menu->transform().Find(panel)->object().activeSelf(); };
  EXPECT_TRUE(shown("Start"));
  // Each role's button sets the role and opens the UDP endpoint before its panel shows.
  struct RoleCase {
    const char* button;
    PlayerType expected;
    bool isHost;
    const char* panel;
    const char* back;
  };
  for (const RoleCase& c : std::vector<RoleCase>{{"Start/Join", PlayerType::Guest, false, "Searching", "Searching/Back"},
                                                 {"Start/Host", PlayerType::Host, true, "Create", "Create/Back"}}) {
    SCOPED_TRACE(c.button);
    tap(c.button);
    EXPECT_EQ(SystemManager::i->playerType, c.expected);
    EXPECT_EQ(lan->GetComponent<LocalMultiplayerData>()->isHost, c.isHost);
    EXPECT_EQ(link->isServer, c.isHost);
    EXPECT_TRUE(udp->open());
    EXPECT_TRUE(shown(c.panel));
    EXPECT_FALSE(shown("Start"));
    tap(c.back);
    EXPECT_TRUE(shown("Start"));
  }

  struct Visit {
    int scene;
    bool lanObjectStays;
  };
  for (const Visit& v : std::vector<Visit>{{4, true}, {5, true}, {4, true}, {1, false}}) {
    SCOPED_TRACE(v.scene);
    LevelChanger::i->FadeToLevel(v.scene);
    ASSERT_TRUE(StepUntil([&] { return !changing(); }));
    runtime.Step(kFrame);
    EXPECT_EQ(activeScene(), v.scene);
    EXPECT_EQ(static_cast<bool>(lan), v.lanObjectStays);
  }
}

}  // namespace
}  // namespace vantor::testing
