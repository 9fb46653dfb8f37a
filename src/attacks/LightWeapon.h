#pragma once
// The light fighter's sword and shield glow.
//
// `LightWeapon` collects, when the fighter starts, each sword and shield renderer's own material.
// A glow routine writes "_EmissionColor" every 0.02 s for 0.2 s: blue rising with time, or with
// `yellow` the material's main colour plus (0.1, 0.1, 0.05, 1); a fade routine, after a 0.2 s
// wait, runs white to black over 0.2 s. The sword fades by itself after its glow; the shield
// stays lit until DarkShield (the light shield's lowering). Every call starts one routine per
// material; overlapping routines all write, the last write of a frame wins.
//
// `LightSword` (state hook, enter) lights the shield and then the sword, as its flags say.
#include <vector>

#include "engine/anim/StateHook.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/effects/Material.h"
#include "engine/effects/Renderer.h"

namespace vantor {

class LightWeapon : public engine::Component {
 public:
  static constexpr const char* kEmission = "_EmissionColor";
  static constexpr float kGlowSeconds = 0.2f;
  static constexpr float kStep = 0.02f;

  std::vector<engine::MaterialRef> sword;
  std::vector<engine::MaterialRef> shield;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> swordMesh;
  std::vector<engine::Ref<engine::SkinnedMeshRenderer>> shieldMesh;
  bool yellow = false;

  void LightSword();
  void LightShield();
  void LightSwordAndShield();
  void DarkShield();
  engine::Routine Light(engine::MaterialRef material, bool recover);
  engine::Routine Dark(engine::MaterialRef material);

  void OnFirstFrame() override;

 private:
  void LightAll(const std::vector<engine::MaterialRef>& materials, bool recover);
};

class LightSword : public engine::StateHook {
 public:
  bool shield = false;
  bool sword = false;

  void OnStateEnter(engine::StateMachine& machine, const engine::StateInfo& state, int layer) override;
};

}  // namespace vantor
