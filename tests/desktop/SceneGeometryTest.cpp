// The scene as polygons: projection through the camera, what is left out, the painter's order
// and the names reported as in view. The camera stands at the origin looking along +z with a
// 90 degree field of view, in a 200 x 200 window: a point at depth z and height y lands
// 100 * y / z pixels above the centre.
#include <gtest/gtest.h>

#include <algorithm>

#include "desktop/SceneGeometry.h"
#include "engine/anim/StateMachine.h"
#include "engine/effects/Material.h"
#include "engine/core/Runtime.h"
#include "engine/effects/Camera.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/Renderer.h"
#include "engine/physics/Body.h"
#include "engine/physics/Volume.h"

namespace {

using desktop::BuildSceneDrawList;
using desktop::ScenePolygon;
using engine::Color;
using engine::Object;
using engine::PrimitiveShape;
using engine::Vector2;
using engine::Vector3;

// Starts inside out, so the first point sets all four sides. If nothing is added, maxX stays at
// -1e9 and below minX, which the tests use as the sign that nothing was drawn.
struct Bounds {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  void Add(const ScenePolygon& p) {
    for (const Vector2& q : p.points) {
      minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y), maxY = std::max(maxY, q.y);
    }
  }
};

class DesktopScene : public ::testing::Test {
 public:  // the table cases build through the fixture
  // Table tests call this again after destroying all objects, to get a new camera with fresh
  // settings.
  void SetUp() override {
    Object* o = runtime.CreateObject("Camera");
    camera = o->AddComponent<engine::Camera>();
    camera->fieldOfView = 90.f;
    camera->nearClipPlane = 0.1f;
  }
  // The position is in world space even when a parent is given. The renderer is returned so that a
  // test can set its size or switch it off.
  engine::Renderer* Shape(const char* name, PrimitiveShape shape, const Vector3& at, const Color& color = Color::red(),
                          Object* parent = nullptr) {
    Object* o = runtime.CreateObject(name, parent ? &parent->transform() : nullptr);
    o->transform().SetPosition(at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->shape = shape;
    r->color = color;
    return r;
  }
  desktop::SceneDrawList Draw() { return BuildSceneDrawList(runtime, camera, 200, 200); }
  // The polygons of one colour (lighting changes brightness, so compare the dominant channel).
  static Bounds BoundsOf(const desktop::SceneDrawList& list, bool (*pick)(const Color&)) {
    Bounds b;
    for (const auto& p : list.polygons)
      if (pick(p.color)) b.Add(p);
    return b;
  }
  // Shading can darken a colour but leaves its missing channels near 0, so red is recognised by
  // the low green and blue.
  static bool Reddish(const Color& c) { return c.r > 0.2f && c.g < 0.1f && c.b < 0.1f; }
  static bool Bluish(const Color& c) { return c.b > 0.2f && c.r < 0.1f && c.g < 0.1f; }

  engine::Runtime runtime;
  engine::Camera* camera = nullptr;
};

TEST_F(DesktopScene, ShapesAreProjectedThroughTheCamera) {
  struct Case {
    PrimitiveShape shape;
    Vector3 size;
    float halfWidthPixels;  // of the silhouette at depth 5 (about, round shapes get an outline)
  };
  // Half of a 2 unit width at depth 5 gives 100 * 1 / 5 = 20 pixels. The box is almost flat
  // because a front face at depth 4 would look wider, 25 pixels.
  const std::vector<Case> cases = {
      {PrimitiveShape::Box, {2, 2, 0.01f}, 20.f},
      {PrimitiveShape::Sphere, {2, 2, 2}, 20.f},
      {PrimitiveShape::Capsule, {2, 4, 2}, 20.f},
      {PrimitiveShape::Cylinder, {2, 2, 2}, 20.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::PrimitiveShapeName(c.shape));
    runtime.DestroyAllImmediately();
    // The camera was destroyed with everything else, and Draw() would use a stale pointer without
    // this.
    SetUp();
    auto* r = Shape("Thing", c.shape, {0, 0, 5});
    r->size = c.size;
    const auto list = Draw();
    const Bounds b = BoundsOf(list, Reddish);
    // Stops here if nothing was drawn, because the sums below would mean nothing with empty
    // bounds.
    ASSERT_LT(b.minX, b.maxX) << "drawn";
    EXPECT_NEAR((b.minX + b.maxX) * 0.5f, 100.f, 1.5f) << "centred";
    // The tolerance of 30 % accepts 14 to 26 pixels.
    EXPECT_NEAR((b.maxX - b.minX) * 0.5f, c.halfWidthPixels, c.halfWidthPixels * 0.3f);
    // The object is named once, however many polygons it is made of.
    EXPECT_EQ(list.inView, std::vector<std::string>{"Thing"});
  }
}

TEST_F(DesktopScene, WhatCannotBeSeenIsLeftOut) {
  struct Case {
    const char* name;
    std::function<void(DesktopScene&)> build;
  };
  // At depth 5 the view reaches 5 units to each side, so the box at x = 50 lands 1000 pixels right
  // of the centre.
  const std::vector<Case> cases = {
      {"behind the camera", [](DesktopScene& t) { t.Shape("Behind", PrimitiveShape::Sphere, {0, 0, -5}); }},
      {"off to the side", [](DesktopScene& t) { t.Shape("Aside", PrimitiveShape::Box, {50, 0, 5}); }},
      {"beyond the far plane",
       [](DesktopScene& t) {
         // Only this case gets the short view, since each case starts with a new camera.
         t.camera->farClipPlane = 10.f;
         t.Shape("Far", PrimitiveShape::Sphere, {0, 0, 20});
       }},
      {"renderer disabled", [](DesktopScene& t) { t.Shape("Off", PrimitiveShape::Box, {0, 0, 5})->SetEnabled(false); }},
      {"object inactive", [](DesktopScene& t) { t.Shape("Inactive", PrimitiveShape::Box, {0, 0, 5})->object().SetActive(false); }},
      {"fully transparent",
       [](DesktopScene& t) { t.Shape("Clear", PrimitiveShape::Box, {0, 0, 5}, Color(1, 0, 0, 0)); }},
      {"no shape", [](DesktopScene& t) { t.Shape("None", PrimitiveShape::None, {0, 0, 5}); }},
      {"a trigger volume without a renderer",
       [](DesktopScene& t) { t.runtime.CreateObject("Zone")->AddComponent<engine::BoxVolume>()->isTrigger = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runtime.DestroyAllImmediately();
    SetUp();
    c.build(*this);
    const auto list = Draw();
    EXPECT_TRUE(list.polygons.empty());
    // What is not drawn must not be reported as in view either.
    EXPECT_TRUE(list.inView.empty());
  }
}

TEST_F(DesktopScene, FartherShapesAreDrawnFirstAndTheGroundBeforeEverything) {
  Shape("Near", PrimitiveShape::Sphere, {0, 0, 4}, Color::red());
  Shape("Far", PrimitiveShape::Sphere, {0, 0, 8}, Color::blue());
  // A big floor below both, reaching closer to the camera than either.
  auto* floor = Shape("Floor", PrimitiveShape::Box, {0, -3, 6}, Color::green());
  // The floor spans depths -4 to 16, so its tiles lie both in front of and behind the spheres.
  // Sorting by depth alone could put near tiles over them.
  floor->size = {20, 1, 20};
  const auto list = Draw();
  // The lowest red index and the highest blue and green ones are enough to prove the order of
  // whole groups. firstRed starts past the end so that min can lower it.
  size_t lastFloor = 0, firstRed = list.polygons.size(), lastBlue = 0;
  for (size_t i = 0; i < list.polygons.size(); ++i) {
    const Color& c = list.polygons[i].color;
    if (c.g > 0.2f && c.r < 0.1f) lastFloor = i;
    if (Reddish(c)) firstRed = std::min(firstRed, i);
    if (Bluish(c)) lastBlue = i;
  }
  EXPECT_LT(lastBlue, firstRed) << "the far sphere under the near one";
  EXPECT_LT(lastFloor, firstRed);
  EXPECT_LT(lastFloor, lastBlue);
  // The names come in alphabetical order; the order of drawing would put the floor first.
  EXPECT_EQ(list.inView, (std::vector<std::string>{"Far", "Floor", "Near"}));
}

TEST_F(DesktopScene, BigFacesAreTiledAndClippedAtTheNearPlane) {
  // A floor that passes under the camera: its near part is behind it and must be cut away.
  auto* floor = Shape("Floor", PrimitiveShape::Box, {0, -2, 0}, Color::green());
  // The floor runs from depth -20 to 20 with its top at -1.75. Projecting points at or behind the
  // camera would divide by zero or flip them above the horizon.
  floor->size = {40, 0.5f, 40};
  const auto list = Draw();
  // A box has six faces, so more than 20 polygons shows that they were split.
  ASSERT_GT(list.polygons.size(), 20u) << "tiled";
  for (const auto& p : list.polygons)
    for (const Vector2& q : p.points) {
      ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y));
      // Screen y grows downwards and the horizon is at 100. The far edge of the top lands at 100 +
      // 175 / 20 = 108.75, and nearer points lie lower.
      EXPECT_GE(q.y, 100.f - 0.5f) << "the floor is below the horizon";
    }
}

TEST_F(DesktopScene, ChildrenFollowTheirParentsAndReportTheBodyTheyBelongTo) {
  Object* fighter = runtime.CreateObject("Sora(Clone)");
  // The body sits on the parent, which has no renderer of its own; the visible shape is on the
  // child.
  fighter->AddComponent<engine::Body>()->useGravity = false;
  fighter->transform().SetPosition({2, 0, 10});
  Object* head = runtime.CreateObject("Head", &fighter->transform());
  // Together with the parent's position this puts the head at (2, 1, 10), which projects to x =
  // 120 and y = 90.
  head->transform().SetLocalPosition({0, 1, 0});
  auto* r = head->AddComponent<engine::MeshRenderer>();
  r->shape = PrimitiveShape::Sphere;
  r->color = Color::red();
  r->size = {0.4f, 0.4f, 0.4f};
  const auto list = Draw();
  const Bounds b = BoundsOf(list, Reddish);
  EXPECT_NEAR((b.minX + b.maxX) * 0.5f, 100.f + 100.f * 2.f / 10.f, 1.f);
  EXPECT_NEAR((b.minY + b.maxY) * 0.5f, 100.f - 100.f * 1.f / 10.f, 1.f);
  // The head is reported under the name of the object that carries the body.
  EXPECT_EQ(list.inView, std::vector<std::string>{"Sora(Clone)"});
}

TEST_F(DesktopScene, LiveParticlesAndBareSolidVolumesAreDrawnToo) {
  Object* fx = runtime.CreateObject("Sparks");
  fx->transform().SetPosition({0, 0, 6});
  auto* ps = fx->AddComponent<engine::ParticleSystem>();
  ps->startColor = Color::blue();
  // Emitted by hand, so the particles exist without a step of the runtime.
  ps->Emit(5);
  Object* platform = runtime.CreateObject("Platform");
  platform->transform().SetPosition({0, -3, 8});
  // It has no renderer and is not a trigger, and such a volume is drawn from its own size.
  platform->AddComponent<engine::BoxVolume>()->size = {10, 1, 10};
  const auto list = Draw();
  // Without particles maxX would be -1e9, so any blue point right of the window's left edge
  // passes.
  EXPECT_GE(BoundsOf(list, Bluish).maxX, 0.f) << "particles";
  size_t grey = 0;
  // Grey means that red and blue are nearly equal; the blue particles fail this test and are not
  // counted.
  for (const auto& p : list.polygons) grey += std::fabs(p.color.r - p.color.b) < 0.1f && p.color.r > 0.2f;
  EXPECT_GT(grey, 0u) << "the platform";
}

TEST_F(DesktopScene, AShieldShowsOnlyWhileItsStateMachineSaysOnAndAGlowBrightensItsShape) {
  // A shield object as the fighters carry it: its machine hides it in "Off", shows it in "On"; the
  // hiding covers its children too.
  Object* shield = runtime.CreateObject("Shield");
  shield->transform().SetPosition({0, 0, 6});
  auto* machine = shield->AddComponent<engine::StateMachine>();
  std::string error;
  machine->asset = engine::StateMachineAsset::Load("Powers/Shield", error);
  ASSERT_NE(machine->asset, nullptr) << error;
  // The shield object has no renderer itself, so this child is what appears and disappears.
  Shape("Front", PrimitiveShape::Box, {0, 0, 6}, Color::blue(), shield);
  // The machine has to run once before the drawing, so that its state can hide the shield.
  machine->Advance(0.02f);
  EXPECT_EQ(BoundsOf(Draw(), Bluish).maxX, -1e9f) << "hidden while lowered";
  machine->SetBool("On", true);
  // Another step lets the machine act on the new value before the next drawing.
  machine->Advance(0.02f);
  EXPECT_GT(BoundsOf(Draw(), Bluish).maxX, 0.f) << "drawn while raised";

  engine::Renderer* sword = Shape("Sword", PrimitiveShape::Box, {0, 0, 6}, Color{0.2f, 0.2f, 0.2f, 1.f});
  // Builds the scene anew on each call, so it sees the material as it is then. The range for red
  // leaves out the blue shield, which is still raised at the same place.
  const auto brightest = [&] {
    float b = 0.f;
    for (const auto& p : Draw().polygons)
      if (p.color.r > 0.05f && p.color.r < 0.6f) b = std::max(b, p.color.b);  // the grey sword
    return b;
  };
  const float dark = brightest();
  // The glow has no red, so the sword stays within the range that brightest() looks for while its
  // blue rises.
  sword->material().SetColor("_EmissionColor", {0.f, 0.5f, 1.f, 1.f});
  EXPECT_GT(brightest(), dark + 0.3f) << "a lit sword glows blue";
}

TEST(DesktopConvexHull, KeepsTheOutlineCounterClockwise) {
  const std::vector<Vector2> points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {2, 2}, {1, 3}, {4, 2}};
  const auto hull = desktop::ConvexHull(points);
  // (2, 2) and (1, 3) lie inside the square and (4, 2) lies on its right edge, so only the four
  // corners remain.
  ASSERT_EQ(hull.size(), 4u);
  for (const Vector2& corner : {Vector2(0, 0), Vector2(4, 0), Vector2(4, 4), Vector2(0, 4)})
    EXPECT_NE(std::find(hull.begin(), hull.end(), corner), hull.end());
  // Two points enclose no area and are both kept.
  EXPECT_EQ(desktop::ConvexHull({{1, 1}, {2, 2}}).size(), 2u);
}

}  // namespace

namespace {

// A bone drawn as a limb spans from the bone to its first child, follows the bone when it turns,
// and draws nothing without a child.
TEST_F(DesktopScene, ALimbRunsFromItsBoneToTheNextAndTurnsWithIt) {
  engine::Renderer* limb = Shape("Arm", PrimitiveShape::Limb, {0, 0, 5});
  // This sets the thickness; the length comes from the distance to the child.
  limb->size = {0.2f, 0.2f, 0.2f};
  Object* hand = runtime.CreateObject("Hand", &limb->transform());
  // The hand is at x = 2 and depth 5, so it lands at 100 + 40 = 140. Half the thickness adds 2
  // pixels at each end, which gives 98 and 142.
  hand->transform().SetLocalPosition({2, 0, 0});
  desktop::SceneDrawList list = Draw();
  Bounds b = BoundsOf(list, Reddish);
  EXPECT_EQ(list.limbs, 1);
  EXPECT_NEAR(b.minX, 98.f, 1.5f) << "from the bone";
  EXPECT_NEAR(b.maxX, 142.f, 1.5f) << "to the next bone, 2 units to the right";
  EXPECT_LT(b.maxY - b.minY, 10.f) << "thin";
  // A quarter turn about z carries the hand from +x to +y, so its top is at 100 - 40 - 2 = 58.
  limb->transform().SetLocalRotation(engine::Quaternion::Euler(0, 0, 90));  // the arm now points up
  list = Draw();
  b = BoundsOf(list, Reddish);
  EXPECT_LT(b.maxX - b.minX, 10.f);
  EXPECT_NEAR(b.minY, 58.f, 1.5f) << "reaching up";
  // Destroyed at once, so that the next drawing no longer finds a child.
  runtime.DestroyImmediately(hand);
  list = Draw();
  EXPECT_EQ(list.limbs, 0);
  EXPECT_LT(BoundsOf(list, Reddish).maxX, BoundsOf(list, Reddish).minX) << "nothing without a next bone";
}

}  // namespace
