#include "core/ShowInFirstPerson.h"

#include "core/CameraManager.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::Object* ShowInFirstPerson::Fighter() const {
  engine::Transform* parent = transform().parent();
  engine::Transform* fighter = parent ? parent->parent() : nullptr;
  return fighter ? &fighter->object() : nullptr;
}

bool ShowInFirstPerson::FighterIsOwn() const {
  const engine::Object* fighter = Fighter();
  if (!fighter) return true;
  // Online the fighter's network view tells whose it is; this build has no networked objects yet,
  // so every battle takes the offline rule: this client plays the host side, the guest side is
  // the computer's.
  return fighter->layer != engine::Layers::Enemy;
}

void ShowInFirstPerson::OnFirstFrame() {
  originalSize = transform().localScale();
  StartRoutine(RemoveIfNotOwn());
}

engine::Routine ShowInFirstPerson::RemoveIfNotOwn() {
  co_await engine::WaitSeconds(kOwnerCheckDelay);
  if (!FighterIsOwn()) runtime().Destroy(&object());
}

void ShowInFirstPerson::OnFrame() {
  const bool firstPerson = engine::Settings::GetInt(CameraManager::kCamSetting, 0) == kFirstPersonCam;
  transform().SetLocalScale(firstPerson ? originalSize : engine::Vector3::zero());
}

}  // namespace vantor

using vantor::ShowInFirstPerson;

ENGINE_REFLECT(ShowInFirstPerson) {
  Field("originalSize", &ShowInFirstPerson::originalSize);
}
