/*
 * Keeps a chosen index within a list of options and mirrors the chosen text into an optional
 * caption. Changes of the index pass through Clamp, and each change of options or value ends in
 * RefreshShownValue. Only SetValue raises the event; Select is the user's way into it and adds the
 * input check.
 */
#include "engine/ui/Dropdown.h"

#include "engine/reflect/Reflection.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// With three options, 5 becomes 2 and -1 becomes 0. An empty list also gives 0, so CaptionText
// must test for that before indexing.
int Dropdown::Clamp(int index) const {
  if (options_.empty() || index < 0) return 0;
  const int last = static_cast<int>(options_.size()) - 1;
  return index > last ? last : index;
}

void Dropdown::AddOptions(const std::vector<std::string>& more) {
  options_.insert(options_.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::AddOption(std::string option) {
  options_.push_back(std::move(option));
  RefreshShownValue();
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  value_ = Clamp(value_);
  RefreshShownValue();
}

void Dropdown::ClearOptions() { SetOptions({}); }

void Dropdown::SetValue(int index) {
  const int clamped = Clamp(index);
  // Compared after clamping: with three options and value 2, SetValue(9) clamps to 2 and raises
  // nothing.
  if (clamped == value_) return;
  SetValueWithoutNotify(clamped);
  onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int index) {
  value_ = Clamp(index);
  RefreshShownValue();
}

std::string Dropdown::CaptionText() const {
  return options_.empty() ? std::string() : options_[static_cast<size_t>(value_)];
}

void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.get()) caption->text = CaptionText();
}

void Dropdown::Select(int index) {
  if (!CanReceiveInput()) return;
  SetValue(index);
}

// Covers options or a value set while captionText was still empty, when the refresh had nowhere to
// write.
void Dropdown::OnCreated() { RefreshShownValue(); }

}  // namespace engine::ui

using engine::ui::Dropdown;
ENGINE_REFLECT(Dropdown) {
  Base<engine::ui::Selectable>();
  // "options" sorts before "value" in a file, so the value is clamped to the file's options.
  Property<std::vector<std::string>>(
      "options", [](const Dropdown& d) { return d.options(); },
      [](Dropdown& d, const std::vector<std::string>& options, std::string&) {
        d.SetOptions(options);
        return true;
      });
  Property<int>(
      "value", [](const Dropdown& d) { return d.value(); },
      [](Dropdown& d, int index, std::string& error) {
        // 0 is accepted even without options, as it is the value of an empty list. With three
        // options, 3 is refused here instead of being clamped.
        if (index < 0 || (index > 0 && static_cast<size_t>(index) >= d.options().size()))
          return error = "value " + std::to_string(index) + " is not an option's index", false;
        d.SetValueWithoutNotify(index);
        return true;
      });
  Field("captionText", &Dropdown::captionText);
  Field("onValueChanged", &Dropdown::onValueChanged);
  Method("SetValue", &Dropdown::SetValue);
  Method("Select", &Dropdown::Select);
}
