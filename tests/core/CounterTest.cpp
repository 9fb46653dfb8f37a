// The opening countdown: its five beats, the input it releases at "GO!", its event (also when a
// listener throws, and in a LAN battle without a battle controller) and its camera shots.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/BattleSceneSingleton.h"
#include "core/CameraManager.h"
#include "core/Counter.h"
#include "core/GameController.h"
#include "core/InputReader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"

namespace vantor::testing {
namespace {

// Plays the opening countdown by calling subtractValue by hand, then looks at the text, the stored
// value, the input lock, the finish event and the camera's parent. The fixture wires one registry
// to an input reader, two fighters, a camera and the Counter, and the beats act on those shared
// objects. PlayBeats runs the sequence to its end with or without a GameController; the other
// tests look at the text lookup, a throwing listener and the camera shots. Frames are stepped just
// once, at the end of PlayBeats, to complete the countdown's removal.
constexpr float kFrame = 1.f / 60.f;

// The scene objects are held through engine::Ref, which tests false once its target is gone, so a
// test can ask about an object after its removal.
class CountdownSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::OpenInMemory();
    registry = runtime.CreateObject("Registry")->AddComponent<BattleSceneSingleton>();
    registry->inputReader = runtime.CreateObject("InputReader")->AddComponent<InputReader>();
    main = runtime.CreateObject("Main");
    opponent = runtime.CreateObject("Opponent");
    opponent->transform().SetPosition({-5.f, 0.f, -5.f});
    registry->MainCharacter = main;
    registry->Opponent = opponent;
    auto cam = std::make_unique<CameraManager>();
    // The camera tests compare positions straight after a beat without stepping a frame, so a move
    // must not take time.
    cam->transitionDuration = 0.f;
    camera = static_cast<CameraManager*>(runtime.CreateObject("Camera")->AddComponent(std::move(cam)));
    registry->cameraManager = camera;

    // Countdown, Panel and Number form the chain in which the Counter finds its text: first child
    // of the first child. The chain is built before the Counter is added, since the tests use
    // counter->text without stepping a frame.
    engine::Object* o = runtime.CreateObject("Countdown");
    engine::Object* panel = runtime.CreateObject("Panel", &o->transform());
    runtime.CreateObject("Number", &panel->transform())->AddComponent<engine::ui::Text>();
    counter = o->AddComponent<Counter>();
    registry->counter = counter;
  }
  // Removes the scene while the fixture's other members still exist, instead of leaving it to
  // their destruction.
  void TearDown() override { runtime.DestroyAllImmediately(); }

  // The five beats, with or without a battle controller (a LAN battle has none).
  void PlayBeats(bool withController) {
    if (withController) {
      runtime.CreateObject("GameController")->AddComponent<GameController>();
      ASSERT_TRUE(GameController::i);
    }
    int finished = 0;
    // The listener refers to a local variable, which is fine here because the countdown is removed
    // before this function returns.
    counter->onCounterFinish.AddListener([&] { ++finished; });

    struct Beat {
      const char* shown;
      float valueAfter;
      bool inputBlocked;
    };
    // The text shows the value before the subtraction: 3 shows "3" and leaves 2, while 0 shows
    // "GO!" and leaves -1. That fourth beat is also the one that unlocks input and raises the
    // event.
    const std::vector<Beat> beats = {{"3", 2.f, true}, {"2", 1.f, true}, {"1", 0.f, true}, {"GO!", -1.f, false}};
    for (const Beat& b : beats) {
      counter->subtractValue();
      EXPECT_EQ(text(), b.shown);
      EXPECT_EQ(counter->value, b.valueAfter);
      EXPECT_EQ(registry->inputReader->blockInputs, b.inputBlocked) << b.shown;
      EXPECT_EQ(finished, b.inputBlocked ? 0 : 1) << b.shown;
      if (withController) {
        EXPECT_EQ(GameController::i->gameStarted, !b.inputBlocked) << b.shown;
      }
    }
    // Taken before the fifth beat, because the object can't be reached through `counter` once it
    // has been removed.
    engine::Ref<engine::Object> countdown = &counter->object();
    counter->subtractValue();
    // The text is still readable here because the object lives on until the frame stepped below.
    EXPECT_EQ(text(), "GO!") << "the removing beat shows nothing new";
    EXPECT_EQ(finished, 1);
    runtime.Step(kFrame);
    EXPECT_FALSE(countdown);
    EXPECT_FALSE(registry->counter);
  }

  std::string text() const { return counter->text->text; }
  engine::Object* cameraParent() const {
    engine::Transform* p = camera->transform().parent();
    return p ? &p->object() : nullptr;
  }

  // Declared before the runtime, so it is built first and destroyed last and can capture messages
  // for the runtime's whole life.
  engine::LogCapture log;
  engine::Runtime runtime;
  engine::Ref<BattleSceneSingleton> registry;
  engine::Ref<engine::Object> main, opponent;
  engine::Ref<CameraManager> camera;
  engine::Ref<Counter> counter;
};

TEST_F(CountdownSteps, FindsItsTextOnTheFirstChildOfTheFirstChild) {
  ASSERT_TRUE(counter->text);
  EXPECT_EQ(counter->text->name(), "Number");
  EXPECT_EQ(counter->value, 3.f);
}

TEST_F(CountdownSteps, ShowsThreeTwoOneGoReleasesInputAtGoAndRemovesItselfOnTheFifthBeat) {
  PlayBeats(true);
}

TEST_F(CountdownSteps, InALanBattleWithoutControllerGoStillReleasesInputAndRaisesTheEvent) {
  // `i` is static, so this confirms that no controller from another test is still registered.
  ASSERT_FALSE(GameController::i);
  PlayBeats(false);
}

TEST_F(CountdownSteps, AThrowingListenerIsLoggedOnceAndTheStepGoesOn) {
  int before = 0, after = 0;
  counter->onCounterFinish.AddListener([&] { ++before; });
  counter->onCounterFinish.AddListener([] { throw std::runtime_error("listener broke"); });
  counter->onCounterFinish.AddListener([&] { ++after; });
  // Four beats lead from 3 to "GO!", where the event is raised. The exception must not leave
  // subtractValue, or the test would end here.
  for (int beat = 0; beat < 4; ++beat) counter->subtractValue();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error in onCounterFinish listener: listener broke"), 1u);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 0) << "listeners after the failing one are not run";
  EXPECT_EQ(counter->value, -1.f);
  EXPECT_EQ(text(), "GO!");
  EXPECT_FALSE(registry->inputReader->blockInputs);
  EXPECT_EQ(cameraParent(), main.get()) << "the camera step of GO! ran";
}

TEST_F(CountdownSteps, CameraShotsShowcaseBothFightersThenTheViewChosenByCam) {
  struct Case {
    const char* what;
    int cam;  // -1: not stored
    engine::Vector3 view;
  };
  // A missing setting and 0 give the close view; the rows with 1 and 2 both give the far one.
  const std::vector<Case> cases = {{"missing", -1, {0.f, 3.f, -4.f}},
                                   {"close", 0, {0.f, 3.f, -4.f}},
                                   {"far", 1, {0.f, 4.f, -6.f}},
                                   {"any other value", 2, {0.f, 4.f, -6.f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the "Cam" value of the previous row, so that -1 really means a missing setting.
    engine::Settings::DeleteAll();
    if (c.cam >= 0) engine::Settings::SetInt("Cam", c.cam);
    // Rewinds the same counter for the next row. Just three beats are played, so neither "GO!" nor
    // the removal is reached.
    counter->value = 3.f;
    counter->text->text.clear();
    // The previous row left the camera on the main fighter; detaching it ensures that the first
    // check below passes only if the beat attached it again.
    camera->ChangeCameraParent(nullptr);

    counter->subtractValue();  // "3": the player's fighter
    EXPECT_EQ(cameraParent(), main.get());
    EXPECT_EQ(camera->transform().localPosition(), camera->ViewWinCamera);
    counter->subtractValue();  // "2": the opponent
    EXPECT_EQ(cameraParent(), opponent.get());
    counter->subtractValue();  // "1": back on the player's fighter, in the play view
    EXPECT_EQ(cameraParent(), main.get());
    EXPECT_EQ(camera->transform().localPosition(), c.view);
  }
}

}  // namespace
}  // namespace vantor::testing
