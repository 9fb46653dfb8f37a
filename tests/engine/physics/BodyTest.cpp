// Bodies: integration under gravity and forces, resting on a platform, walking off its edge and
// falling, kinematic bodies never pushed, two dynamic bodies sharing a push-out, filters that let
// a body fall through, and refused settings.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsTestUtil.h"

namespace {

using namespace physics_test;
using engine::Body;
using engine::ForceMode;

// Expected values below are worked out from this step length, so 50 steps are one second.
constexpr float kStep = 0.02f;
constexpr float kGravity = 9.81f;

// The test object is itself a physics fixture with its own runtime and world. Tests that loop over
// shapes or filters create a fresh PhysicsFixture for each case, so bodies and recorded events
// don't carry over.
class PhysicsBodies : public ::testing::Test, public PhysicsFixture {
 protected:
  // A solid platform 10 wide (x from -5 to 5) and 4 deep whose top is at y = 0.
  Object* MakeStage() {
    Object* stage = Make("stage", {0, -0.5f, 0}, Shape::Box, false);
    // The box is 1 high around a centre at y = -0.5, which puts its top at 0.
    stage->GetComponent<engine::BoxVolume>()->size = {10, 1, 4};
    return stage;
  }
  // A falling fighter whose volume's lowest point is at its position.
  Object* MakeFighter(Shape shape, Vector3 position) {
    Object* f = Make("fighter", position, shape, false, BodyKind::Falling);
    Volume* v = VolumeOf(f);
    // Raises the centre by half the shape's height, 1 for the capsule and 0.5 for the others. A
    // resting fighter therefore has position y = 0.
    v->center = shape == Shape::Capsule ? Vector3{0, 1, 0} : Vector3{0, 0.5f, 0};
    return f;
  }
};

TEST_F(PhysicsBodies, FreeFallIntegratesVelocityThenPosition) {
  Object* o = runtime.CreateObject("stone");
  auto* body = o->AddComponent<Body>();
  Step(10);
  // Velocity first, then position, each step: y = -g dt^2 (1 + 2 + ... + 10).
  EXPECT_NEAR(body->velocity.y, -kGravity * kStep * 10, 1e-4f);
  EXPECT_NEAR(o->transform().position().y, -kGravity * kStep * kStep * 55, 1e-4f);

  world().SetGravity({0, 0, 0});
  const Vector3 at = o->transform().position();
  body->velocity = {1, 0, 0};
  Step(5);
  EXPECT_NEAR(Vector3::Distance(o->transform().position(), at + Vector3{0.1f, 0, 0}), 0.f, 1e-5f);

  engine::LogCapture log;
  world().SetGravity({0, NAN, 0});
  // The refused value leaves the previous gravity in place, which is the zero set above.
  EXPECT_EQ(world().gravity(), Vector3(0, 0, 0));
  EXPECT_TRUE(log.Contains("gravity"));
}

TEST_F(PhysicsBodies, ForcesAndImpulsesChangeVelocityByMode) {
  struct ForceCase {
    ForceMode mode;
    float expectedVelocityX;  // after one step, mass 2, push 10 along x
  };
  // Force and Impulse are divided by the mass, Force and Acceleration are scaled by the step: 0.1,
  // 0.2, 5 and 10.
  const std::vector<ForceCase> cases = {
      {ForceMode::Force, 10.f / 2 * kStep},
      {ForceMode::Acceleration, 10.f * kStep},
      {ForceMode::Impulse, 10.f / 2},
      {ForceMode::VelocityChange, 10.f},
  };
  for (const auto& c : cases) {
    Object* o = runtime.CreateObject("pushed");
    auto* body = o->AddComponent<Body>();
    body->useGravity = false;
    body->mass = 2.f;
    body->AddForce({10, 0, 0}, c.mode);
    Step();
    EXPECT_NEAR(body->velocity.x, c.expectedVelocityX, 1e-5f) << static_cast<int>(c.mode);
    Step();
    EXPECT_NEAR(body->velocity.x, c.expectedVelocityX, 1e-5f) << "a force lasts one step";
    runtime.DestroyImmediately(o);
  }
}

TEST_F(PhysicsBodies, EachShapeComesToRestOnThePlatform) {
  for (Shape shape : {Shape::Box, Shape::Sphere, Shape::Capsule}) {
    PhysicsFixture f;
    Object* stage = f.Make("stage", {0, -0.5f, 0}, Shape::Box, false);
    stage->GetComponent<engine::BoxVolume>()->size = {10, 1, 4};
    Object* fighter = f.Make("fighter", {1, 2, 0}, shape, false, BodyKind::Falling);
    VolumeOf(fighter)->center = shape == Shape::Capsule ? Vector3{0, 1, 0} : Vector3{0, 0.5f, 0};
    // Falling 2 units takes about 0.64 seconds, so 1.5 leaves time to settle.
    f.runtime.StepSeconds(1.5f, kStep);
    auto* body = fighter->GetComponent<Body>();
    const int s = static_cast<int>(shape);
    EXPECT_NEAR(fighter->transform().position().y, 0.f, 1e-3f) << "shape " << s;
    EXPECT_NEAR(fighter->transform().position().x, 1.f, 1e-5f) << "shape " << s << " is pushed straight up";
    EXPECT_NEAR(body->velocity.y, 0.f, 1e-4f) << "shape " << s;
    f.Step(50);  // stays put
    EXPECT_NEAR(fighter->transform().position().y, 0.f, 1e-3f) << "shape " << s;
    const auto lines = f.Take();
    // The event is recorded once on first contact, not again for each step at rest.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "fighter collision stage"), 1) << "shape " << s;
  }
}

TEST_F(PhysicsBodies, AFighterWalkingOffTheEdgeFalls) {
  MakeStage();
  Object* fighter = MakeFighter(Shape::Capsule, {3, 0.5f, 0});
  Step(30);
  ASSERT_NEAR(fighter->transform().position().y, 0.f, 1e-3f);
  // The game walks fighters by moving their transform each frame (3 m/s), not by forces.
  struct Beat {
    float untilX;
    bool onStage;
  };
  // The stage ends at x = 5. There the capsule's centre is level with the edge and it must still
  // be held, within 0.05; by 7 it must have dropped.
  const std::vector<Beat> walk = {{4.4f, true}, {5.0f, true}, {7.0f, false}};
  for (const auto& beat : walk) {
    while (fighter->transform().position().x < beat.untilX) {
      fighter->transform().Translate({3 * kStep, 0, 0}, engine::Space::World);
      Step();
    }
    const float y = fighter->transform().position().y;
    if (beat.onStage)
      EXPECT_NEAR(y, 0.f, 0.05f) << "at x " << beat.untilX;
    else
      EXPECT_LT(y, -0.5f) << "at x " << beat.untilX;
  }
  Step(50);
  EXPECT_LT(fighter->transform().position().y, -4.f);
  EXPECT_LT(fighter->GetComponent<Body>()->velocity.y, -5.f);
}

TEST_F(PhysicsBodies, SlidingKeepsTheVelocityAlongTheSurface) {
  MakeStage();
  Object* fighter = MakeFighter(Shape::Box, {-3, 0, 0});
  auto* body = fighter->GetComponent<Body>();
  body->velocity = {2, 0, 0};
  Step(50);  // one second
  // Gravity drives the box into the stage on each step, and the push-out may cancel only that
  // vertical part. At 2 units per second, one second takes it from -3 to -1 with no friction.
  EXPECT_NEAR(fighter->transform().position().x, -1.f, 1e-3f);
  EXPECT_NEAR(fighter->transform().position().y, 0.f, 1e-3f);
  EXPECT_NEAR(body->velocity.x, 2.f, 1e-5f);
}

TEST_F(PhysicsBodies, KinematicBodiesAreNeverPushedButPushDynamicOnes) {
  MakeStage();
  // Half of the wall overlaps the stage, so any push-out applied to it would show in the exact
  // position check below.
  Object* wall = Make("wall", {0, 0, 0}, Shape::Box, false, BodyKind::Kinematic);  // sunk in the stage
  Object* lift = Make("lift", {3, -0.5f, 0}, Shape::Box, false, BodyKind::Kinematic);
  Object* rider = MakeFighter(Shape::Sphere, {3, 0, 0});
  Step(5);
  EXPECT_EQ(wall->transform().position(), Vector3(0, 0, 0));
  // The lift rises 0.5 per step through MovePosition; the rider stays on top of it.
  for (int i = 1; i <= 4; ++i) {
    // The lift's top ends at 0.5 * i. The rider has to be lifted in the same step as the move, or
    // it would lag by half a unit.
    lift->GetComponent<Body>()->MovePosition({3, -0.5f + 0.5f * i, 0});
    Step();
    EXPECT_NEAR(lift->transform().position().y, -0.5f + 0.5f * i, 1e-6f);
    EXPECT_NEAR(rider->transform().position().y, 0.5f * i, 1e-3f) << "step " << i;
  }
}

TEST_F(PhysicsBodies, TwoDynamicBodiesShareThePushOutByMass) {
  world().SetGravity({0, 0, 0});
  Object* light = Make("light", {0, 0, 0}, Shape::Box, false, BodyKind::Dynamic);
  Object* heavy = Make("heavy", {0.6f, 0, 0}, Shape::Box, false, BodyKind::Dynamic);
  heavy->GetComponent<Body>()->mass = 3.f;
  Step();
  // The unit boxes overlap by 1 - 0.6 = 0.4, split in inverse proportion to masses 1 and 3: the
  // light one moves 0.3 left, the heavy one 0.1 right, to 0.7.
  EXPECT_NEAR(light->transform().position().x, -0.3f, 1e-4f);
  EXPECT_NEAR(heavy->transform().position().x, 0.7f, 1e-4f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"light collision heavy", "heavy collision light"}));
}

TEST_F(PhysicsBodies, FiltersLetABodyFallThrough) {
  struct Case {
    const char* name;
    std::function<void(PhysicsFixture&, Object* stage, Object* fighter)> setup;
  };
  // Each setup runs before the first step, so the filter is in force before any contact can form.
  const std::vector<Case> cases = {
      {"ignored pair", [](PhysicsFixture& f, Object* stage, Object* fighter) {
         f.world().IgnoreContact(*VolumeOf(stage), *VolumeOf(fighter));
       }},
      {"layers apart", [](PhysicsFixture& f, Object* stage, Object* fighter) {
         stage->layer = 12;
         fighter->layer = 9;
         f.world().SetLayerCollision(9, 12, false);
       }},
      {"stage volume is a trigger", [](PhysicsFixture&, Object* stage, Object*) { VolumeOf(stage)->isTrigger = true; }},
      {"stage volume switched off", [](PhysicsFixture&, Object* stage, Object*) { VolumeOf(stage)->SetEnabled(false); }},
  };
  for (const auto& c : cases) {
    PhysicsFixture f;
    Object* stage = f.Make("stage", {0, -0.5f, 0}, Shape::Box, false);
    stage->GetComponent<engine::BoxVolume>()->size = {10, 1, 4};
    Object* fighter = f.Make("fighter", {0, 0.5f, 0}, Shape::Sphere, false, BodyKind::Falling);
    c.setup(f, stage, fighter);
    f.Step(50);
    // One second of free fall from 0.5 ends near -4.5, so -3 is reached only if the stage never
    // held the fighter.
    EXPECT_LT(fighter->transform().position().y, -3.f) << c.name;
  }
}

TEST_F(PhysicsBodies, BadSettingsAreLoggedAndReplaced) {
  engine::LogCapture log;
  Object* o = runtime.CreateObject("odd");
  // The body is added while its object is inactive, so the bad values are already set when
  // activation checks them.
  o->SetActive(false);
  auto* body = o->AddComponent<Body>();
  body->mass = -2.f;
  body->drag = NAN;
  o->SetActive(true);
  EXPECT_EQ(body->mass, 1.f);
  EXPECT_EQ(body->drag, 0.f);
  EXPECT_TRUE(log.Contains("mass"));
  EXPECT_TRUE(log.Contains("drag"));

  body->velocity = {NAN, 0, 0};
  Step();
  // The non-finite velocity is reset to zero before gravity acts, leaving exactly one step's worth
  // of fall.
  EXPECT_EQ(body->velocity, Vector3(0, -kGravity * kStep, 0));
  EXPECT_TRUE(std::isfinite(o->transform().position().x));
  body->AddForce({INFINITY, 0, 0});
  body->MovePosition({0, NAN, 0});
  EXPECT_TRUE(log.Contains("non-finite force"));
  EXPECT_TRUE(log.Contains("non-finite position"));
}

}  // namespace
