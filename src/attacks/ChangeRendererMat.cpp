/*
 * Finds an attack's material when online and paints particle renderers with it. The first frame
 * matches the object's layer to one of the two fighters, copies newMat from that fighter's
 * SummonAttack and paints its own object through ChangeColor.
 */
#include "attacks/ChangeRendererMat.h"

#include "attacks/SummonAttack.h"
#include "core/GameController.h"
#include "engine/core/Object.h"
#include "engine/effects/Renderer.h"
#include "engine/reflect/Reflection.h"
#include "services/mp/Client.h"

namespace vantor {

void ChangeRendererMat::OnFirstFrame() {
  if (mp::Active().IsConnected()) ChangeColorOnline();
}

void ChangeRendererMat::ChangeColorOnline() {
  GameController* controller = GameController::i.get();
  if (!controller) return;
  engine::Object* owner = nullptr;
  if (controller->MainCharacter && object().layer == controller->MainCharacter->layer)
    owner = controller->MainCharacter.get();
  else if (controller->OpponentCharacter && object().layer == controller->OpponentCharacter->layer)
    owner = controller->OpponentCharacter.get();
  if (!owner) return;
  // A fighter without a SummonAttack leaves newMat as it was, so a material set beforehand is
  // still painted.
  if (auto* spawner = owner->GetComponent<SummonAttack>()) newMat = spawner->newMat;
  ChangeColor(object());
}

void ChangeRendererMat::ChangeColor(engine::Object& obj) {
  if (!newMat) return;
  // Handing the material on lets the component on obj paint further objects with it in turn.
  if (auto* other = obj.GetComponent<ChangeRendererMat>()) other->newMat = newMat;
  for (auto* renderer : obj.GetComponentsInChildren<engine::ParticleSystemRenderer>(true)) {
    if (renderer->object().CompareTag(kKeepColourTag)) continue;
    renderer->SetMaterial(newMat);
    renderer->trailMaterial = newMat;
  }
}

ENGINE_REFLECT(ChangeRendererMat) {
  Field("newMat", &ChangeRendererMat::newMat);
  Method("ChangeColorOnline", &ChangeRendererMat::ChangeColorOnline);
}

}  // namespace vantor
