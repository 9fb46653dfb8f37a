// Input fields: what each content type and limit keeps, edits from the user and their end, and a
// password that no displayed text reveals.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace {

using engine::ui::ContentType;
using engine::ui::InputField;

class UiInputField : public ::testing::Test {
 protected:
  // Builds a field with its two texts as children, one for the content and one for the
  // placeholder, and records both events. The lists live in the fixture, so a test can check how
  // often an event was raised as well as its text.
  void SetUp() override {
    engine::Object* o = runtime.CreateObject("field");
    field = o->AddComponent<InputField>();
    shown = runtime.CreateObject("Text", &o->transform())->AddComponent<engine::ui::Text>();
    hint = runtime.CreateObject("Placeholder", &o->transform())->AddComponent<engine::ui::Text>();
    field->textComponent = shown;
    field->placeholder = hint;
    field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
  }
  engine::Runtime runtime;
  InputField* field = nullptr;
  engine::ui::Text* shown = nullptr;
  engine::ui::Text* hint = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(UiInputField, FilterKeepsWhatTheFieldAllows) {
  struct Case {
    ContentType type;
    int limit;
    bool multiLine;
    std::string typed;
    std::string kept;
  };
  // A limit of 0 means none. The limit counts characters that survive the filter: "\xC3\xA9" is
  // two bytes but one character, so 3 keeps five bytes of that input, and "se\ncret" with limit 4
  // gives "secr" because the dropped line break uses up nothing. A password stays on one line even
  // with multi-line on, and an integer keeps a minus only in front.
  const std::vector<Case> cases = {
      {ContentType::Standard, 0, false, "Hello world", "Hello world"},
      {ContentType::Standard, 0, false, "two\nlines\tand\x7f", "twolinesand"},
      {ContentType::Standard, 0, true, "two\nlines", "two\nlines"},
      {ContentType::Standard, 5, false, "abcdefgh", "abcde"},
      {ContentType::Standard, 3, false, "\xC3\xA9t\xC3\xA9!", "\xC3\xA9t\xC3\xA9"},  // characters, not bytes
      {ContentType::Standard, 0, false, "bad\xC3(\xFF\xED\xA0\x80x", "bad(x"},         // invalid UTF-8 dropped
      {ContentType::IntegerNumber, 0, false, "-12a3-4", "-1234"},
      {ContentType::IntegerNumber, 0, false, "7-", "7"},
      {ContentType::Email, 0, false, "me @mail.com\xC3\xA9", "me@mail.com"},
      {ContentType::Email, 0, false, "a+b_c.d@x-y.org", "a+b_c.d@x-y.org"},
      {ContentType::Password, 4, true, "se\ncret", "secr"},
  };
  for (const Case& c : cases) {
    // The settings go first because SetText filters by those in force at the time of the call. The
    // text of the previous case does not matter, as SetText replaces it whole.
    field->SetContentType(c.type);
    field->SetCharacterLimit(c.limit);
    field->SetMultiLine(c.multiLine);
    field->SetText(c.typed);
    EXPECT_EQ(field->text(), c.kept) << c.typed;
  }
}

TEST_F(UiInputField, UserEditsRaiseChangesAndEndEditRaisesOnce) {
  // The first edit by the user also gives the field focus, which is what EndEdit later ends. A
  // second EndEdit finds no focus and raises nothing.
  field->SetTextFromUser("ab");
  field->SetTextFromUser("ab");  // no change
  field->SetTextFromUser("abc");
  EXPECT_TRUE(field->isFocused());
  field->EndEdit();
  field->EndEdit();  // already ended
  EXPECT_EQ(changes, (std::vector<std::string>{"ab", "abc"}));
  EXPECT_EQ(ends, std::vector<std::string>{"abc"});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(shown->text, "abc");
  EXPECT_FALSE(hint->enabled());

  // Raises no event, so the count of changes stays at 2, but the displayed text and the
  // placeholder are still brought up to date.
  field->SetTextWithoutNotify("");
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_TRUE(hint->enabled()) << "the placeholder shows while the field is empty";

  // A field that is not interactable ignores the edit and does not take focus, so the EndEdit
  // after it has nothing to end and the count stays at 1.
  field->interactable = false;
  field->SetTextFromUser("ignored");
  field->EndEdit();
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(ends.size(), 1u);
}

TEST_F(UiInputField, PasswordIsNeverShown) {
  field->SetContentType(ContentType::Password);
  // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
  // and the "c" of "cret" would be read as part of it.
  field->SetTextFromUser("s\xC3\xA9" "cret");
  EXPECT_EQ(field->text(), "s\xC3\xA9" "cret") << "code reads the real text";
  // One star per character, not per byte: the text has six characters in seven bytes.
  EXPECT_EQ(field->DisplayedText(), "******");
  EXPECT_EQ(shown->text, "******");
  // Switching the type of a filled field re-shows it the new way.
  field->SetContentType(ContentType::Standard);
  EXPECT_EQ(shown->text, "s\xC3\xA9" "cret");
  field->SetContentType(ContentType::Password);
  EXPECT_EQ(shown->text, "******");
}

}  // namespace
