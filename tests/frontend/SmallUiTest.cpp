// The small menu components: one active object among several, the selection marker, and the
// button colouring from a style record (whose loading refuses malformed records).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "frontend/ButtonStyle.h"
#include "frontend/Intatiate.h"
#include "frontend/SingleActiveManager.h"
#include "frontend/UISelector.h"

namespace vantor {
namespace {

// Tries the small menu components on a bare engine runtime, without booting the game. Each test
// builds its few objects, sets the component's public fields by hand and, where the component acts
// on its first frame, steps the runtime once before checking. Misuse such as a null object or a
// bad index is expected to leave a log line, which the fixture captures. The style record tests
// need no objects and call the JSON reader directly.
class SmallUi : public ::testing::Test {
 protected:
  engine::Object* Make(const std::string& name, bool active = true) {
    engine::Object* o = runtime.CreateObject(name);
    o->SetActive(active);
    return o;
  }
  // Declared before the runtime, so it is constructed first and destroyed last and covers the
  // runtime's whole life.
  engine::LogCapture log;
  engine::Runtime runtime;
};

TEST_F(SmallUi, SingleActiveManagerKeepsExactlyOneObjectActive) {
  // Both start inactive, so only the manager can have activated A after the first frame.
  engine::Object* a = Make("A", false);
  engine::Object* b = Make("B", false);
  auto* manager = Make("Tabs")->AddComponent<SingleActiveManager>();
  manager->currentActiveObject = a;
  runtime.Step(1.f / 60.f);
  EXPECT_TRUE(a->activeSelf()) << "the first frame activates the current object";

  struct Change {
    engine::Object* to;
    bool aActive;
    bool bActive;
  };
  // Switches to B, repeats B without effect, goes back to A, then passes null, which deactivates
  // A, leaves no object active and logs a line.
  for (const Change& c : std::vector<Change>{{b, false, true}, {b, false, true}, {a, true, false}, {nullptr, false, false}}) {
    manager->ChangeCurrentActiveObject(c.to);
    EXPECT_EQ(a->activeSelf(), c.aActive);
    EXPECT_EQ(b->activeSelf(), c.bActive);
    EXPECT_EQ(manager->currentActiveObject.get(), c.to);
  }
  EXPECT_TRUE(log.Contains("no object to make active"));
}

TEST_F(SmallUi, UISelectorJumpsToTheWorldPositionOfAListedButton) {
  engine::Object* panel = Make("Panel");
  // The buttons' local offsets add to the panel's position: (-40, 0) gives (60, 50) and (40, -20)
  // gives (140, 30). The marker has no parent, so it must take the world position.
  panel->transform().SetPosition({100, 50, 0});
  engine::Object* first = runtime.CreateObject("First", &panel->transform());
  first->transform().SetLocalPosition({-40, 0, 0});
  engine::Object* second = runtime.CreateObject("Second", &panel->transform());
  second->transform().SetLocalPosition({40, -20, 0});
  auto* marker = Make("Marker")->AddComponent<UISelector>();
  marker->buttons = {first, second};

  marker->MoveToButton(1);
  EXPECT_EQ(marker->transform().position(), engine::Vector3(140, 30, 0));
  marker->MoveToButton(0);
  EXPECT_EQ(marker->transform().position(), engine::Vector3(60, 50, 0));
  // The nearest indices outside 0..1 on either side; the marker stays where it was.
  for (int bad : {-1, 2}) {
    SCOPED_TRACE(bad);
    marker->MoveToButton(bad);
    EXPECT_EQ(marker->transform().position(), engine::Vector3(60, 50, 0));
  }
  // The list keeps its entry for the destroyed button, so index 1 is in range but leads to no
  // object.
  runtime.DestroyImmediately(second);
  marker->MoveToButton(1);
  EXPECT_EQ(marker->transform().position(), engine::Vector3(60, 50, 0)) << "a destroyed button is skipped";
  // One warning each for -1, 2 and the destroyed button.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "UISelector: no button"), 3u);
}

TEST_F(SmallUi, IntatiateSetsOnlyTheNormalColourFromTheStyle) {
  std::string error;
  auto style = ButtonStyle::FromJson(nlohmann::json::parse(R"({"bgColor": [0.2, 0.4, 0.6, 1], "textColor": "#FF0000"})"),
                                     "Test", error);
  ASSERT_TRUE(style) << error;
  engine::Object* o = Make("Play");
  auto* button = o->AddComponent<engine::ui::Button>();
  // Read before the component runs, to show that the style's colour reaches neither of these two.
  const engine::Color pressed = button->pressedColor;
  const engine::Color highlighted = button->highlightedColor;
  auto* colouring = o->AddComponent<Intatiate>();
  colouring->button = button;
  colouring->buttonStyle = style;
  runtime.Step(1.f / 60.f);
  EXPECT_EQ(button->normalColor, engine::Color(0.2f, 0.4f, 0.6f, 1.f));
  EXPECT_EQ(button->pressedColor, pressed);
  EXPECT_EQ(button->highlightedColor, highlighted);

  // Has neither button nor style, so its first frame must log the problem and go on.
  auto* unset = Make("Other")->AddComponent<Intatiate>();
  (void)unset;
  runtime.Step(1.f / 60.f);
  EXPECT_TRUE(log.Contains("needs a button and a button style"));
}

TEST_F(SmallUi, ButtonStyleRecordsAreCheckedKeyByKey) {
  struct Case {
    const char* json;
    const char* error;  // nullptr: accepted
  };
  // Every key is optional, but an unknown one is refused, so a misspelling cannot pass unnoticed.
  // 1e39 is a valid double yet exceeds the largest float, about 3.4e38, and so counts as not
  // finite.
  const std::vector<Case> cases = {
      {R"({})", nullptr},
      {R"({"bgColor": [1, 0, 0], "bgheight": 80, "bgwidth": 300, "fontSize": 36, "textColor": "#FFFFFFFF"})", nullptr},
      {R"({"bgColour": [1, 0, 0]})", "unknown key 'bgColour'"},
      {R"({"bgColor": [1, 0]})", "'bgColor': expected [r, g, b] or [r, g, b, a]"},
      {R"({"bgColor": [1, 0, "x"]})", "'bgColor': colour components must be numbers"},
      {R"({"bgColor": [1e39, 0, 0]})", "'bgColor': colour components must be finite"},
      {R"({"textColor": "red"})", "'textColor': expected"},
      {R"({"fontSize": -1})", "'fontSize': must lie in 0..4096"},
      {R"({"bgwidth": 5000})", "'bgwidth': must lie in 0..4096"},
      {R"({"bgheight": 1.5})", "'bgheight': expected a whole number"},
      {R"([1, 2])", "a button style is a JSON object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    // The parser throws on malformed text, so each case is well-formed JSON and a refusal comes
    // from FromJson.
    auto style = ButtonStyle::FromJson(nlohmann::json::parse(c.json), "Case", error);
    if (!c.error) {
      ASSERT_TRUE(style) << error;
      // The name comes from the argument, not from the record.
      EXPECT_EQ(style->name, "Case");
    } else {
      EXPECT_FALSE(style);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  std::string error;
  auto loaded = ButtonStyle::Load("StartButton", error);
  ASSERT_TRUE(loaded) << error;
  EXPECT_EQ(loaded->fontSize, 44);
  EXPECT_FALSE(ButtonStyle::Load("NoSuchStyle", error));
}

}  // namespace
}  // namespace vantor
