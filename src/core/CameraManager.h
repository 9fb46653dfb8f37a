#pragma once
// The battle camera. It moves its object (the camera rig) between a few fixed views:
//   - two views that ride with a fighter the rig is parented to: close and far, chosen by the
//     stored setting "Cam" (0 close, anything else far);
//   - a winner view, parented to the winner and looking back at its face;
//   - two fixed views of the stage (close and far), with the rig unparented.
// Views are local position and rotation relative to the rig's parent (world values when it has
// none).
//
// Every move stops the move in progress (every routine of this component), sets `elapsedTime` to 0
// and starts a timed move: at the end of each later frame `elapsedTime` grows by the frame time
// and, while it is below `transitionDuration`, the pose is blended from where it is toward the
// target by elapsedTime / transitionDuration; then the target is set exactly. A move thus lands
// `transitionDuration` of game time after it starts, holds still while the game is paused, and
// with a duration of 0 lands at once, inside the call.
//
// The camera manager created last registers as `cameraM` (the battle scene holds one); the
// registry of the battle scene keeps it as `cameraManager` too.
#include "engine/core/Component.h"
#include "engine/core/InstanceHandle.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace vantor {

class CameraManager : public engine::Component {
 public:
  static engine::InstanceHandle<CameraManager> cameraM;

  // The stored setting of the fighter view: 0 close (also when missing), 1 far.

  float transitionSpeed = 0.f;     // kept for content; the moves do not use it
  float transitionDuration = 0.f;  // seconds a move takes
  float elapsedTime = 0.f;         // time spent in the current move

  engine::Vector3 ViewCameraClose{0.f, 3.f, -4.f};
  engine::Vector3 ViewCameraFar{0.f, 4.f, -6.f};
  engine::Quaternion ViewCamaraRot = engine::Quaternion::Euler(15.f, 0.f, 0.f);
  engine::Vector3 ViewWinCamera{0.f, 1.5f, 3.5f};
  engine::Quaternion ViewWinCamaraRot = engine::Quaternion::Euler(0.f, 180.f, 0.f);
  engine::Vector3 SceneCameraPos{20.f, 2.f, -20.f};
  engine::Quaternion SceneCameraRot = engine::Quaternion::Euler(2.f, -45.f, 0.f);
  engine::Vector3 SceneCameraPosFar{24.f, 7.5f, -24.f};
  engine::Quaternion SceneCameraRotFar = engine::Quaternion::Euler(15.f, -45.f, 0.f);

  // Makes the rig a child of `newParent` (none: a root), keeping its world placement.
  void ChangeCameraParent(engine::Ref<engine::Object> newParent);
  void ChangeCameraToClose();
  void ChangeCameraToFar();
  // Parents the rig to `winner` (so it follows the winner's dance), then moves to the winner view.
  // A missing winner leaves the parent as it is and still moves to the winner view.
  void ChangeCameraToWinner(engine::Ref<engine::Object> winner);
  void ChangeToSceneCameraClose();
  void ChangeToSceneCameraFar();
  // Unparents, then the far scene view when "Cam" is not 0, else the close one.
  void ChangeToSceneCamera();
  // The view button: flips "Cam" between 0 and 1 and stores it; unparented, the matching scene
  // view; parented, the far fighter view for 1 and the close one for 0.
  void SwitchCamera();

  // True while "Cam" asks for the far view (any stored value other than 0).
  static bool FarViewSelected();

  // The running move: toward local position `target` and rotation `rotation`.
  engine::Routine TransitionCamera(engine::Vector3 target, engine::Quaternion rotation);

  void OnCreated() override;

 private:
  void StartMove(const engine::Vector3& target, const engine::Quaternion& rotation);
  void Unparent();
};

}  // namespace vantor
