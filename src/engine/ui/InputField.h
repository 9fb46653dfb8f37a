#pragma once
// A UI text input. The front end types into it with SetTextFromUser and ends the edit with EndEdit
// (focus lost, or Enter on a single-line field). Every text it holds has passed its filter: no
// control characters (line breaks only when multi-line), the content type's characters only, and
// at most `characterLimit` characters (0: no limit beyond kMaxLength).
#include <string>

#include "engine/core/Ref.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/ui/CallList.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Text;

enum class ContentType {
  Standard,
  IntegerNumber,  // digits, with an optional leading '-'
  Email,          // the characters of an e-mail address (ASCII letters, digits, ! # $ % & ' * + - / = ? ^ _ ` { | } ~ . @)
  Password,       // any text; shown only as '*'
};

class InputField : public Selectable {
 public:
  // Hard bound on a field's length, in characters.
  static constexpr int kMaxLength = 16384;

  BoundEvent<std::string> onValueChanged;
  BoundEvent<std::string> onEndEdit;
  // Shows DisplayedText().
  Ref<Text> textComponent;
  // Enabled exactly while the text is empty.
  Ref<Text> placeholder;

  const std::string& text() const { return text_; }
  // Filters the text; raises onValueChanged when the stored text changes.
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);

  int characterLimit() const { return characterLimit_; }
  // Changing a setting filters the current text again, without raising onValueChanged.
  // Negative counts as 0.
  void SetCharacterLimit(int limit);
  ContentType contentType() const { return contentType_; }
  void SetContentType(ContentType type);
  bool multiLine() const { return multiLine_; }
  void SetMultiLine(bool value);

  // The text as shown: one '*' per character for a password field.
  std::string DisplayedText() const;
  // Number of characters (code points) of the text.
  size_t length() const;

  // --- from the front end ---
  bool isFocused() const { return focused_; }
  // The user's edit: ignored when the field cannot receive input; focuses the field.
  void SetTextFromUser(std::string value);
  // Ends an edit: when focused, drops the focus and raises onEndEdit with the text.
  void EndEdit();

  // `value` as this field would store it.
  std::string Filter(std::string_view value) const;

  void OnCreated() override;
  void OnDisabled() override;

 private:
  void Store(std::string filtered, bool notify);
  void RefreshShown();

  std::string text_;
  int characterLimit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  bool multiLine_ = false;
  bool focused_ = false;
};

}  // namespace engine::ui

ENGINE_ENUM_RANGE(engine::ui::ContentType, 0, 3);
