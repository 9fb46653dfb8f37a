#include "attacks/RandomRotation.h"

#include <cmath>
#include <numbers>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

engine::Quaternion RandomRotation::UniformRotation() {
  // Three uniform numbers give a uniform unit quaternion (subgroup algorithm).
  const float u1 = engine::Random::Value();
  const float u2 = engine::Random::Value();
  const float u3 = engine::Random::Value();
  const float a = std::sqrt(1.f - u1);
  const float b = std::sqrt(u1);
  const float twoPi = 2.f * std::numbers::pi_v<float>;
  return {a * std::sin(twoPi * u2), a * std::cos(twoPi * u2), b * std::sin(twoPi * u3), b * std::cos(twoPi * u3)};
}

void RandomRotation::OnFirstFrame() {
  engine::Quaternion q = UniformRotation();
  q.y = 0.f;
  const float length = std::sqrt(q.x * q.x + q.z * q.z + q.w * q.w);
  // Dropping y of a rotation that is nearly all y leaves almost nothing: no turn then.
  q = length > 1e-6f ? engine::Quaternion(q.x / length, 0.f, q.z / length, q.w / length) : engine::Quaternion::identity();
  transform().SetRotation(q);
}

void CopyLocalRotation::OnFrame() {
  if (!target) return;
  transform().SetLocalRotation(engine::Quaternion::Euler(target->transform().localEulerAngles() + fixAngle));
}

ENGINE_REFLECT(RandomRotation) {}
ENGINE_REFLECT(CopyLocalRotation) {
  Field("target", &CopyLocalRotation::target);
  Field("fixAngle", &CopyLocalRotation::fixAngle);
}

}  // namespace vantor
