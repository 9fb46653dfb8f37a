// The notice bar and the popup, on the scene template Core/Notifications with the tween service:
// colours by type, the hide delay restarted by a later notice, the popup's buttons, Yes running its
// callback once, and a popup closed right after opening ending closed.
#include "core/Notifications.h"

#include <gtest/gtest.h>

#include "core/LerpManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"

namespace vantor {
namespace {

using engine::Color;
using engine::Vector3;

constexpr float kFrame = 1.f / 50.f;

// The tween service is created before the template, since the popup opens and closes through it. A
// missing template or component stops SetUp, and the test body is then not run.
class CoreNotifications : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime.CreateObject("Lerp")->AddComponent<LerpManager>();
    root = engine::Instantiate(engine::Assets::LoadTemplate("Core/Notifications"));
    ASSERT_NE(root, nullptr);
    n = root->GetComponent<Notifications>();
    ASSERT_NE(n, nullptr);
    runtime.Step(kFrame);
  }
  std::string BarState() const { return n->barAnim->GetCurrentStateInfo(0).name; }
  bool BarShown() const { return BarState() == "NotificationOn"; }
  float PopupScale() const { return n->popup->transform().localScale().x; }
  void Seconds(float s) { runtime.StepSeconds(s, kFrame); }
  // Goes through the button itself, so the template's wiring of OK, No and Yes is tested too.
  void Click(const char* button) {
    root->transform().Find(std::string("Popup/") + button)->object().GetComponent<engine::ui::Button>()->Click();
  }

  engine::Runtime runtime;
  engine::Object* root = nullptr;
  Notifications* n = nullptr;
};

TEST_F(CoreNotifications, RegistersWhenCreatedAndTheSceneStartsClosed) {
  EXPECT_EQ(Notifications::i.get(), n);
  EXPECT_EQ(BarState(), "Hidden");
  EXPECT_EQ(PopupScale(), 0.f);
  engine::LogCapture log;
  engine::Object* second = engine::Instantiate(engine::Assets::LoadTemplate("Core/Notifications"));
  runtime.Step(kFrame);
  EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));
  // The first instance stays registered. What is gone a frame later is the second one's component;
  // its object can still be asked.
  EXPECT_EQ(second->GetComponent<Notifications>(), nullptr);
  EXPECT_EQ(Notifications::i.get(), n);
}

TEST_F(CoreNotifications, TypeColoursAndUnknownTypesKeepThePreviousColour) {
  struct Case {
    const char* type;
    Color expected;
  };
  const Color sceneColour = n->barBG->color;
  // The order matters, since the cases share one bar: error is no known type and keeps the scene's
  // colour at first, but warn's colour after warn.
  const std::vector<Case> cases = {
      {"error", sceneColour},  // nothing typed yet: the bar's colour from the scene
      {"warn", {0.7f, 0.5f, 0.f, 1.f}},
      {"error", {0.7f, 0.5f, 0.f, 1.f}},
      {"Info", {0.7f, 0.5f, 0.f, 1.f}},  // case counts
      {"alert", {0.5f, 0.f, 0.f, 1.f}},
      {"success", {0.f, 0.5f, 0.f, 1.f}},
      {"", {0.f, 0.5f, 0.f, 1.f}},
      {"info", {0.f, 0.f, 0.f, 1.f}},
  };
  for (const Case& c : cases) {
    n->Log(std::string("notice ") + c.type, 3.f, c.type);
    runtime.Step(kFrame);
    EXPECT_EQ(n->barBG->color, c.expected) << "type '" << c.type << "'";
    EXPECT_EQ(n->barText->text, std::string("notice ") + c.type);
    EXPECT_TRUE(BarShown()) << "shown whatever the type";
  }
}

TEST_F(CoreNotifications, ASecondLogRestartsTheDelay) {
  n->Log("first", 1.f, "info");
  Seconds(0.5f);
  EXPECT_TRUE(BarShown());
  n->Log("second", 1.f, "warn");
  // The first hide was due at 1.0 s and the second is due at 1.5 s, so the looks at 1.3 s and 1.7
  // s tell a restarted delay from one left running.
  Seconds(0.8f);  // 1.3 s after the first notice
  EXPECT_TRUE(BarShown()) << "the first notice's hide was cancelled";
  EXPECT_EQ(n->barText->text, "second");
  Seconds(0.4f);  // 1.2 s after the second
  EXPECT_FALSE(BarShown());
}

TEST_F(CoreNotifications, RemoveHidesAtOnceAndANoticeRemovedRightAfterShowingEndsHidden) {
  n->Remove();
  Seconds(0.5f);
  EXPECT_EQ(BarState(), "Hidden") << "Remove on a hidden bar leaves it hidden";

  n->Log("gone at once", 5.f, "info");
  // Removed before any frame has passed; the next case leaves one frame between. The 5 s delay is
  // far longer than the wait, so only Remove can have hidden the bar.
  n->Remove();
  Seconds(1.f);
  EXPECT_FALSE(BarShown());

  n->Log("gone next frame", 5.f, "info");
  runtime.Step(kFrame);
  n->Remove();
  Seconds(1.f);
  EXPECT_FALSE(BarShown());

  // A later notice shows again and hides on its own delay.
  n->Log("again", 0.5f, "info");
  runtime.Step(kFrame);
  EXPECT_TRUE(BarShown());
  Seconds(0.6f);
  EXPECT_FALSE(BarShown());
}

TEST_F(CoreNotifications, NothingHidesOrScalesWhileTheTimeScaleIsZero) {
  n->Log("paused", 0.2f, "info");
  n->OpenPopup("paused popup");
  runtime.SetTimeScale(0.f);
  Seconds(2.f);
  EXPECT_TRUE(BarShown());
  EXPECT_EQ(PopupScale(), 0.f);
  runtime.SetTimeScale(1.f);
  // Now the 0.2 s delay and the half-second opening both run out within 0.7 s; the 2 s stepped at
  // scale zero counted for neither.
  Seconds(0.7f);
  EXPECT_FALSE(BarShown());
  EXPECT_EQ(PopupScale(), 1.f);
}

TEST_F(CoreNotifications, PopupsShowTheirButtonsAndOpenInHalfASecond) {
  n->OpenPopup("Hello");
  EXPECT_EQ(n->popupText->text, "Hello");
  EXPECT_TRUE(n->okBtn->activeSelf());
  EXPECT_FALSE(n->yesBtn->activeSelf());
  EXPECT_FALSE(n->noBtn->activeSelf());
  // The opening lasts 0.5 s, so 0.3 s is midway and 0.6 s past the end. Closing is quicker and
  // done within 0.3 s.
  Seconds(0.3f);
  EXPECT_GT(PopupScale(), 0.f);
  EXPECT_LT(PopupScale(), 1.f);
  Seconds(0.3f);
  EXPECT_EQ(PopupScale(), 1.f);

  n->OpenQuestionPopup("Sure?", [] {});
  EXPECT_EQ(n->popupText->text, "Sure?") << "text and buttons change at once";
  EXPECT_FALSE(n->okBtn->activeSelf());
  EXPECT_TRUE(n->yesBtn->activeSelf());
  EXPECT_TRUE(n->noBtn->activeSelf());
  Seconds(0.6f);
  EXPECT_EQ(PopupScale(), 1.f) << "reopening an open popup ends at full size";

  Click("No");
  Seconds(0.3f);
  EXPECT_EQ(PopupScale(), 0.f);
  n->OpenPopup("Again");
  Seconds(0.6f);
  Click("OK");
  Seconds(0.3f);
  EXPECT_EQ(PopupScale(), 0.f);
}

TEST_F(CoreNotifications, YesRunsItsCallbackOnceBeforeClosing) {
  int calls = 0;
  float scaleWhenCalled = -1.f;
  n->OpenQuestionPopup("Delete?", [&] {
    ++calls;
    scaleWhenCalled = PopupScale();
  });
  Seconds(0.6f);
  Click("Yes");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scaleWhenCalled, 1.f) << "the callback runs before the closing tween";
  // The callback stays stored after the first answer, as checked below, so the second tap must be
  // turned away by something other than an empty callback.
  Click("Yes");  // a second tap while the popup closes
  Seconds(0.3f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(PopupScale(), 0.f);
  EXPECT_TRUE(static_cast<bool>(n->yesCallback)) << "the stored callback is kept";

  n->OpenPopup("ok only");
  EXPECT_FALSE(n->yesBtn->activeSelf()) << "the next popup hides Yes again";

  // Yes without a callback only closes.
  n->OpenQuestionPopup("No callback", nullptr);
  Seconds(0.6f);
  n->Yes();
  Seconds(0.3f);
  EXPECT_EQ(PopupScale(), 0.f);

  // A new question answers again.
  n->OpenQuestionPopup("Again?", [&] { ++calls; });
  Seconds(0.6f);
  n->Yes();
  EXPECT_EQ(calls, 2);
}

TEST_F(CoreNotifications, APopupClosedRightAfterOpeningEndsClosed) {
  struct Case {
    const char* name;
    int framesBeforeClose;
  };
  // 10 frames of 0.02 s are 0.2 s into the half-second opening. The 1 s waited after closing
  // outlasts that opening, so an opening tween that was still alive would have brought the scale
  // back up.
  for (const Case& c : std::vector<Case>{{"same frame", 0}, {"next frame", 1}, {"mid-opening", 10}}) {
    n->OpenPopup(c.name);
    runtime.StepFrames(c.framesBeforeClose, kFrame);
    n->ClosePopup();
    Seconds(1.f);
    EXPECT_EQ(PopupScale(), 0.f) << c.name;
  }
}

TEST_F(CoreNotifications, AYesCallbackThatOpensAPopupKeepsItOpen) {
  // The callback runs before Yes closes the popup, so a plain close afterwards would shut the
  // popup just opened; Yes has to leave that one alone.
  n->OpenQuestionPopup("Buy?", [this] { n->OpenPopup("Bought!"); });
  Seconds(0.6f);
  n->Yes();
  Seconds(1.f);
  EXPECT_EQ(n->popupText->text, "Bought!");
  EXPECT_EQ(PopupScale(), 1.f);
  EXPECT_TRUE(n->okBtn->activeSelf());
}

TEST_F(CoreNotifications, WithoutTheTweenServiceThePopupSnaps) {
  runtime.Destroy(LerpManager::i->object().runtime().Find("Lerp"));
  runtime.Step(kFrame);
  // The service's reference empties with its object. The popup then sets its scale directly, which
  // is why no frame is stepped before the checks.
  ASSERT_FALSE(LerpManager::i);
  engine::LogCapture log;
  n->OpenPopup("snap");
  EXPECT_EQ(PopupScale(), 1.f);
  n->ClosePopup();
  EXPECT_EQ(PopupScale(), 0.f);
  EXPECT_TRUE(log.Contains("no tween service"));
}

}  // namespace
}  // namespace vantor
