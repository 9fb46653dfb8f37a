#include "attacks/DestroyByDeathZone.h"

#include "attacks/AttackNetwork.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void DestroyByDeathZone::OnContactEnter(engine::Volume& other) {
  if (other.object().name != kDeathZoneName) return;
  if (!attacknet::OnlineBattle()) {
    runtime().Destroy(&object());
    return;
  }
  // The owner removes it on every client (one frame later the network removal runs).
  if (attacknet::IsMine(object())) attacknet::Destroy(object());
}

ENGINE_REFLECT(DestroyByDeathZone) {}

}  // namespace vantor
