/*
 * Takes the effect controller from the attack's AtkDescription on the first frame, then turns
 * contacts on the host into effects sent through it.
 */
#include "lan/CreateOnCollition.h"

#include "engine/core/Object.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Reflection.h"
#include "lan/AtkDescription.h"
#include "lan/FxController.h"

namespace vantor {

void CreateOnCollition::OnFirstFrame() {
  // An AtkDescription on the same object overrides an fxController set in the content, even when
  // its own reference is empty.
  if (AtkDescription* description = GetComponent<AtkDescription>()) fxController = description->fxController;
}

void CreateOnCollition::OnContactEnter(engine::Volume& other) {
  FxController* fx = fxController.get();
  if (!fx || !fx->isHost()) return;
  const engine::Transform& at = createOnCollider ? other.object().transform() : transform();
  fx->CreateAndSendFX(prefab, at.position(), at.rotation());
}

ENGINE_REFLECT(CreateOnCollition) {
  Field("prefab", &CreateOnCollition::prefab);
  Field("createOnCollider", &CreateOnCollition::createOnCollider);
  Field("fxController", &CreateOnCollition::fxController);
}

}  // namespace vantor
