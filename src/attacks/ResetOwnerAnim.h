#pragma once
// An attack that ends within `limitTime` seconds of its first frame sends its owner fighter back
// to "Movement" (a cross-fade of 0.1 of the state's length); one that lives longer leaves the
// owner's animation alone.
#include "engine/core/Component.h"

namespace vantor {

class ResetOwnerAnim : public engine::Component {
 public:
  static constexpr const char* kState = "Movement";
  static constexpr float kFade = 0.1f;

  float limitTime = 0.f;
  float currentTime = 0.f;

  void OnFrame() override;
  void OnDestroyed() override;
};

}  // namespace vantor
