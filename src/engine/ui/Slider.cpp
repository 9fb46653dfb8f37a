/*
 * Keeps a number inside a range that can itself change. Value changes end in Apply, which fits the
 * number with Normalise, stores it and raises the event if it moved. Range and rounding changes
 * first update their own setting and then send the current value through Apply again.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/reflect/Reflection.h"

namespace engine::ui {

float Slider::Normalise(float v) const {
  v = v < min_ ? min_ : v > max_ ? max_ : v;
  if (whole_) {
    v = std::round(v);
    // Rounding may leave a fractional range.
    if (v < min_) v = std::ceil(min_);
    if (v > max_) v = std::floor(max_);
    if (v < min_) v = min_;  // no whole number in the range
  }
  return v;
}

void Slider::Apply(float v, bool notify) {
  if (!std::isfinite(v)) {
    Log::Warning("Slider: refused a non-finite value");
    return;
  }
  const float next = Normalise(v);
  if (next == value_) return;
  // Stored before the event, so a handler that reads value() gets the new number.
  value_ = next;
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Apply(v, true); }
void Slider::SetValueWithoutNotify(float v) { Apply(v, false); }

void Slider::SetMinValue(float v, bool notify) {
  if (!std::isfinite(v)) return Log::Warning("Slider: refused a non-finite minimum");
  min_ = v;
  // The range must be in order before Apply uses it: a minimum of 5 on 0..1 makes the range 5..5
  // and moves the value to 5.
  if (max_ < min_) max_ = min_;
  Apply(value_, notify);
}

void Slider::SetMaxValue(float v, bool notify) {
  if (!std::isfinite(v)) return Log::Warning("Slider: refused a non-finite maximum");
  max_ = v;
  if (min_ > max_) min_ = max_;
  Apply(value_, notify);
}

void Slider::SetWholeNumbers(bool value, bool notify) {
  whole_ = value;
  Apply(value_, notify);
}

// An empty range would divide by zero.
float Slider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }

void Slider::SetNormalizedValue(float t) {
  if (!std::isfinite(t)) return Log::Warning("Slider: refused a non-finite position");
  t = t < 0.f ? 0.f : t > 1.f ? 1.f : t;
  // Rounding still applies: in 0..10 with whole numbers, 0.26 gives 2.6 and then 3.
  SetValue(min_ + (max_ - min_) * t);
}

void Slider::DragTo(float t) {
  if (!CanReceiveInput()) return;
  SetNormalizedValue(t);
}

}  // namespace engine::ui

using engine::ui::Slider;
ENGINE_REFLECT(Slider) {
  Base<engine::ui::Selectable>();
  // Content sets the range and the value without raising the event. A file's fields arrive sorted
  // ("maxValue", "minValue", "value", "wholeNumbers"); the value is re-fitted after each.
  Property<float>(
      "maxValue", [](const Slider& s) { return s.maxValue(); },
      [](Slider& s, float v, std::string&) {
        s.SetMaxValue(v, false);
        return true;
      });
  Property<float>(
      "minValue", [](const Slider& s) { return s.minValue(); },
      [](Slider& s, float v, std::string& error) {
        // Stricter than SetMinValue, which would raise the maximum. With maxValue set to 10 first,
        // a minimum of 5 passes; against the default maximum of 1 it is refused.
        if (v > s.maxValue()) return error = "minValue is above maxValue", false;
        s.SetMinValue(v, false);
        return true;
      });
  Property<float>(
      "value", [](const Slider& s) { return s.value(); },
      [](Slider& s, float v, std::string&) {
        s.SetValueWithoutNotify(v);
        return true;
      });
  Property<bool>(
      "wholeNumbers", [](const Slider& s) { return s.wholeNumbers(); },
      [](Slider& s, bool whole, std::string&) {
        s.SetWholeNumbers(whole, false);
        return true;
      });
  Field("onValueChanged", &Slider::onValueChanged);
  Method("SetValue", &Slider::SetValue);
}
