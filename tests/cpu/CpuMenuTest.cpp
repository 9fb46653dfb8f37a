// The menu pieces of the CPU: the fighter picker of the selection screen with its stored
// "CharacterCPU", and the level selector with its stored "CpuMode" kept inside what it shows.
#include <gtest/gtest.h>

#include "cpu/CPUController.h"
#include "cpu/CpuMode.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"

namespace vantor::testing {
namespace {

// Builds a picker or a level selector on a new object, steps one frame so that it takes up its
// stored setting, then presses its arrows and compares the text shown with the value stored. The
// in-memory settings are the state the pieces share, and they outlast a single component within a
// test. A test therefore writes the setting before it asks for the component.
class CpuMenus : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::OpenInMemory(); }
  void TearDown() override { runtime.DestroyAllImmediately(); }

  CPUController& Picker() {
    engine::Object* o = runtime.CreateObject("CPUPicker");
    auto* text = o->AddComponent<engine::ui::Text>();
    auto* picker = o->AddComponent<CPUController>();
    picker->nameText = text;
    runtime.Step(1.f / 60.f);
    return *picker;
  }
  static std::string Shown(CPUController& p) { return p.nameText->text; }
  // The fallback "(none)" keeps a missing setting apart from any fighter's name.
  static std::string Stored() { return engine::Settings::GetString("CharacterCPU", "(none)"); }

  // The names and the limit are assigned before the frame is stepped, so they are in place when
  // the level is first shown. Both bound the selector: it offers no level above `maxLv` and none
  // without a name.
  CpuMode& Selector(std::vector<std::string> names, int maxLv = 2) {
    engine::Object* o = runtime.CreateObject("CpuLevel");
    auto* text = o->AddComponent<engine::ui::Text>();
    auto* selector = o->AddComponent<CpuMode>();
    selector->textMode = text;
    selector->modes = std::move(names);
    selector->maxLv = maxLv;
    runtime.Step(1.f / 60.f);
    return *selector;
  }

  // Declared before the runtime, so it is destroyed after it and outlives whatever the runtime
  // still does while closing.
  engine::LogCapture log;
  engine::Runtime runtime;
};

TEST_F(CpuMenus, ThePickerStartsOnTheStoredFighterOrAmon) {
  struct Case {
    const char* stored;  // nullptr: no setting
    std::string shown, kept;
    int position;
  };
  // The stored key and the shown name can differ: "Sora" shows as "Siro", "Amon" as "Blaze". With
  // no setting, or with the unknown "Nobody", the picker falls back to Amon at position 3 and
  // stores that. "?" is a real entry, the last of the 13.
  const std::vector<Case> cases = {
      {nullptr, "Blaze", "Amon", 3}, {"Sora", "Siro", "Sora", 0}, {"Ren", "Ren", "Ren", 6},
      {"?", "?", "?", 12}, {"Nobody", "Blaze", "Amon", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(none)");
    // Each case starts from empty settings, since the picker writes its fallback back and the next
    // case would otherwise find it.
    engine::Settings::DeleteAll();
    if (c.stored) engine::Settings::SetString("CharacterCPU", c.stored);
    CPUController& p = Picker();
    EXPECT_EQ(p.characters.size(), 13u);
    EXPECT_EQ(Shown(p), c.shown);
    EXPECT_EQ(Stored(), c.kept);
    EXPECT_EQ(p.actualCharacter, c.position);
  }
  EXPECT_TRUE(log.Contains("Nobody"));
}

TEST_F(CpuMenus, ThePickerStepsThroughTheListWithoutWrapping) {
  engine::Settings::SetString("CharacterCPU", "Sora");
  CPUController& p = Picker();
  p.previousCharacter();
  EXPECT_EQ(Stored(), "Sora") << "no step before the first entry";
  p.nextCharacter();
  EXPECT_EQ(Stored(), "Vinea");
  EXPECT_EQ(Shown(p), "Vinea");
  p.nextCharacter();
  p.nextCharacter();
  EXPECT_EQ(Stored(), "Amon");
  EXPECT_EQ(Shown(p), "Blaze");
  // Jumps straight to position 11, so that one step reaches the last entry and the next one has to
  // be refused.
  p.ChangeCharacter("Maya");
  p.nextCharacter();
  EXPECT_EQ(Stored(), "?");
  p.nextCharacter();
  EXPECT_EQ(Stored(), "?") << "no step past the last entry";
  EXPECT_EQ(p.actualCharacter, 12);
  p.previousCharacter();
  EXPECT_EQ(Stored(), "Maya");
  EXPECT_EQ(p.actualCharacter, 11);
}

TEST_F(CpuMenus, TheLevelSelectorShowsWhatItOffersAndKeepsAStoredLevelTheCpuUnderstands) {
  struct Case {
    int stored;
    size_t names;
    int maxLv;
    int level;   // shown
    int stays;   // stored afterwards
  };
  // The level shown is held within 0, `maxLv` and the last name, while the stored one is rewritten
  // only outside 0 to 4. A stored 4 shows as 2 and stays 4, but 5 becomes 2 and -3 becomes 0. With
  // two names a stored 2 shows level 1 and stays 2. With no names the level is 0 and the text
  // empty.
  const std::vector<Case> cases = {
      {0, 3, 2, 0, 0}, {2, 3, 2, 2, 2}, {3, 3, 2, 2, 3}, {4, 3, 2, 2, 4}, {-3, 3, 2, 0, 0},
      {5, 3, 2, 2, 2}, {7, 5, 2, 2, 2}, {2, 2, 2, 1, 2}, {3, 0, 2, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored " + std::to_string(c.stored) + " names " + std::to_string(c.names));
    engine::Settings::SetInt("CpuMode", c.stored);
    std::vector<std::string> names;
    for (size_t k = 0; k < c.names; ++k) names.push_back("Level " + std::to_string(k));
    CpuMode& s = Selector(names, c.maxLv);
    EXPECT_EQ(s.actualMode, c.level);
    EXPECT_EQ(engine::Settings::GetInt("CpuMode", -99), c.stays);
    EXPECT_EQ(s.textMode->text, c.names ? "Level " + std::to_string(c.level) : "");
  }
}

TEST_F(CpuMenus, AKeptLevelIsReplacedOnlyWhenThePlayerPicksOne) {
  for (const bool up : {true, false}) {
    SCOPED_TRACE(up ? "next" : "previous");
    engine::Settings::SetInt("CpuMode", 4);
    CpuMode& s = Selector({"Easy", "Normal", "Hard"});
    // Steps count from the level shown, not from the stored one: 4 shows as 2, so previous stores
    // 1, and next is already at the top and leaves the 4 alone.
    up ? s.NextMode() : s.PreviousMode();
    EXPECT_EQ(engine::Settings::GetInt("CpuMode"), up ? 4 : 1) << "at the top, next changes nothing";
    EXPECT_EQ(s.textMode->text, up ? "Hard" : "Normal");
  }
}

TEST_F(CpuMenus, TheLevelSelectorsArrowsStopAtItsEnds) {
  CpuMode& s = Selector({"Easy", "Normal", "Hard", "Expert", "Master"});
  s.PreviousMode();
  EXPECT_EQ(s.actualMode, 0);
  s.NextMode();
  s.NextMode();
  EXPECT_EQ(s.textMode->text, "Hard");
  EXPECT_EQ(engine::Settings::GetInt("CpuMode"), 2);
  s.NextMode();
  EXPECT_EQ(s.actualMode, 2) << "level 2 is the highest offered even with more names";
  s.PreviousMode();
  EXPECT_EQ(s.textMode->text, "Normal");
  EXPECT_EQ(engine::Settings::GetInt("CpuMode"), 1);

  // This selector starts on the 1 stored just above, which is already the last of its two names,
  // so both presses have to leave it there although `maxLv` is 2.
  CpuMode& two = Selector({"Easy", "Normal"});
  two.NextMode();
  two.NextMode();
  EXPECT_EQ(two.actualMode, 1) << "no level without a name";
}

}  // namespace
}  // namespace vantor::testing
