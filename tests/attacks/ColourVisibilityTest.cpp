// Looks of fighters and effects: the same-element colours and materials by side, the one-time
// particle tint, the fades with their blending switch, and the dark look that a second call keeps
// for its own full time.
#include <gtest/gtest.h>

#include <memory>

#include "attacks/ChangeColorSameElement.h"
#include "attacks/ChangeMeshVisibility.h"
#include "core/LerpManager.h"
#include "engine/effects/Material.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/Renderer.h"
#include "attacks/MoverFixture.h"

namespace vantor::testing {
namespace {

using engine::Color;

// Gives objects a renderer or a particle system and a component that changes its look, then reads
// the look back after counted frames. The component fields are set before Wake, and later calls
// such as VisibilityChange and DarkTransform act on the woken component. Checks that follow such a
// call with no frame between show what changes at once; those after Frames show what takes time.
// The frame counts sit on either side of the durations, so they would have to follow a change of
// the fixture's frame time.
class ColourAndVisibility : public MoverFixture {};

TEST_F(ColourAndVisibility, SameElementLooksFollowTheSide) {
  struct Case {
    const char* what;
    const char* guestElement;
    int layer;
    Color particle;
    bool altMaterial;
  };
  const Color player{0, 0, 1, 1}, enemy{1, 0, 0, 1}, white = Color::white();
  const Case cases[] = {
      {"same element, guest side", "Air", kGuest, enemy, true},
      {"same element, host side", "Air", kHost, player, false},
      {"same element, no side", "Air", 0, white, false},
      {"different elements", "Fire", kGuest, white, false},
  };
  const auto alt = std::make_shared<engine::Material>("Alt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The host is Air in all rows, so the guest's element alone decides whether the two match.
    Fighters({0, 0, 0}, {0, 0, 5}, "Air", c.guestElement);
    engine::Object* o = Attack("Look", c.layer);
    auto* particles = o->AddComponent<engine::ParticleSystem>();
    auto* colours = o->AddComponent<ChangeColorSameElement>();
    colours->effect = particles;
    colours->PlayerColor = player;
    colours->EnemyColor = enemy;
    auto* mesh = o->AddComponent<engine::MeshRenderer>();
    auto* mats = o->AddComponent<ChangeMatSameChar>();
    mats->altMAT = alt;
    mats->mesh = mesh;
    Wake(o);
    Frames(1);
    EXPECT_EQ(particles->startColor, c.particle);
    // Compared by pointer: the renderer has to share this very material, and a copy with equal
    // values would not do.
    EXPECT_EQ(mesh->sharedMaterial() == alt, c.altMaterial);
    runtime.DestroyAllImmediately();
    SetUp();
  }
}

TEST_F(ColourAndVisibility, AFadeSwitchesBlendingFirstAndEndsOnItsTarget) {
  runtime.CreateObject("LerpManager")->AddComponent<LerpManager>();
  engine::Object* o = Attack("Body", kHost);
  auto* mesh = o->AddComponent<engine::SkinnedMeshRenderer>();
  auto* fade = o->AddComponent<ChangeMeshVisibility>();
  fade->mesh = mesh;
  fade->duration = 0.4f;
  Wake(o);
  Frames(1);
  ASSERT_TRUE(fade->mat);
  // With a material of its own the fade does not reach other renderers that share the original.
  EXPECT_TRUE(mesh->hasOwnMaterial());
  fade->VisibilityChange(0.2f);
  // No frame has run since the call, so the blending is switched before the alpha starts to fall;
  // an opaque material would not show the fall.
  EXPECT_EQ(fade->mat->GetTag("RenderType"), "Transparent");
  EXPECT_EQ(fade->mat->renderQueue(), 3000);
  EXPECT_TRUE(fade->mat->IsKeywordEnabled("_ALPHABLEND_ON"));
  Frames(30);
  EXPECT_FLOAT_EQ(fade->mat->color().a, 0.2f);
  fade->VisibilityChange(1.f);
  EXPECT_EQ(fade->mat->GetTag("RenderType"), "") << "opaque at once, while the alpha climbs";
  EXPECT_EQ(fade->mat->GetFloat("_ZWrite"), 1.f);
  EXPECT_EQ(fade->mat->renderQueue(), engine::Material::kShaderQueue);
  Frames(10);
  const float midway = fade->mat->color().a;
  EXPECT_GT(midway, 0.2f);
  EXPECT_LT(midway, 1.f);
  Frames(20);
  EXPECT_FLOAT_EQ(fade->mat->color().a, 1.f);

  engine::Object* glow = Attack("Glow", kHost);
  auto* plain = glow->AddComponent<engine::MeshRenderer>();
  plain->material().SetColor(ChangeSimpleMeshVis::kTint, {1, 1, 1, 1});
  auto* simple = glow->AddComponent<ChangeSimpleMeshVis>();
  simple->visibility = 0.f;
  simple->delay = 0.2f;
  simple->duration = 0.f;
  Wake(glow);
  // 5 frames end inside the 0.2 s delay and 20 end after it.
  Frames(5);
  EXPECT_FLOAT_EQ(plain->material().GetColor(ChangeSimpleMeshVis::kTint).a, 1.f) << "waiting its delay";
  Frames(15);
  EXPECT_FLOAT_EQ(plain->material().GetColor(ChangeSimpleMeshVis::kTint).a, 0.f) << "a duration of 0 jumps there";
}

TEST_F(ColourAndVisibility, ASecondDarkLookIsNotEndedByTheFirstCallsRestore) {
  engine::Object* fighter = Attack("Fighter", kHost);
  auto* body = fighter->AddComponent<engine::SkinnedMeshRenderer>();
  auto* dark = fighter->AddComponent<DarkModeTransform>();
  dark->parts.emplace_back(body);
  Wake(fighter);
  Frames(1);
  dark->DarkTransform(1.f);
  EXPECT_EQ(body->material().color(), Color(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(body->material().GetFloat("_Glossiness"), 0.2f);
  EXPECT_FLOAT_EQ(body->material().GetFloat("_Metallic"), 0.5f);
  Frames(25);
  dark->DarkTransform(1.f);
  // After this wait 55 frames have passed since the first call and 30 since the second, so a
  // restore left over from the first would already have turned the body back. The look has to go
  // by the second call's time.
  Frames(30);  // past the first call's second
  EXPECT_EQ(body->material().color(), Color(0, 0, 0, 1)) << "still black";
  // This makes 55 frames since the second call, past its own second.
  Frames(25);
  EXPECT_EQ(body->material().color(), Color(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(body->material().GetFloat("_Metallic"), 0.f);
}

TEST_F(ColourAndVisibility, AParticleTintIsSetOnce) {
  engine::Object* o = Attack("Sparks", kHost);
  auto* particles = o->AddComponent<engine::ParticleSystem>();
  o->AddComponent<ChangeParticleColor>()->col = {0.2f, 0.4f, 0.6f, 1.f};
  Wake(o);
  Frames(1);
  EXPECT_EQ(particles->startColor, Color(0.2f, 0.4f, 0.6f, 1.f));
}

}  // namespace
}  // namespace vantor::testing
