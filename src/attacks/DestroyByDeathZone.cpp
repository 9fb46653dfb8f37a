#include "attacks/DestroyByDeathZone.h"

#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "online/NetworkAttacks.h"
#include "services/mp/Client.h"

namespace vantor {

void DestroyByDeathZone::OnContactEnter(engine::Volume& other) {
  if (other.object().name != kDeathZoneName) return;
  if (!GameController::OnlineBattle()) {
    runtime().Destroy(&object());
    return;
  }
  // The owner removes it on every client: through its timed network end at once when it has one
  // (which also makes its final explosion), else directly.
  if (!mp::Active().IsMine(object())) return;
  if (auto* timed = GetComponent<DestroyNetObjByTime>()) {
    timed->StartRoutine(timed->DestroyNetObject(engine::Ref<engine::Object>(&object()), 0.f));
    return;
  }
  mp::Active().Destroy(object());
}

ENGINE_REFLECT(DestroyByDeathZone) {}

}  // namespace vantor
