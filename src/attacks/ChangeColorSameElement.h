#pragma once
// Looks that tell fighters and their effects apart, set once on the first frame:
//   ChangeColorSameElement  when both fighters have the same element, new particles of `effect`
//                           start in `EnemyColor` on the guest side (layer 8) and `PlayerColor` on
//                           the host side (layer 9)
//   ChangeMatSameChar       when both fighters have the same element, the guest side's `mesh`
//                           and `skinnedMesh` take `altMAT` (the host side keeps its materials)
//   ChangeParticleColor     new particles of its object's particle system start in `col`
//   RevertLayer, ChangeMaterialVisibility  no behaviour
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/Material.h"
#include "engine/math/Color.h"

namespace engine {
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;
}  // namespace engine

namespace vantor {

class ChangeColorSameElement : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> effect;
  engine::Color PlayerColor = engine::Color::white();
  engine::Color EnemyColor = engine::Color::white();

  void OnFirstFrame() override;
};

class ChangeMatSameChar : public engine::Component {
 public:
  engine::MaterialRef altMAT;
  engine::Ref<engine::MeshRenderer> mesh;
  engine::Ref<engine::SkinnedMeshRenderer> skinnedMesh;

  void OnFirstFrame() override;
};

class ChangeParticleColor : public engine::Component {
 public:
  engine::Color col = engine::Color::white();

  void OnFirstFrame() override;
};

class RevertLayer : public engine::Component {
 public:
  float delay = 0.f;
};

class ChangeMaterialVisibility : public engine::Component {};

// Both fighters of the battle are there and have the same element.
bool FightersShareElement();

}  // namespace vantor
