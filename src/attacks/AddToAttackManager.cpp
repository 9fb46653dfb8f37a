/*
 * Adds its object to the shared attack registry on the first frame, or when AddAttackToList is
 * called by name, and removes it on destruction; a repeated add changes nothing, since the
 * registry skips listed objects.
 */
#include "attacks/AddToAttackManager.h"

#include "attacks/AttacksManager.h"
#include "engine/core/Object.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void AddToAttackManager::AddAttackToList() {
  if (AttacksManager::i) AttacksManager::i->Add(object());
}

void AddToAttackManager::OnFirstFrame() { AddAttackToList(); }

void AddToAttackManager::OnDestroyed() {
  if (AttacksManager::i) AttacksManager::i->Remove(object(), object().layer);
}

ENGINE_REFLECT(AddToAttackManager) { Method("AddAttackToList", &AddToAttackManager::AddAttackToList); }

}  // namespace vantor
