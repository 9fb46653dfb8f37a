#pragma once
// The tween service: moves an object's world position, local position or local scale from a start
// value to a target over a duration, after a delay, along one of the easing curves. Tweens run as
// routines of the manager's object, so they outlive the component that asked for them and end
// with the manager.
//
// Each tween writes its value once a frame in game time (nothing moves while the time scale is 0)
// and finally writes its target exactly. A tween that begins writing a property of an object takes
// that property over: an earlier tween still running on the same property of the same object stops
// there, so the property always follows the tween that started last (a popup closed during its
// opening tween ends closed).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/LerpEasing.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/math/Curve.h"
#include "engine/math/Vector3.h"

namespace vantor {

class LerpManager : public engine::Component {
 public:
  static engine::InstanceHandle<LerpManager> i;

  // One curve per LerpEasing value, at that value's index; each maps normalised time 0..1 to a
  // progress value. Defaults: Linear, a quadratic ease-out, and a smooth step.
  std::array<engine::Curve, kLerpEasingCount> animCurves = DefaultCurves();
  // Content may replace the curves: one list per easing, of keys as flat groups of four numbers
  // (time, value, in-tangent, out-tangent). An empty list keeps the default curve.
  std::vector<std::vector<float>> curveKeys;

  static std::array<engine::Curve, kLerpEasingCount> DefaultCurves();

  enum class Property { Position, LocalPosition, Scale };

  void LerpPosition(engine::Object* obj, engine::Vector3 start, engine::Vector3 target, float duration,
                    LerpEasing easing, float delay);
  void LerpLocalPosition(engine::Object* obj, engine::Vector3 start, engine::Vector3 target, float duration,
                         LerpEasing easing, float delay);
  void LerpScale(engine::Object* obj, engine::Vector3 start, engine::Vector3 target, float duration,
                 LerpEasing easing, float delay);

  // The curve of `easing` at timeElapsed / duration (not clamped; 1 for a duration of 0 or less).
  float AddEasing(float timeElapsed, float duration, LerpEasing easing) const;

  void OnCreated() override;
  void OnFirstFrame() override;

 private:
  struct Claim {
    engine::Ref<engine::Object> object;
    Property property;
    uint64_t tween;
  };

  void Start(engine::Object* obj, Property property, engine::Vector3 start, engine::Vector3 target,
             float duration, LerpEasing easing, float delay);
  engine::Routine Tween(engine::Ref<engine::Object> obj, Property property, engine::Vector3 start,
                        engine::Vector3 target, float duration, LerpEasing easing, float delay,
                        uint64_t id);
  void TakeOver(engine::Object& obj, Property property, uint64_t id);
  bool Owns(const engine::Object& obj, Property property, uint64_t id) const;
  void Release(uint64_t id);
  static void Write(engine::Object& obj, Property property, const engine::Vector3& value);

  uint64_t nextTween_ = 0;
  std::vector<Claim> claims_;
};

}  // namespace vantor
