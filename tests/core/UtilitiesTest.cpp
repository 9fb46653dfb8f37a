// The shared helpers: clock text, UTC ticks, region names, distances, signed angles, the two
// relative-position rules (which name the sides in opposite senses), rotations, children, templates
// by component kind and field access by name.
#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/GraphicsManager.h"

#include "engine/assets/Assets.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

// A small component with one integer and one float field. It serves as the kind to search
// templates for and as the target for field access by name.
struct UtilitiesProbe : engine::Component {
  int count = 3;
  float speed = 1.5f;
};

}  // namespace
}  // namespace vantor

namespace vantor {
// The strings given here are the names that GetFieldValue and SetFieldValue look up, and
// reflection is also what lets the template files below name this type.
ENGINE_REFLECT(UtilitiesProbe) {
  Field("count", &UtilitiesProbe::count);
  Field("speed", &UtilitiesProbe::speed);
}
}  // namespace vantor

namespace vantor {
namespace {

using engine::Vector3;

class CoreUtilities : public ::testing::Test {
 protected:
  void SetUp() override {
    u = runtime.CreateObject("Utilities")->AddComponent<Utilities>();
    // Utilities registers its instance on its first frame, so one step has to pass before a test
    // can rely on it.
    runtime.Step(1.f / 60.f);
  }
  // Places an object at p, turned by yaw degrees about the vertical axis. At yaw 0 it faces along
  // positive z, at 90 along positive x.
  engine::Object* At(Vector3 p, float yaw = 0.f) {
    engine::Object* o = runtime.CreateObject("o");
    o->transform().SetPosition(p);
    o->transform().SetEulerAngles(Vector3(0, yaw, 0));
    return o;
  }
  engine::Runtime runtime;
  // The runtime owns the component; this pointer is valid as long as the object is.
  Utilities* u = nullptr;
};

TEST_F(CoreUtilities, RegistersOnItsFirstFrame) { EXPECT_EQ(Utilities::i.get(), u); }

TEST_F(CoreUtilities, ClockText) {
  // Seconds are padded to two digits and minutes are not: 65 gives 1 minute and 5 seconds, "1:05".
  // Minutes run on past an hour, so 3600 is "60:00", and a negative time shows as "0:00".
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "0:00"},   {9, "0:09"},    {59, "0:59"},    {60, "1:00"},   {65, "1:05"},
      {300, "5:00"}, {600, "10:00"}, {3599, "59:59"}, {3600, "60:00"}, {-5, "0:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(u->GetTimeAsString(seconds), text) << seconds;
}

TEST_F(CoreUtilities, TicksSinceYearOneUtc) {
  // 2024-01-01 00:00 UTC is 1704067200 s after 1970 and 638396640000000000 ticks after 0001-01-01.
  EXPECT_EQ(Utilities::kUnixEpochTicks + 1704067200LL * 10'000'000LL, 638396640000000000LL);
  using namespace std::chrono;
  // A tick is 100 nanoseconds, hence the division by 100. Readings before and after the call
  // bracket its result, so no tolerance is needed.
  const int64_t before = Utilities::kUnixEpochTicks +
                         duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  const int64_t ticks = u->GetDateTime();
  const int64_t after = Utilities::kUnixEpochTicks +
                        duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  EXPECT_LE(before, ticks);
  EXPECT_LE(ticks, after);
}

TEST_F(CoreUtilities, RemoveSimbols) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"eu/*", "eu"}, {"usw", "usw"}, {"a/*b/*", "ab"}, {"/", "/"}, {"*/x", "*/x"}, {"//**", "/*"}, {"", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(u->removeSimbols(in), out) << in;
}

TEST_F(CoreUtilities, DistancesAndTheStrictNearTest) {
  // A 3-4-5 triangle, so the distance is exactly 5 and the limits below can be set right around
  // it.
  engine::Object* a = At({0, 0, 0});
  engine::Object* b = At({3, 4, 0});
  EXPECT_FLOAT_EQ(u->DistanceBtwTwoObjs(a, b), 5.f);
  struct Case {
    float limit;
    bool near;
  };
  // The limit itself does not count as near: 5 against 5 is false, 5.01 is true.
  for (const Case& c : std::vector<Case>{{5.f, false}, {5.01f, true}, {4.99f, false}, {0.f, false}})
    EXPECT_EQ(u->AreObjetsNear(a, b, c.limit), c.near) << c.limit;
  EXPECT_FALSE(u->AreObjetsNear(a, nullptr, 100.f));
  // A missing object is infinitely far away, in line with the near test refusing it.
  EXPECT_EQ(u->DistanceBtwTwoObjs(nullptr, b), engine::Mathf::Infinity);
}

TEST_F(CoreUtilities, SignedAngleBetweenFacings) {
  struct Case {
    // expected is yaw1 minus yaw2, brought into a half turn to each side: 45 - 90 = -45, and 10 -
    // 350 = -340 becomes 20.
    float yaw1, yaw2, expected;
  };
  const std::vector<Case> cases = {{0, 0, 0},   {90, 0, 90},  {-90, 0, -90},  {45, 90, -45},
                                   {10, 350, 20}, {0, 180, 180}};
  for (const Case& c : cases) {
    const float angle = u->GetAngleDiference(At({}, c.yaw1), At({}, c.yaw2));
    // At a half turn both signs describe the same angle, so there only the size is compared.
    EXPECT_NEAR(std::fabs(c.expected) == 180.f ? std::fabs(angle) : angle, c.expected, 1e-3f)
        << c.yaw1 << " vs " << c.yaw2;
  }
  EXPECT_EQ(u->GetAngleDiference(nullptr, At({})), 0.f);
}

TEST_F(CoreUtilities, RelativePositionByDotProduct) {
  struct Case {
    float yaw;
    Vector3 target;
    const char* expected;
  };
  // The larger of the forward and sideways parts decides: (3, 10, 4) has 4 forward against 3
  // sideways and is in front, while (4, 0, 3) is to the right. At yaw 90 the object looks along x,
  // so a target along z is on its left.
  const std::vector<Case> cases = {
      {0, {0, 0, 5}, "In Front"}, {0, {0, 0, -5}, "Behind"}, {0, {5, 0, 0}, "Right"},
      {0, {-5, 0, 0}, "Left"},    {0, {3, 10, 4}, "In Front"},  // height is ignored
      {0, {4, 0, 3}, "Right"},    {90, {5, 0, 0}, "In Front"}, {90, {0, 0, 5}, "Left"},
      {0, {0, 0, 0}, "Left"},  // same place: no direction
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utilities::GetRelativePosition(At({}, c.yaw)->transform(), At(c.target)->transform()), c.expected)
        << "yaw " << c.yaw << " target " << c.target.x << "," << c.target.z;
}

TEST_F(CoreUtilities, RelativePositionByAngleNamesTheClockwiseSideLeft) {
  // frontBack is the share of the circle given to the front and back sectors together, and front
  // is the part of that share the front takes. With 1 and 0.5 the front reaches 45 degrees to each
  // side and the back begins at 135, so 134 is still a side and 136 is behind.
  struct Case {
    float frontBack, front;
    float targetAngle;  // degrees clockwise from the reference's forward
    const char* expected;
  };
  const std::vector<Case> cases = {
      {1, 0.5f, 0, "In Front"},   {1, 0.5f, 30, "In Front"},  {1, 0.5f, -44, "In Front"},
      {1, 0.5f, 60, "Left"},      {1, 0.5f, 90, "Left"},      {1, 0.5f, -90, "Right"},
      {1, 0.5f, 134, "Left"},     {1, 0.5f, 136, "Behind"},   {1, 0.5f, -170, "Behind"},
      // No front and no back sector: any turn away from straight ahead is a side.
      {0, 0, 0, "In Front"},      {0, 0, 1, "Left"},          {0, 0, -1, "Right"},
      // Ratios clamp to 1: the front sector is 90 degrees to each side, no back sector.
      {5, 2, 80, "In Front"},     {5, 2, 179, "Left"},
      {1, 1, 80, "In Front"},     {1, 1, -170, "Right"},
      // All of the half turn goes to the back sector.
      {1, 0, 1, "Left"},          {1, 0, 100, "Behind"},
  };
  for (const Case& c : cases) {
    const float rad = c.targetAngle * engine::Mathf::Deg2Rad;
    // The target sits on a circle of radius 10, with sine on x and cosine on z so that 0 is
    // straight ahead and 90 lies along positive x. The height of 2 must not affect the answer.
    engine::Object* target = At({10 * std::sin(rad), 2, 10 * std::cos(rad)});
    EXPECT_EQ(Utilities::GetRelativePositionByAngle(At({})->transform(), target->transform(), c.frontBack, c.front),
              c.expected)
        << c.frontBack << "/" << c.front << " at " << c.targetAngle;
  }
  // The dot-product rule names the same clockwise target "Right".
  EXPECT_EQ(Utilities::GetRelativePosition(At({})->transform(), At({5, 0, 0})->transform()), "Right");
}

TEST_F(CoreUtilities, AngleDirAndRotations) {
  // The sign tells the side: positive for a target to the right, negative for the left, and zero
  // when both directions line up.
  EXPECT_GT(u->AngleDir(Vector3::forward(), Vector3::right(), Vector3::up()), 0.f);
  EXPECT_LT(u->AngleDir(Vector3::forward(), Vector3::left(), Vector3::up()), 0.f);
  EXPECT_EQ(u->AngleDir(Vector3::forward(), Vector3::forward() * 3.f, Vector3::up()), 0.f);
  // The lengths multiply into the result, 2 * 3 = 6, so callers can rely on the sign but not on
  // the size as an angle.
  EXPECT_EQ(u->AngleDir(Vector3::forward() * 2.f, Vector3::right() * 3.f, Vector3::up()), 6.f) << "not normalised";

  // Angles come back within one turn: -30 becomes 330, 370 becomes 10 and -90 becomes 270.
  const Vector3 e = u->QuaternionToVector3(u->Vector3ToQuaternion(Vector3(-30, 370, -90)));
  EXPECT_NEAR(e.x, 330.f, 1e-3f);
  EXPECT_NEAR(e.y, 10.f, 1e-3f);
  EXPECT_NEAR(e.z, 270.f, 1e-3f);
  for (int k = 0; k < 3; ++k) {
    EXPECT_GE(e[k], 0.f);
    EXPECT_LT(e[k], 360.f);
  }
}

TEST_F(CoreUtilities, DirectChildrenInOrder) {
  engine::Object* parent = runtime.CreateObject("Parent");
  engine::Object* a = runtime.CreateObject("A", &parent->transform());
  engine::Object* b = runtime.CreateObject("B", &parent->transform());
  // Placed below A so that a search going deeper than one level would return three objects.
  runtime.CreateObject("Grandchild", &a->transform());
  const auto children = u->GetAllChilds(parent);
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0].get(), a);
  EXPECT_EQ(children[1].get(), b);
  EXPECT_TRUE(u->GetAllChilds(nullptr).empty());
}

TEST_F(CoreUtilities, TemplatesByComponentKind) {
  testsupport::TempDir dir;
  // The asset root is static and shared by the whole process, so it points at the temporary folder
  // only until the last line of this test.
  engine::Assets::SetRoot(dir.path());
  dir.Write("templates/Kit/One.json", R"({ "components": [ { "type": "UtilitiesProbe" } ] })");
  dir.Write("templates/Kit/Two.json", R"({ "components": [ { "type": "Utilities" } ] })");
  dir.Write("templates/Kit/Deep/Three.json", R"({ "components": [ { "type": "UtilitiesProbe" } ] })");
  dir.Write("templates/Kit/Gfx.json", R"({ "components": [ { "type": "GraphicsManager" } ] })");
  // The probe sits on a child here, so this template must not be found: only the components of the
  // root object count.
  dir.Write("templates/Kit/Child.json",
            R"({ "children": [ { "name": "c", "components": [ { "type": "UtilitiesProbe" } ] } ] })");
  std::vector<std::string> found;
  for (const auto& t : Utilities::GetTemplatesWith<UtilitiesProbe>("Kit")) found.push_back(t->resourcePath());
  // Subfolders are searched too and the results come in path order, "Deep/Three" before "One".
  // Paths leave out the templates folder and the file extension.
  EXPECT_EQ(found, (std::vector<std::string>{"Kit/Deep/Three", "Kit/One"})) << "roots only";
  ASSERT_EQ(Utilities::GetTemplatesWith<Utilities>("Kit").size(), 1u);
  EXPECT_EQ(Utilities::GetTemplatesWith<Utilities>("Kit")[0]->resourcePath(), "Kit/Two");
  ASSERT_EQ(Utilities::GetTemplatesWith<GraphicsOptions>("Kit").size(), 1u) << "a base kind matches its classes";
  EXPECT_EQ(Utilities::GetTemplatesWith<GraphicsOptions>("Kit")[0]->resourcePath(), "Kit/Gfx");
  EXPECT_TRUE(Utilities::GetTemplatesWith<UtilitiesProbe>("Nothing").empty());
  // This path would lead back to the same Kit folder, yet a path that climbs with ".." yields
  // nothing.
  EXPECT_TRUE(Utilities::GetTemplatesWith<UtilitiesProbe>("../templates/Kit").empty());
  // Tests that run later in the same process need the project's own assets again.
  engine::Assets::SetRoot(VANTOR_ASSETS_DIR);
}

TEST_F(CoreUtilities, FieldsByName) {
  auto* probe = runtime.CreateObject("Probe")->AddComponent<UtilitiesProbe>();
  // The value comes back as JSON inside an optional, so an unknown field or a null component gives
  // an empty result and not a JSON null.
  EXPECT_EQ(u->GetFieldValue(probe, "count"), nlohmann::json(3));
  EXPECT_EQ(u->GetFieldValue(probe, "speed"), nlohmann::json(1.5f));
  EXPECT_EQ(u->GetFieldValue(probe, "missing"), std::nullopt);
  EXPECT_EQ(u->GetFieldValue(nullptr, "count"), std::nullopt);

  EXPECT_TRUE(u->SetFieldValue(probe, "count", 42));
  EXPECT_EQ(probe->count, 42);
  // The integer is not converted for a float field; the call reports false and speed keeps its
  // 1.5.
  EXPECT_FALSE(u->SetFieldValue(probe, "speed", 7)) << "only integer fields";
  EXPECT_EQ(probe->speed, 1.5f);
  EXPECT_FALSE(u->SetFieldValue(probe, "missing", 7));
}

}  // namespace
}  // namespace vantor
