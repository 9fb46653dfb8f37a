// Buttons: taps ignored when the button cannot receive input; press and release follow the
// pointer; the tint reflects the state.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace {

using engine::ui::Button;

// Calls a button's pointer methods directly and compares the log its three listeners write with
// the order expected. SetUp hangs the button under a panel, so a test can take it out of play
// through its parent as well as through its own switches. The tint test adds an event system, from
// which the button learns that it is selected.
class UiButton : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = runtime.CreateObject("panel");
    button = runtime.CreateObject("button", &parent->transform())->AddComponent<Button>();
    button->onClick.AddListener([this] { log.push_back("click"); });
    button->onDown.AddListener([this] { log.push_back("down"); });
    button->onUp.AddListener([this] { log.push_back("up"); });
  }
  engine::Runtime runtime;
  engine::Object* parent = nullptr;
  Button* button = nullptr;
  std::vector<std::string> log;
};

TEST_F(UiButton, TapsReachOnlyButtonsThatCanReceiveInput) {
  struct Case {
    const char* name;
    bool interactable, enabled, parentActive;
    bool clicks;
  };
  const std::vector<Case> cases = {
      {"normal", true, true, true, true},
      {"not interactable", false, true, true, false},
      {"component disabled", true, false, true, false},
      {"parent inactive", true, true, false, false},
  };
  for (const Case& c : cases) {
    // All three switches are set anew for each case, since the same button and panel serve every
    // row.
    button->interactable = c.interactable;
    button->SetEnabled(c.enabled);
    parent->SetActive(c.parentActive);
    log.clear();
    button->Click();
    button->PointerDown();
    button->PointerUp(true);
    // Click gives the first "click"; the press gives "down"; releasing inside gives "up" and then
    // a second "click". A button that cannot receive input must write none of them.
    const std::vector<std::string> expected =
        c.clicks ? std::vector<std::string>{"click", "down", "up", "click"} : std::vector<std::string>{};
    EXPECT_EQ(log, expected) << c.name;
  }
}

TEST_F(UiButton, ReleaseEndsAPressEvenWhenTheButtonWentAwayAndClicksOnlyInside) {
  button->PointerDown();
  button->PointerDown();  // a second press while held is no new press
  button->PointerUp(false);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));

  log.clear();
  button->PointerDown();
  parent->SetActive(false);  // hidden while held: the held control must still let go
  // Released inside, yet no click follows: letting go is still reported, but a hidden button must
  // not act.
  button->PointerUp(true);
  EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
  EXPECT_FALSE(button->pressed());

  log.clear();
  button->PointerUp(true);  // no press to end
  EXPECT_TRUE(log.empty());
}

TEST_F(UiButton, TintFollowsTheState) {
  // No state is cleared from here on; each is piled on those before it. The checks thus fix the
  // precedence: disabled over pressed, pressed over highlighted, highlighted over selected,
  // selected over normal.
  auto* events = runtime.CreateObject("events")->AddComponent<engine::ui::EventSystem>();
  button->normalColor = {1, 0, 0, 1};
  button->highlightedColor = {0, 1, 0, 1};
  button->selectedColor = {0, 0, 1, 1};
  EXPECT_EQ(button->TintColor(), button->normalColor);
  events->SetSelected(&button->object());
  EXPECT_EQ(button->TintColor(), button->selectedColor);
  button->SetHovered(true);
  EXPECT_EQ(button->TintColor(), button->highlightedColor);
  button->PointerDown();
  EXPECT_EQ(button->TintColor(), button->pressedColor);
  button->interactable = false;
  EXPECT_EQ(button->TintColor(), button->disabledColor);
}

}  // namespace
