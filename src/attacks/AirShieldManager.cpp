/*
 * Shows and hides a shield purely by scaling its object; the four shield operations first stop the
 * running routines, so two size changes never compete for the scale.
 */
#include "attacks/AirShieldManager.h"

#include "attacks/ShieldExplosion.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// Starts at zero size, so nothing shows until the shield is started.
void AirShieldManager::OnCreated() { transform().SetLocalScale(engine::Vector3::zero()); }

void AirShieldManager::StartShield() {
  StopAllRoutines();
  StartRoutine(ChangeShieldSize(transform(), engine::Vector3::one(), 0.3f));
}

void AirShieldManager::FinishShield() {
  StopAllRoutines();
  StartRoutine(ChangeShieldSize(transform(), engine::Vector3::zero(), 0.15f));
}

void AirShieldManager::OnHit() {
  StopAllRoutines();
  StartRoutine(HitPulse());
}

// The second change starts when the first has finished and ends at full size, even if the hit
// interrupted the growing.
engine::Routine AirShieldManager::HitPulse() {
  co_await ChangeShieldSize(transform(), engine::Vector3(0.75f, 0.75f, 0.75f), 0.05f);
  co_await ChangeShieldSize(transform(), engine::Vector3::one(), 0.1f);
}

void AirShieldManager::ShieldBreak() {
  StopAllRoutines();
  // Set only after the routines are stopped; one still running would overwrite the zero.
  transform().SetLocalScale(engine::Vector3::zero());
  CreateShieldExplosion(ShieldExplosionTemplate, transform().position());
}

ENGINE_REFLECT(AirShieldManager) {
  Field("ShieldExplosionTemplate", &AirShieldManager::ShieldExplosionTemplate);
  Method("StartShield", &AirShieldManager::StartShield);
  Method("FinishShield", &AirShieldManager::FinishShield);
  Method("OnHit", &AirShieldManager::OnHit);
  Method("ShieldBreak", &AirShieldManager::ShieldBreak);
}

}  // namespace vantor
