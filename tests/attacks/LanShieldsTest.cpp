// The four LAN element shields: Air's size changes and hit pulse, each operation cancelling the
// change under way; a break that is not undone by a cancelled change; Water's ice plate; Earth
// snapping back to its own scale; Fire's explosion on every hit.
#include <gtest/gtest.h>

#include "attacks/AirShieldManager.h"
#include "attacks/EarthShieldManager.h"
#include "attacks/FireShieldManager.h"
#include "attacks/WaterShieldManager.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace vantor {
namespace {

// Drives the four LAN shields by calling their public operations directly, with no fighters or
// network, and reads the result from the object's scale. Air and Water change size over time, so
// their tests stop partway to check that a new operation replaces the running one. Earth changes
// at once and needs no steps. Breaks, and hits on Fire, are counted through the explosion objects
// they spawn.
class LanShields : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.01f;

  void Run(float seconds) {
    // The small slack absorbs rounding in the summed time, which could otherwise add a step:
    // Run(0.1f) makes ten steps, not eleven.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) runtime.Step(kFrame);
  }
  static float Scale(engine::Object& o) { return o.transform().localScale().x; }
  int Explosions() {
    int n = 0;
    // An explosion already marked for destruction may still be listed, so it is left out of the
    // count.
    for (const auto& o : runtime.objects()) n += o->name == "ShieldExplosion(Clone)" && !o->destroyPending() ? 1 : 0;
    return n;
  }

  engine::Runtime runtime;
  engine::LogCapture log;
};

TEST_F(LanShields, AirShrinksFromWhereTheRaiseHadGot) {
  engine::Object* o = runtime.CreateObject("AirShield");
  auto* air = o->AddComponent<AirShieldManager>();
  EXPECT_EQ(Scale(*o), 0.f);
  air->StartShield();
  Run(0.1f);
  // A third of full size after 0.1 s corresponds to a raise of about 0.3 s. One step changes the
  // scale by about 0.033, so the tolerance allows one step either way.
  EXPECT_NEAR(Scale(*o), 1.f / 3.f, 0.04f);
  air->FinishShield();
  Run(0.07f);
  EXPECT_GT(Scale(*o), 0.f);
  // Staying under a third shows that the shrink starts from the size reached and does not jump to
  // full size first.
  EXPECT_LT(Scale(*o), 1.f / 3.f);
  Run(0.09f);
  EXPECT_EQ(Scale(*o), 0.f);
}

TEST_F(LanShields, AirHitPulseReturnsToFullSizeEvenFromALoweredShield) {
  engine::Object* o = runtime.CreateObject("AirShield");
  auto* air = o->AddComponent<AirShieldManager>();
  // The shield was never raised, so the pulse starts from scale zero. It still passes through 0.75
  // at 0.05 s and ends at exactly 1.
  air->OnHit();
  Run(0.05f);
  EXPECT_NEAR(Scale(*o), 0.75f, 0.02f);
  Run(0.11f);
  EXPECT_EQ(Scale(*o), 1.f);
}

TEST_F(LanShields, ABreakDuringASizeChangeStaysBroken) {
  engine::TemplateRef explosion = engine::Assets::LoadTemplate("VantorPrefabs/ShieldExplosion");
  ASSERT_NE(explosion, nullptr);
  engine::Object* airObject = runtime.CreateObject("AirShield");
  auto* air = airObject->AddComponent<AirShieldManager>();
  air->ShieldExplosionTemplate = explosion;
  engine::Object* waterObject = runtime.CreateObject("WaterShield");
  engine::Object* ice = runtime.CreateObject("Ice", &waterObject->transform());
  auto* water = waterObject->AddComponent<WaterShieldManager>();
  water->iceShield = ice;
  water->ShieldExplosionTemplate = explosion;
  // One step lets the water shield start up and flatten its plate before it is raised.
  runtime.Step(kFrame);
  EXPECT_EQ(Scale(*ice), 0.f);
  air->StartShield();
  water->StartShield();
  // Both raises are still under way at 0.1 s. The 0.4 s after the break outlasts what was left of
  // them, so a raise that had not been cancelled would show as a scale above zero.
  Run(0.1f);
  air->ShieldBreak();
  water->ShieldBreak();
  Run(0.4f);
  EXPECT_EQ(Scale(*airObject), 0.f);
  EXPECT_EQ(ice->transform().localScale(), engine::Vector3::zero());
  // One explosion for each shield: the break spawns it once, and the cancelled raise adds none.
  EXPECT_EQ(Explosions(), 2);
  EXPECT_TRUE(log.Contains("water StartShield called"));
}

TEST_F(LanShields, WaterRaisesItsIcePlateToItsOwnShape) {
  engine::Object* o = runtime.CreateObject("WaterShield");
  engine::Object* ice = runtime.CreateObject("Ice", &o->transform());
  auto* water = o->AddComponent<WaterShieldManager>();
  water->iceShield = ice;
  runtime.Step(kFrame);
  water->StartShield();
  Run(0.35f);
  // The plate started at the default scale, so 0.3, 0.3, 0.1 is the shape the shield itself gives
  // it. The hit below must leave that shape alone.
  EXPECT_EQ(ice->transform().localScale(), engine::Vector3(0.3f, 0.3f, 0.1f));
  water->OnHit();
  EXPECT_EQ(ice->transform().localScale(), engine::Vector3(0.3f, 0.3f, 0.1f));
}

TEST_F(LanShields, EarthSnapsBackToItsOwnScaleAndFireExplodesAtEveryHit) {
  engine::Object* earthObject = runtime.CreateObject("EarthShield");
  // Set before the component is added, because the shield remembers the scale it finds and then
  // drops to zero at once.
  earthObject->transform().SetLocalScale({2, 2, 2});
  auto* earth = earthObject->AddComponent<EarthShieldManager>();
  EXPECT_EQ(Scale(*earthObject), 0.f);
  earth->StartShield();
  EXPECT_EQ(Scale(*earthObject), 2.f);
  earth->ShieldBreak();
  EXPECT_EQ(Scale(*earthObject), 0.f);
  // Raising again after a break must restore 2, so neither the break nor the zero scale may
  // overwrite the remembered size.
  earth->StartShield();
  EXPECT_EQ(Scale(*earthObject), 2.f);
  earth->OnHit();
  EXPECT_EQ(Scale(*earthObject), 2.f);

  engine::Object* fireObject = runtime.CreateObject("FireShield");
  auto* fire = fireObject->AddComponent<FireShieldManager>();
  fire->ShieldExplosionTemplate = engine::Assets::LoadTemplate("VantorPrefabs/ShieldExplosion");
  // Two hits with no step between them must give two explosions; the first does not block the
  // second.
  fire->OnHit();
  fire->OnHit();
  EXPECT_EQ(Explosions(), 2);
}

}  // namespace
}  // namespace vantor
