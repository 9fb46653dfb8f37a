/*
 * Shows and hides the shield through its scale while the state machine plays the clips. Creation
 * saves the starting scale and shrinks the object to zero, StartShield restores it, and the end of
 * the lowering clip or a break returns it to zero.
 */
#include "attacks/EarthShieldManager.h"

#include "attacks/ShieldExplosion.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void EarthShieldManager::OnCreated() {
  // Must come before the zeroing below, otherwise StartShield would restore a zero scale.
  originalScale = transform().localScale();
  transform().SetLocalScale(engine::Vector3::zero());
}

void EarthShieldManager::StartShield() {
  transform().SetLocalScale(originalScale);
  if (shieldAnim) shieldAnim->Play("ShieldOn");
}

void EarthShieldManager::FinishShield() {
  // The scale stays untouched here so that the lowering clip can be seen.
  if (shieldAnim) shieldAnim->Play("ShieldOff");
}

void EarthShieldManager::ShieldBreak() {
  if (shieldAnim) shieldAnim->Play("ShieldOff");
  // Hides the shield at once instead of waiting for the clip to end.
  transform().SetLocalScale(engine::Vector3::zero());
  CreateShieldExplosion(ShieldExplosionTemplate, transform().position());
}

ENGINE_REFLECT(EarthShieldManager) {
  Field("ShieldExplosionTemplate", &EarthShieldManager::ShieldExplosionTemplate);
  Field("originalScale", &EarthShieldManager::originalScale);
  Field("shieldAnim", &EarthShieldManager::shieldAnim);
  Method("StartShield", &EarthShieldManager::StartShield);
  Method("FinishShield", &EarthShieldManager::FinishShield);
  Method("OnHit", &EarthShieldManager::OnHit);
  Method("ShieldBreak", &EarthShieldManager::ShieldBreak);
  Method("ShieldOffEnd", &EarthShieldManager::ShieldOffEnd);
}

}  // namespace vantor
