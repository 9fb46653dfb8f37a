/*
 * Changes the look of renderers over time: two components fade a material's alpha in a routine,
 * and a third blackens a set of parts and restores them by a delayed call. The fading components
 * take hold of their material on the first frame, and their routines end at once without one. Each
 * fade reads the colour once, rewrites it every frame with a new alpha, and finishes by writing
 * the exact target.
 */
#include "attacks/ChangeMeshVisibility.h"

#include "core/LerpManager.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/effects/Renderer.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace vantor {

namespace {
// The renderer's own material, assigned back to it (null without a renderer).
engine::MaterialRef OwnMaterial(engine::Renderer* renderer) {
  if (!renderer) return nullptr;
  engine::MaterialRef own = renderer->materialRef();
  // The material is read and assigned back before it is returned, so the caller's reference and
  // the renderer's assignment go together.
  renderer->SetMaterial(own);
  return own;
}

void SetAlpha(engine::Material& m, std::string_view property, engine::Color c, float alpha) {
  c.a = alpha;
  m.SetColor(property, c);
}
}  // namespace

// --- ChangeMeshVisibility ---------------------------------------------------------------------

void ChangeMeshVisibility::OnFirstFrame() { mat = OwnMaterial(mesh.get()); }

void ChangeMeshVisibility::VisibilityChange(float opacity) { StartRoutine(ChangeVisibility(opacity, duration)); }

// Both branches write the same settings, so each fully replaces what the other left; a setting
// added to one needs its counterpart in the other. The target opacity decides, not the current
// alpha, and only exactly 1 takes the second branch.
void ChangeMeshVisibility::SetBlending(engine::Material& m, float opacity) {
  if (opacity != 1.f) {
    m.SetOverrideTag("RenderType", "Transparent");
    m.SetInt("_SrcBlend", 5);
    m.SetInt("_DstBlend", 10);
    m.SetInt("_ZWrite", 0);
    m.DisableKeyword("_ALPHATEST_ON");
    m.EnableKeyword("_ALPHABLEND_ON");
    m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    m.SetRenderQueue(3000);
  } else {
    m.SetOverrideTag("RenderType", "");
    m.SetInt("_SrcBlend", 1);
    m.SetInt("_DstBlend", 0);
    m.SetInt("_ZWrite", 1);
    m.DisableKeyword("_ALPHATEST_ON");
    m.DisableKeyword("_ALPHABLEND_ON");
    m.DisableKeyword("_ALPHAPREMULTIPLY_ON");
    m.SetRenderQueue(engine::Material::kShaderQueue);
  }
}

engine::Routine ChangeMeshVisibility::ChangeVisibility(float opacity, float fadeDuration) {
  // The routine keeps its own reference, so it goes on with the same material across frames even
  // if mat is changed.
  const engine::MaterialRef m = mat;
  if (!m) co_return;
  const engine::Color color = m->color();
  SetBlending(*m, opacity);
  const float start = color.a;
  float elapsed = 0.f;
  while (elapsed < fadeDuration) {
    const LerpManager* tweens = LerpManager::i.get();
    // Without a LerpManager the fade is linear. The division is sound because the loop runs only
    // while fadeDuration is above elapsed, which starts at 0.
    const float e = tweens ? tweens->AddEasing(elapsed, fadeDuration, LerpEasing::EasyInOut) : elapsed / fadeDuration;
    // From an alpha of 1 to an opacity of 0.2, an eased share of 0.5 gives 1 + (0.2 - 1) x 0.5 =
    // 0.6. The clamp keeps the alpha between start and target if the easing overshoots.
    SetAlpha(*m, engine::Material::kMainColor, color, start + (opacity - start) * engine::Mathf::Clamp01(e));
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  // The loop writes before it adds time, so its last value falls short of the end; this line sets
  // the target exactly, and at once for a duration of 0 or less.
  SetAlpha(*m, engine::Material::kMainColor, color, opacity);
}

// --- ChangeSimpleMeshVis ----------------------------------------------------------------------

void ChangeSimpleMeshVis::OnFirstFrame() {
  // A mesh set beforehand is kept; otherwise the renderer on the same object is used.
  if (!mesh) mesh = GetComponent<engine::MeshRenderer>();
  mat = OwnMaterial(mesh.get());
  StartRoutine(ChangeVisibility());
}

engine::Routine ChangeSimpleMeshVis::ChangeVisibility() {
  const engine::MaterialRef m = mat;
  if (!m) co_return;
  const engine::Color color = m->GetColor(kTint);
  // Colour and starting alpha are taken before the delay, so a tint changed during the wait is
  // overwritten when the fade begins.
  const float start = color.a;
  co_await engine::WaitSeconds(delay);
  float elapsed = 0.f;
  while (elapsed < duration) {
    SetAlpha(*m, kTint, color, start + engine::Mathf::Clamp01(elapsed / duration) * (visibility - start));
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame();
  }
  SetAlpha(*m, kTint, color, visibility);
}

// --- DarkModeTransform ------------------------------------------------------------------------

void DarkModeTransform::DarkTransform(float time) {
  ChangeToBlack();
  // A restore still due from an earlier call would end this black look early.
  CancelInvoke("ChangeToNormal");
  // Each call counts its full time anew: a call for 3 s made 2 s into an earlier one restores the
  // parts 5 s after the first.
  Invoke("ChangeToNormal", time);
}

void DarkModeTransform::ChangeToBlack() {
  for (auto& part : parts) {
    if (!part) continue;
    engine::Material& m = part->material();
    m.SetColor({0.f, 0.f, 0.f, 1.f});
    m.SetFloat("_Glossiness", 0.2f);
    m.SetFloat("_Metallic", 0.5f);
  }
}

// Writes fixed values, not ones saved by ChangeToBlack, so a part that had another colour or gloss
// before comes back white with both at 0.
void DarkModeTransform::ChangeToNormal() {
  for (auto& part : parts) {
    if (!part) continue;
    engine::Material& m = part->material();
    m.SetColor({1.f, 1.f, 1.f, 1.f});
    m.SetFloat("_Glossiness", 0.f);
    m.SetFloat("_Metallic", 0.f);
  }
}

ENGINE_REFLECT(ChangeMeshVisibility) {
  Field("mesh", &ChangeMeshVisibility::mesh);
  Field("duration", &ChangeMeshVisibility::duration);
  Method("VisibilityChange", &ChangeMeshVisibility::VisibilityChange);
}

ENGINE_REFLECT(ChangeSimpleMeshVis) {
  Field("mesh", &ChangeSimpleMeshVis::mesh);
  Field("visibility", &ChangeSimpleMeshVis::visibility);
  Field("delay", &ChangeSimpleMeshVis::delay);
  Field("duration", &ChangeSimpleMeshVis::duration);
  Method("ChangeVisibility", &ChangeSimpleMeshVis::ChangeVisibility);
}

ENGINE_REFLECT(DarkModeTransform) {
  Field("parts", &DarkModeTransform::parts);
  Method("DarkTransform", &DarkModeTransform::DarkTransform);
  Method("ChangeToBlack", &DarkModeTransform::ChangeToBlack);
  Method("ChangeToNormal", &DarkModeTransform::ChangeToNormal);
}

}  // namespace vantor
