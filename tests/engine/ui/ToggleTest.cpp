// Toggles: a change from code or a tap raises onValueChanged once with the new state; the same
// state or a change without notification raises nothing; the check mark follows the state.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"

namespace {

using engine::ui::Toggle;

// The check mark is a child image assigned as the toggle's graphic, and one listener records each
// raised state in order. Tests compare the whole `events` list, so an extra, missing or misordered
// event fails.
class UiToggle : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Object* o = runtime.CreateObject("toggle");
    toggle = o->AddComponent<Toggle>();
    check = runtime.CreateObject("check", &o->transform())->AddComponent<engine::ui::Image>();
    toggle->graphic = check;
    toggle->onValueChanged.AddListener([this](bool on) { events.push_back(on); });
  }
  engine::Runtime runtime;
  Toggle* toggle = nullptr;
  engine::ui::Image* check = nullptr;
  std::vector<bool> events;
};

TEST_F(UiToggle, ChangesRaiseTheEventOnlyWhenTheStateChanges) {
  enum class Op { Set, SetWithoutNotify, Click };
  // `value` is unused for a tap, which derives the new state from the current one.
  struct Case {
    const char* name;
    bool start;
    Op op;
    bool value;
    bool expectedState;
    std::vector<bool> expectedEvents;
  };
  const std::vector<Case> cases = {
      {"set on from off", false, Op::Set, true, true, {true}},
      {"set off from on", true, Op::Set, false, false, {false}},
      {"set on while on", true, Op::Set, true, true, {}},
      {"set off while off", false, Op::Set, false, false, {}},
      {"without notify on", false, Op::SetWithoutNotify, true, true, {}},
      {"without notify off", true, Op::SetWithoutNotify, false, false, {}},
      {"tap flips off to on", false, Op::Click, false, true, {true}},
      {"tap flips on to off", true, Op::Click, false, false, {false}},
  };
  for (const Case& c : cases) {
    // All cases share one toggle, so each first forces its start state silently, then drops the
    // events left by the case before.
    toggle->SetIsOnWithoutNotify(c.start);
    events.clear();
    switch (c.op) {
      case Op::Set: toggle->SetIsOn(c.value); break;
      case Op::SetWithoutNotify: toggle->SetIsOnWithoutNotify(c.value); break;
      case Op::Click: toggle->Click(); break;
    }
    EXPECT_EQ(toggle->isOn(), c.expectedState) << c.name;
    EXPECT_EQ(events, c.expectedEvents) << c.name;
    EXPECT_EQ(check->enabled(), c.expectedState) << c.name << ": the check mark follows the state";
  }
}

TEST_F(UiToggle, TapIsIgnoredWhenTheToggleCannotReceiveInputButCodeStillChangesIt) {
  toggle->interactable = false;
  toggle->Click();
  EXPECT_FALSE(toggle->isOn());
  EXPECT_TRUE(events.empty());
  // `interactable` gates taps only; the setter does not consult it.
  toggle->SetIsOn(true);
  EXPECT_EQ(events, std::vector<bool>{true});

  toggle->interactable = true;
  // The toggle is on at this point, so a tap that got through would turn it off.
  toggle->object().SetActive(false);
  toggle->Click();
  EXPECT_TRUE(toggle->isOn());
}

TEST_F(UiToggle, ListenerThatSetsTheToggleAgainSeesEachChangeOnce) {
  // A handler that turns the toggle back (a refused permission) must not loop.
  toggle->onValueChanged.AddListener([this](bool on) {
    if (on) toggle->SetIsOn(false);
  });
  // The fixture's listener was added first and records true; the second then calls SetIsOn(false),
  // whose nested event records false and stops at the `if`. This needs the new state stored before
  // listeners run, or the nested call would find the toggle already off and raise nothing.
  toggle->SetIsOn(true);
  EXPECT_EQ(events, (std::vector<bool>{true, false}));
  EXPECT_FALSE(toggle->isOn());
}

}  // namespace
