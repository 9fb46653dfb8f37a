// Drop-downs and sliders: values clamped to the options or the range, events only on a change,
// captions following the value, and range settings from content.
#include <gtest/gtest.h>

#include <limits>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace {

using engine::ui::Dropdown;
using engine::ui::Slider;

TEST(UiDropdown, ValueIsClampedToTheOptionsAndTheCaptionFollows) {
  engine::Runtime runtime;
  Dropdown* menu = runtime.CreateObject("regions")->AddComponent<Dropdown>();
  auto* caption = runtime.CreateObject("Label")->AddComponent<engine::ui::Text>();
  // The caption is a Text on a separate object, and the drop-down writes the selected option into
  // it. CaptionText() gives the same string without going through the Text.
  menu->captionText = caption;
  std::vector<int> events;
  menu->onValueChanged.AddListener([&](int v) { events.push_back(v); });

  menu->SetValue(3);  // no options yet: stays 0
  EXPECT_EQ(menu->value(), 0);
  EXPECT_EQ(menu->CaptionText(), "");
  menu->AddOptions({"Change"});
  // The options are now "Change", "eu", "us", "asia", so the highest index is 3. The value is
  // still 0, which is why the caption shows "Change".
  menu->AddOptions({"eu", "us", "asia"});  // appended, as repeated region lists are
  EXPECT_EQ(caption->text, "Change");

  struct Case {
    int set;
    int expected;
  };
  // The value carries over from one case to the next, so the order counts: 2, then 10 clamped to
  // 3, then -4 clamped to 0, then 3. The last case sets 3 again and must raise no event.
  for (const Case& c : std::vector<Case>{{2, 2}, {10, 3}, {-4, 0}, {3, 3}, {3, 3}}) {
    events.clear();
    // Read before the call, because an event is expected only if the clamped result differs from
    // it, and the event then carries the clamped value: setting 10 reports 3.
    const int before = menu->value();
    menu->SetValue(c.set);
    EXPECT_EQ(menu->value(), c.expected) << c.set;
    EXPECT_EQ(events, before == c.expected ? std::vector<int>{} : std::vector<int>{c.expected}) << c.set;
    EXPECT_EQ(caption->text, menu->options()[static_cast<size_t>(c.expected)]);
  }

  events.clear();
  // The value is 3 here from the last case, and a list of one option leaves only index 0. The
  // caption has to follow even though no event is raised.
  menu->SetOptions({"only"});
  EXPECT_EQ(menu->value(), 0) << "a shorter list pulls the value in";
  EXPECT_EQ(caption->text, "only");
  menu->ClearOptions();
  EXPECT_EQ(caption->text, "");
  EXPECT_TRUE(events.empty()) << "changing the options never raises the event";
}

TEST(UiSlider, ValueIsClampedRoundedAndNonFiniteValuesAreRefused) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float min, max;
    bool whole;
    float set;
    float expected;
  };
  // With whole numbers, 1.5 rounds up to 2, and in 0.5..2.5 the inputs 0.6 and 2.4 give 1 and 2.
  // The range 0.2..0.8 contains no whole number, so the result is its minimum, 0.2. NaN is
  // refused, which leaves the 0.25 set before each case.
  const std::vector<Case> cases = {
      {0, 1, false, 0.5f, 0.5f},  {0, 1, false, 2.f, 1.f},   {0, 1, false, -1.f, 0.f},
      {0, 3, true, 1.4f, 1.f},    {0, 3, true, 1.5f, 2.f},   {0, 3, true, 9.f, 3.f},
      {0.5f, 2.5f, true, 0.6f, 1.f}, {0.5f, 2.5f, true, 2.4f, 2.f}, {0.2f, 0.8f, true, 0.5f, 0.2f},
      {0, 1, false, kNaN, 0.25f},
  };
  engine::Runtime runtime;
  Slider* slider = runtime.CreateObject("quality")->AddComponent<Slider>();
  engine::LogCapture log;
  for (const Case& c : cases) {
    // Resets the slider between cases, in this order: rounding goes off first and the range is
    // widened to -100..100, so that 0.25 is taken exactly as given whatever the previous case left
    // behind. The case's own range and rounding are applied after that.
    slider->SetWholeNumbers(false);
    slider->SetMinValue(-100.f);
    slider->SetMaxValue(100.f);
    slider->SetValue(0.25f);
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetWholeNumbers(c.whole);
    slider->SetValue(c.set);
    EXPECT_EQ(slider->value(), c.expected) << c.min << ".." << c.max << (c.whole ? " whole" : "") << " set " << c.set;
  }
  // Only the NaN case may warn; clamping and rounding are silent.
  EXPECT_EQ(log.Count("non-finite"), 1u);
}

TEST(UiSlider, EventsOnlyOnChangesAndRangeChangesPullTheValueIn) {
  engine::Runtime runtime;
  Slider* slider = runtime.CreateObject("s")->AddComponent<Slider>();
  slider->SetMaxValue(10.f);
  std::vector<float> events;
  slider->onValueChanged.AddListener([&](float v) { events.push_back(v); });
  slider->SetValue(8.f);
  slider->SetValue(8.f);
  // Moves the value to 9 without an event, so 9 is missing from the expected list, but the next
  // range change starts from it.
  slider->SetValueWithoutNotify(9.f);
  slider->SetMaxValue(5.f);  // moves the value
  // The minimum 7 lies above the maximum 5, so the maximum is pushed up to 7 and the value
  // follows. The events are therefore 8, 5 and 7; the repeated 8 adds none.
  slider->SetMinValue(7.f);  // raises the maximum too
  EXPECT_EQ(events, (std::vector<float>{8.f, 5.f, 7.f}));
  EXPECT_EQ(slider->maxValue(), 7.f);
  // The range is now 7..7. Its width is zero, so the fraction is defined as 0 instead of being
  // divided out.
  EXPECT_EQ(slider->normalizedValue(), 0.f);

  slider->SetMaxValue(17.f);
  // DragTo takes a fraction of the range, not a value: in 7..17, 0.5 gives 7 + 0.5 * 10 = 12.
  slider->DragTo(0.5f);
  EXPECT_EQ(slider->value(), 12.f);
  slider->interactable = false;
  slider->DragTo(1.f);
  EXPECT_EQ(slider->value(), 12.f) << "a drag needs an interactable slider";
}

class UiControlContent : public ::testing::Test {
 protected:
  void SetUp() override { engine::Assets::SetRoot(dir.path()); }
  void TearDown() override { engine::Assets::SetRoot(VANTOR_ASSETS_DIR); }
  testsupport::TempDir dir;
  engine::Runtime runtime;
};

TEST_F(UiControlContent, SettingsFromContentAreAppliedWithoutEventsAndChecked) {
  // The slider's value comes before its range and rounding in the file and still ends at 3, that
  // is 2.6 rounded within 1..3, so the outcome does not hang on the order of the keys. The
  // drop-down's caption is named by the path of a child, which must show "b", the option at index
  // 1.
  dir.Write("templates/UI/Controls.json", R"({ "name": "Controls", "components": [
      { "type": "Slider", "fields": { "value": 2.6, "wholeNumbers": true, "minValue": 1, "maxValue": 3 } },
      { "type": "Dropdown", "fields": { "value": 1, "options": ["a", "b"], "captionText": "Caption" } } ],
    "children": [ { "name": "Caption", "components": [ { "type": "Text" } ] } ] })");
  engine::Object* o = engine::Instantiate(engine::Assets::LoadTemplate("UI/Controls"));
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetComponent<Slider>()->value(), 3.f);
  EXPECT_EQ(o->GetComponent<Slider>()->minValue(), 1.f);
  EXPECT_EQ(o->GetComponent<Dropdown>()->value(), 1);
  EXPECT_EQ(o->transform().Find("Caption")->object().GetComponent<engine::ui::Text>()->text, "b");

  struct Case {
    const char* component;
    const char* expected;
  };
  // Content is refused where the setters would adjust. A minimum of 5 alone already clashes with
  // the default maximum, index 1 is past a list of one option, and -1 is never an index.
  for (const Case& c : std::vector<Case>{
           {R"({ "type": "Slider", "fields": { "minValue": 5 } })", "minValue is above maxValue"},
           {R"({ "type": "Dropdown", "fields": { "options": ["a"], "value": 1 } })", "not an option's index"},
           {R"({ "type": "Dropdown", "fields": { "value": -1 } })", "not an option's index"}}) {
    dir.Write("templates/UI/Bad.json", std::string(R"({ "name": "Bad", "components": [ )") + c.component + " ] }");
    // Bad.json is rewritten for each case, so an earlier result must not be served from the cache.
    engine::Assets::ClearCache();
    std::string error;
    EXPECT_EQ(engine::Assets::LoadTemplate("UI/Bad", error), nullptr);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
