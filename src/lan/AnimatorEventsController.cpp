#include "lan/AnimatorEventsController.h"

#include "engine/core/Object.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "lan/PlayerController_LM.h"
#include "lan/Special_LM.h"

namespace vantor {

namespace {
void SetHitVolume(engine::Object& fighter, engine::Vector3 center, engine::Vector3 size) {
  for (engine::BoxVolume* box : fighter.GetComponents<engine::BoxVolume>()) {
    box->center = center;
    box->size = size;
  }
}
}  // namespace

void AnimatorEventsController::OnCreated() {
  if (!playerController) playerController = GetComponent<PlayerController_LM>();
}

void AnimatorEventsController::StartAwakening() {
  PlayerController_LM* fighter = playerController.get();
  if (!fighter || !fighter->isHost()) return;
  if (Special_LM* special = fighter->specialController.get()) special->InitAwakening(*fighter, kAwakeningSeconds);
}

void AnimatorEventsController::StartSpecial() {
  PlayerController_LM* fighter = playerController.get();
  if (!fighter) return;
  if (Special_LM* special = fighter->specialController.get()) special->InitSpecial(*fighter);
}

void AnimatorEventsController::reduceCollider() { SetHitVolume(object(), {0, 0.5f, 0}, {1, 1.1f, 1}); }
void AnimatorEventsController::recoverCollider() { SetHitVolume(object(), {0, 1, 0}, {1, 2, 1}); }

ENGINE_REFLECT(AnimatorEventsController) {
  Field("playerController", &AnimatorEventsController::playerController);
  Method("StartAwakening", &AnimatorEventsController::StartAwakening);
  Method("StartSpecial", &AnimatorEventsController::StartSpecial);
  Method("reduceCollider", &AnimatorEventsController::reduceCollider);
  Method("recoverCollider", &AnimatorEventsController::recoverCollider);
}

}  // namespace vantor
