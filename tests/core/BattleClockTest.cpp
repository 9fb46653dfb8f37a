// The battle clock on its own: one tick per real second at every game speed, nothing while the
// countdown is up or the game is paused, the alert colour from 30 s, "Time's Up!" at 0, and the
// stored battle length checked before use.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/BattleSceneSingleton.h"
#include "core/Counter.h"
#include "core/GameController.h"
#include "core/Score.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vantor::testing {
namespace {

// The tests step time in frames of this length, so a tick can only be noticed at a frame's end;
// the slack in the checks is written as multiples of it.
constexpr float kFrame = 1.f / 60.f;
const engine::Color kAlert{0.9f, 0.f, 0.f, 1.f};

class BattleClock : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests that store no "Timer" count on the default length of 300 that an empty store
    // gives.
    engine::Settings::OpenInMemory();
    registry = runtime.CreateObject("Registry")->AddComponent<BattleSceneSingleton>();
  }
  void TearDown() override { runtime.DestroyAllImmediately(); }

  // A countdown object the clock waits for.
  void AddCountdown() {
    // The countdown test calls this before AddScore, so registry->counter is already set when the
    // clock starts and looks for it.
    engine::Object* o = runtime.CreateObject("Countdown");
    engine::Object* panel = runtime.CreateObject("Panel", &o->transform());
    runtime.CreateObject("Number", &panel->transform())->AddComponent<engine::ui::Text>();
    registry->counter = o->AddComponent<Counter>();
  }
  // The score board with its texts; its creation starts the clock.
  Score& AddScore() {
    engine::Object* o = runtime.CreateObject("Score");
    time = runtime.CreateObject("Time")->AddComponent<engine::ui::Text>();
    bg = runtime.CreateObject("TimeBG")->AddComponent<engine::ui::Image>();
    engine::Object* finish = runtime.CreateObject("FinishText");
    // It starts hidden, so finding it active at the end proves that the time-out switched it on.
    finish->SetActive(false);
    finishText = finish->AddComponent<engine::ui::Text>();
    // The fields are set before the component is added, as content sets them before creation.
    auto s = std::make_unique<Score>();
    s->timeText = time;
    s->timeBG = bg;
    s->finishText = finishText;
    s->alertColor = kAlert;
    // The object takes ownership of the component here; the fixture keeps only a Ref to it.
    score = static_cast<Score*>(o->AddComponent(std::move(s)));
    return *score;
  }
  // Unscaled time runs on at the same rate whatever the game speed, which makes it the yardstick
  // for "one tick per real second".
  double now() const { return runtime.time().unscaledTime; }

  // Declared before the runtime, so it is destroyed after it and outlives everything the runtime
  // may still log on its way out.
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::Ref<BattleSceneSingleton> registry;
  engine::Ref<Score> score;
  engine::Ref<engine::ui::Text> time, finishText;
  engine::Ref<engine::ui::Image> bg;
};

class BattleClockAtSpeed : public BattleClock, public ::testing::WithParamInterface<int> {};

TEST_P(BattleClockAtSpeed, TicksThreeHundredTimesOncePerRealSecondAndEndsAtTimesUp) {
  engine::Settings::SetInt("Timer", 300);
  engine::Time::SetTimeScale(GameController::TimeScaleForGameSpeed(GetParam()));
  Score& s = AddScore();
  EXPECT_EQ(time->text, "5:00");

  std::vector<double> tickTimes;
  int last = s.time;
  // The 10 s beyond the 300 expected ticks only bound the loop: a clock that never ends fails the
  // checks below instead of hanging the test.
  while (now() < 310.0 && finishText->text != Score::kTimesUp) {
    runtime.Step(kFrame);
    if (s.time != last) {
      // The time is looked at after every frame, so two ticks falling in one frame would show up
      // here as a drop of 2.
      EXPECT_EQ(s.time, last - 1);
      last = s.time;
      tickTimes.push_back(now());
    }
  }
  ASSERT_EQ(tickTimes.size(), 300u);
  // Each tick is held to its absolute time, not to the gap since the one before, so small errors
  // add up and are caught. A clock losing one frame per tick would be 3 frames late at tick 3,
  // beyond the 2.5 allowed.
  for (size_t k = 0; k < tickTimes.size(); ++k)
    ASSERT_NEAR(tickTimes[k], static_cast<double>(k + 1), 2.5 * kFrame) << "tick " << k + 1;
  EXPECT_EQ(s.ticks(), 300);
  EXPECT_EQ(s.time, 0);
  EXPECT_EQ(time->text, "0:00");
  EXPECT_TRUE(s.battleFinish);
  EXPECT_EQ(finishText->text, "Time's Up!");
  EXPECT_TRUE(finishText->object().activeSelf());
  // Decided: the clock stays at 0.
  runtime.StepSeconds(3.f, kFrame);
  EXPECT_EQ(s.time, 0);
}

INSTANTIATE_TEST_SUITE_P(GameSpeeds, BattleClockAtSpeed, ::testing::Values(0, 1, 2));

TEST_F(BattleClock, WaitsForTheCountdownAndStandsStillWhilePaused) {
  engine::Time::SetTimeScale(1.275f);
  AddCountdown();
  Score& s = AddScore();
  runtime.StepSeconds(3.f, kFrame);
  EXPECT_EQ(s.time, 300) << "the countdown is still up";
  runtime.Destroy(&registry->counter->object());
  // The two spare frames cover the removal of the countdown and the rounding of the last tick; 5 s
  // then give five ticks, 300 to 295.
  runtime.StepSeconds(5.f + 2 * kFrame, kFrame);
  EXPECT_EQ(s.time, 295);

  // Paused mid-tick: not one tick in 10 s, though every paused frame has a zero-length wait.
  runtime.StepSeconds(0.5f, kFrame);
  engine::Time::SetTimeScale(0.f);
  runtime.StepSeconds(10.f, kFrame);
  EXPECT_EQ(s.time, 295);
  EXPECT_EQ(s.ticks(), 5);
  // The half second before the pause still counts: the next tick comes half a second later.
  engine::Time::SetTimeScale(1.275f);
  runtime.StepSeconds(0.5f + 2 * kFrame, kFrame);
  EXPECT_EQ(s.time, 294);
  runtime.StepSeconds(1.f, kFrame);
  EXPECT_EQ(s.time, 293);
}

TEST_F(BattleClock, TheAlertColourStartsAtThirtySecondsLeft) {
  // Starting at 32 leaves one tick, to 31, on which the colour must still be the original.
  engine::Settings::SetInt("Timer", 32);
  engine::Time::SetTimeScale(1.15f);
  Score& s = AddScore();
  const engine::Color start = bg->color;
  struct Step {
    int timeLeft;
    bool alert;
  };
  for (const Step& step : std::vector<Step>{{31, false}, {30, true}, {29, true}}) {
    ASSERT_TRUE([&] {
      // 200 frames are about 3.3 s, ample for the one second to the next value, and the limit
      // keeps a stopped clock from looping forever.
      for (int f = 0; f < 200 && s.time != step.timeLeft; ++f) runtime.Step(kFrame);
      return s.time == step.timeLeft;
    }());
    EXPECT_EQ(bg->color == kAlert, step.alert) << step.timeLeft;
    if (!step.alert) {
      EXPECT_EQ(bg->color, start);
    }
  }
}

TEST_F(BattleClock, TheStoredBattleLengthIsCheckedBeforeUse) {
  struct Case {
    const char* what;
    std::function<void()> store;
    int expected;
    bool warns;
  };
  // Zero is a valid length. Out-of-range numbers fall back to 300 with a warning, while a value
  // stored as text gives 300 silently, just as a missing one does.
  const std::vector<Case> cases = {
      {"missing", [] {}, 300, false},
      {"420", [] { engine::Settings::SetInt("Timer", 420); }, 420, false},
      {"0", [] { engine::Settings::SetInt("Timer", 0); }, 0, false},
      {"negative", [] { engine::Settings::SetInt("Timer", -5); }, 300, true},
      {"too long", [] { engine::Settings::SetInt("Timer", 1000000); }, 300, true},
      {"a text", [] { engine::Settings::SetString("Timer", "540"); }, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Settings::DeleteAll();
    c.store();
    // Cleared after storing and before the clock is created, so that only warnings from reading
    // the length are counted.
    log.Clear();
    Score& s = AddScore();
    EXPECT_EQ(s.time, c.expected);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "battle length") > 0, c.warns);
    runtime.Destroy(&s.object());
    // Destroy takes effect with the next frame; without this step the old clock would still be
    // there when the next case adds its own.
    runtime.Step(kFrame);
  }
}

TEST_F(BattleClock, ALengthOfZeroEndsAtTheFirstTick) {
  engine::Settings::SetInt("Timer", 0);
  engine::Time::SetTimeScale(1.4f);
  Score& s = AddScore();
  int timeOuts = 0;
  // Adding the listener after the clock has started is early enough, because a length of zero is
  // only acted on at the first tick, a second later.
  s.onTimeOut.AddListener([&] { ++timeOuts; });
  runtime.StepSeconds(1.f + 2 * kFrame, kFrame);
  EXPECT_EQ(finishText->text, "Time's Up!");
  EXPECT_EQ(timeOuts, 1);
  // The tick counts although the time had nothing left to lose, so ticks() is not simply the start
  // length minus the time.
  EXPECT_EQ(s.ticks(), 1);
  EXPECT_EQ(time->text, "0:00");
}

TEST_F(BattleClock, TheEndOfBattleClockCountsTwentySeconds) {
  engine::Time::SetTimeScale(1.275f);
  Score& s = AddScore();
  s.battleFinish = true;
  // This frame lets the battle clock see battleFinish and stop before the second routine takes
  // over the same time field; with both running, it would drop by 2 a second.
  runtime.Step(kFrame);
  s.StartRoutine(s.TimerBattleFinish());
  // No frame has passed since StartRoutine, so the routine must run up to its first wait at once,
  // setting the time and the colour.
  EXPECT_EQ(s.time, 20);
  EXPECT_EQ(bg->color, engine::Color::black());
  runtime.StepSeconds(19.f + 2 * kFrame, kFrame);
  EXPECT_EQ(s.time, 1);
  runtime.StepSeconds(1.f, kFrame);
  EXPECT_EQ(s.time, 0);
  EXPECT_EQ(time->text, "0:00");
}

}  // namespace
}  // namespace vantor::testing
