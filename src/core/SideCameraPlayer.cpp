/*
 * Moves the rig's camera between placeholder poses: a side shot is reached in one jump, the rest
 * pose by easing over many frames. The rest placeholder is looked up once, the side ones at each
 * call. The easing runs after the frame and only while goToOriginal is set, which StopGo clears.
 */
#include "core/SideCameraPlayer.h"

#include <string>

#include "core/TagInChildren.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/effects/CameraShakeEffect.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::Object* SideCameraPlayer::RigChild(const char* tag) const {
  engine::Transform* rig = transform().parent();
  return rig ? TagInChildren::FindTagInChildren(&rig->object(), tag) : nullptr;
}

void SideCameraPlayer::OnFirstFrame() {
  currentView = RigChild(kOriginalTag);
  if (!currentView) engine::Log::Warning("SideCameraPlayer: the rig has no child tagged OriginalCamera");
}

void SideCameraPlayer::SetShake(bool on) {
  if (auto* shake = GetComponent<engine::CameraShakeEffect>()) shake->SetEnabled(on);
}

// While goToOriginal is set, OnAfterFrame pulls the camera off the shot again, so a lasting side
// shot needs the flag clear.
void SideCameraPlayer::GoTo(const char* tag) {
  engine::Object* shot = RigChild(tag);
  if (!shot) {
    // The camera stays where it is, so its shake stays as it was.
    engine::Log::Warning(std::string("SideCameraPlayer: the rig has no child tagged ") + tag);
    return;
  }
  SetShake(false);
  transform().SetPositionAndRotation(shot->transform().position(), shot->transform().rotation());
}

void SideCameraPlayer::GoToLeft() { GoTo(kLeftTag); }
void SideCameraPlayer::GoToRight() { GoTo(kRightTag); }

// The flag stays set during the delay, so the camera goes on easing and then stops wherever it has
// got to; StopGo does not snap it to the rest pose.
void SideCameraPlayer::StopGoCamera() { Invoke("StopGo", kStopDelay); }

void SideCameraPlayer::StopGo() {
  goToOriginal = false;
  SetShake(true);
}

void SideCameraPlayer::OnAfterFrame() {
  if (!goToOriginal || !currentView) return;
  // The clamp keeps a long frame from overshooting. At speed 1 with 0.02 s frames, each frame
  // closes 2% of the remaining gap, so about 36% is left after one second.
  const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * speed);
  engine::Transform& self = transform();
  const engine::Transform& view = currentView->transform();
  self.SetPosition(engine::Vector3::Lerp(self.position(), view.position(), t));
  // Blended per axis as angles: from 350 to 10 degrees this turns 20 forward, where a plain blend
  // would swing back through 180.
  const engine::Vector3 from = self.eulerAngles();
  const engine::Vector3 to = view.eulerAngles();
  self.SetEulerAngles({engine::Mathf::LerpAngle(from.x, to.x, t), engine::Mathf::LerpAngle(from.y, to.y, t),
                       engine::Mathf::LerpAngle(from.z, to.z, t)});
}

}  // namespace vantor

using vantor::SideCameraPlayer;

ENGINE_REFLECT(SideCameraPlayer) {
  Field("currentView", &SideCameraPlayer::currentView);
  Field("speed", &SideCameraPlayer::speed);
  Field("goToOriginal", &SideCameraPlayer::goToOriginal);
  Method("GoToLeft", &SideCameraPlayer::GoToLeft);
  Method("GoToRight", &SideCameraPlayer::GoToRight);
  Method("StopGoCamera", &SideCameraPlayer::StopGoCamera);
  Method("StopGo", &SideCameraPlayer::StopGo);
}
