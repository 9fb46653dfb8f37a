#pragma once
// The camera-shake effect: shakes its object (usually a camera) by offsetting its local position
// every frame. Each shake rises to its magnitude over `fadeInTime`, then decays to nothing over
// `fadeOutTime`; `roughness` is how many times a second the jitter changes direction. Several
// shakes add up. The offset is scaled per axis by `positionInfluence`.
//
// The offset is applied on top of wherever other code puts the object: each frame the previous
// offset is taken off before the new one is added, so moves made meanwhile are kept. Switching the
// component off ends every shake and takes the offset off at once; shake requests while it is off
// are ignored.
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

class CameraShakeEffect : public Component {
 public:
  Vector3 positionInfluence{0.15f, 0.15f, 0.15f};
  bool useUnscaledTime = false;

  // One shake; non-finite or negative values are refused (logged).
  void ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime);
  // A shake of `amplitude` starting at full strength and decaying to nothing over `duration`.
  void Shake(float amplitude, float duration);
  void Shake(float duration) { Shake(1.f, duration); }
  // Ends every shake and takes the offset off.
  void StopAll();

  bool isShaking() const { return !shakes_.empty(); }
  int shakeCount() const { return static_cast<int>(shakes_.size()); }
  // The offset applied to the local position now.
  const Vector3& currentOffset() const { return applied_; }

  // The first enabled effect in an active object of the current runtime, or nullptr.
  static CameraShakeEffect* Find();

  void OnAfterFrame() override;
  void OnDisabled() override { StopAll(); }

 private:
  struct ShakeState {
    float magnitude, roughness, fadeIn, fadeOut;
    float age = 0.f;
    float seed = 0.f;
  };
  static float Envelope(const ShakeState& s);
  void Apply(const Vector3& offset);

  std::vector<ShakeState> shakes_;
  Vector3 applied_ = Vector3::zero();
  Vector3 rest_ = Vector3::zero();     // local position without the offset, at the last write
  // Local position the last write left (not a number before the first write).
  Vector3 written_{std::nanf(""), std::nanf(""), std::nanf("")};
  uint32_t nextSeed_ = 1;
};

}  // namespace engine
