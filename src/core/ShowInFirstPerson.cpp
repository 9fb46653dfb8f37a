/*
 * Scales a fighter's part by the stored camera mode on every frame and, one second in, deletes it
 * if the fighter is not this client's. Hiding goes through the scale, so the object stays active
 * and OnFrame can bring the part back when the mode changes.
 */
#include "core/ShowInFirstPerson.h"

#include "core/BattleSettings.h"
#include "core/CameraManager.h"
#include "core/GameController.h"
#include "core/Sides.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

engine::Object* ShowInFirstPerson::Fighter() const {
  engine::Transform* parent = transform().parent();
  engine::Transform* fighter = parent ? parent->parent() : nullptr;
  return fighter ? &fighter->object() : nullptr;
}

bool ShowInFirstPerson::FighterIsOwn() const {
  const engine::Object* fighter = Fighter();
  // A part mounted less than two levels deep has no fighter to judge by; it counts as own and is
  // kept.
  if (!fighter) return true;
  // Online the fighter's network copy tells whose it is; offline this client plays the host side
  // and the guest side is the computer's.
  if (GameController::OnlineBattle()) return mp::Active().IsMine(*fighter);
  return fighter->layer != kGuestLayer;
}

void ShowInFirstPerson::OnFirstFrame() {
  // Taken before OnFrame can write a zero scale, which would otherwise be remembered as the size
  // to restore.
  originalSize = transform().localScale();
  StartRoutine(RemoveIfNotOwn());
}

engine::Routine ShowInFirstPerson::RemoveIfNotOwn() {
  co_await engine::WaitSeconds(kOwnerCheckDelay);
  if (!FighterIsOwn()) runtime().Destroy(&object());
}

void ShowInFirstPerson::OnFrame() {
  const bool firstPerson = BattleSettings::Cam() == kFirstPersonCam;
  transform().SetLocalScale(firstPerson ? originalSize : engine::Vector3::zero());
}

}  // namespace vantor

using vantor::ShowInFirstPerson;

ENGINE_REFLECT(ShowInFirstPerson) {
  Field("originalSize", &ShowInFirstPerson::originalSize);
}
