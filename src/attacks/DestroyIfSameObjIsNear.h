#pragma once
// A new attack removes the older listed copies of the same effect near it: on its first frame it
// walks its side's list from the oldest entry and, for each entry closer than `limitDistance`
// whose `Description.effect` equals its own, removes that entry with its collision effect
// (DestroyOnCollision.DestroyObject(false)), stopping at its own entry.
#include "attacks/AttacksManager.h"
#include "engine/core/Component.h"

namespace vantor {

class DestroyIfSameObjIsNear : public engine::Component {
 public:
  float limitDistance = 2.f;

  void DestroyNearAttack(const AttacksManager::AttackList& list);

  void OnFirstFrame() override;
};

}  // namespace vantor
