// The transform hierarchy: world and local pose, re-parenting, directions and lookups.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Compares each axis within 1e-4, since rotations go through sines and cosines and are rarely
// exact. The label tells failures apart, as they are all reported from inside this helper.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class Transforms : public ::testing::Test {
 protected:
  // Creates the object in the fixture's runtime, as a root when no parent is given. The reference
  // is usable as long as that runtime keeps the object.
  engine::Transform& Make(const char* name, engine::Transform* parent = nullptr) {
    return runtime.CreateObject(name, parent)->transform();
  }
  engine::Runtime runtime;
};

TEST_F(Transforms, WorldPoseComposesParentPositionRotationAndScale) {
  auto& parent = Make("parent");
  parent.SetPosition({10, 0, 0});
  parent.SetRotation(Quaternion::Euler(0, 90, 0));  // local forward becomes world right
  parent.SetLocalScale({2, 2, 2});
  auto& child = Make("child", &parent);
  child.SetLocalPosition({0, 0, 1});
  // Scale is applied first, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), turns to
  // (2, 0, 0) and moves to (12, 0, 0).
  ExpectNear(child.position(), {12, 0, 0}, "position");
  ExpectNear(child.forward(), Vector3::right(), "forward");
  ExpectNear(child.right(), Vector3::back(), "right");
  ExpectNear(child.up(), Vector3::up(), "up");
  ExpectNear(child.lossyScale(), {2, 2, 2}, "scale");
  child.SetPosition({10, 4, 0});
  // The same steps backwards: (10, 4, 0) less the parent's position is (0, 4, 0), the turn about y
  // leaves that alone, and halving gives (0, 2, 0).
  ExpectNear(child.localPosition(), {0, 2, 0}, "local from world");
  ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({1, 2, 3})), {1, 2, 3}, "round trip");
  // A direction takes only the rotation; with the parent's scale it would come out as (2, 0, 0).
  ExpectNear(parent.TransformDirection(Vector3::forward()), Vector3::right(), "direction");
}

TEST_F(Transforms, SetParentKeepsTheWorldPoseOrTheLocalValues) {
  for (bool worldStays : {true, false}) {
    auto& parent = Make("parent");
    parent.SetPosition({0, 5, 0});
    parent.SetRotation(Quaternion::Euler(0, 180, 0));
    auto& child = Make("child");
    child.SetPosition({1, 0, 0});
    child.SetParent(&parent, worldStays);
    if (worldStays) {
      ExpectNear(child.position(), {1, 0, 0}, "world kept");
      ExpectNear(child.forward(), Vector3::forward(), "world rotation kept");
    } else {
      ExpectNear(child.localPosition(), {1, 0, 0}, "local kept");
      // The kept local (1, 0, 0) turns by 180 degrees to (-1, 0, 0), and the parent's height of 5
      // is added.
      ExpectNear(child.position(), {-1, 5, 0}, "moved with parent");
    }
    EXPECT_EQ(child.parent(), &parent);
    EXPECT_EQ(parent.childCount(), 1u);
    // Leaving a parent must also take the child off that parent's list, hence the count of 0
    // below.
    child.SetParent(nullptr);
    EXPECT_EQ(parent.childCount(), 0u);
  }
}

// The world pose of a deep child, read once, follows every later change above it.
TEST_F(Transforms, AChildsWorldPoseFollowsChangesAboveItAfterItWasRead) {
  struct Case {
    const char* change;
    std::function<void(engine::Transform& top, engine::Transform& middle, engine::Transform& other)> apply;
    Vector3 position;  // of the grandchild, which sits at (0, 0, 1) below the middle one
  };
  // Each row starts with top and middle at the origin and the child at (0, 0, 1). Turning the top
  // by 90 degrees about y swings the child to (1, 0, 0), and doubling its scale pushes it to (0,
  // 0, 2).
  const Case cases[] = {
      {"top moved", [](auto& top, auto&, auto&) { top.SetLocalPosition({0, 3, 0}); }, {0, 3, 1}},
      {"top turned", [](auto& top, auto&, auto&) { top.SetLocalEulerAngles({0, 90, 0}); }, {1, 0, 0}},
      {"top scaled", [](auto& top, auto&, auto&) { top.SetLocalScale({2, 2, 2}); }, {0, 0, 2}},
      {"middle moved in world space", [](auto&, auto& middle, auto&) { middle.SetPosition({5, 0, 0}); }, {5, 0, 1}},
      {"middle moved to another parent keeping its local values",
       [](auto&, auto& middle, auto& other) { middle.SetParent(&other, false); }, {0, -4, 1}},
      {"middle detached", [](auto& top, auto& middle, auto&) {
         top.SetLocalPosition({0, 3, 0});
         (void)middle.position();  // read under the moved top
         // Keeping local values drops the top's height of 3 again, so the child returns to (0, 0,
         // 1). A pose remembered from the read above would give (0, 3, 1).
         middle.SetParent(nullptr, false);
       }, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    auto& top = Make("top");
    auto& middle = Make("middle", &top);
    auto& child = Make("child", &middle);
    auto& other = Make("other");
    other.SetLocalPosition({0, -4, 0});
    child.SetLocalPosition({0, 0, 1});
    // This read is part of the test: a world pose stored here would be out of date after the
    // change unless the change reaches down to the child.
    ExpectNear(child.position(), {0, 0, 1}, c.change);
    c.apply(top, middle, other);
    ExpectNear(child.position(), c.position, c.change);
    // Reaches the same point by a second route, so position() and TransformPoint cannot disagree
    // unnoticed.
    ExpectNear(child.TransformPoint(Vector3::zero()), c.position, c.change);
  }
}

TEST_F(Transforms, ACycleIsRefused) {
  auto& a = Make("a");
  auto& b = Make("b", &a);
  engine::LogCapture log;
  // b is already below a, so this would close a loop. A transform also counts as its own
  // descendant in the next call, and each refusal logs one error and leaves a as a root.
  a.SetParent(&b);
  a.SetParent(&a);
  EXPECT_EQ(a.parent(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "descendant"), 2u);
}

TEST_F(Transforms, FindByPathAndSiblingOrder) {
  auto& root = Make("Canvas");
  auto& counter = Make("Counter", &root);
  auto& text = Make("Text", &counter);
  auto& other = Make("Other", &root);
  // Paths start at the children of the transform asked, one name per slash-separated step, so
  // "Canvas" itself is not part of the path.
  EXPECT_EQ(root.Find("Counter/Text"), &text);
  EXPECT_EQ(root.Find("Counter/Missing"), nullptr);
  EXPECT_EQ(root.Find(""), &root);
  // Siblings are numbered in the order they were added: Counter is 0 and Other is 1.
  EXPECT_EQ(other.GetSiblingIndex(), 1u);
  other.SetAsFirstSibling();
  EXPECT_EQ(root.GetChild(0), &other);
  EXPECT_EQ(&text.root(), &root);
  EXPECT_TRUE(text.IsChildOf(root));
}

TEST_F(Transforms, ReparentingUnderAnInactiveParentDisablesComponents) {
  // Counts the callbacks, so the test sees how often the state changed and not just how it ended.
  struct Flag : engine::Component {
    int enabledCount = 0, disabledCount = 0;
    void OnEnabled() override { ++enabledCount; }
    void OnDisabled() override { ++disabledCount; }
  };
  auto& hidden = Make("hidden");
  hidden.object().SetActive(false);
  auto& child = Make("child");
  auto* flag = child.object().AddComponent<Flag>();
  child.SetParent(&hidden);
  EXPECT_EQ(flag->disabledCount, 1);
  child.SetParent(nullptr);
  // The first call came when the component was added to an active object, the second now that no
  // inactive parent is above it.
  EXPECT_EQ(flag->enabledCount, 2);
}

TEST_F(Transforms, LookAtAndRotateAround) {
  auto& t = Make("t");
  t.LookAt(Vector3{5, 0, 0});
  ExpectNear(t.forward(), Vector3::right(), "look at");
  t.SetPosition({1, 0, 0});
  // The same turn that takes forward to right takes right to back, so (1, 0, 0) ends at (0, 0,
  // -1).
  t.RotateAround(Vector3::zero(), Vector3::up(), 90);
  ExpectNear(t.position(), {0, 0, -1}, "rotate around: clockwise seen from above");
}

}  // namespace
