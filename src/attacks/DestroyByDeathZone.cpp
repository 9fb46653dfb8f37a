#include "attacks/DestroyByDeathZone.h"

#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

void DestroyByDeathZone::OnContactEnter(engine::Volume& other) {
  if (other.object().name != kDeathZoneName) return;
  if (!GameController::OnlineBattle()) {
    runtime().Destroy(&object());
    return;
  }
  // The owner removes it on every client (one frame later the network removal runs).
  if (mp::Active().IsMine(object())) mp::Active().Destroy(object());
}

ENGINE_REFLECT(DestroyByDeathZone) {}

}  // namespace vantor
