/*
 * Schedules one delayed call by the name under which the reflection block registers the method; an
 * empty `comp` is tolerated.
 */
#include "attacks/DisableComponent.h"

#include "engine/reflect/Reflection.h"

namespace vantor {

void DisableComponent::OnFirstFrame() { Invoke("DisableComponentByTime", timer); }

void DisableComponent::DisableComponentByTime() {
  if (comp) comp->SetEnabled(false);
}

ENGINE_REFLECT(DisableComponent) {
  Field("comp", &DisableComponent::comp);
  Field("timer", &DisableComponent::timer);
  Method("DisableComponentByTime", &DisableComponent::DisableComponentByTime);
}

}  // namespace vantor
