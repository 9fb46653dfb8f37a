/*
 * Derives the walk blend from the change in position between frames rather than from input, so
 * movement of whatever cause drives it. The position stored at creation, and again at the end of
 * OnFrame, is the baseline for the next difference.
 */
#include "core/CharacterMovementAnimation.h"

#include "core/FighterParams.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void CharacterMovementAnimation::OnCreated() {
  if (!anim) anim = GetComponent<engine::StateMachine>();
  lastPosition = transform().position();
}

void CharacterMovementAnimation::OnFrame() {
  const engine::Vector3 position = transform().position();
  const engine::Vector3 local = transform().InverseTransformDirection(position - lastPosition).normalized();
  // Clamped to 1 so that a long frame lands on the target instead of passing it: at speed 5, a 0.5
  // s frame gives 2.5, cut to 1.
  const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * smoothingSpeed);
  smoothedHorizontal += (local.x - smoothedHorizontal) * t;
  smoothedVertical += (local.z - smoothedVertical) * t;
  if (anim) {
    anim->SetFloat(FighterParam::kSHorizontal, smoothedHorizontal);
    anim->SetFloat(FighterParam::kSVertical, smoothedVertical);
  }
  lastPosition = position;
}

ENGINE_REFLECT(CharacterMovementAnimation) {
  Field("anim", &CharacterMovementAnimation::anim);
  Field("smoothingSpeed", &CharacterMovementAnimation::smoothingSpeed);
}

}  // namespace vantor
