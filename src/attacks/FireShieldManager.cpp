/*
 * Translates the shield calls into a looping choice of flame on or off, plus a sound and
 * explosions. Raising and lowering play the same sound, and a missing sound or effect is skipped.
 */
#include "attacks/FireShieldManager.h"

#include "attacks/ShieldExplosion.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void FireShieldManager::StartShield() {
  if (sound) sound->Play();
  if (shieldFx) shieldFx->Play();
}

void FireShieldManager::FinishShield() {
  if (sound) sound->Play();
  if (shieldFx) shieldFx->Stop();
}

// The flame is left as it is, since a hit does not lower the shield.
void FireShieldManager::OnHit() { CreateShieldExplosion(ShieldExplosionTemplate, transform().position()); }

void FireShieldManager::ShieldBreak() {
  // A break stops the flame without the sound that FinishShield plays.
  if (shieldFx) shieldFx->Stop();
  CreateShieldExplosion(ShieldExplosionTemplate, transform().position());
}

ENGINE_REFLECT(FireShieldManager) {
  Field("shieldFx", &FireShieldManager::shieldFx);
  Field("sound", &FireShieldManager::sound);
  Field("ShieldExplosionTemplate", &FireShieldManager::ShieldExplosionTemplate);
  Method("StartShield", &FireShieldManager::StartShield);
  Method("FinishShield", &FireShieldManager::FinishShield);
  Method("OnHit", &FireShieldManager::OnHit);
  Method("ShieldBreak", &FireShieldManager::ShieldBreak);
}

}  // namespace vantor
