// Where UI elements land in the window: the canvas scaled to fit, and the window's own rules for
// hidden panels, scale 0 and show/hide states.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop/UiLayout.h"
#include "engine/anim/StateMachine.h"
#include "engine/anim/StateMachineAsset.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"

namespace {

using desktop::CanvasView;
using desktop::StateVisibility;
using engine::Object;
using engine::Vector2;

// Checks three steps from canvas to screen: fitting the canvas into a window, reading show or hide
// from a state's name, and collecting the elements to draw. The layout tests build an object tree
// under one canvas and compare what CollectElements returns for it. State machines move on only
// when the runtime steps, so a trigger needs a Step before the next collection. A panel being
// shown also slides in over time, which makes its rectangle depend on how long the runtime has
// run.
TEST(DesktopCanvasViewFit, ScalesUniformlyCentresAndMapsBack) {
  struct Case {
    int w, h;
    float scale;
    Vector2 topLeft;  // window pixel of the canvas's top left corner
  };
  // The scale is the smaller of w/1920 and h/1080, and the spare room is split evenly. At 1000 x
  // 1000 the picture is 562.5 pixels high, leaving a band of 218.75 above it; at 2160 x 1080 each
  // side gets (2160 - 1920) / 2 = 120.
  const std::vector<Case> cases = {
      {1920, 1080, 1.f, {0, 0}},
      {1280, 720, 2.f / 3.f, {0, 0}},
      {1000, 1000, 1000.f / 1920.f, {0, 500.f - 540.f * 1000.f / 1920.f}},  // bands above and below
      {2160, 1080, 1.f, {120, 0}},                                          // bands at the sides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const CanvasView v = CanvasView::Fit({1920, 1080}, c.w, c.h);
    EXPECT_NEAR(v.scale, c.scale, 1e-5f);
    // Canvas coordinates start at the centre with y upwards, so (-960, 540) is the top left
    // corner; window y runs downwards.
    const Vector2 tl = v.ToWindow(Vector2(-960, 540));
    EXPECT_NEAR(tl.x, c.topLeft.x, 1e-3f);
    EXPECT_NEAR(tl.y, c.topLeft.y, 1e-3f);
    // A point off the corner tests the division by the scale and the flip of y. At 1280 x 720, 30
    // right and 60 down are 45 and 90 canvas units, giving (-915, 450).
    const Vector2 back = v.ToCanvas(tl.x + 30.f, tl.y + 60.f);
    EXPECT_NEAR(back.x, -960.f + 30.f / c.scale, 1e-2f);
    EXPECT_NEAR(back.y, 540.f - 60.f / c.scale, 1e-2f);
  }
}

TEST(DesktopStateNames, SayWhetherAPanelShowsOrHides) {
  // "Button" ends in a lower-case "on" and must not be read like "NotificationOn"; names without a
  // show or hide word leave the panel as it is.
  const std::vector<std::pair<const char*, StateVisibility>> cases = {
      {"SettingsSlideIn", StateVisibility::Shown},    {"SettingsSlideOut", StateVisibility::Hidden},
      {"NotificationOn", StateVisibility::Shown},     {"NotificationOff", StateVisibility::Hidden},
      {"Hidden", StateVisibility::Hidden},            {"PanelOpen", StateVisibility::Shown},
      {"Closed", StateVisibility::Hidden},            {"Idle", StateVisibility::Unchanged},
      {"Button", StateVisibility::Unchanged},         {"Counter", StateVisibility::Unchanged},
      {"", StateVisibility::Unchanged},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(desktop::VisibilityOfState(name), expected) << name;
}

class DesktopLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    root = runtime.CreateObject("Canvas");
    canvas = root->AddComponent<engine::ui::Canvas>();
  }
  // Positions are relative to the parent. Passing false for `image` makes an element that is not a
  // plain picture, which changes how a show or hide state treats it.
  Object* Element(Object* parent, const char* name, float x, float y, float w, float h, bool image = true) {
    Object* o = runtime.CreateObject(name, &parent->transform());
    o->transform().SetLocalPosition({x, y, 0});
    o->AddComponent<engine::ui::UIRect>()->sizeDelta = {w, h};
    if (image) o->AddComponent<engine::ui::Image>();
    return o;
  }
  // A machine that starts in `entry` and moves to the other state on the trigger "Go".
  engine::StateMachine* Machine(Object* o, const std::string& entry, const std::string& other) {
    // A brace list made up wholly of pairs that start with a string becomes a JSON object, other
    // lists become arrays, so the extra braces here matter. The second state has no transition, so
    // the machine stays there once "Go" has fired.
    const nlohmann::json json = {
        {"parameters", {{{"name", "Go"}, {"type", "trigger"}}}},
        {"layers",
         {{{"name", "Base"},
           {"entry", entry},
           {"states",
            {{{"name", entry}, {"length", 1.0}, {"loop", true},
              {"transitions", {{{"to", other}, {"conditions", {{{"parameter", "Go"}}}}}}}},
             {{"name", other}, {"length", 0.5}, {"loop", false}}}}}}}};
    std::string error;
    auto asset = engine::StateMachineAsset::Parse(json, "test", "Panel", error);
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    EXPECT_TRUE(asset) << error;
    auto* m = o->AddComponent<engine::StateMachine>();
    m->asset = asset;
    return m;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& e : desktop::CollectElements(*canvas, {})) out.push_back(e.object->name);
    return out;
  }
  // The result points into `list`, so callers keep the collected vector in a variable for as long
  // as they use it. Null when no element has the name.
  const desktop::UiElement* Find(const std::vector<desktop::UiElement>& list, const std::string& name) {
    for (const auto& e : list)
      if (e.object->name == name) return &e;
    return nullptr;
  }

  engine::Runtime runtime;
  Object* root = nullptr;
  engine::ui::Canvas* canvas = nullptr;
};

TEST_F(DesktopLayout, ElementsComeInTreeOrderWithoutHiddenBranchesAndNestedCanvases) {
  Object* panel = Element(root, "Panel", 0, 0, 800, 600);
  Element(panel, "A", -100, 0, 100, 100);
  Element(panel, "B", 100, 0, 100, 100)->SetActive(false);
  Object* closed = Element(root, "Popup", 0, 0, 500, 300);
  // Scale 0 hides the whole branch although the object stays active.
  closed->transform().SetLocalScale({0, 0, 0});
  Element(closed, "PopupText", 0, 0, 100, 100);
  Object* nested = Element(root, "Nested", 0, 0, 100, 100);
  nested->AddComponent<engine::ui::Canvas>();
  Element(nested, "InNested", 0, 0, 10, 10);
  Element(root, "Last", 0, 0, 10, 10);
  // The canvas's own object comes first, even without an image. "Last" shows that the walk goes on
  // after skipping the branches before it.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Canvas", "Panel", "A", "Last"}));
}

TEST_F(DesktopLayout, AShowHideStateGovernsThePanelItBelongsTo) {
  // The machine on a plain picture hides the picture itself; on anything else (here the canvas's
  // object) it hides its plain-picture children, while controls beside them stay.
  Object* bar = Element(root, "Bar", 0, 500, 1920, 80);
  Element(bar, "BarText", 0, 0, 100, 40, false);
  // Sits on a picture, so the bar itself is hidden and its text goes with it.
  auto* barMachine = Machine(bar, "Hidden", "NotificationOn");

  Object* panelRoot = Element(root, "Settings", 0, 0, 1920, 1080, false);
  Object* panel = Element(panelRoot, "Panel", 0, 0, 800, 600);
  Object* open = Element(panelRoot, "OpenButton", 800, 450, 100, 60, false);
  open->AddComponent<engine::ui::Button>();
  // Sits on an object without an image, so "Panel" is hidden while "Settings" and its button stay
  // listed.
  Machine(panelRoot, "SettingsSlideOut", "SettingsSlideIn");
  (void)panel;

  runtime.Step(1.f / 60.f);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Canvas", "Settings", "OpenButton"}));

  // Only the bar's machine gets the trigger; the settings panel stays in its hidden state.
  barMachine->SetTrigger("Go");
  runtime.Step(1.f / 60.f);
  const auto sliding = desktop::CollectElements(*canvas, {});
  const auto* shown = Find(sliding, "Bar");
  ASSERT_NE(shown, nullptr) << "shown once its state says so";
  // At rest the bar is centred on 500 and 80 high, so its lower edge is at 460. One frame into the
  // slide it must still be above that.
  EXPECT_GT(shown->rect.min.y, 500.f - 40.f) << "sliding in from the top edge";
  const auto* text = Find(sliding, "BarText");
  ASSERT_NE(text, nullptr);
  EXPECT_NEAR(text->rect.center().y, shown->rect.center().y, 1e-3f) << "its children slide with it";

  // Long enough for the slide to finish, so the bar's centre is back at the 500 it was given.
  runtime.StepSeconds(1.f);
  const auto settled = desktop::CollectElements(*canvas, {});
  EXPECT_NEAR(Find(settled, "Bar")->rect.center().y, 500.f, 1e-3f) << "in place after the slide";
}

}  // namespace
