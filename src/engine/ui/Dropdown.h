#pragma once
// A UI drop-down list of text options. `value` is the index of the chosen option, always within
// the options (0 when there are none); choosing another one raises onValueChanged with the index.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/CallList.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Text;

class Dropdown : public Selectable {
 public:
  BoundEvent<int> onValueChanged;
  // Shows the chosen option's text.
  Ref<Text> captionText;

  const std::vector<std::string>& options() const { return options_; }
  // Appends options; the value stays.
  void AddOptions(const std::vector<std::string>& more);
  void AddOption(std::string option);
  // Replaces the options; the value is clamped to the new list without raising the event.
  void SetOptions(std::vector<std::string> options);
  // Removes every option; the value becomes 0 without raising the event.
  void ClearOptions();

  int value() const { return value_; }
  // Clamped to the options; raises onValueChanged when the value changes.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);

  // The chosen option's text ("" without options).
  std::string CaptionText() const;
  // Writes the caption into captionText.
  void RefreshShownValue();

  // The user picks an option: ignored when the drop-down cannot receive input.
  void Select(int index);

  void OnCreated() override;

 private:
  int Clamp(int index) const;
  std::vector<std::string> options_;
  int value_ = 0;
};

}  // namespace engine::ui
