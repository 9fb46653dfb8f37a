// The components kept from the game's early development and for device tests: the stats panel,
// the keyboard test movers, the enemy marker, the skin-part swap, the on-screen log, the
// number-to-zero test and the early battle set-up, each driven through the virtual input
// device or by its methods as its controls call them.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/AddCustomPart.h"
#include "core/Character.h"
#include "core/Counter.h"
#include "core/CustomLog.h"
#include "core/DesktopInputs.h"
#include "core/Enemy.h"
#include "core/Global.h"
#include "core/MobileInputs.h"
#include "core/MoveWithKeys.h"
#include "core/NormalMode.h"
#include "core/PlayerStats.h"
#include "core/TestingController.h"
#include "cpu/AI.h"
#include "engine/anim/StateMachine.h"
#include "engine/anim/StateMachineAsset.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"

namespace vantor {
namespace {

// One runtime step lasts 0.02 s of real time, so 50 steps make a second at time scale 1 and 25
// steps cover the same game time at scale 2.
constexpr float kFrame = 1.f / 50.f;

// Base for the tests below. The input device, the time scale and the stats values are shared by
// the whole process, so SetUp and TearDown put them back; objects belong to the fixture's own
// runtime.
class DevComponents : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Assets::SetRoot(VANTOR_ASSETS_DIR);
    engine::Time::SetTimeScale(1.f);
    // Both values are static and outlive the panel that changed them, so without this a test would
    // begin with what an earlier one left.
    PlayerStats::lifes = 0;
    PlayerStats::defense = 0;
  }
  void TearDown() override {
    // A key or button still held here would be seen as pressed by the next test, which uses the
    // same device.
    engine::Input::device().ReleaseAll();
    runtime.DestroyAllImmediately();
    engine::Time::SetTimeScale(1.f);
  }
  engine::VirtualInputDevice& device() { return engine::Input::device(); }
  // Puts each text on an object of its own, so a text stays when the object of the component that
  // writes to it is destroyed.
  engine::ui::Text* NewText(const std::string& name) {
    return runtime.CreateObject(name)->AddComponent<engine::ui::Text>();
  }
  // A figure with the test state machine.
  engine::Object* Figure(const std::string& name) {
    engine::Object* o = runtime.CreateObject(name);
    std::string error;
    auto* anim = o->AddComponent<engine::StateMachine>();
    anim->asset = engine::StateMachineAsset::Load("DevRoom/TestFigure", error);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    // After a failed load the figure is still returned, with an empty asset.
    EXPECT_TRUE(anim->asset) << error;
    return o;
  }

  // Declared before the runtime and therefore destroyed after it, so the capture is still there
  // while the runtime shuts down.
  engine::LogCapture log;
  engine::Runtime runtime;
};

// --- stats panel ----------------------------------------------------------------------------------

TEST_F(DevComponents, PlayerStatsShowBothValuesAndNeverGoBelowZero) {
  auto* stats = runtime.CreateObject("Stats")->AddComponent<PlayerStats>();
  stats->lifesText = NewText("Lifes");
  stats->defenseText = NewText("Defense");
  // The panel registers itself in PlayerStats::i during its first frame. The two texts are
  // assigned before that step, so they are in place when it runs.
  runtime.Step(kFrame);
  ASSERT_EQ(PlayerStats::i.get(), stats);
  struct Case {
    const char* what;
    std::function<void(PlayerStats&)> act;
    const char* lifes;
    const char* defense;
  };
  // Each row starts from 10 and 10. Losing 15 of 10 stops at 0 and not at -5, two losses of 4
  // leave 2, and a negative loss must not raise a value above 10.
  const std::vector<Case> cases = {
      {"restored", [](PlayerStats&) {}, "10", "10"},
      {"3 lives lost", [](PlayerStats& s) { s.LoseLife(3); }, "7", "10"},
      {"15 lives lost of 10", [](PlayerStats& s) { s.LoseLife(15); }, "0", "10"},
      {"all defence lost exactly", [](PlayerStats& s) { s.LoseDefense(10); }, "10", "0"},
      {"twice", [](PlayerStats& s) { s.LoseDefense(4), s.LoseDefense(4); }, "10", "2"},
      {"a negative loss", [](PlayerStats& s) { s.LoseLife(-5), s.LoseDefense(-1); }, "10", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Neither value exceeds 10 here, so these losses empty both whatever the row before left.
    // RestoreStats is then seen to bring them back from 0 to 10.
    stats->LoseLife(10);
    stats->LoseDefense(10);
    stats->RestoreStats();
    c.act(*stats);
    // No frame runs between the action and this check, so the methods themselves have to refresh
    // the texts.
    EXPECT_EQ(stats->lifesText->text, c.lifes);
    EXPECT_EQ(stats->defenseText->text, c.defense);
  }
}

TEST_F(DevComponents, ASecondStatsPanelOrOnScreenLogStepsAsideAndTheFirstStaysRegistered) {
  auto* firstStats = runtime.CreateObject("Stats")->AddComponent<PlayerStats>();
  auto* firstLog = runtime.CreateObject("Log")->AddComponent<CustomLog>();
  // The first pair must run its first frame alone. If all four components were created before this
  // step, the test would not settle which of them registers first.
  runtime.Step(kFrame);
  engine::Object* secondStatsObject = runtime.CreateObject("Stats2");
  secondStatsObject->AddComponent<PlayerStats>();
  engine::Object* secondLogObject = runtime.CreateObject("Log2");
  secondLogObject->AddComponent<CustomLog>();
  // These references turn empty when their object is destroyed, which lets the test ask about an
  // object that may be gone. The raw pointers would dangle.
  engine::Ref<engine::Object> statsKept(secondStatsObject), logGone(secondLogObject);
  runtime.StepFrames(2, kFrame);

  EXPECT_EQ(PlayerStats::i.get(), firstStats);
  EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));
  ASSERT_TRUE(statsKept) << "the stats panel removes only itself";
  EXPECT_EQ(statsKept->GetComponent<PlayerStats>(), nullptr);
  EXPECT_EQ(CustomLog::i.get(), firstLog);
  EXPECT_FALSE(logGone) << "the second log destroys its object";

  runtime.Destroy(&firstLog->object());
  runtime.Step(kFrame);
  EXPECT_FALSE(CustomLog::i) << "the registered log clears its place when it goes";
}

// --- keyboard test movers -------------------------------------------------------------------------

TEST_F(DevComponents, TheTestFigureTurnsAndWalksPerSecondOfGameTimeAndTellsItsMachine) {
  struct Case {
    float horizontal, vertical;
    // Full input turns 200 degrees per second, so -0.5 gives -100, which the Euler angle reports
    // as 260.
    float turned;  // degrees about y after one second of physics steps
    // Full input walks 5 units per second, so -0.4 ends at -2. No row mixes turning and walking,
    // since a turning figure would leave the z axis and the distance could not be read from z
    // alone.
    float walked;  // along its starting forward
  };
  const std::vector<Case> cases = {
      {1.f, 0.f, 200.f, 0.f},
      {-0.5f, 0.f, 360.f - 100.f, 0.f},
      {0.f, 1.f, 0.f, 5.f},
      {0.f, -0.4f, 0.f, -2.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.horizontal) + "," + std::to_string(c.vertical));
    engine::Object* o = Figure("Figure");
    auto* figure = o->AddComponent<Character>();
    device().SetAxis("Horizontal", c.horizontal);
    device().SetAxis("Vertical", c.vertical);
    runtime.Step(kFrame);  // input polled, first frame run
    // The pose is reset after the frame has read the axes, so movement made during that frame does
    // not count towards the second measured below.
    o->transform().SetPosition({0.f, 0.f, 0.f});
    o->transform().SetRotation(engine::Quaternion::identity());
    // Adding 0.5 before the cast rounds to the nearest count; a quotient of 49.999 would otherwise
    // be cut to 49 and lose a step.
    const int steps = static_cast<int>(1.f / engine::Time::fixedDeltaTime() + 0.5f);
    // The physics step is called by hand so that exactly this many are measured, independent of
    // how many the runtime would fit into a frame.
    for (int k = 0; k < steps; ++k) figure->OnPhysicsStep();
    EXPECT_NEAR(o->transform().eulerAngles().y, c.turned, 1e-2f);
    EXPECT_NEAR(o->transform().position().z, c.walked, 1e-3f);
    EXPECT_FLOAT_EQ(figure->x, c.horizontal);
    EXPECT_FLOAT_EQ(figure->y, c.vertical);
    auto* anim = o->GetComponent<engine::StateMachine>();
    EXPECT_FLOAT_EQ(anim->GetFloat("SpeedX"), c.horizontal);
    EXPECT_FLOAT_EQ(anim->GetFloat("SpeedY"), c.vertical);
    runtime.DestroyImmediately(o);
  }
}

TEST_F(DevComponents, TheKeyMoverStepsAlongItsOwnAxesAndItsButtonsDoNothing) {
  engine::Object* o = runtime.CreateObject("Mover");
  auto* mover = o->AddComponent<MoveWithKeys>();
  // Turned a quarter clockwise: its right is world -z, its forward world +x.
  const engine::Quaternion quarter = engine::Quaternion::Euler(0.f, 90.f, 0.f);
  struct Case {
    float horizontal, vertical;
    bool buttons;
    engine::Vector3 step;
  };
  // A full axis moves 0.1 per physics step. In the third row -1 to the right, where right is world
  // -z, gives +0.1 on z, and 0.5 forward gives 0.05 on x.
  const std::vector<Case> cases = {
      {1.f, 0.f, false, {0.f, 0.f, -0.1f}},
      {0.f, 1.f, false, {0.1f, 0.f, 0.f}},
      {-1.f, 0.5f, false, {0.05f, 0.f, 0.1f}},
      {0.f, 0.f, true, {0.f, 0.f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.horizontal) + "," + std::to_string(c.vertical));
    device().SetAxis("Horizontal", c.horizontal);
    device().SetAxis("Vertical", c.vertical);
    // The buttons are set in each row, released as well as pressed, so that a row never inherits
    // them from the one before.
    for (const char* button : {"Fire1", "Fire2", "Fire3"})
      c.buttons ? device().PressButton(button) : device().ReleaseButton(button);
    runtime.Step(kFrame);
    o->transform().SetPosition({1.f, 2.f, 3.f});
    o->transform().SetRotation(quarter);
    mover->OnPhysicsStep();
    const engine::Vector3 moved = o->transform().position() - engine::Vector3{1.f, 2.f, 3.f};
    EXPECT_NEAR(moved.x, c.step.x, 1e-5f);
    EXPECT_NEAR(moved.y, c.step.y, 1e-5f);
    EXPECT_NEAR(moved.z, c.step.z, 1e-5f);
  }
}

TEST_F(DevComponents, TheEnemyMarkerTagsItsObjectAndPutsItOnTheGuestSide) {
  GlobalClass::Global::TestGlobal();  // the early global hook is there and does nothing
  engine::Object* o = runtime.CreateObject("Target");
  auto* marker = o->AddComponent<Enemy>();
  // The reference is static, so this also requires that no marker from an earlier test is still
  // held in it.
  EXPECT_FALSE(Enemy::enemy) << "not before its first frame";
  runtime.Step(kFrame);
  EXPECT_EQ(Enemy::enemy.get(), marker);
  EXPECT_EQ(o->tag, "Enemy");
  EXPECT_EQ(o->layer, 8);
}

// --- skin-part swap -------------------------------------------------------------------------------

class PartSwap : public DevComponents {
 protected:
  // Builds Figure with the children Hips and Body, and Head under Hips. Body is bent by hips and
  // head in that order, which is the order a copied part has to repeat.
  void SetUp() override {
    DevComponents::SetUp();
    figure = runtime.CreateObject("Figure");
    hips = runtime.CreateObject("Hips", &figure->transform());
    head = runtime.CreateObject("Head", &hips->transform());
    auto* body = runtime.CreateObject("Body", &figure->transform())->AddComponent<engine::SkinnedMeshRenderer>();
    body->bones = {hips, head};
    body->rootBone = hips;
    swap = figure->AddComponent<AddCustomPart>();
    swap->original = body;
    swap->newPart = engine::Assets::LoadTemplate("DevRoom/Hat");
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // template being there.
    ASSERT_TRUE(swap->newPart);
    runtime.Step(kFrame);
  }
  void Tap(engine::KeyCode key) {
    device().TapKey(key);
    runtime.StepFrames(2, kFrame);  // pressed, then released
  }
  // Collects the copies afresh on each call, looking only at direct children of the figure. Call
  // it again after a key press, because an earlier list may hold a removed part.
  std::vector<engine::SkinnedMeshRenderer*> Parts() {
    std::vector<engine::SkinnedMeshRenderer*> parts;
    for (engine::Transform* child : figure->transform().children())
      if (child->object().name == "Hat(Clone)") parts.push_back(child->object().GetComponent<engine::SkinnedMeshRenderer>());
    return parts;
  }
  engine::Object* figure = nullptr;
  engine::Object* hips = nullptr;
  engine::Object* head = nullptr;
  AddCustomPart* swap = nullptr;
};

TEST_F(PartSwap, JAddsAPartBentByTheOriginalsBonesAndKRemovesTheLastOne) {
  Tap(engine::KeyCode::J);
  ASSERT_EQ(Parts().size(), 1u);
  engine::SkinnedMeshRenderer* part = Parts()[0];
  EXPECT_EQ(swap->spawnedMesh.get(), part);
  // The part must refer to the very same bone objects, not to copies of them, or it would not
  // follow the figure's movement.
  ASSERT_EQ(part->bones.size(), 2u);
  EXPECT_EQ(part->bones[0].get(), hips);
  EXPECT_EQ(part->bones[1].get(), head);
  EXPECT_EQ(part->rootBone.get(), hips);
  EXPECT_EQ(log.Count("Part Added"), 1u);

  Tap(engine::KeyCode::J);
  EXPECT_EQ(Parts().size(), 2u) << "each J adds another copy";
  Tap(engine::KeyCode::K);
  ASSERT_EQ(Parts().size(), 1u);
  EXPECT_EQ(Parts()[0], part) << "the latest copy goes";
  EXPECT_EQ(log.Count("Part Removed"), 1u);
}

TEST_F(PartSwap, KWithoutAnEarlierJStillWritesPartRemovedAndRemovesNothing) {
  // Counts all children and not just the hats, so the loss of Hips or Body would be noticed too.
  const size_t children = figure->transform().children().size();
  Tap(engine::KeyCode::K);
  EXPECT_EQ(log.Count("Part Removed"), 1u);
  EXPECT_EQ(figure->transform().children().size(), children);
  EXPECT_EQ(log.Count("Part Added"), 0u);
}

// --- on-screen log and number-to-zero test --------------------------------------------------------

TEST_F(DevComponents, TheOnScreenLogAppendsWithTwoLineBreaksClearsAndAddsTestWhileEIsHeld) {
  auto* screenLog = runtime.CreateObject("Log")->AddComponent<CustomLog>();
  screenLog->content = NewText("Content");
  screenLog->content->rich = true;
  runtime.Step(kFrame);
  screenLog->AddMessage("Hello");
  screenLog->AddMessage("<b>second</b>");
  EXPECT_EQ(screenLog->content->text, "Hello\n\n<b>second</b>\n\n");
  screenLog->Clear();
  EXPECT_EQ(screenLog->content->text, "");
  // PressKey holds the key until ReleaseKey, unlike the tap used for the part swap. Three frames
  // held give three lines, and the three frames after the release must add none.
  device().PressKey(engine::KeyCode::E);
  runtime.StepFrames(3, kFrame);
  device().ReleaseKey(engine::KeyCode::E);
  runtime.StepFrames(3, kFrame);
  EXPECT_EQ(screenLog->content->text, "TEST\n\nTEST\n\nTEST\n\n") << "one per frame held";
}

TEST_F(DevComponents, TheNumberTestCountsFromFourteenToZeroInOnePointFourSecondsOfGameTime) {
  // The count follows game time: a frame advances it by 0.02 s at scale 1 and by 0.04 s at scale
  // 2, so the second run needs half as many frames.
  for (const float scale : {1.f, 2.f}) {
    SCOPED_TRACE(scale);
    engine::Time::SetTimeScale(scale);
    auto* test = runtime.CreateObject("Testing")->AddComponent<TestingController>();
    test->testingText = NewText("Shown");
    runtime.Step(kFrame);
    test->Test();
    const std::regex twoDecimals(R"(\d+\.\d\d)");
    float last = 14.f;
    // Summed alongside the runtime to tell where the count should be. The loop below adds the
    // coming frame before comparing, so no value is checked at 1.3 s or later.
    float gameTime = 0.f;
    // Up to 1.3 s of game time it is still counting, and falls every frame.
    while (gameTime + kFrame * scale < 1.3f) {
      runtime.Step(kFrame);
      gameTime += kFrame * scale;
      const std::string shown = test->testingText->text;
      ASSERT_TRUE(std::regex_match(shown, twoDecimals)) << shown;
      const float value = std::stof(shown);
      EXPECT_LT(value, last);
      EXPECT_GT(value, 0.f);
      last = value;
    }
    // The small margin is larger than the rounding error of the sum. At scale 2, 35 frames add up
    // to about 1.4, and one more still runs, so the end is surely passed.
    while (gameTime < 1.4f + 1e-4f) {
      runtime.Step(kFrame);
      gameTime += kFrame * scale;
    }
    EXPECT_EQ(test->testingText->text, "0.00");
    runtime.StepFrames(5, kFrame);
    EXPECT_EQ(test->testingText->text, "0.00") << "it stays there";
    runtime.DestroyImmediately(&test->object());
  }
}

// --- early battle set-up --------------------------------------------------------------------------

class EarlyBattle : public DevComponents {
 protected:
  // Sets every field before any frame runs, because the mode creates its figures in its first
  // frame. Callers step the runtime themselves afterwards.
  NormalMode* Setup(bool online, bool mobile, bool multiplayer) {
    countdown = runtime.CreateObject("Counter")->AddComponent<Counter>();
    engine::Object* o = runtime.CreateObject("NormalMode");
    // A quarter turn makes it visible that the figures take over this object's rotation; with no
    // turn an ignored rotation would pass unnoticed.
    o->transform().SetRotation(engine::Quaternion::Euler(0.f, 90.f, 0.f));
    mode = o->AddComponent<NormalMode>();
    mode->counter = countdown;
    mode->playerTemplate = engine::Assets::LoadTemplate("DevRoom/TestPlayer");
    mode->enemyTemplate = engine::Assets::LoadTemplate("DevRoom/TestEnemy");
    mode->online = online;
    mode->mobile = mobile;
    mode->multiplayer = multiplayer;
    return mode;
  }
  // False for a missing object or component as well as for a disabled one.
  template <class T>
  static bool On(engine::Object* o) {
    auto* c = o ? o->GetComponent<T>() : nullptr;
    return c && c->enabled();
  }
  Counter* countdown = nullptr;
  NormalMode* mode = nullptr;
};

TEST_F(EarlyBattle, ItCreatesBothFiguresTurnedAsItIsAndFindsThemByTag) {
  Setup(false, false, false);
  runtime.Step(kFrame);
  ASSERT_TRUE(mode->player);
  ASSERT_TRUE(mode->enemy);
  EXPECT_EQ(mode->player->name, "TestPlayer(Clone)");
  EXPECT_EQ(mode->enemy->name, "TestEnemy(Clone)");
  const engine::Vector3 p = mode->player->transform().position(), e = mode->enemy->transform().position();
  EXPECT_EQ(p, NormalMode::kPlayerSpawn);
  EXPECT_EQ(e, NormalMode::kEnemySpawn);
  EXPECT_NEAR(mode->player->transform().eulerAngles().y, 90.f, 1e-3f);
  EXPECT_NEAR(mode->enemy->transform().eulerAngles().y, 90.f, 1e-3f);

  mode->Attacking(true);
  mode->Jumping(true);
  auto* anim = mode->player->GetComponent<engine::StateMachine>();
  EXPECT_TRUE(anim->GetBool("Attack"));
  EXPECT_TRUE(anim->GetBool("Jump"));
  mode->Attacking(false);
  EXPECT_FALSE(anim->GetBool("Attack"));
}

TEST_F(EarlyBattle, AfterGoEachStepEnablesTheDriversItsModeNames) {
  struct Case {
    const char* name;
    bool online, mobile, multiplayer;
    bool playerKeys, playerTouch, enemyKeys, enemyCpu, blockerActive;
  };
  // The computer drives the enemy only when the battle is neither online nor multiplayer; in both
  // of those the enemy gets keys. Only the touch row switches the blocker off.
  const std::vector<Case> cases = {
      {"against the CPU", false, false, false, true, false, false, true, true},
      {"two on one keyboard", false, false, true, true, false, true, false, true},
      {"touch", false, true, false, false, true, false, true, false},
      {"online", true, false, false, true, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Figures of the previous row carry the same tags and would be found by the searches below.
    runtime.DestroyAllImmediately();
    engine::Object* blocker = runtime.CreateObject("Blocker");
    blocker->tag = NormalMode::kBlockInputsTag;
    Setup(c.online, c.mobile, c.multiplayer);
    if (c.online) {
      // Online the figures come from elsewhere; it finds them by tag each step.
      engine::Instantiate(engine::Assets::LoadTemplate("DevRoom/TestPlayer"));
      engine::Instantiate(engine::Assets::LoadTemplate("DevRoom/TestEnemy"));
    }
    runtime.Step(kFrame);
    engine::Object* player = runtime.FindWithTag("Player");
    engine::Object* enemy = runtime.FindWithTag("Enemy");
    ASSERT_TRUE(player && enemy);
    EXPECT_EQ(runtime.FindObjectsWithTag("Player").size(), 1u) << "online it creates nothing";

    // Zero still counts as before the start, however many steps pass; only the value below zero
    // set further down lets the drivers on.
    countdown->value = 0.f;
    runtime.StepFrames(5, kFrame);
    EXPECT_FALSE(On<DesktopInputs>(player) || On<MobileInputs>(player) || On<DesktopInputs>(enemy) || On<AI>(enemy))
        << "nothing before GO!";

    countdown->value = -1.f;
    runtime.Step(kFrame);
    // Kept as a lambda because the same expectations must hold twice: right after the start and
    // after everything was switched off by hand.
    auto check = [&] {
      EXPECT_EQ(On<DesktopInputs>(player), c.playerKeys);
      EXPECT_EQ(On<MobileInputs>(player), c.playerTouch);
      EXPECT_EQ(On<DesktopInputs>(enemy), c.enemyKeys);
      EXPECT_EQ(On<AI>(enemy), c.enemyCpu);
      EXPECT_EQ(blocker->activeSelf(), c.blockerActive);
    };
    check();
    // Every step enables them again, also once the countdown object is gone.
    runtime.DestroyImmediately(&countdown->object());
    // Switches off all four drivers, so the next step has to enable the right ones anew, and those
    // the mode does not name must stay off.
    for (auto* d : {player->GetComponent<DesktopInputs>(), enemy->GetComponent<DesktopInputs>()}) d->SetEnabled(false);
    player->GetComponent<MobileInputs>()->SetEnabled(false);
    enemy->GetComponent<AI>()->SetEnabled(false);
    runtime.Step(kFrame);
    check();
  }
}

TEST_F(EarlyBattle, PauseStopsTimeOfflineOnlyAndResumeRunsAtOnePointTwoFive) {
  for (const bool online : {false, true}) {
    SCOPED_TRACE(online ? "online" : "offline");
    runtime.DestroyAllImmediately();
    // The previous round ends at 1.25, and the online round expects its pause to leave the scale
    // at exactly 1.
    engine::Time::SetTimeScale(1.f);
    Setup(online, false, false);
    engine::Object* resume = runtime.CreateObject("Resume");
    resume->SetActive(false);
    mode->resumeButton = resume;
    // No frame has run, so no figures exist yet; pausing and resuming need only the button and the
    // online flag.
    mode->pauseGame();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), online ? 1.f : 0.f);
    EXPECT_TRUE(resume->activeSelf());
    mode->ResumeGame();
    // Resuming sets a fixed scale and does not bring back the one from before the pause: it was 1
    // in both rounds, and online time never stopped.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.25f);
    EXPECT_FALSE(resume->activeSelf());
  }
}

}  // namespace
}  // namespace vantor
