/*
 * Picks the opposing fighter once on the first frame, then measures the distance to it each frame
 * until it is close enough.
 */
#include "attacks/EnableComponent.h"

#include "attacks/AttacksManager.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void EnableComponent::OnFirstFrame() { enemy = AttacksManager::OpposingFighter(object().layer); }

void EnableComponent::OnFrame() {
  if (!enemy) return;
  // The limit itself counts as in range: with 5, a distance of 5 triggers and 5.1 waits.
  if (engine::Vector3::Distance(enemy->transform().position(), transform().position()) > limitDistance) return;
  for (const auto& c : components)
    if (c) c->SetEnabled(true);
  SetEnabled(false);
  // Passes the component, not its object, so the attack itself stays.
  runtime().Destroy(this);
}

ENGINE_REFLECT(EnableComponent) {
  Field("components", &EnableComponent::components);
  Field("limitDistance", &EnableComponent::limitDistance);
  Field("enemy", &EnableComponent::enemy);
}

}  // namespace vantor
