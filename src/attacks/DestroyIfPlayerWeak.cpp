/*
 * Polls the flag every frame, so it may be set at any time; without a ConfigAttackLayer the object
 * stays.
 */
#include "attacks/DestroyIfPlayerWeak.h"

#include "attacks/ConfigAttackLayer.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void DestroyIfPlayerWeak::OnFrame() {
  auto* config = GetComponent<ConfigAttackLayer>();
  if (config && config->playerWeak) runtime().Destroy(&object());
}

ENGINE_REFLECT(DestroyIfPlayerWeak) {}

}  // namespace vantor
