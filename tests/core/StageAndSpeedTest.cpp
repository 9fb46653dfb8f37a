// The stage created from the stored "Stage" (checked before it indexes the list), its music
// object, the game-speed selector's wrapping and checks, and slow motion returning to the stored
// speed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSpeed.h"
#include "core/SlowMo.h"
#include "core/StageController.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace vantor::testing {
namespace {

// Checks three components that take their choice from the stored settings: the stage controller,
// the speed selector and slow motion. Each test starts with empty settings in memory, stores a
// value, lets the component act on it and compares the created objects, the label, the time scale
// or the log. The stage controller creates its stage while it is being attached, so its list and
// position have to be ready before that.
constexpr float kFrame = 1.f / 60.f;

class StageAndSpeed : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::OpenInMemory(); }
  void TearDown() override { runtime.DestroyAllImmediately(); }

  // A stage controller at `position` with the seven stages of the battle scene.
  StageController& AddStageController(engine::Vector3 position = {}) {
    engine::Object* o = runtime.CreateObject("StageController");
    // The position has to be set before the component is attached, since the stage is created
    // there at that moment.
    o->transform().SetPosition(position);
    auto c = std::make_unique<StageController>();
    // The order matters, because the stored number is an index: 0 is Meadow, 3 is Volcano, 6 is
    // Grove, and 7 is the first value past the end.
    for (const char* name : {"Meadow", "Harbour", "Canyon", "Volcano", "Sanctuary", "Nightfall", "Grove"}) {
      c->stages.push_back(engine::Assets::LoadTemplate(std::string("Stages/") + name));
      EXPECT_TRUE(c->stages.back()) << name;
    }
    // The object now owns the component; the reference is good until the object is destroyed.
    return *static_cast<StageController*>(o->AddComponent(std::move(c)));
  }

  // Declared before the runtime, so it is destroyed after it and still captures what the runtime
  // logs on its way out.
  engine::LogCapture log;
  engine::Runtime runtime;
};

TEST_F(StageAndSpeed, TheStoredStageIsCreatedAtTheControllerAndBadValuesFallBackToStageZero) {
  struct Case {
    const char* what;
    // Writes the row's setting, or nothing for the missing one. A function is used because the
    // rows store different types.
    std::function<void()> store;
    const char* stage;
    bool warns;
  };
  const std::vector<Case> cases = {
      {"missing", [] {}, "Meadow(Clone)", false},
      {"3", [] { engine::Settings::SetInt("Stage", 3); }, "Volcano(Clone)", false},
      {"6", [] { engine::Settings::SetInt("Stage", 6); }, "Grove(Clone)", false},
      {"7 (random, unresolved)", [] { engine::Settings::SetInt("Stage", 7); }, "Meadow(Clone)", true},
      {"-1", [] { engine::Settings::SetInt("Stage", -1); }, "Meadow(Clone)", true},
      {"a text", [] { engine::Settings::SetString("Stage", "3"); }, "Meadow(Clone)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the "missing" row and the text row could see a number left by another row; the
    // log is cleared for the same reason.
    engine::Settings::DeleteAll();
    c.store();
    log.Clear();
    StageController& controller = AddStageController({0.f, 1.f, 0.f});
    ASSERT_TRUE(controller.stage);
    EXPECT_EQ(controller.stage->name, c.stage);
    EXPECT_EQ(controller.stage->transform().position(), engine::Vector3(0.f, 1.f, 0.f));
    ASSERT_TRUE(controller.music);
    EXPECT_EQ(controller.music->tag, "music");
    EXPECT_EQ(controller.music->transform().parent(), &controller.stage->transform());
    // Only numbers outside the list give this warning; a missing value or a text falls back to
    // stage zero without it.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "stored stage") > 0, c.warns);
    // The stage is destroyed on its own, and the controller must go too, or the next row's
    // controller would find an instance and remove itself.
    runtime.DestroyImmediately(controller.stage.get());
    runtime.DestroyImmediately(&controller.object());
  }
}

TEST_F(StageAndSpeed, EveryStageHasItsPlatformZonesAndTwoMusicSources) {
  StageController& controller = AddStageController();
  // The templates are instantiated directly, so the stored setting plays no part and each stage of
  // the list is covered.
  for (size_t n = 0; n < controller.stages.size(); ++n) {
    SCOPED_TRACE(n);
    engine::Object* stage = engine::Instantiate(controller.stages[n]);
    for (const char* tag : {"DeathZone", "FinalZone", "music", "MainLight"}) {
      bool found = false;
      // Only direct children are searched, so a tag deeper in the stage does not count.
      for (engine::Transform* child : stage->transform().children()) found = found || child->object().tag == tag;
      EXPECT_TRUE(found) << tag;
    }
    engine::Object* music = stage->transform().Find("Music") ? &stage->transform().Find("Music")->object() : nullptr;
    ASSERT_TRUE(music);
    auto sources = music->GetComponents<engine::AudioSource>();
    // The order of the two sources is part of the contract: the first is enabled from the start,
    // the second is not.
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->enabled());
    EXPECT_FALSE(sources[1]->enabled()) << "the victory music waits for the end";
    runtime.DestroyImmediately(stage);
  }
}

TEST_F(StageAndSpeed, AStageWithoutMusicLeavesMusicEmptyAndASecondControllerRemovesItself) {
  // A stage made by hand with a floor and nothing else, so there is no music object to find.
  auto plain = std::make_shared<engine::Template>(
      "Test/PlainStage", nlohmann::json::parse(R"({ "name": "Plain", "children": [ { "name": "Floor" } ] })"),
      "test");
  engine::Object* o = runtime.CreateObject("StageController");
  auto c = std::make_unique<StageController>();
  c->stages = {plain};
  StageController& first = *static_cast<StageController*>(o->AddComponent(std::move(c)));
  ASSERT_TRUE(first.stage);
  EXPECT_EQ(first.stage->name, "Plain(Clone)");
  EXPECT_FALSE(first.music);

  engine::Object* second = runtime.CreateObject("StageController2");
  second->AddComponent<StageController>();
  EXPECT_EQ(StageController::i.get(), &first);
  EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));
  // The message is logged while attaching, but the component is gone only after a frame.
  runtime.Step(kFrame);
  EXPECT_FALSE(second->GetComponent<StageController>());
}

TEST_F(StageAndSpeed, TheSpeedSelectorWrapsRoundAndChecksWhatItIsGiven) {
  engine::Object* o = runtime.CreateObject("GameSpeed");
  auto* text = o->AddComponent<engine::ui::Text>();
  auto* selector = o->AddComponent<GameSpeed>();
  // The label and the list are filled in before any frame runs, so the selector has them when it
  // first shows the speed.
  selector->speedText = text;
  selector->speedList = {"Normal", "Fast", "Faster"};
  runtime.Step(kFrame);
  runtime.Step(kFrame);
  EXPECT_EQ(selector->actualSpeed, 1) << "a missing setting shows speed 1";
  EXPECT_EQ(text->text, "Fast");

  struct Move {
    int start;
    int next;
    int expected;
  };
  // With three labels, 0 - 1 wraps to 2 and 2 + 1 wraps to 0; the other two rows move without
  // wrapping.
  for (const Move& m : std::vector<Move>{{0, -1, 2}, {2, 1, 0}, {1, 1, 2}, {1, -1, 0}}) {
    SCOPED_TRACE(std::to_string(m.start) + (m.next > 0 ? "+1" : "-1"));
    selector->SetSpeed(m.start);
    selector->ChangeSpeed(m.next);
    EXPECT_EQ(selector->actualSpeed, m.expected);
    EXPECT_EQ(text->text, selector->speedList[static_cast<size_t>(m.expected)]);
    // The default of -1 is no valid speed, so a value that was not stored would fail here.
    EXPECT_EQ(engine::Settings::GetInt("GameSpeed", -1), m.expected);
  }
  // 3 is the first index past the three labels. A refused value ends as speed 1 both in the field
  // and in the settings, with one warning.
  for (int bad : {3, -1, 100}) {
    SCOPED_TRACE(bad);
    log.Clear();
    selector->SetSpeed(bad);
    EXPECT_EQ(selector->actualSpeed, 1);
    EXPECT_EQ(engine::Settings::GetInt("GameSpeed", -1), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "has no label"), 1u);
  }
}

TEST_F(StageAndSpeed, SlowMotionEndsAtTheTimeScaleOfTheStoredSpeed) {
  struct Case {
    int stored;
    float scale;
  };
  engine::Object* o = runtime.CreateObject("Dodge");
  auto* slow = o->AddComponent<SlowMo>();
  // The scale grows by 0.125 a speed from 1.15. The unknown speed 9 gives 1.25, which is none of
  // the three, so the fallback can be told apart.
  for (const Case& c : std::vector<Case>{{0, 1.15f}, {1, 1.275f}, {2, 1.4f}, {9, 1.25f}}) {
    SCOPED_TRACE(c.stored);
    engine::Settings::SetInt("GameSpeed", c.stored);
    // Starts from the slow scale, so the expected value can only come from `slowMoOff`.
    engine::Time::SetTimeScale(SlowMo::kSlowScale);
    slow->slowMoOff();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale);
  }
}

}  // namespace
}  // namespace vantor::testing
