#pragma once
// A light: kind, colour, intensity, range. Headless it is state only; the desktop renderer uses
// the enabled lights to shade its primitives. Switching a light off is disabling the component.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/reflect/FieldCodec.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1.f;
  float range = 10.f;
  float spotAngle = 30.f;
  bool shadows = false;

  // The colour the light casts: colour times intensity (alpha kept).
  Color EffectiveColor() const { return Color(color.r * intensity, color.g * intensity, color.b * intensity, color.a); }
};

}  // namespace engine

ENGINE_ENUM_RANGE(engine::LightType, 0, 2);
