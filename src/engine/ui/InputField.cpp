/*
 * Incoming text passes through Filter and then Store, which compares it with the held text,
 * updates the linked Text components and, when asked, raises onValueChanged. The three settings
 * send the current text down the same path, so a stricter setting cuts it at once, while a looser
 * one cannot bring back characters already dropped. A user edit adds an input check and a focus
 * flag in front of that path, and EndEdit does nothing unless the flag is set.
 */
#include "engine/ui/InputField.h"

#include <cstring>

#include "engine/core/Utf8.h"
#include "engine/reflect/Reflection.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

bool EmailCharacter(char32_t c) {
  if (c >= 0x80) return false;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // strchr also matches the terminating zero of its string, so c == 0 has to be excluded
  // separately.
  return std::strchr("!#$%&'*+-/=?^_`{|}~.@", static_cast<int>(c)) != nullptr && c != 0;
}

}  // namespace

std::string InputField::Filter(std::string_view value) const {
  std::string out;
  const size_t limit = characterLimit_ > 0 ? static_cast<size_t>(characterLimit_) : static_cast<size_t>(kMaxLength);
  // Counts kept characters, not bytes or input characters: with a limit of 3 and IntegerNumber,
  // "a1b2c3d4" gives "123".
  size_t count = 0;
  for (size_t i = 0; i < value.size() && count < limit;) {
    char32_t cp = 0;
    size_t len = DecodeUtf8(value, i, cp);
    if (len == 0) {  // invalid byte: dropped
      ++i;
      continue;
    }
    // A '-' is judged by what has been kept so far, not by its place in the input: for
    // IntegerNumber "a-5" gives "-5" and "1-2" gives "12".
    bool keep = true;
    if (cp == '\n')
      keep = multiLine_ && contentType_ != ContentType::Password && contentType_ != ContentType::IntegerNumber &&
             contentType_ != ContentType::Email;
    else if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0))
      keep = false;
    else if (contentType_ == ContentType::IntegerNumber)
      keep = (cp >= '0' && cp <= '9') || (cp == '-' && out.empty());
    else if (contentType_ == ContentType::Email)
      keep = EmailCharacter(cp);
    if (keep) {
      out.append(value.substr(i, len));
      ++count;
    }
    i += len;
  }
  return out;
}

void InputField::Store(std::string filtered, bool notify) {
  if (filtered == text_) {
    // Equal text can still need a new display: switching to Password leaves text_ alone but turns
    // what is shown into '*'.
    RefreshShown();
    return;
  }
  text_ = std::move(filtered);
  RefreshShown();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string value) { Store(Filter(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Store(Filter(value), false); }

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit < 0 ? 0 : limit;
  Store(Filter(text_), false);
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  Store(Filter(text_), false);
}

void InputField::SetMultiLine(bool value) {
  multiLine_ = value;
  Store(Filter(text_), false);
}

size_t InputField::length() const {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the others counts code
  // points: "é" is two bytes and counts as 1.
  for (unsigned char c : text_)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string InputField::DisplayedText() const {
  if (contentType_ == ContentType::Password) return std::string(length(), '*');
  return text_;
}

void InputField::SetTextFromUser(std::string value) {
  if (!CanReceiveInput()) return;
  // Set before the text changes, so an onValueChanged handler already sees the field as focused.
  focused_ = true;
  SetText(std::move(value));
}

void InputField::EndEdit() {
  if (!focused_) return;
  // Cleared before the event, so a handler that calls EndEdit again returns at once.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnCreated() { RefreshShown(); }

void InputField::OnDisabled() {
  Selectable::OnDisabled();
  // Disabling abandons the edit: the typed text stays, but onEndEdit is not raised.
  focused_ = false;
}

void InputField::RefreshShown() {
  if (Text* shown = textComponent.get()) shown->text = DisplayedText();
  if (Text* hint = placeholder.get(); hint && hint->enabled() != text_.empty()) hint->SetEnabled(text_.empty());
}

}  // namespace engine::ui

using engine::ui::ContentType;
using engine::ui::InputField;
ENGINE_REFLECT(InputField) {
  Base<engine::ui::Selectable>();
  // The settings come before the text in a file's field order ("characterLimit", "contentType",
  // "multiLine" sort before "text"); each filters what is already there, so the result does not
  // depend on the order.
  Property<int>(
      "characterLimit", [](const InputField& f) { return f.characterLimit(); },
      [](InputField& f, int limit, std::string& error) {
        // Content is refused where SetCharacterLimit would turn a negative limit into 0. The comma
        // expression fills in the error and then returns false.
        if (limit < 0 || limit > InputField::kMaxLength) return error = "character limit must be 0..16384", false;
        f.SetCharacterLimit(limit);
        return true;
      });
  Property<ContentType>(
      "contentType", [](const InputField& f) { return f.contentType(); },
      [](InputField& f, ContentType type, std::string&) {
        f.SetContentType(type);
        return true;
      });
  Property<bool>(
      "multiLine", [](const InputField& f) { return f.multiLine(); },
      [](InputField& f, bool value, std::string&) {
        f.SetMultiLine(value);
        return true;
      });
  Property<std::string>(
      "text", [](const InputField& f) { return f.text(); },
      [](InputField& f, const std::string& text, std::string&) {
        // Loading a text must not run the handlers bound to onValueChanged.
        f.SetTextWithoutNotify(text);
        return true;
      });
  Field("textComponent", &InputField::textComponent);
  Field("placeholder", &InputField::placeholder);
  Field("onValueChanged", &InputField::onValueChanged);
  Field("onEndEdit", &InputField::onEndEdit);
  Method("SetText", &InputField::SetText);
}
