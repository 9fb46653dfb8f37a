/*
 * Drives a shield's look by scaling its ice plate and starting or stopping its dust. Starting,
 * finishing and breaking each first stop the routines already running, so that an older resize
 * cannot fight a newer one over the plate's scale. The plate and the dust are both optional and
 * are tested before use.
 */
#include "attacks/WaterShieldManager.h"

#include "attacks/ShieldExplosion.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// Hides the plate by size, not by deactivating it, so StartShield only has to grow it.
void WaterShieldManager::OnFirstFrame() {
  if (iceShield) iceShield->transform().SetLocalScale(engine::Vector3::zero());
}

void WaterShieldManager::StartShield() {
  engine::Log::Warning("water StartShield called");
  StopAllRoutines();
  if (iceShield) StartRoutine(ChangeShieldSize(iceShield->transform(), engine::Vector3(0.3f, 0.3f, 0.1f), 0.3f));
  if (dustFX) dustFX->Play();
}

void WaterShieldManager::FinishShield() {
  engine::Log::Warning("water FinishShield called");
  StopAllRoutines();
  if (iceShield) StartRoutine(ChangeShieldSize(iceShield->transform(), engine::Vector3::zero(), 0.15f));
  if (dustFX) dustFX->Stop();
}

void WaterShieldManager::ShieldBreak() {
  // A resize still running could otherwise write its own scale over the zero set below.
  StopAllRoutines();
  if (iceShield) {
    iceShield->transform().SetLocalScale(engine::Vector3::zero());
    CreateShieldExplosion(ShieldExplosionTemplate, iceShield->transform().position());
  }
  if (dustFX) dustFX->Stop();
}

ENGINE_REFLECT(WaterShieldManager) {
  Field("ShieldExplosionTemplate", &WaterShieldManager::ShieldExplosionTemplate);
  Field("iceShield", &WaterShieldManager::iceShield);
  Field("dustFX", &WaterShieldManager::dustFX);
  Method("StartShield", &WaterShieldManager::StartShield);
  Method("FinishShield", &WaterShieldManager::FinishShield);
  Method("OnHit", &WaterShieldManager::OnHit);
  Method("ShieldBreak", &WaterShieldManager::ShieldBreak);
}

}  // namespace vantor
