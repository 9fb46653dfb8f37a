/*
 * Moves the camera rig between its views by blending its local pose. Each view change settles the
 * parent first where the view needs one, then hands a position and rotation to `StartMove`, which
 * replaces the running `TransitionCamera` routine with a new one. The targets are local, so the
 * same numbers mean a different place under another parent. `SwitchCamera` relies on this link
 * too: it tells fighter views from stage views by whether the rig has a parent.
 */
#include "core/CameraManager.h"

#include <algorithm>
#include <cstdint>

#include "core/BattleSettings.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::InstanceHandle<CameraManager> CameraManager::cameraM;

// The latest camera wins: a battle scene loaded again brings its own.
void CameraManager::OnCreated() { cameraM.Take(this); }

bool CameraManager::FarViewSelected() { return BattleSettings::Cam() != 0; }

void CameraManager::ChangeCameraParent(engine::Ref<engine::Object> newParent) {
  // Keeping the world placement recomputes the local pose, so the blend that follows starts from
  // where the camera is now, without a jump.
  transform().SetParent(newParent ? &newParent->transform() : nullptr, true);
}

void CameraManager::Unparent() { transform().SetParent(nullptr, true); }

// Leaves the parent alone; on an unparented rig the offset is taken from the world's origin.
void CameraManager::ChangeCameraToClose() { StartMove(ViewCameraClose, ViewCamaraRot); }

void CameraManager::ChangeCameraToFar() { StartMove(ViewCameraFar, ViewCamaraRot); }

void CameraManager::ChangeCameraToWinner(engine::Ref<engine::Object> winner) {
  // Parenting comes before the move: a zero duration sets the target inside `StartMove`, and
  // changing the parent afterwards would rewrite those local values.
  if (winner) ChangeCameraParent(winner);
  StartMove(ViewWinCamera, ViewWinCamaraRot);
}

void CameraManager::ChangeToSceneCameraClose() {
  // The stage views are world poses, so the rig has to be a root before the move starts.
  Unparent();
  StartMove(SceneCameraPos, SceneCameraRot);
}

void CameraManager::ChangeToSceneCameraFar() {
  Unparent();
  StartMove(SceneCameraPosFar, SceneCameraRotFar);
}

void CameraManager::ChangeToSceneCamera() {
  if (FarViewSelected())
    ChangeToSceneCameraFar();
  else
    ChangeToSceneCameraClose();
}

void CameraManager::SwitchCamera() {
  // Any value other than 0 counts as far, so a stored 5 turns into 0.
  const int cam = BattleSettings::Cam() == 0 ? 1 : 0;
  // Stored before the view is chosen, because `ChangeToSceneCamera` reads the setting again.
  BattleSettings::SetCam(cam);
  if (!transform().parent())
    ChangeToSceneCamera();
  else if (cam == 1)
    ChangeCameraToFar();
  else
    ChangeCameraToClose();
}

void CameraManager::StartMove(const engine::Vector3& target, const engine::Quaternion& rotation) {
  // The old routine has to stop first: two at once would both add to `elapsedTime` and pull the
  // rig toward different targets.
  StopAllRoutines();
  elapsedTime = 0.f;
  StartRoutine(TransitionCamera(target, rotation));
}

// The target and rotation are taken by value because the routine runs on after its caller has
// returned, when references could dangle.
engine::Routine CameraManager::TransitionCamera(engine::Vector3 target, engine::Quaternion rotation) {
  engine::Transform& t = transform();
  // Time counts from the frame after the start: a move started during a frame resumes at that
  // frame's end too, and counting that frame again would land it a frame early. A frame in which
  // no game time passes (a pause) leaves the camera where it is.
  int64_t counted = engine::Time::frameCount();
  // A duration that is not a positive number lands at once.
  while (elapsedTime < transitionDuration) {
    co_await engine::EndOfFrame();
    if (engine::Time::frameCount() == counted) continue;
    counted = engine::Time::frameCount();
    const float dt = engine::Time::deltaTime();
    if (!(dt > 0.f)) continue;
    elapsedTime += dt;
    // Once the time is up the loop ends without blending, and the exact target is set below.
    if (!(elapsedTime < transitionDuration)) break;
    // The fraction applies to the distance still left, not to the whole way. With a duration of 1
    // and frames of 0.25, the blends use 0.25, 0.5 and 0.75, leaving 75%, 37.5% and about 9.4% of
    // the way; the fourth frame lands on the target.
    const float f = std::clamp(elapsedTime / transitionDuration, 0.f, 1.f);
    t.SetLocalPosition(engine::Vector3::Lerp(t.localPosition(), target, f));
    t.SetLocalRotation(engine::Quaternion::Lerp(t.localRotation(), rotation, f));
  }
  t.SetLocalPosition(target);
  t.SetLocalRotation(rotation);
  elapsedTime = 0.f;
}

}  // namespace vantor

using vantor::CameraManager;

// `elapsedTime` belongs to the running move and is not registered.
ENGINE_REFLECT(CameraManager) {
  Field("transitionSpeed", &CameraManager::transitionSpeed);
  Field("transitionDuration", &CameraManager::transitionDuration);
  Field("ViewCameraClose", &CameraManager::ViewCameraClose);
  Field("ViewCameraFar", &CameraManager::ViewCameraFar);
  Field("ViewCamaraRot", &CameraManager::ViewCamaraRot);
  Field("ViewWinCamera", &CameraManager::ViewWinCamera);
  Field("ViewWinCamaraRot", &CameraManager::ViewWinCamaraRot);
  Field("SceneCameraPos", &CameraManager::SceneCameraPos);
  Field("SceneCameraRot", &CameraManager::SceneCameraRot);
  Field("SceneCameraPosFar", &CameraManager::SceneCameraPosFar);
  Field("SceneCameraRotFar", &CameraManager::SceneCameraRotFar);
  Method("ChangeCameraParent", &CameraManager::ChangeCameraParent);
  Method("ChangeCameraToClose", &CameraManager::ChangeCameraToClose);
  Method("ChangeCameraToFar", &CameraManager::ChangeCameraToFar);
  Method("ChangeCameraToWinner", &CameraManager::ChangeCameraToWinner);
  Method("ChangeToSceneCameraClose", &CameraManager::ChangeToSceneCameraClose);
  Method("ChangeToSceneCameraFar", &CameraManager::ChangeToSceneCameraFar);
  Method("ChangeToSceneCamera", &CameraManager::ChangeToSceneCamera);
  Method("SwitchCamera", &CameraManager::SwitchCamera);
}
