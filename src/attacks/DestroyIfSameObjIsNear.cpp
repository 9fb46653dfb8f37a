#include "attacks/DestroyIfSameObjIsNear.h"

#include "attacks/DestroyOnCollision.h"
#include "core/Description.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void DestroyIfSameObjIsNear::OnFirstFrame() {
  if (!AttacksManager::i) return;
  // The registry's first-frame entry of this object may come after this component's own first
  // frame; the walk then finds no entry of its own and looks at the whole list.
  DestroyNearAttack(AttacksManager::i->ListOfAttackLayer(object().layer));
}

void DestroyIfSameObjIsNear::DestroyNearAttack(const AttacksManager::AttackList& list) {
  if (list.empty()) return;
  auto* mine = GetComponent<Description>();
  // A copy: the removals below change nothing in the list this frame, but the walk must not
  // depend on it.
  const AttacksManager::AttackList entries = list;
  const engine::Vector3 here = transform().position();
  for (const auto& entry : entries) {
    if (!entry) continue;
    if (engine::Vector3::Distance(entry->transform().position(), here) >= limitDistance) continue;
    auto* theirs = entry->GetComponent<Description>();
    if (!theirs || !mine || theirs->effect != mine->effect) continue;
    if (entry.get() == &object()) return;
    if (auto* destroyer = entry->GetComponent<DestroyOnCollision>()) destroyer->DestroyObject(false);
  }
}

ENGINE_REFLECT(DestroyIfSameObjIsNear) { Field("limitDistance", &DestroyIfSameObjIsNear::limitDistance); }

}  // namespace vantor
