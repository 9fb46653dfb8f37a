// The mouse on the UI model: the top-most element under the pointer catches it, a label passes it
// to its control, pictures block what is under them, and each kind of control does its part.
// The window is 1920 x 1080, the canvases' own size, so window pixels are canvas units shifted
// to the top left corner.
#include <gtest/gtest.h>

#include "desktop/PointerRouter.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIRect.h"

namespace {

using desktop::PointerRouter;
using engine::Color;
using engine::Object;
using engine::Vector2;

// Tests build elements on the canvas, drive the router with Down, Move and Up, and compare what
// the listeners wrote to the log.
class DesktopPointer : public ::testing::Test {
 public:  // the table cases build through the fixture
  void SetUp() override {
    pointer.SetWindowSize(1920, 1080);
    // Every text is 10 units per character and 30 units tall.
    pointer.SetTextMeasure([](const engine::ui::Text& t) {
      return Vector2(10.f * static_cast<float>(t.text.size()), 30.f);
    });
    canvas = Canvas("Canvas", 0);
  }

  // Makes a root object, so a test can add further canvases that compete with the fixture's own by
  // sort order.
  Object* Canvas(const char* name, int sortOrder) {
    Object* o = runtime.CreateObject(name);
    o->AddComponent<engine::ui::Canvas>()->sortOrder = sortOrder;
    return o;
  }
  // An element centred at canvas point (x, y), w x h units.
  Object* Element(Object* parent, const char* name, float x, float y, float w, float h) {
    // The position is relative to the parent, so a child at (0, 0) sits on its parent's centre.
    Object* o = runtime.CreateObject(name, &parent->transform());
    o->transform().SetLocalPosition({x, y, 0});
    o->AddComponent<engine::ui::UIRect>()->sizeDelta = {w, h};
    return o;
  }
  // The button covers 100 units to each side and 50 up and down. Its listeners keep the name
  // pointer and not a copy, so pass string literals, which outlive the button.
  engine::ui::Button* ButtonAt(Object* parent, const char* name, float x, float y) {
    Object* o = Element(parent, name, x, y, 200, 100);
    auto* b = o->AddComponent<engine::ui::Button>();
    b->onClick.AddListener([this, name] { log.push_back(std::string(name) + ":click"); });
    b->onDown.AddListener([this, name] { log.push_back(std::string(name) + ":down"); });
    b->onUp.AddListener([this, name] { log.push_back(std::string(name) + ":up"); });
    return b;
  }
  // Window pixels of a canvas point.
  static float X(float canvasX) { return 960.f + canvasX; }
  // Window y grows downwards, so canvas y = 150 becomes 540 - 150 = 390.
  static float Y(float canvasY) { return 540.f - canvasY; }
  // Presses and releases at one point, without a move in between.
  void Click(float cx, float cy) {
    pointer.Down(runtime, X(cx), Y(cy));
    pointer.Up(runtime, X(cx), Y(cy));
  }

  engine::Runtime runtime;
  PointerRouter pointer;
  Object* canvas = nullptr;
  std::vector<std::string> log;
};

TEST_F(DesktopPointer, AButtonIsPressedWhileHeldAndClickedWhenReleasedOverIt) {
  ButtonAt(canvas, "Play", 0, 0);
  Click(50, 20);
  // The order is part of the check: the button is let go before it reports the click.
  EXPECT_EQ(log, (std::vector<std::string>{"Play:down", "Play:up", "Play:click"}));

  log.clear();
  pointer.Down(runtime, X(0), Y(0));
  // The right edge is at 100, so 400 is well off the button. The up event must still reach it, or
  // it would stay pressed.
  pointer.Move(runtime, X(400), Y(0));
  pointer.Up(runtime, X(400), Y(0));
  EXPECT_EQ(log, (std::vector<std::string>{"Play:down", "Play:up"})) << "released away: no click";

  log.clear();
  Click(300, 0);
  EXPECT_TRUE(log.empty()) << "beside the button";
}

TEST_F(DesktopPointer, TheTopMostElementCatchesThePointer) {
  struct Case {
    const char* name;
    std::function<void(DesktopPointer&)> build;
    // The log after one click at the canvas centre; empty means that the click was swallowed.
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a later sibling is on top",
       [](DesktopPointer& t) {
         t.ButtonAt(t.canvas, "Under", 0, 0);
         // Reaches from -50 to 150, so both buttons lie under the click at 0.
         t.ButtonAt(t.canvas, "Over", 50, 0);
       },
       {"Over:down", "Over:up", "Over:click"}},
      {"a canvas of a higher sort order is on top, whatever the creation order",
       [](DesktopPointer& t) {
         // The button on the higher canvas is made before the one below, so picking the newest
         // button would give the wrong answer.
         Object* top = t.Canvas("Top", 10);
         t.ButtonAt(top, "OnTop", 0, 0);
         t.ButtonAt(t.canvas, "Below", 0, 0);
       },
       {"OnTop:down", "OnTop:up", "OnTop:click"}},
      {"a label passes the pointer to its button",
       [](DesktopPointer& t) {
         auto* b = t.ButtonAt(t.canvas, "Labelled", 0, 0);
         t.runtime.CreateObject("Label", &b->transform())->AddComponent<engine::ui::Text>()->text = "Play";
         // The icon lies right under the click, yet as a child of the button it must not keep the
         // click for itself.
         t.Element(&b->object(), "Icon", 0, 0, 50, 50)->AddComponent<engine::ui::Image>();
       },
       {"Labelled:down", "Labelled:up", "Labelled:click"}},
      {"a picture over a button blocks it",
       [](DesktopPointer& t) {
         t.ButtonAt(t.canvas, "Hidden", 0, 0);
         // The panel is a sibling of the button and not its child, so it has no control to pass
         // the click to.
         t.Element(t.canvas, "Panel", 0, 0, 600, 600)->AddComponent<engine::ui::Image>();
       },
       {}},
      {"a fully transparent picture does not block",
       [](DesktopPointer& t) {
         t.ButtonAt(t.canvas, "UnderFade", 0, 0);
         // This picture covers the whole canvas; only its alpha of 0 lets the click through.
         t.Element(t.canvas, "Fade", 0, 0, 1920, 1080)->AddComponent<engine::ui::Image>()->color = Color(0, 0, 0, 0);
       },
       {"UnderFade:down", "UnderFade:up", "UnderFade:click"}},
      {"a faint picture blocks",
       [](DesktopPointer& t) {
         t.ButtonAt(t.canvas, "UnderZone", 0, 0);
         // The counterpart of the case above: an alpha of 0.01 can hardly be seen but is enough to
         // block.
         t.Element(t.canvas, "Zone", 0, 0, 100, 100)->AddComponent<engine::ui::Image>()->color = Color(1, 1, 1, 0.01f);
       },
       {}},
      {"a text alone does not block",
       [](DesktopPointer& t) {
         t.ButtonAt(t.canvas, "UnderText", 0, 0);
         t.Element(t.canvas, "Caption", 0, 0, 600, 600)->AddComponent<engine::ui::Text>()->text = "Title";
       },
       {"UnderText:down", "UnderText:up", "UnderText:click"}},
      {"a button that takes no input blocks without acting",
       [](DesktopPointer& t) {
         t.ButtonAt(t.canvas, "Below", 0, 0);
         // Made last and so on top. The click must not fall through to the working button below.
         t.ButtonAt(t.canvas, "Off", 0, 0)->interactable = false;
       },
       {}},
      {"an inactive panel and an element at scale 0 catch nothing",
       [](DesktopPointer& t) {
         t.ButtonAt(t.canvas, "Reached", 0, 0);
         // Both panels are made after the button and would block it as the panel above does, if
         // they were not switched off or shrunk to nothing.
         Object* inactive = t.Element(t.canvas, "Inactive", 0, 0, 600, 600);
         inactive->AddComponent<engine::ui::Image>();
         inactive->SetActive(false);
         Object* closed = t.Element(t.canvas, "Closed", 0, 0, 600, 600);
         closed->AddComponent<engine::ui::Image>();
         closed->transform().SetLocalScale({0, 0, 0});
       },
       {"Reached:down", "Reached:up", "Reached:click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This destroys the canvas too, so the pointer to it must be renewed before the next case
    // builds on it.
    runtime.DestroyAllImmediately();
    canvas = Canvas("Canvas", 0);
    log.clear();
    c.build(*this);
    Click(0, 0);
    EXPECT_EQ(log, c.expected);
  }
}

TEST_F(DesktopPointer, AControlWithoutItsOwnRectangleIsAPlateAroundItsLabel) {
  // The model stretches it over the whole canvas; the window gives it its label's size.
  Object* o = runtime.CreateObject("Play", &canvas->transform());
  // With no UIRect on the object, the label alone decides how large the clickable plate is.
  o->transform().SetLocalPosition({0, 150, 0});
  o->AddComponent<engine::ui::Button>()->onClick.AddListener([this] { log.push_back("click"); });
  o->AddComponent<engine::ui::Text>()->text = "Play";
  Click(0, 150);
  // The label's text is 40 x 30, so 70 across and 20 up is outside the text but within the plate's
  // half size of 80 x 28.
  Click(70, 170);   // inside the 160 x 56 plate
  Click(0, -200);   // within the stretched rectangle, far from the label
  Click(300, 150);
  // Four clicks were made and only the first two count.
  EXPECT_EQ(log, (std::vector<std::string>{"click", "click"}));
}

TEST_F(DesktopPointer, AToggleFlipsWhenReleasedOverIt) {
  auto* toggle = Element(canvas, "Music", 0, 0, 200, 60)->AddComponent<engine::ui::Toggle>();
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  Click(0, 0);
  // Within the half size of 100 x 30, so this second click turns the toggle off again.
  Click(90, 20);
  pointer.Down(runtime, X(0), Y(0));
  // Released 300 units above the toggle, so no third change is reported.
  pointer.Up(runtime, X(0), Y(300));
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(DesktopPointer, TheJoystickFollowsTheHeldPointerAndCentresWhenLetGo) {
  Object* o = Element(canvas, "Joystick", -600, -300, 200, 200);
  o->AddComponent<engine::ui::Image>();
  auto* stick = o->AddComponent<engine::ui::Joystick>();
  // Half the stick's width is 100 units, so 50 to the right of its centre gives 0.5.
  pointer.Down(runtime, X(-600 + 50), Y(-300));
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
  EXPECT_NEAR(stick->Vertical(), 0.f, 1e-4f);
  pointer.Move(runtime, X(-600), Y(-300 + 100));
  EXPECT_NEAR(stick->Vertical(), 1.f, 1e-4f);
  // 500 / 100 would be -5; the value is held at -1. The pointer has left the rectangle, but the
  // stick keeps following it until it is released.
  pointer.Move(runtime, X(-600 - 500), Y(-300));  // dragged far outside: kept on the rim
  EXPECT_NEAR(stick->Horizontal(), -1.f, 1e-4f);
  // Let go outside the rectangle and even outside the window (x = -140), and the stick must still
  // return to its centre.
  pointer.Up(runtime, X(-1100), Y(-300));
  EXPECT_EQ(stick->Direction(), Vector2(0, 0));
  EXPECT_FALSE(stick->held());
}

TEST_F(DesktopPointer, ASliderFollowsThePointerAcrossIt) {
  auto* slider = Element(canvas, "Volume", 0, 0, 400, 40)->AddComponent<engine::ui::Slider>();
  // The slider spans -200 to 200, so -100 gives (-100 + 200) / 400 = 0.25.
  pointer.Down(runtime, X(-100), Y(0));
  EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
  // Past the right end the value stops at 1, and the pointer's height does not matter while the
  // slider is held.
  pointer.Move(runtime, X(500), Y(200));
  EXPECT_NEAR(slider->value(), 1.f, 1e-4f);
  pointer.Up(runtime, X(500), Y(200));
  // This point would give 0 if the slider were still following the pointer.
  pointer.Move(runtime, X(-200), Y(0));
  EXPECT_NEAR(slider->value(), 1.f, 1e-4f) << "no longer held";
}

TEST_F(DesktopPointer, ADropdownOpensItsListAndAClickChoosesAnOption) {
  auto* dropdown = Element(canvas, "Region", 0, 200, 300, 60)->AddComponent<engine::ui::Dropdown>();
  dropdown->SetOptions({"eu", "us", "asia"});
  std::vector<int> chosen;
  dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
  Click(0, 200);
  ASSERT_EQ(pointer.openDropdown(), dropdown);
  ASSERT_EQ(pointer.dropdownRows().size(), 3u);
  // Copied before the click below, because choosing an option closes the list. Rows are in canvas
  // units and can be passed to Click as they are.
  const engine::ui::Rect third = pointer.dropdownRows()[2];
  // The drop-down is centred at 200 and 60 tall, so its lower edge is at 170.
  EXPECT_LT(third.max.y, 170.f) << "listed below the drop-down";
  Click(third.center().x, third.center().y);
  // Options are counted from 0, so the third row, "asia", is 2.
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_EQ(pointer.openDropdown(), nullptr);

  Click(0, 200);
  Click(700, -400);  // elsewhere: closes, chooses nothing
  EXPECT_EQ(pointer.openDropdown(), nullptr);
  EXPECT_EQ(chosen, std::vector<int>{2});
}

TEST_F(DesktopPointer, AnInputFieldTakesTheKeyboardUntilEnterOrAClickElsewhere) {
  auto* field = Element(canvas, "Name", 0, 0, 400, 80)->AddComponent<engine::ui::InputField>();
  field->SetCharacterLimit(5);
  std::vector<std::string> ended;
  field->onEndEdit.AddListener([&](std::string t) { ended.push_back(t); });
  // Text typed while no field is focused is dropped and not kept for the next one.
  pointer.TypeText("lost");  // nothing has the keyboard yet
  EXPECT_EQ(field->text(), "");

  Click(0, 0);
  ASSERT_EQ(pointer.focusedField(), field);
  EXPECT_TRUE(field->isFocused());
  pointer.TypeText("Kirö");
  pointer.TypeText("123");  // cut at the limit by the field
  // The limit counts characters and not bytes: "Kirö" is 4 characters in 5 bytes, so there is
  // still room for the "1".
  EXPECT_EQ(field->text(), "Kirö1");
  pointer.Backspace();
  // The first call removed the "1"; this one must take both bytes of the "ö", or half a character
  // would remain.
  pointer.Backspace();
  EXPECT_EQ(field->text(), "Kir") << "a whole character at a time";
  // Enter reports the text and also gives up the keyboard.
  pointer.Enter();
  EXPECT_EQ(ended, std::vector<std::string>{"Kir"});
  EXPECT_EQ(pointer.focusedField(), nullptr);

  Click(0, 0);
  Click(800, 400);
  // Leaving the field by a click reports its text again, although it was not changed.
  EXPECT_EQ(ended, (std::vector<std::string>{"Kir", "Kir"}));
  EXPECT_FALSE(field->isFocused());
}

TEST(DesktopPointerText, DropLastCharacterRemovesWholeUtf8Characters) {
  // The characters take 1 to 4 bytes in UTF-8: a, é, € and the emoji. Empty text stays empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"a", ""}, {"ab", "a"}, {"aé", "a"}, {"€", ""}, {"x😀", "x"}};
  // The pair is copied because DropLastCharacter changes its argument in place.
  for (auto [text, expected] : cases) {
    desktop::DropLastCharacter(text);
    EXPECT_EQ(text, expected);
  }
}

}  // namespace
