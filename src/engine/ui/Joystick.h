#pragma once
// The on-screen joystick: a stick position inside the unit circle, x right and y up, each in
// -1..1. The front end (or a test) sets it while the stick is dragged and releases it; a hidden
// or disabled joystick reads 0.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"

namespace engine::ui {

class Joystick : public Component {
 public:
  float Horizontal() const { return input_.x; }
  float Vertical() const { return input_.y; }
  Vector2 Direction() const { return input_; }
  bool held() const { return held_; }

  // Positions beyond the unit circle are pulled back onto it (same direction); a non-finite
  // value is refused (logged, the stick stays where it was).
  void SetInput(float x, float y);
  // Back to the centre.
  void Release();

  void OnDisabled() override { Release(); }

 private:
  Vector2 input_;
  bool held_ = false;
};

}  // namespace engine::ui
