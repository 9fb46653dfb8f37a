// Scene changes: requests during a change, the once-per-run how-to-play scene, changes asked
// while paused, the loading screen's tutorial and VS display, the counter's run to 99, the
// delayed-change components and the buttons that change scene.
#include "core/LevelChanger.h"

#include <gtest/gtest.h>

#include "core/BootFixture.h"
#include "core/HowToPlayManager.h"
#include "core/LevelChangeOnClick.h"
#include "core/NextScene.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "frontend/SpriteUIAnimation.h"
#include "support/CloudFixture.h"

namespace vantor::testing {
namespace {

// Records each scene change seen after the start menu is up: the three lists grow together, so
// index k in each belongs to the same change. The listener is added after BootToStartMenu, which
// keeps the boot's own changes out of the record.
class BootSceneChange : public BootFixture {
 protected:
  void SetUp() override {
    BootFixture::SetUp();
    BootToStartMenu();
    scenes().activeSceneChanged.AddListener([this](int, int scene) {
      changes.push_back(scene);
      numAtActivation.push_back(LoadingScreen::i ? LoadingScreen::i->num : -1.f);
      activationTimes.push_back(now());
    });
  }
  LevelChanger& changer() { return *LevelChanger::i; }
  LoadingScreen& screen() { return *LoadingScreen::i; }
  // Steps until the change under way has ended.
  bool Settle(double limit = 8.0) { return StepUntil([&] { return !changing(); }, limit); }

  std::vector<int> changes;
  std::vector<float> numAtActivation;
  std::vector<double> activationTimes;
};

TEST_F(BootSceneChange, ARequestDuringAChangeIsIgnored) {
  struct Case {
    const char* when;
    double after;  // seconds after the first request
  };
  // The times follow the course of a change without a tutorial: 1 s of fade-out, then a counter of
  // about 0.88 s. So 0.5 falls in the fade, 1.3 in the loading, and 1.85 just before the end at
  // roughly 1.88.
  const std::vector<Case> cases = {
      {"at once", 0.0}, {"while fading out", 0.5}, {"while loading", 1.3}, {"just before the end", 1.85}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    changes.clear();
    const int from = activeScene();
    const int target = from == 2 ? 7 : 2;
    changer().FadeToLevel(target);
    StepFor(c.after);
    ASSERT_TRUE(changing());
    changer().FadeToLevel(8);
    changer().FadeToNextLevel();
    EXPECT_EQ(changer().levelToLoad, target);
    ASSERT_TRUE(Settle());
    // The extra 2 s exceed the length of such a change, so a request that had been queued instead
    // of dropped would show up as a second entry.
    StepFor(2.0);
    EXPECT_EQ(changes, std::vector<int>{target});
  }
}

TEST_F(BootSceneChange, HowToPlayIsShownOncePerRunAndLaterRequestsGoToSelection) {
  struct Step {
    int requested;
    int expectedScene;
  };
  // The first request for 3 shows the how-to-play scene and sets the flag; from then on 3 leads to
  // 4, even when asked from scene 4 itself, as in the fourth step. Requests for 1 are unaffected.
  const std::vector<Step> steps = {{3, 3}, {1, 1}, {3, 4}, {3, 4}, {1, 1}, {3, 4}};
  EXPECT_FALSE(SystemManager::i->howToPlayShowed);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.requested);
    changer().FadeToLevel(s.requested);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(activeScene(), s.expectedScene);
    EXPECT_TRUE(SystemManager::i->howToPlayShowed);
  }
}

TEST_F(BootSceneChange, TheHowToPlayContinueButtonGoesToSelection) {
  changer().FadeToLevel(3);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(activeScene(), 3);
  engine::Object* button = runtime.Find("Continue");
  ASSERT_NE(button, nullptr);
  runtime.Step(kFrame);
  button->GetComponent<engine::ui::Button>()->Click();
  EXPECT_TRUE(changing());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(activeScene(), 4);
}

TEST_F(BootSceneChange, AChangeAskedWhilePausedCompletes) {
  struct Case {
    int scene;
    double limit;  // real seconds: fade-out, (tutorial), counter
  };
  // Fade-out and counter take about 1.88 s, which fits in 2.3 s; scene 5 gets 1.9 s more for its
  // tutorial. A change that waited in game time would not end here and would run into the limit.
  for (const Case& c : std::vector<Case>{{2, 2.3}, {5, 4.2}, {1, 2.3}}) {
    SCOPED_TRACE(c.scene);
    engine::Time::SetTimeScale(0.f);
    changer().FadeToLevel(c.scene);
    EXPECT_TRUE(Settle(c.limit));
    EXPECT_EQ(activeScene(), c.scene);
  }
}

class BootSceneChangeWithCloud : public BootSceneChange {
 protected:
  // Signs the test account in or out; true when the controller then sees the wanted state.
  bool SignedIn(bool wanted) {
    // A session that is already open is reused, as between the second and third battle case; a new
    // sign-in steps the runtime while it waits. The return value comes from the controller, not
    // from the client call.
    if (!wanted) cloud.client().SignOut();
    else if (!CloudController::i->IsConnected() && !cloud.SignIn([&] { runtime.Step(kFrame); })) return false;
    return CloudController::i->IsConnected() == wanted;
  }
  CloudFixture cloud;
};

// The service connection decides about the tutorial: being signed in to the cloud alone does not
// suppress it. The VS display needs both the connection and the account, so an online battle while
// signed out shows neither.
TEST_F(BootSceneChangeWithCloud, TheTutorialShowsOnlyBeforeAnOfflineBattle) {
  struct Case {
    const char* name;
    int scene;
    bool serviceConnected;
    bool signedIn;
    bool tutorial;
    bool vs;
  };
  const std::vector<Case> cases = {
      {"offline battle", 5, false, false, true, false},
      {"offline battle, signed in", 5, false, true, true, false},
      {"online battle, signed in", 5, true, true, false, true},
      {"online battle, signed out", 5, true, false, false, false},
      {"selection, offline", 4, false, false, false, false},
      {"start menu, online", 1, true, true, false, false},
  };
  cloud.CreateVerifiedAccount();
  SystemManager::i->qvPlayer.username = "Kiro";
  OnlineManager::i->OpUsername = "Rival";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    client.connected = c.serviceConnected;
    ASSERT_TRUE(SignedIn(c.signedIn));
    engine::Object& tutorial = screen().tutorial01->object();
    // Read only after SignedIn, which may step frames; taken earlier, the times below would come
    // too early for the change.
    const double start = now();
    changer().FadeToLevel(c.scene);
    StepTo(start + 1.1);  // fade-out over, loading screen up
    EXPECT_EQ(tutorial.activeSelf(), c.tutorial);
    EXPECT_EQ(screen().vsText->activeSelf(), c.vs);
    EXPECT_EQ(static_cast<bool>(screen().asyncOperation), !c.tutorial);
    if (c.vs) {
      EXPECT_EQ(screen().hostText->text, "Kiro");
      EXPECT_EQ(screen().guestText->text, "Rival");
    }
    if (c.tutorial) {
      // The load is due at 1.0 s of fade-out plus the tutorial's length; checking 0.05 s on either
      // side pins that moment down. The picture then stays up while the scene loads.
      StepTo(start + 1.0 + LoadingScreen::kTutorialSeconds - 0.05);
      EXPECT_FALSE(screen().asyncOperation);
      StepTo(start + 1.0 + LoadingScreen::kTutorialSeconds + 0.05);
      EXPECT_TRUE(screen().asyncOperation);
      EXPECT_TRUE(tutorial.activeSelf());
    }
    ASSERT_TRUE(Settle());
    EXPECT_EQ(activeScene(), c.scene);
    EXPECT_FALSE(tutorial.activeSelf());
    EXPECT_FALSE(screen().vsText->activeSelf());
  }
}

TEST_F(BootSceneChange, TheTutorialPicturePlaysWhileShown) {
  SpriteUIAnimation* tutorial = screen().tutorial01.get();
  ASSERT_FALSE(tutorial->m_SpriteArray.empty());
  changer().FadeToLevel(5);
  StepFor(1.0 + 1.5);
  // One picture every m_Speed seconds since the tutorial appeared 1 s in.
  const int shown = static_cast<int>(1.5f / tutorial->m_Speed);
  EXPECT_NEAR(tutorial->m_IndexSprite, shown, 1);
  EXPECT_FALSE(tutorial->m_Image->sprite().empty());
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(tutorial->m_CorotineAnim.running());
}

TEST_F(BootSceneChange, TheCounterRunsTo99BeforeTheSceneChanges) {
  changer().FadeToLevel(2);
  StepFor(1.0);
  std::vector<std::string> shown;
  double loadStart = -1;
  while (changing()) {
    if (screen().asyncOperation && loadStart < 0) loadStart = now();
    const std::string text = screen().progress->text;
    if (shown.empty() || shown.back() != text) shown.push_back(text);
    runtime.Step(kFrame);
  }
  ASSERT_EQ(changes, std::vector<int>{2});
  ASSERT_EQ(numAtActivation.size(), 1u);
  // 44 steps of 0.02 s make 0.88 s, hence a window from 0.85 to 1.0 that leaves a few frames for
  // starting the load and activating the scene.
  const double activated = activationTimes[0];
  EXPECT_GT(numAtActivation[0], 99.f);
  EXPECT_LE(numAtActivation[0], 100.f);
  // With the load reporting 0.9 at once, the speed is 0.1: 44 steps of 0.02 s take num past 99.
  EXPECT_GT(activated - loadStart, 0.85);
  EXPECT_LT(activated - loadStart, 1.0);
  // The percentage only climbs, as whole numbers with a sign.
  int last = -1;
  for (const std::string& text : shown) {
    // The text can be empty around the count, and stoi would throw on it; on "57%" it stops at the
    // sign and gives 57.
    if (text.empty()) continue;
    ASSERT_EQ(text.back(), '%') << text;
    const int value = std::stoi(text);
    EXPECT_GE(value, last);
    last = value;
  }
  EXPECT_EQ(last, 99);
  EXPECT_EQ(screen().progress->text, "");
}

TEST_F(BootSceneChange, RequestsForMissingScenesAreRefused) {
  // Scene 11 is the last one, so 12 is the first index past the end; -1 lies below the range and
  // 98 far above it. Each refusal logs one error.
  for (int scene : {-1, 12, 98}) {
    SCOPED_TRACE(scene);
    changer().FadeToLevel(scene);
    EXPECT_FALSE(changing());
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "there is no such scene"), 3u);
  StepFor(3.0);
  EXPECT_EQ(activeScene(), 1);
}

TEST_F(BootSceneChange, NextSceneStartsOneChangeOnly) {
  struct Case {
    const char* name;
    int startScene;
    bool changeAlreadyRunning;  // a change to scene 2 is under way when the delay passes
    std::vector<int> expected;
    size_t errors;
  };
  // In the second case the delay passes at 0.3 s, during the change to 2. The component waits and
  // then asks for the scene after the one now active, 2 + 1 = 3; a target fixed at the start would
  // have been 2. That 3 is not turned into 4 relies on no earlier case having shown how-to-play.
  const std::vector<Case> cases = {
      {"idle when the delay passes", 1, false, {2}, 0},
      {"a change under way when the delay passes", 1, true, {2, 3}, 0},
      {"no scene after the last one", 11, false, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(scenes().LoadScene(c.startScene));
    changes.clear();
    log.Clear();
    // On the scene changer's own object, which outlives every load.
    auto* next = changer().object().AddComponent<NextScene>();
    next->delay = 0.3f;
    if (c.changeAlreadyRunning) changer().FadeToLevel(2);
    StepFor(8.0);
    EXPECT_EQ(changes, c.expected);
    EXPECT_TRUE(next->fired());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), c.errors);
    // The component would otherwise stay on the persistent object beside the one added for the
    // next case.
    runtime.Destroy(next);
    runtime.Step(kFrame);
  }
}

TEST_F(BootSceneChange, DelayedAndMenuRequests) {
  // A delayed change waits in game time on the scene changer.
  changer().FadetoLevelDelay(2, 1.7f);
  StepFor(1.65);
  EXPECT_FALSE(changing());
  StepFor(0.1);
  EXPECT_TRUE(changing());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(activeScene(), 2);

  // MainMenu: connected to the multiplayer service it only disconnects.
  client.Reset(true, true);
  changer().MainMenu();
  EXPECT_FALSE(changing());
  EXPECT_EQ(client.requests, std::vector<std::string>{"Disconnect"});
  // The first call left the client disconnected, so the same call now starts the change to the
  // start menu, scene 1.
  changer().MainMenu();
  EXPECT_TRUE(changing());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(activeScene(), 1);

  client.Reset(true, true);
  changer().Disconnect();
  // The room is left before the connection is closed. The parentheses keep the comma in the braces
  // from splitting the macro's arguments.
  EXPECT_EQ(client.requests, (std::vector<std::string>{"LeaveRoom(inactive)", "Disconnect"}));
}

TEST_F(BootSceneChange, ButtonsChangeToTheirScene) {
  runtime.Step(kFrame);
  // The LAN entry sits on the start menu's two-player panel.
  runtime.Find("TwoPlayers")->GetComponent<engine::ui::Button>()->Click();
  runtime.Step(kFrame);
  engine::Object* lan = runtime.Find("LAN");
  ASSERT_NE(lan, nullptr);
  ASSERT_NE(lan->GetComponent<LevelChangeOnClick>(), nullptr);
  lan->GetComponent<engine::ui::Button>()->Click();
  // The second click arrives while the change is under way and must not add an entry.
  lan->GetComponent<engine::ui::Button>()->Click();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(changes, std::vector<int>{11});
}

}  // namespace
}  // namespace vantor::testing
