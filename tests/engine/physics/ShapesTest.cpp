// Overlap maths: tables of shape pairs just inside and just outside contact (rotated boxes,
// spheres against box corners, capsules), push-out directions, the exact segment-box distance
// against a brute-force search, and world shapes built from volumes on scaled, turned objects.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/Volume.h"
#include "support/TempDir.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using engine::WorldShape;

// Checks the geometry first on shapes written out by hand and then on shapes derived from volumes.
// Small helpers build the shapes from half extents, a rotation or end points; tables feed them to
// Overlap and Collide in both argument orders, and random rounds compare SegmentBoxDistanceSq with
// dense sampling. The later tests need a Runtime, since there the shape comes from a component on
// an object: they set fields or load them from template files, then read worldShape and check it
// against hand-worked numbers.
WorldShape Box(Vector3 center, Vector3 half, Quaternion rotation = Quaternion::identity()) {
  return WorldShape::Box(center, half, rotation * Vector3::right(), rotation * Vector3::up(),
                         rotation * Vector3::forward());
}
// Edge length 1, so a face lies 0.5 from the centre; the distances in the tables below build on
// that.
WorldShape Cube(Vector3 center, Quaternion rotation = Quaternion::identity()) {
  return Box(center, {0.5f, 0.5f, 0.5f}, rotation);
}
WorldShape Sphere(Vector3 center, float radius) { return WorldShape::Sphere(center, radius); }
// The points are the ends of the inner segment and the caps reach one radius beyond them: a
// segment from y = -1 to 1 with radius 0.5 spans -1.5 to 1.5.
WorldShape Capsule(Vector3 p0, Vector3 p1, float radius) { return WorldShape::Capsule(p0, p1, radius); }

struct OverlapCase {
  const char* name;
  WorldShape a;
  WorldShape b;
  bool overlap;
};

TEST(PhysicsShapes, OverlapTable) {
  // The yaw turns a cube about y so that an upright edge points along x; the roll turns it about z
  // so that an edge parallel to z does. Either way the cube reaches 0.707 along x instead of 0.5.
  const Quaternion yaw45 = Quaternion::Euler(0, 45, 0);
  const Quaternion roll45 = Quaternion::Euler(0, 0, 45);
  const float d = std::sqrt(0.5f);  // half diagonal of a unit square
  // Exact touching counts as overlap; other rows mostly come in pairs a little to either side of
  // contact. A sphere at 0.9 on each axis is 0.4 past the corner on each, a distance of 0.693, so
  // radius 0.65 misses although each axis alone is within it; at 0.85 the distance is 0.606 and it
  // hits. The lying capsule is 0.3 off on two axes, 0.424 in all, between its radii 0.42 and 0.43.
  const std::vector<OverlapCase> cases = {
      // spheres
      {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({2.01f, 0, 0}, 1), false},
      {"spheres touching", Sphere({0, 0, 0}, 1), Sphere({2, 0, 0}, 1), true},
      {"spheres overlapping", Sphere({0, 0, 0}, 1), Sphere({1, 1, 0}, 1), true},
      // sphere and box: faces, corners, inside, turned boxes
      {"sphere above face", Sphere({0, 1.21f, 0}, 0.7f), Cube({0, 0, 0}), false},
      {"sphere on face", Sphere({0, 1.19f, 0}, 0.7f), Cube({0, 0, 0}), true},
      {"sphere off the corner diagonal", Sphere({0.9f, 0.9f, 0.9f}, 0.65f), Cube({0, 0, 0}), false},
      {"sphere on the corner", Sphere({0.85f, 0.85f, 0.85f}, 0.65f), Cube({0, 0, 0}), true},
      {"sphere inside box", Sphere({0.1f, 0, 0}, 0.1f), Cube({0, 0, 0}), true},
      {"sphere beside an upright box", Sphere({0.75f, 0, 0}, 0.2f), Cube({0, 0, 0}), false},
      {"sphere at the corner of a turned box", Sphere({0.75f, 0, 0}, 0.2f), Cube({0, 0, 0}, yaw45), true},
      {"box first, sphere second", Cube({0, 0, 0}, yaw45), Sphere({d + 0.19f, 0, 0}, 0.2f), true},
      // box and box: faces, turned corners, edge against edge
      {"cubes apart", Cube({0, 0, 0}), Cube({1.05f, 0, 0}), false},
      {"cubes touching", Cube({0, 0, 0}), Cube({1, 0, 0}), true},
      {"turned corner reaches in", Cube({0, 0, 0}), Cube({0.5f + d - 0.02f, 0, 0}, yaw45), true},
      {"turned corner stops short", Cube({0, 0, 0}), Cube({0.5f + d + 0.02f, 0, 0}, yaw45), false},
      {"both turned, corners apart", Cube({0, 0, 0}, yaw45), Cube({2 * d + 0.02f, 0, 0}, yaw45), false},
      {"both turned, corners in", Cube({0, 0, 0}, yaw45), Cube({2 * d - 0.02f, 0, 0}, yaw45), true},
      // Only the cross product of the two edges separates these (no face axis does).
      {"crossed edges apart", Cube({0, 0, 0}, roll45), Cube({2 * d + 0.03f, 0, 0}, yaw45), false},
      {"crossed edges touching", Cube({0, 0, 0}, roll45), Cube({2 * d - 0.03f, 0, 0}, yaw45), true},
      {"flat slab under a cube", Box({0, -0.5f, 0}, {10, 0.5f, 10}), Cube({3, 0.5f, -2}), true},
      {"cube past the slab's end", Box({0, -0.5f, 0}, {10, 0.5f, 10}), Cube({10.6f, 0.5f, 0}), false},
      // capsules
      {"capsule and sphere beside its side", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), Sphere({1.01f, 0.5f, 0}, 0.5f), false},
      {"capsule and sphere touching its side", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), Sphere({0.99f, 0.5f, 0}, 0.5f), true},
      {"capsule cap and sphere", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), Sphere({0, 2.49f, 0}, 1), true},
      {"capsule cap clear of sphere", Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), Sphere({0, 2.51f, 0}, 1), false},
      {"parallel capsules apart", Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), Capsule({1.02f, 1, 0}, {1.02f, 3, 0}, 0.5f), false},
      {"parallel capsules touching", Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), Capsule({0.98f, 1, 0}, {0.98f, 3, 0}, 0.5f), true},
      {"crossed capsules apart", Capsule({-1, 0, 0}, {1, 0, 0}, 0.2f), Capsule({0, 0.41f, -1}, {0, 0.41f, 1}, 0.2f), false},
      {"crossed capsules touching", Capsule({-1, 0, 0}, {1, 0, 0}, 0.2f), Capsule({0, 0.39f, -1}, {0, 0.39f, 1}, 0.2f), true},
      {"capsule standing on box", Capsule({0, 1.0f, 0}, {0, 2, 0}, 0.5f), Cube({0, 0, 0}), true},
      {"capsule just above box", Capsule({0, 1.02f, 0}, {0, 2, 0}, 0.5f), Cube({0, 0, 0}), false},
      // A lying capsule along the box's edge direction, off its corner diagonally: the closest
      // point of the segment is inside its span, not at an end.
      {"lying capsule off a box edge", Capsule({0.5f + 0.3f, 0.5f + 0.3f, -3}, {0.8f, 0.8f, 3}, 0.42f), Cube({0, 0, 0}), false},
      {"lying capsule on a box edge", Capsule({0.8f, 0.8f, -3}, {0.8f, 0.8f, 3}, 0.43f), Cube({0, 0, 0}), true},
      // The segment x + y = 1.2 passes the corner (0.5, 0.5) at 0.1414.
      {"slanted capsule past a corner", Capsule({1.2f, 0, 0}, {0, 1.2f, 0}, 0.13f), Cube({0, 0, 0}), false},
      {"slanted capsule grazing a corner", Capsule({1.2f, 0, 0}, {0, 1.2f, 0}, 0.15f), Cube({0, 0, 0}), true},
      {"slanted capsule across a corner", Capsule({0.9f, 0, 0}, {0, 0.9f, 0}, 0.05f), Cube({0, 0, 0}), true},
      {"capsule through a box", Capsule({-3, 0, 0}, {3, 0, 0}, 0.1f), Cube({0, 0, 0}), true},
      {"capsule beside a box", Capsule({0.8f, -2, 0}, {0.8f, 2, 0}, 0.05f), Cube({0, 0, 0}), false},
      {"capsule at a turned box's edge", Capsule({0.8f, -2, 0}, {0.8f, 2, 0}, 0.1f), Cube({0, 0, 0}, yaw45), true},
      {"box first, capsule second", Cube({0, 0, 0}, yaw45), Capsule({0.8f, -2, 0}, {0.8f, 2, 0}, 0.1f), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::Overlap(c.a, c.b), c.overlap) << c.name;
    // Each pair is listed in one order only, so the swapped call is what covers the other order of
    // shape kinds, such as box before sphere.
    EXPECT_EQ(engine::Overlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
  }
}

struct PushCase {
  const char* name;
  WorldShape moving;
  WorldShape fixed;
  // Unit direction in which the moving shape has to go to leave the fixed one.
  Vector3 normal;
  // How far it has to go along the normal until the two just touch.
  float depth;
};

TEST(PhysicsShapes, PushOutFollowsTheAxisOfLeastPenetration) {
  // Once a centre or segment is inside the box, the depth is the way to the nearest face plus the
  // radius. The sphere at (0.45, 0.1, 0) is 0.05 from the +x face, so 0.05 + 0.1 = 0.15 along x,
  // where the way out through the top would be 0.5. The capsule whose lower end is 0.1 under the
  // slab's top needs 0.1 + 0.5 = 0.6, while the one ending 0.4 above it needs only 0.5 - 0.4 =
  // 0.1.
  const std::vector<PushCase> cases = {
      {"sphere sunk into a floor", Sphere({0, 0.4f, 0}, 0.5f), Cube({0, 0, 0}), {0, 1, 0}, 0.6f},
      {"sphere centre inside, near the side", Sphere({0.45f, 0.1f, 0}, 0.1f), Cube({0, 0, 0}), {1, 0, 0}, 0.15f},
      {"box resting into a wide slab", Cube({4, 0.45f, 1}), Box({0, -0.5f, 0}, {10, 0.5f, 10}), {0, 1, 0}, 0.05f},
      {"box hitting a wall from the left", Cube({-0.95f, 0, 0}), Box({0, 0, 0}, {0.5f, 5, 5}), {-1, 0, 0}, 0.05f},
      {"capsule foot in a slab", Capsule({0, 0.4f, 0}, {0, 1.4f, 0}, 0.5f), Box({0, -0.5f, 0}, {10, 0.5f, 10}), {0, 1, 0}, 0.1f},
      {"capsule segment inside a slab", Capsule({0, -0.1f, 0}, {0, 0.9f, 0}, 0.5f), Box({0, -0.5f, 0}, {10, 0.5f, 10}), {0, 1, 0}, 0.6f},
      {"capsules side by side", Capsule({0.8f, 0, 0}, {0.8f, 2, 0}, 0.5f), Capsule({0, 0, 0}, {0, 2, 0}, 0.5f), {1, 0, 0}, 0.2f},
  };
  for (const auto& c : cases) {
    const engine::Contact contact = engine::Collide(c.moving, c.fixed);
    EXPECT_NEAR(contact.depth, c.depth, 1e-4f) << c.name;
    // The distance between the two vectors catches a wrong direction and a wrong length in one
    // check.
    EXPECT_NEAR(Vector3::Distance(contact.normal, c.normal), 0.f, 1e-4f) << c.name;
    const engine::Contact swapped = engine::Collide(c.fixed, c.moving);
    EXPECT_NEAR(swapped.depth, c.depth, 1e-4f) << c.name << " (swapped)";
    // The normal belongs to the first argument, so swapping the shapes must reverse it and leave
    // the depth alone.
    EXPECT_NEAR(Vector3::Distance(swapped.normal, -c.normal), 0.f, 1e-4f) << c.name << " (swapped)";
  }
}

TEST(PhysicsShapes, SegmentBoxDistanceMatchesABruteForceSearch) {
  // With a fixed seed a failing round comes up again under the same number when the test is rerun.
  engine::Random::Seed(1234);
  auto value = [](float lo, float hi) { return engine::Random::Range(lo, hi); };
  for (int round = 0; round < 300; ++round) {
    const WorldShape box = Box({value(-1, 1), value(-1, 1), value(-1, 1)},
                               {value(0.1f, 1.5f), value(0.1f, 1.5f), value(0.1f, 1.5f)},
                               Quaternion::Euler(value(0, 360), value(0, 360), value(0, 360)));
    const Vector3 p0{value(-3, 3), value(-3, 3), value(-3, 3)};
    const Vector3 p1{value(-3, 3), value(-3, 3), value(-3, 3)};
    // Starts outside the valid range, so a call that never writes t fails the check below.
    float t = -1.f;
    const float exact = engine::SegmentBoxDistanceSq(box, p0, p1, t);
    float brute = INFINITY;
    // Both bounds are included: 4001 samples with the two end points among them, where the closest
    // point often lies.
    for (int k = 0; k <= 4000; ++k) {
      const Vector3 p = Vector3::LerpUnclamped(p0, p1, k / 4000.f);
      brute = std::min(brute, (p - engine::ClosestPointOnBox(box, p)).sqrMagnitude());
    }
    // These two stop the test instead of just recording a failure, because t is used below in an
    // unclamped interpolation that would leave the segment if t were out of range.
    ASSERT_GE(t, 0.f);
    ASSERT_LE(t, 1.f);
    // The exact minimum is never above any sample, and the samples come within their spacing.
    EXPECT_LE(exact, brute + 1e-4f) << "round " << round;
    // Coordinates within 3 of zero give a segment of at most 10.4, so samples are at most 0.0026
    // apart and one lies within 0.0013 of the true closest point. Moving along the segment changes
    // the distance by no more than the way moved, which keeps the two results well inside 0.005 of
    // each other.
    EXPECT_NEAR(std::sqrt(exact), std::sqrt(brute), 5e-3f) << "round " << round;
    const Vector3 at = Vector3::LerpUnclamped(p0, p1, t);
    // A right distance with a wrong t would pass the checks above, so the distance is measured
    // again at the point t names.
    EXPECT_NEAR((at - engine::ClosestPointOnBox(box, at)).sqrMagnitude(), exact, 1e-3f) << "round " << round;
  }
}

// --- world shapes of volumes ----------------------------------------------------------------------

class PhysicsVolumeShapes : public ::testing::Test {
 protected:
  engine::Runtime runtime;
};

// No step is run: worldShape is read straight after the fields are set, so it has to come from the
// current transform and fields.
TEST_F(PhysicsVolumeShapes, FollowTheObjectsPositionRotationAndLossyScale) {
  engine::Object* parent = runtime.CreateObject("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalEulerAngles({0, 90, 0});  // local +x becomes world -z
  parent->transform().SetLocalScale({2, 2, 2});
  engine::Object* child = runtime.CreateObject("child", &parent->transform());
  // Multiplied with the parent's 2, the child's scale in the world is (2, 6, 1), the figures used
  // for all three volumes below.
  child->transform().SetLocalScale({1, 3, 0.5f});

  auto* box = child->AddComponent<engine::BoxVolume>();
  box->center = {1, 0, 0};
  box->size = {1, 1, -2};  // a negative size counts by its length
  // The centre offset 1 along local x is scaled by 2 and turned to world -z, giving (10, 0, -2).
  // The half extents are 1*2/2 = 1, 1*6/2 = 3 and 2*1/2 = 1, the last with the sign of the size
  // dropped.
  const WorldShape b = box->worldShape();
  EXPECT_NEAR(Vector3::Distance(b.center, {10, 0, -2}), 0.f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(b.half, {1, 3, 1}), 0.f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(b.axes[0], {0, 0, -1}), 0.f, 1e-5f);

  auto* sphere = child->AddComponent<engine::SphereVolume>();
  sphere->radius = 0.5f;
  EXPECT_NEAR(sphere->worldShape().radius, 3.f, 1e-5f);  // the largest scale axis (6)

  auto* capsule = child->AddComponent<engine::CapsuleVolume>();
  capsule->direction = engine::CapsuleVolume::Axis::X;  // scaled by 2; radius by max(6, 1)
  capsule->radius = 0.1f;
  capsule->height = 3.f;
  // The height becomes 3*2 = 6 and the radius 0.1*6 = 0.6. The height includes both caps, so the
  // inner segment is 6 - 1.2 = 4.8 long.
  const WorldShape c = capsule->worldShape();
  EXPECT_NEAR(c.radius, 0.6f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(c.p0, c.p1), 6.f - 2 * 0.6f, 1e-4f);
  // Compared without sign, so the test does not fix which end is p0.
  EXPECT_NEAR(std::fabs(c.p1.z - c.p0.z), 6.f - 2 * 0.6f, 1e-4f);  // lies along world z

  capsule->height = 0.5f;  // shorter than its two caps: a sphere
  // The height is now 0.5*2 = 1, less than the two radii of 0.6 together. The segment must shrink
  // to a point and not turn over with a negative length.
  const WorldShape s = capsule->worldShape();
  EXPECT_EQ(s.p0, s.p1);
}

TEST_F(PhysicsVolumeShapes, ContentCanAuthorEachShapeAndBadValuesAreRefused) {
  testsupport::TempDir dir;
  // The asset root is shared by the whole process, so it is set back further down, before the
  // temporary folder goes out of scope.
  engine::Assets::SetRoot(dir.path());
  dir.Write("templates/Shapes/All.json", R"({ "name": "All", "components": [
      { "type": "BoxVolume", "fields": { "isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 3] } },
      { "type": "SphereVolume", "fields": { "radius": 2 } },
      { "type": "CapsuleVolume", "fields": { "radius": 0.3, "height": 1.5, "direction": 2 } },
      { "type": "Body", "fields": { "useGravity": false, "isKinematic": true, "mass": 2,
                                    "velocity": [1, 0, 0] } } ] })");
  // One past the 2 that loads as Z in the template above, so the smallest number beyond that axis
  // is the one tried.
  dir.Write("templates/Shapes/BadAxis.json", R"({ "name": "BadAxis", "components": [
      { "type": "CapsuleVolume", "fields": { "direction": 3 } } ] })");
  engine::Object* all = engine::Instantiate(engine::Assets::LoadTemplate("Shapes/All"));
  ASSERT_NE(all, nullptr);
  auto* box = all->GetComponent<engine::BoxVolume>();
  auto* sphere = all->GetComponent<engine::SphereVolume>();
  auto* capsule = all->GetComponent<engine::CapsuleVolume>();
  auto* body = all->GetComponent<engine::Body>();
  // Stops here if a component is missing, since the lines below dereference all four.
  ASSERT_TRUE(box && sphere && capsule && body);
  EXPECT_TRUE(box->isTrigger);
  EXPECT_EQ(box->center, Vector3(0, 1, 0));
  EXPECT_EQ(box->size, Vector3(1, 2, 3));
  EXPECT_EQ(sphere->radius, 2.f);
  // The template gives the sphere no isTrigger, so the default must hold and the box's value must
  // not carry over.
  EXPECT_FALSE(sphere->isTrigger);
  EXPECT_EQ(capsule->direction, engine::CapsuleVolume::Axis::Z);
  EXPECT_FLOAT_EQ(capsule->height, 1.5f);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(body->useGravity);
  EXPECT_EQ(body->velocity, Vector3(1, 0, 0));
  // Three volumes on one object count separately, and the body is not counted among them.
  EXPECT_EQ(runtime.GetSystem<engine::PhysicsWorld>().volumeCount(), 3u);

  {
    engine::LogCapture log;
    std::string error;
    EXPECT_EQ(engine::Assets::LoadTemplate("Shapes/BadAxis", error), nullptr);
    // The caller gets null and also a message that names the offending field, so the author of the
    // content can find it.
    EXPECT_NE(error.find("direction"), std::string::npos) << error;
  }
  // Both templates have been loaded by now, so the temporary root is no longer needed.
  engine::Assets::SetRoot(VANTOR_ASSETS_DIR);

  engine::LogCapture log;
  engine::Object* bad = runtime.CreateObject("bad");
  // Inactive first, because on an active object the volume would register as soon as it is added,
  // before the next statement has put the bad radius in.
  bad->SetActive(false);
  bad->AddComponent<engine::SphereVolume>()->radius = NAN;
  bad->SetActive(true);  // registers: the value is checked then
  EXPECT_TRUE(log.Contains("radius")) << "a non-finite radius is reported";
  // The bad value is reported but not replaced: the shape still carries it, and finite() is how a
  // caller can tell.
  EXPECT_FALSE(bad->GetComponent<engine::SphereVolume>()->worldShape().finite());
}

}  // namespace
