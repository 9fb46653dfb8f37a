/*
 * Makes sword and shield materials glow by animating their emission colour. The first frame
 * collects the materials from the meshes, and each lighting call then starts one routine per
 * material, which may hand over to a darkening routine when it ends. A state hook triggers the
 * glow when its animation state is entered.
 */
#include "attacks/LightWeapon.h"

#include "engine/anim/StateMachine.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

void LightWeapon::OnFirstFrame() {
  // Materials are appended, so entries already in the lists stay, and empty mesh slots are
  // skipped.
  for (const auto& mesh : swordMesh)
    if (mesh) sword.push_back(mesh->materialRef());
  for (const auto& mesh : shieldMesh)
    if (mesh) shield.push_back(mesh->materialRef());
}

void LightWeapon::LightAll(const std::vector<engine::MaterialRef>& materials, bool recover) {
  for (const auto& m : materials)
    if (m) StartRoutine(Light(m, recover));
}

void LightWeapon::LightSword() { LightAll(sword, true); }

// Without `recover` the shield stays lit until DarkShield is called.
void LightWeapon::LightShield() { LightAll(shield, false); }

void LightWeapon::LightSwordAndShield() {
  LightAll(sword, true);
  LightAll(shield, true);
}

void LightWeapon::DarkShield() {
  for (const auto& m : shield)
    if (m) StartRoutine(Dark(m));
}

engine::Routine LightWeapon::Light(engine::MaterialRef material, bool recover) {
  float t = 0.f;
  do {
    t += engine::Time::deltaTime() / kGlowSeconds;
    if (yellow) {
      // The yellow glow ignores t: it is the material's own colour slightly brightened, at full
      // strength from the first pass.
      const engine::Color main = material->color();
      material->SetColor(kEmission, {main.r + 0.1f, main.g + 0.1f, main.b + 0.05f, main.a + 1.f});
    } else {
      // Here the glow builds up with t: at 0.5 the colour is (0, 0.25, 0.5).
      material->SetColor(kEmission, {0.f, 0.5f * t, t, 1.f});
    }
    co_await engine::WaitSeconds(kStep);
  } while (t <= 1.f);
  if (recover) StartRoutine(Dark(material));
}

engine::Routine LightWeapon::Dark(engine::MaterialRef material) {
  // This wait holds the glow for a while before the fade begins.
  co_await engine::WaitSeconds(kGlowSeconds);
  float t = 0.f;
  do {
    t += engine::Time::deltaTime() / kGlowSeconds;
    // The fade runs through greys whatever colour was lit before: t = 0.25 gives 0.75 in red,
    // green and blue.
    material->SetColor(kEmission, {1.f - t, 1.f - t, 1.f - t, 1.f});
    co_await engine::WaitSeconds(kStep);
  } while (t <= 1.f);
}

void LightSword::OnStateEnter(engine::StateMachine&, const engine::StateInfo&, int) {
  auto* weapon = GetComponent<LightWeapon>();
  if (!weapon) return;
  if (shield) weapon->LightShield();
  if (sword) weapon->LightSword();
}

ENGINE_REFLECT(LightWeapon) {
  Field("sword", &LightWeapon::sword);
  Field("shield", &LightWeapon::shield);
  Field("swordMesh", &LightWeapon::swordMesh);
  Field("shieldMesh", &LightWeapon::shieldMesh);
  Field("yellow", &LightWeapon::yellow);
  Method("LightSword", &LightWeapon::LightSword);
  Method("LightShield", &LightWeapon::LightShield);
  Method("LightSwordAndShield", &LightWeapon::LightSwordAndShield);
  Method("DarkShield", &LightWeapon::DarkShield);
}
ENGINE_REFLECT(LightSword) {
  Base<engine::StateHook>();
  Field("shield", &LightSword::shield);
  Field("sword", &LightSword::sword);
}

}  // namespace vantor
