// The UI text table: its entries by field name, their count and order, the exact texts that
// screens rely on, and TransladeText binding a UI text to an entry on its first frame.
#include "core/Translation.h"

#include <gtest/gtest.h>

#include <set>

#include "core/TransladeController.h"
#include "core/TransladeText.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

namespace vantor {
namespace {

// The first, last and two inner positions are pinned along with the count, so an entry added,
// dropped or moved across them is noticed.
TEST(CoreUiTexts, TableHasItsEntriesInFieldOrder) {
  const auto& entries = Translation::Entries();
  EXPECT_EQ(entries.size(), 126u);
  EXPECT_EQ(entries.front().name, "StartMenu_1Player");
  EXPECT_EQ(entries[14].name, "Online_Text_ErrorCheckYourInternet");
  EXPECT_EQ(entries[59].name, "QuitBotton");
  EXPECT_EQ(entries.back().name, "ChooseCharacter_YouNeedMoreCrystalsToUnlockStage");
  // A set keeps one copy of each name, so a repeated name would make it smaller than the table.
  std::set<std::string_view> names;
  for (const auto& e : entries) names.insert(e.name);
  EXPECT_EQ(names.size(), entries.size()) << "names are distinct";
}

TEST(CoreUiTexts, EnglishTextsByFieldName) {
  // English() hands back a complete table by itself; no runtime or controller is needed.
  const Translation t = TransladeController::English();
  // The keys are the field names letter for letter, unusual spellings included. Spaces at the ends
  // of texts count too: "Connecting To " keeps its last space because a region name is appended to
  // it.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"StartMenu_1Player", "1 Player (Vs Cpu)"},
      {"StartMenu_Text_PleaseSharYourFeedback", "This game is still in development  Please share your feedback"},
      {"Online_Text_WaitingForOtherPlayer", ""},
      {"Online_Text_ConnectingTo", "Connecting To "},
      {"Online_Text_PleaseWait", " Please Wait"},
      {"HowToPlay_LevelAttacks", "Basic Atk (LV1)   Down Atk (LV2)   Up Atk (LV3)"},
      {"QuitBotton", "Quit \u25b6"},
      {"ChooseCharacter_Text_WaitingForOtherPlayer", "Waiting For Another Player"},
      {"ChooseCharacter_SelectStage_Price", "300"},
      {"Battle_Cpu", "CPU"},
      {"ChooseCharacter_CPU", "CPU"},
      {"Battle_Settings_Dpad", "DPAD"},
      {"Tournament_Text_YouMostUnlock", "You must unlock Aura, Eliot, Ren and Rina to play this mode"},
      {"Winner_Text_CrystalsDisabled", "Crystals Disabled - CPU was disabled during the battle"},
      {"Loading", "Loading..."},
      {"Online_Text_Loading", "Loading..."},
      {"Tournament_PlayAgain", "Play Again"},
      {"RateGame_RemindMeLater", "Remind Me Later"},
  };
  for (const auto& [name, text] : cases) {
    const std::string* entry = t.Find(name);
    // A missing entry stops the test here, before the pointer is read on the next line.
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(*entry, text) << name;
  }
  EXPECT_EQ(t.Find("battle_cpu"), nullptr) << "names match exactly, case included";
  EXPECT_EQ(t.Find("Nope"), nullptr);
  EXPECT_EQ(t.Online_Text_ConnectingTo + "EU", "Connecting To EU");
  // Find returns the address of the field inside this table and not a copy, so the result is valid
  // only as long as the table is.
  EXPECT_EQ(&t.ChooseCharacter_Text_YouNeedMoreCrystals, t.Find("ChooseCharacter_Text_YouNeedMoreCrystals"));

  int empty = 0;
  // e.field is a pointer to a member, applied here to t, so the loop visits the fields through the
  // same list that Find's names come from.
  for (const auto& e : Translation::Entries()) empty += (t.*e.field).empty() ? 1 : 0;
  EXPECT_EQ(empty, 1) << "only Online_Text_WaitingForOtherPlayer is never filled";
}

TEST(CoreUiTexts, TextsBindByNameOnTheirFirstFrame) {
  engine::Runtime runtime;
  // No frame has run when the next checks are made: the controller registers and fills its table
  // at creation, while the texts bind later, on their first frame.
  auto* controller = runtime.CreateObject("Texts")->AddComponent<TransladeController>();
  EXPECT_EQ(TransladeController::i.get(), controller) << "registered when created";
  EXPECT_EQ(controller->translation.BottonA, "A") << "the table is built at creation";

  struct Case {
    const char* variable;
    const char* expected;
  };
  // A known name replaces the text even when its entry is empty. An unknown name, or one with
  // different case, leaves the scene's text alone.
  const std::vector<Case> cases = {
      {"Battle_Settings_Lock30FPS", "Lock 30 FPS"},
      {"Online_Text_WaitingForOtherPlayer", ""},
      {"NoSuchEntry", "as the scene set it"},
      {"battle_settings_min", "as the scene set it"},
  };
  std::vector<engine::ui::Text*> texts;
  for (const Case& c : cases) {
    engine::Object* o = runtime.CreateObject(c.variable);
    auto* text = o->AddComponent<engine::ui::Text>();
    text->text = "as the scene set it";
    // The name is set after the component is added. That is early enough because the binding waits
    // for the first step.
    o->AddComponent<TransladeText>()->VariableName = c.variable;
    texts.push_back(text);
  }
  runtime.Step(1.f / 60.f);
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(texts[k]->text, cases[k].expected) << cases[k].variable;

  // Three more frames would bring the entry back if the binding ran on each frame.
  texts[0]->text = "changed later";
  runtime.StepFrames(3);
  EXPECT_EQ(texts[0]->text, "changed later") << "binds once only";

  // The capture starts just before the second controller is made, since the message is logged
  // during its creation.
  engine::LogCapture log;
  auto* second = runtime.CreateObject("Texts2")->AddComponent<TransladeController>();
  EXPECT_TRUE(log.Contains("Instance already exists, destroying object!"));
  // The copy is read before another step runs. It must not take over the registration, which stays
  // with the first controller.
  EXPECT_EQ(second->translation.BottonB, "B") << "a removed copy still built its table";
  EXPECT_EQ(TransladeController::i.get(), controller);
}

}  // namespace
}  // namespace vantor
