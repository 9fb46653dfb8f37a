#pragma once
// A UI slider: a value between minValue and maxValue (whole numbers only when `wholeNumbers`);
// changing it raises onValueChanged with the new value.
#include "engine/ui/CallList.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Slider : public Selectable {
 public:
  BoundEvent<float> onValueChanged;

  float value() const { return value_; }
  // Clamped to the range (and rounded when wholeNumbers); a non-finite value is refused (logged).
  // Raises onValueChanged when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return whole_; }
  // Range changes keep min <= max (a new minimum above the maximum raises the maximum, and the
  // other way round); the value is brought into the range, raising onValueChanged if it moves
  // and `notify` is set.
  void SetMinValue(float v, bool notify = true);
  void SetMaxValue(float v, bool notify = true);
  void SetWholeNumbers(bool value, bool notify = true);

  // The value's place in the range, 0..1 (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  // The user drags the handle to `t` (0..1): ignored when the slider cannot receive input.
  void DragTo(float t);

 private:
  float Normalise(float v) const;
  void Apply(float v, bool notify);
  float min_ = 0.f;
  float max_ = 1.f;
  bool whole_ = false;
  float value_ = 0.f;
};

}  // namespace engine::ui
