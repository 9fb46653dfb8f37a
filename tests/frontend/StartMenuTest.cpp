// The start menu (scene 1) headless from a fresh data folder: what its opening ends and sets, the
// entries to single player, survival and the tournament (paid once, or refused), the two panels,
// the tournament panel's reopening, going online, and a layout that keeps every control on the
// screen and apart.
#include "frontend/StarMenuManager.h"

#include <gtest/gtest.h>

#include "attacks/IncreaseSize.h"
#include "attacks/RotateSelf.h"
#include "core/BootFixture.h"
#include "core/Notifications.h"
#include "core/PlayerRecordFile.h"
#include "core/TournamentController.h"
#include "engine/app/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIRect.h"
#include "frontend/CrystalManager.h"
#include "frontend/TrophiesManager.h"

namespace vantor::testing {
namespace {

// Runs the start menu by pressing named buttons or calling the menu's methods, stepping frames,
// and checking the mode, the active scene, the notice text, the crystals and the requests the
// network client recorded. The fixture boots to scene 1 and looks up the menu there. Scene changes
// take time to fade, so tests wait with Settle before they read the active scene. BackToMenu looks
// the menu up again after its fade, since the pointer found earlier belongs to the previous load
// of the scene.
class StartMenu : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    BootToStartMenu();
    runtime.Step(kFrame);
    menu = runtime.FindObjectOfType<StarMenuManager>();
    ASSERT_NE(menu, nullptr);
  }
  // Must return void, because gtest's fatal assertions leave the function without a value.
  void Press(const char* name) {
    engine::Object* o = runtime.Find(name);
    ASSERT_NE(o, nullptr) << name;
    o->GetComponent<engine::ui::Button>()->Click();
  }
  // Gives false if a scene change is still running at the limit. Callers assert on the result so
  // that they do not read the scene halfway through a fade.
  bool Settle() { return StepUntil([&] { return !changing(); }, 8.0); }
  void BackToMenu() {
    LevelChanger::i->FadeToLevel(1);
    ASSERT_TRUE(Settle());
    runtime.Step(kFrame);
    menu = runtime.FindObjectOfType<StarMenuManager>();
  }
  std::string Notice() { return Notifications::i ? Notifications::i->barText->text : ""; }
  GameMode mode() { return SystemManager::i->mode; }

  StarMenuManager* menu = nullptr;
};

TEST_F(StartMenu, OpeningEndsTheConnectionAndTheTournamentAndShowsTheFee) {
  // Leftovers of a tournament and of an online game: each value differs from the one expected
  // after opening, so a field that was not reset shows up.
  TournamentController::i->characters = {"Sora", "Amon"};
  TournamentController::i->round = 2;
  client.Reset(true, true);
  OnlineManager::i->spectatorCode = "ABCD";
  SystemManager::i->mode = GameMode::Online;
  BackToMenu();
  // Compared as a whole list, so the order counts: the room is left before the connection is
  // closed, and nothing else is requested.
  EXPECT_EQ(client.requests, (std::vector<std::string>{"LeaveRoom(inactive)", "Disconnect"}));
  EXPECT_FALSE(mp::Active().IsConnected());
  EXPECT_TRUE(TournamentController::i->characters.empty());
  EXPECT_EQ(TournamentController::i->round, 0);
  EXPECT_EQ(mode(), GameMode::StartMenu);
  EXPECT_EQ(OnlineManager::i->spectatorCode, "");
  EXPECT_EQ(menu->PriceText->text, std::to_string(menu->TournamentPrice));
  // The payment test needs a real fee: with 0, a balance of 25 would look the same after paying
  // once, twice or not at all.
  EXPECT_GT(menu->TournamentPrice, 0);
}

TEST_F(StartMenu, SinglePlayerAndSurvivalSetTheirModeAndReachSelection) {
  struct Case {
    const char* button;
    GameMode mode;
    int firstScene;  // how-to-play is shown once a run
  };
  // The order of the rows matters. The first passes through how-to-play, scene 3; the third
  // presses the same button again and goes straight to 4, so the mode is not what decides.
  const std::vector<Case> cases = {{"SinglePlayer", GameMode::SinglePlayer, 3},
                                   {"Survival", GameMode::Survival, 4},
                                   {"SinglePlayer", GameMode::SinglePlayer, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Notifications::i->Log("old notice", 30.f, "info");
    runtime.StepFrames(3);
    // Makes sure the bar is really showing before the press, otherwise the check that it was
    // cleared would prove nothing.
    ASSERT_EQ(Notifications::i->barAnim->GetCurrentStateInfo(0).name, "NotificationOn");
    Press(c.button);
    Press(c.button);  // a second press during the fade changes nothing
    EXPECT_EQ(mode(), c.mode);
    runtime.Step(kFrame);
    EXPECT_NE(Notifications::i->barAnim->GetCurrentStateInfo(0).name, "NotificationOn") << "the notice bar is cleared";
    ASSERT_TRUE(Settle());
    EXPECT_EQ(activeScene(), c.firstScene);
    if (c.firstScene == 3) {
      runtime.Step(kFrame);
      Press("Continue");
      ASSERT_TRUE(Settle());
      EXPECT_EQ(activeScene(), 4);
    }
    EXPECT_EQ(mode(), c.mode);
    // Each row has to start from the menu with its mode reset, or the next press would be made in
    // another scene.
    BackToMenu();
    EXPECT_EQ(mode(), GameMode::StartMenu);
  }
}

TEST_F(StartMenu, TheTournamentIsPaidOnceOrRefused) {
  struct Case {
    const char* name;
    float crystals;
    bool leaveFirst;  // single player pressed before the entry
    float after;
    int scene;
    GameMode mode;
    int tourneyTimes;
  };
  const int fee = menu->TournamentPrice;
  // In the first row a second payment would leave 25 minus the fee instead of 25. The tournament
  // goes to scene 4 without how-to-play, which is why the third row, leaving for single player,
  // still meets scene 3.
  const std::vector<Case> cases = {
      {"enough crystals, entry pressed twice", fee + 25.f, false, 25.f, 4, GameMode::Tournament, 1},
      {"one crystal short", fee - 1.f, false, fee - 1.f, 1, GameMode::StartMenu, 0},
      {"already leaving for single player", fee + 25.f, true, fee + 25.f, 3, GameMode::SinglePlayer, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The setting outlasts a row: without this, the second row would read the 1 counted by the
    // first.
    engine::Settings::DeleteKey("TourneyTimes");
    SystemManager::i->qvPlayer.crystals = c.crystals;
    // Starts the fade first, so the tournament entry arrives while a change is already running and
    // must neither charge nor switch the mode.
    if (c.leaveFirst) Press("SinglePlayer");
    Press("Tournament");
    EXPECT_TRUE(runtime.Find("TourneyAlert"));
    Press("Enter");
    Press("Enter");
    // Read before Settle, so the crystals must be taken at the press and not on arrival in the
    // next scene.
    EXPECT_FLOAT_EQ(SystemManager::i->qvPlayer.crystals, c.after);
    // A changed balance means the fee was paid, so file and counter must agree with it. An
    // unchanged one is a refusal with a notice, except when the menu was already being left.
    if (c.after != c.crystals) {
      EXPECT_FLOAT_EQ(LoadPlayerData(recordFile()).player.crystals, c.after) << "saved at once";
      EXPECT_EQ(CrystalManager::i->number->text, CounterText(c.after));
    } else if (!c.leaveFirst) {
      EXPECT_EQ(Notice(), "You need more crystals");
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(activeScene(), c.scene);
    EXPECT_EQ(mode(), c.mode);
    EXPECT_EQ(engine::Settings::GetInt("TourneyTimes", 0), c.tourneyTimes);
    if (activeScene() != 1) BackToMenu();
  }
}

TEST_F(StartMenu, PanelsSwitchAndTheTournamentPanelReopensWhileClosing) {
  engine::Ref<engine::Object> base = menu->base_UI.get();
  engine::Ref<engine::Object> multi = menu->multiplayer_UI.get();
  EXPECT_TRUE(base->activeSelf());
  EXPECT_FALSE(multi->activeSelf());
  Press("TwoPlayers");
  EXPECT_FALSE(base->activeSelf());
  EXPECT_TRUE(multi->activeSelf());
  Press("Back");
  EXPECT_TRUE(base->activeSelf());
  EXPECT_FALSE(multi->activeSelf());

  engine::Object* alert = menu->tourneyAlert.get();
  engine::Object* cover = menu->points.get();
  // Taken before the panel is first opened, as the size that each opening has to reach again.
  const engine::Vector3 full = alert->transform().localScale();
  Press("Tournament");
  StepFor(1.0);
  EXPECT_EQ(alert->transform().localScale(), full);
  Press("Cancel");
  StepFor(0.1);
  // Shows that closing is really under way, so the call below interrupts it. If the closing
  // carried on regardless, the panel would end up hidden or shrunken after the next second.
  EXPECT_LT(alert->transform().localScale().y, full.y);
  menu->TourneyAlert();  // reopened while it closes
  StepFor(1.0);
  EXPECT_TRUE(alert->activeSelf());
  EXPECT_TRUE(cover->activeSelf());
  EXPECT_EQ(alert->transform().localScale(), full);

  // This time the closing runs to its end, so the last opening has to grow the panel back from its
  // closed state.
  menu->CloseTourneyAlert();
  StepFor(1.0);
  EXPECT_FALSE(alert->activeSelf());
  EXPECT_FALSE(cover->activeSelf());
  menu->TourneyAlert();
  StepFor(1.0);
  EXPECT_EQ(alert->transform().localScale(), full);
}

TEST_F(StartMenu, GoingOnline) {
  // An outdated app is refused.
  SystemManager::i->newUpdate = true;
  menu->Online2Players();
  EXPECT_EQ(Notice(), "You must update game before playing online");
  // The refusal comes before any request reaches the client.
  EXPECT_TRUE(client.requests.empty());
  SystemManager::i->newUpdate = false;

  // No connection within 10 s: the alert and the menu usable again; a late success still leads on.
  Press("TwoPlayers");
  Press("Online");
  EXPECT_EQ(client.requests, std::vector<std::string>{"ConnectUsingSettings"});
  EXPECT_EQ(Notice(), "Connecting with server... Please wait");
  EXPECT_TRUE(menu->blockButtons->activeSelf());
  EXPECT_TRUE(menu->isoLogo->rotate);
  // 9.9 s lies just inside the limit, and the further 0.2 s makes 10.1 s, just past it, so the two
  // checks pin the timeout from both sides.
  StepFor(9.9);
  EXPECT_TRUE(menu->blockButtons->activeSelf());
  StepFor(0.2);
  EXPECT_EQ(Notice(), "Check internet connection!");
  EXPECT_FALSE(menu->blockButtons->activeSelf());
  client.connected = true;
  // The event is raised by hand here, after the alert has already released the buttons.
  OnlineManager::ConnectedToMaster().Invoke();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(activeScene(), 2);

  // Connected within the 10 s: no alert.
  client.Reset(false, false);
  BackToMenu();
  menu->Online2Players();
  // Sets the flag without raising the event, so no scene change starts and the menu can still be
  // examined after 10.5 s. The buttons stay blocked because the timeout, which would free them,
  // finds a connection.
  client.connected = true;
  StepFor(10.5);
  EXPECT_NE(Notice(), "Check internet connection!");
  EXPECT_TRUE(menu->blockButtons->activeSelf());
}

TEST_F(StartMenu, TheVersionLineAndTheCountersShowOnScreen) {
  EXPECT_FALSE(menu->version->enabled());
  Press("Title");
  EXPECT_TRUE(menu->version->enabled());
  EXPECT_EQ(menu->version->text, "Version " + engine::Application::version());

  SystemManager::i->qvPlayer.crystals = 12.5f;
  SystemManager::i->qvPlayer.trophies = 3.f;
  CrystalManager::i->UpdateCrystals();
  TrophiesManager::i->UpdateTrophies();
  // A fraction is kept, while a whole number is shown without decimals.
  EXPECT_EQ(CrystalManager::i->number->text, "12.5");
  EXPECT_EQ(TrophiesManager::i->number->text, "3");
  // The canvas is 1920 by 1080 with its origin in the centre. A rectangle lies inside it when its
  // min and max corners both do.
  const engine::ui::Rect screen{{-960.f, -540.f}, {960.f, 540.f}};
  for (engine::ui::Text* number : {CrystalManager::i->number.get(), TrophiesManager::i->number.get()}) {
    const engine::ui::Rect r = engine::ui::UIRect::CanvasRectOf(number->object());
    EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max)) << number->object().name;
    EXPECT_GT(r.size().x, 50.f);
  }
}

TEST_F(StartMenu, EveryControlIsLabelledOnScreenAndApartFromItsNeighbours) {
  // Each panel in turn, as the player sees it.
  std::vector<std::function<void()>> views = {[] {}, [&] { menu->ShowMultiplayerUI(true); },
                                              [&] {
                                                // Undoes the previous view before opening the alert,
                                                // so the views must run in their listed order.
                                                menu->ShowMultiplayerUI(false);
                                                menu->TourneyAlert();
                                                // Lets the alert grow to full size, since the
                                                // rectangles are measured right afterwards.
                                                StepFor(1.0);
                                              }};
  const engine::ui::Rect screen{{-960.f, -540.f}, {960.f, 540.f}};
  for (size_t v = 0; v < views.size(); ++v) {
    SCOPED_TRACE(v);
    views[v]();
    std::vector<engine::ui::Button*> buttons;
    for (engine::ui::Button* b : runtime.FindObjectsOfType<engine::ui::Button>())
      if (b->object().transform().IsChildOf(menu->transform())) buttons.push_back(b);
    // Keeps the loops below from passing with little or nothing to compare.
    ASSERT_GE(buttons.size(), 4u);
    for (size_t i = 0; i < buttons.size(); ++i) {
      engine::Object& o = buttons[i]->object();
      ASSERT_NE(o.GetComponent<engine::ui::UIRect>(), nullptr) << o.name;
      auto* label = o.GetComponentInChildren<engine::ui::Text>();
      ASSERT_NE(label, nullptr) << o.name;
      EXPECT_FALSE(label->text.empty()) << o.name;
      const engine::ui::Rect r = engine::ui::UIRect::CanvasRectOf(o);
      EXPECT_TRUE(screen.Contains(r.min) && screen.Contains(r.max)) << o.name;
      for (size_t j = i + 1; j < buttons.size(); ++j) {
        const engine::ui::Rect q = engine::ui::UIRect::CanvasRectOf(buttons[j]->object());
        // The comparisons are strict, so touching edges are no overlap: with x from 0 to 100 and
        // from 100 to 200, 100 < 100 is false.
        const bool overlap = r.min.x < q.max.x && q.min.x < r.max.x && r.min.y < q.max.y && q.min.y < r.max.y;
        // True when exactly one of the two buttons belongs to the alert, which may cover the menu
        // behind it. Two buttons of the alert, or two of the menu, must still keep apart.
        const bool alertOverMenu = v == 2 && (o.transform().IsChildOf(menu->tourneyAlert->transform()) !=
                                              buttons[j]->object().transform().IsChildOf(menu->tourneyAlert->transform()));
        EXPECT_FALSE(overlap && !alertOverMenu) << o.name << " / " << buttons[j]->object().name;
      }
    }
  }
}

}  // namespace
}  // namespace vantor::testing
