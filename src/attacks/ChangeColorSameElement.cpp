/*
 * Applies one-time colour and material changes on the first frame, so that two fighters of the
 * same element can be told apart. FightersShareElement decides for the two components that depend
 * on the match; ChangeParticleColor applies its colour without asking. An object's layer tells
 * which side it belongs to.
 */
#include "attacks/ChangeColorSameElement.h"

#include "core/Description.h"
#include "core/GameController.h"
#include "core/Sides.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/Renderer.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

// A missing controller, fighter or Description counts as no match, so the looks then stay as they
// are.
bool FightersShareElement() {
  const GameController* c = GameController::i.get();
  if (!c || !c->MainCharacter || !c->OpponentCharacter) return false;
  const auto* main = c->MainCharacter->GetComponent<Description>();
  const auto* opponent = c->OpponentCharacter->GetComponent<Description>();
  return main && opponent && main->element == opponent->element;
}

void ChangeColorSameElement::OnFirstFrame() {
  if (!effect || !FightersShareElement()) return;
  // On a layer of neither side the effect keeps its own start colour.
  if (object().layer == kGuestLayer)
    effect->startColor = EnemyColor;
  else if (object().layer == kHostLayer)
    effect->startColor = PlayerColor;
}

void ChangeMatSameChar::OnFirstFrame() {
  if (object().layer != kGuestLayer || !FightersShareElement()) return;
  // Either renderer may be left unset; the one that is there is still changed.
  if (mesh) mesh->SetSharedMaterial(altMAT);
  if (skinnedMesh) skinnedMesh->SetSharedMaterial(altMAT);
}

void ChangeParticleColor::OnFirstFrame() {
  if (auto* particles = GetComponent<engine::ParticleSystem>()) particles->startColor = col;
}

ENGINE_REFLECT(ChangeColorSameElement) {
  Field("effect", &ChangeColorSameElement::effect);
  Field("PlayerColor", &ChangeColorSameElement::PlayerColor);
  Field("EnemyColor", &ChangeColorSameElement::EnemyColor);
}

ENGINE_REFLECT(ChangeMatSameChar) {
  Field("altMAT", &ChangeMatSameChar::altMAT);
  Field("mesh", &ChangeMatSameChar::mesh);
  Field("skinnedMesh", &ChangeMatSameChar::skinnedMesh);
}

ENGINE_REFLECT(ChangeParticleColor) { Field("col", &ChangeParticleColor::col); }

ENGINE_REFLECT(RevertLayer) { Field("delay", &RevertLayer::delay); }

ENGINE_REFLECT(ChangeMaterialVisibility) {}

}  // namespace vantor
