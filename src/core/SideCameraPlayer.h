#pragma once
// Side shots of the battle camera rig. It sits on the rig's camera, whose parent holds children
// tagged "OriginalCamera", "LeftCamera" and "RightCamera" (placeholders for the camera's rest
// pose and its two side shots).
//
// GoToLeft / GoToRight switch the camera-shake effect on the same object off and put the camera
// at once on the side placeholder. While `goToOriginal` is set the camera eases back toward the
// rest placeholder after every frame (fraction frame time × `speed`, angles the short way round).
// StopGoCamera ends that 1 s later (StopGo), and StopGo switches the shake on again.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vantor {

class SideCameraPlayer : public engine::Component {
 public:
  static constexpr const char* kOriginalTag = "OriginalCamera";
  static constexpr const char* kLeftTag = "LeftCamera";
  static constexpr const char* kRightTag = "RightCamera";
  static constexpr float kStopDelay = 1.f;

  // The rest placeholder (found on the first frame).
  engine::Ref<engine::Object> currentView;
  float speed = 1.f;
  bool goToOriginal = false;

  void GoToLeft();
  void GoToRight();
  // StopGo 1 s later (by name).
  void StopGoCamera();
  void StopGo();

  void OnFirstFrame() override;
  void OnAfterFrame() override;

 private:
  // The parent's first direct child tagged `tag`, or nothing.
  engine::Object* RigChild(const char* tag) const;
  void GoTo(const char* tag);
  void SetShake(bool on);
};

}  // namespace vantor
