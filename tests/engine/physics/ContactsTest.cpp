// Contact reporting: enter once, stay every step, exit on separation; which pairs are reported
// (bodies, layers, ignores, disabled and inactive volumes, receivers); re-enabling; children of
// bodies; triggers against solids; changes made inside callbacks; paused time.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTestUtil.h"

namespace {

using namespace physics_test;
using Lines = std::vector<std::string>;

// Runs small scenes through whole physics steps and compares the lines the probes wrote with the
// lines expected, order included in most tests. The fixture's Make gives an object one volume and
// a probe that appends to the shared log; Step advances frames of 0.02 s; Take swaps the log out,
// so a comparison sees just what was written since the last Take. A test therefore changes the
// scene, steps, then takes, and the contact state built up by earlier steps decides whether the
// next line is an enter, a stay or an exit.
class PhysicsContacts : public ::testing::Test, public PhysicsFixture {};

TEST_F(PhysicsContacts, TriggerEntersOnceStaysEachStepAndExitsOnceApart) {
  Object* hurt = Make("hurt", {0, 0, 0}, Shape::Box, false);
  // The box has no body, so the sphere's kinematic one is what lets this pair be reported at all;
  // the filter table below shows that with no enabled body on either side nothing is written.
  Object* hit = Make("hit", {5, 0, 0}, Shape::Sphere, true, BodyKind::Kinematic);
  struct Beat {
    float hitX;
    Lines expected;
  };
  // Each row starts from the contact state the previous row left, so the order matters: x = 0.9
  // expects an enter when the sphere arrives from 5, but a stay when it comes back from 0.8.
  const std::vector<Beat> timeline = {
      {5.f, {}},
      {0.9f, {"hurt enter hit", "hit enter hurt"}},  // sphere reaches 0.4 < 0.5: touching
      {0.8f, {"hurt stay hit", "hit stay hurt"}},
      {0.9f, {"hurt stay hit", "hit stay hurt"}},
      {1.1f, {"hurt exit hit", "hit exit hurt"}},  // 0.6 > 0.5: apart
      {1.1f, {}},
      {0.f, {"hurt enter hit", "hit enter hurt"}},
  };
  for (size_t i = 0; i < timeline.size(); ++i) {
    hit->transform().SetPosition({timeline[i].hitX, 0, 0});
    Step();
    EXPECT_EQ(Take(), timeline[i].expected) << "step " << i;
  }
  // The last row leaves the sphere at x = 0, so the world's own query must agree with the enter
  // just logged.
  EXPECT_TRUE(world().InContact(*VolumeOf(hurt), *VolumeOf(hit)));
}

struct FilterCase {
  const char* name;
  // Receives the fixture of the case, not the one the test class inherits, and runs after both
  // objects exist but before the first step, so that a change is in force when the pair is first
  // looked at.
  std::function<void(PhysicsFixture&, Object* target, Object* hit)> setup;
  // True when at least one line of any kind is expected after two steps; which lines they are is
  // left to the other tests.
  bool reported;
};

TEST_F(PhysicsContacts, FiltersDecideWhichPairsAreReported) {
  const std::vector<FilterCase> cases = {
      {"kinematic trigger on a static solid", [](auto&, Object*, Object*) {}, true},
      {"no body on either side",
       [](auto&, Object*, Object* hit) { hit->GetComponent<engine::Body>()->SetEnabled(false); }, false},
      {"layers switched off in the matrix",
       [](PhysicsFixture& f, Object* target, Object* hit) {
         hit->layer = 11;
         target->layer = 8;
         // The target is on layer 8 and the hit on layer 11, so this switches off exactly their
         // pair.
         f.world().SetLayerCollision(8, 11, false);
       },
       false},
      {"another layer pair switched off",
       [](PhysicsFixture& f, Object* target, Object* hit) {
         hit->layer = 11;
         target->layer = 8;
         // Both entries switched off here share one layer with the tested pair (11 in the first, 8
         // in the second) but neither is 8 with 11, so a matrix that muted a whole layer would
         // fail this row.
         f.world().SetLayerCollision(9, 11, false);
         f.world().SetLayerCollision(8, 8, false);
       },
       true},
      {"ignored pair",
       [](PhysicsFixture& f, Object* target, Object* hit) {
         f.world().IgnoreContact(*VolumeOf(target), *VolumeOf(hit));
       },
       false},
      {"ignore undone",
       [](PhysicsFixture& f, Object* target, Object* hit) {
         f.world().IgnoreContact(*VolumeOf(target), *VolumeOf(hit));
         // The volumes are passed in the opposite order to the call that set the ignore, so the
         // entry has to be found whichever volume comes first.
         f.world().IgnoreContact(*VolumeOf(hit), *VolumeOf(target), false);
       },
       true},
      {"disabled volume", [](auto&, Object*, Object* hit) { VolumeOf(hit)->SetEnabled(false); }, false},
      {"inactive object", [](auto&, Object* target, Object*) { target->SetActive(false); }, false},
      {"solid against static solid with only a kinematic body",
       [](auto&, Object*, Object* hit) { VolumeOf(hit)->isTrigger = false; }, false},
      {"trigger against a trigger", [](auto&, Object* target, Object*) { VolumeOf(target)->isTrigger = true; },
       true},
  };
  for (const auto& c : cases) {
    PhysicsFixture f;  // every case in a runtime of its own
    Object* target = f.Make("target", {0, 0, 0}, Shape::Box, false);
    // The sphere's centre lies on an edge of the unit box, so the shapes overlap in each case and
    // just the setup can keep the pair silent.
    Object* hit = f.Make("hit", {0.5f, 0.5f, 0}, Shape::Sphere, true, BodyKind::Kinematic);
    c.setup(f, target, hit);
    f.Step(2);
    const Lines lines = f.Take();
    // The first line is added to the message only when there is one, since lines[0] on an empty
    // log would be out of bounds.
    EXPECT_EQ(!lines.empty(), c.reported) << c.name << (lines.empty() ? "" : ": " + lines[0]);
  }
}

TEST_F(PhysicsContacts, DisabledReceiverGetsNothingWhileItsNeighboursDo) {
  Object* target = Make("target", {0, 0, 0}, Shape::Box, false);
  Make("hit", {0, 0, 0}, Shape::Sphere, true, BodyKind::Kinematic);
  auto* quiet = target->AddComponent<Probe>();
  quiet->label = "quiet";
  // Write uses this pointer without a check, so it has to be set before a step can deliver a
  // callback to the probe.
  quiet->log = &log;
  quiet->SetEnabled(false);
  Step();
  EXPECT_EQ(Take(), (Lines{"target enter hit", "hit enter target"}));
  quiet->SetEnabled(true);
  Step();
  // The second probe starts with a stay: the enter it missed while disabled is not replayed,
  // because the pair itself had been in contact since the first step. The order also shows that
  // both probes of the target are called before the other object's.
  EXPECT_EQ(Take(), (Lines{"target stay hit", "quiet stay hit", "hit stay target"}));
}

TEST_F(PhysicsContacts, SwitchingAVolumeOffDropsThePairWithoutExitAndBackOnEntersAgain) {
  Make("target", {0, 0, 0}, Shape::Box, false);
  Object* hit = Make("hit", {0, 0, 0}, Shape::Sphere, true, BodyKind::Kinematic);
  struct Beat {
    const char* change;
    std::function<void()> apply;
    Lines expected;
  };
  // One pair lives through all the rows, so each change acts on the state left by the one before.
  // Rows that switch something off expect an empty log, not an exit, and the rows that switch it
  // on again expect a fresh enter.
  const std::vector<Beat> timeline = {
      {"overlapping", [] {}, {"target enter hit", "hit enter target"}},
      {"volume off", [&] { VolumeOf(hit)->SetEnabled(false); }, {}},
      {"volume on", [&] { VolumeOf(hit)->SetEnabled(true); }, {"target enter hit", "hit enter target"}},
      {"object off", [&] { hit->SetActive(false); }, {}},
      {"object on", [&] { hit->SetActive(true); }, {"target enter hit", "hit enter target"}},
      {"off and on between steps",
       [&] {
         // No step runs between the two calls, yet the next one must report an enter and not a
         // stay: switching off drops the pair at once instead of waiting for a step to notice.
         VolumeOf(hit)->SetEnabled(false);
         VolumeOf(hit)->SetEnabled(true);
       },
       {"target enter hit", "hit enter target"}},
      {"ignored while touching ends the contact", [&] {
         // Unlike switching off, an ignore leaves both volumes able to receive calls, and both get
         // their exit on the next step.
         world().IgnoreContact(*VolumeOf(hit), *VolumeOf(runtime.Find("target")));
       }, {"target exit hit", "hit exit target"}},
  };
  for (const auto& beat : timeline) {
    beat.apply();
    Step();
    EXPECT_EQ(Take(), beat.expected) << beat.change;
  }
}

TEST_F(PhysicsContacts, ABodysObjectReceivesTheContactsOfItsChildrensVolumes) {
  Object* target = Make("target", {0, 0, 0}, Shape::Box, false);
  Object* fighter = Make("fighter", {0, 5, 0}, Shape::Capsule, false, BodyKind::Kinematic);
  Object* fist = Make("fist", {0, 0, 0}, Shape::Sphere, true, BodyKind::None, &fighter->transform());
  fist->transform().SetPosition({0, 0, 0});  // the fist reaches the target; the fighter does not
  Step();
  // Three lines come from one pair: the fist has no body of its own, so the fighter, which holds
  // the body, is told as well. The target still sees "fist", because a probe writes the name of
  // the other volume and not of its body.
  EXPECT_EQ(Take(), (Lines{"target enter fist", "fist enter target", "fighter enter target"}));
  EXPECT_EQ(VolumeOf(fist)->attachedBody(), fighter->GetComponent<engine::Body>());
  EXPECT_EQ(VolumeOf(target)->attachedBody(), nullptr);
  // The fighter's own capsule and its fist are parts of one body: they never touch each other,
  // even overlapping.
  fist->transform().SetPosition({0, 5, 0});
  Step();
  // The fist is now 5 above the target and inside the fighter's capsule. A pair between the two
  // would add enter lines to these three exits.
  EXPECT_EQ(Take(), (Lines{"target exit fist", "fist exit target", "fighter exit target"}));
}

// No step runs in this test: attachedBody has to follow each change of the components at once.
// With both of the fighter's bodies enabled the one added first wins, and a body on the fist
// itself goes before its parent's.
TEST_F(PhysicsContacts, AVolumesBodyIsTheFirstEnabledOneOnItsObjectOrAParent) {
  Object* fighter = Make("fighter", {0, 5, 0}, Shape::Capsule, false, BodyKind::Kinematic);
  Object* fist = Make("fist", {0, 5, 0}, Shape::Sphere, true, BodyKind::None, &fighter->transform());
  auto* first = fighter->GetComponent<engine::Body>();
  EXPECT_EQ(VolumeOf(fist)->attachedBody(), first);
  first->SetEnabled(false);
  EXPECT_EQ(VolumeOf(fist)->attachedBody(), nullptr);
  auto* second = fighter->AddComponent<engine::Body>();
  EXPECT_EQ(VolumeOf(fist)->attachedBody(), second) << "an enabled body behind a disabled one";
  first->SetEnabled(true);
  EXPECT_EQ(VolumeOf(fist)->attachedBody(), first);
  auto* own = fist->AddComponent<engine::Body>();
  EXPECT_EQ(VolumeOf(fist)->attachedBody(), own);
}

// Contact delivery passes over classes that leave every contact callback empty: the overrides it
// must still reach.
struct StayCounter : engine::Component {
  int stays = 0;
  void OnContactStay(Volume&) override { ++stays; }
};
struct StayCounterChild : StayCounter {};  // overrides nothing itself
// The override is private, so outside code cannot name it through this class; a virtual call
// through the base still reaches it, and that is the way delivery has to work.
class PrivateEnter : public engine::Component {
 public:
  int enters = 0;

 private:
  void OnContactEnter(Volume&) override { ++enters; }
};

TEST_F(PhysicsContacts, InheritedAndPrivateContactOverridesStillGetTheirCalls) {
  Object* target = Make("target", {0, 0, 0}, Shape::Box, false);
  Make("hit", {0, 0, 0}, Shape::Sphere, true, BodyKind::Kinematic);
  target->AddComponent<engine::Component>();  // a component without any callback
  auto* inherited = target->AddComponent<StayCounterChild>();
  auto* hidden = target->AddComponent<PrivateEnter>();
  // The volumes overlap throughout, so step one is the enter and steps two and three are the
  // stays: one enter and two stays in all.
  Step(3);
  EXPECT_EQ(inherited->stays, 2);
  EXPECT_EQ(hidden->enters, 1);
}

TEST_F(PhysicsContacts, TriggersReportContactsAndSolidsReportCollisions) {
  Object* stage = Make("stage", {0, -0.5f, 0}, Shape::Box, false);
  // With its centre at y = -0.5 and height 1, the stage has its top at y = 0. The zone spans 0 to
  // 1, and a sphere of radius 0.5 at rest has its centre near 0.5, still within the zone.
  stage->GetComponent<engine::BoxVolume>()->size = {10, 1, 10};
  Make("zone", {0, 0.5f, 0}, Shape::Box, true);
  Make("fighter", {0, 3, 0}, Shape::Sphere, false, BodyKind::Falling);
  runtime.StepSeconds(2.f, 0.02f);
  // The fighter falls through the trigger zone and lands on the stage: the zone reports contacts
  // (enter, stays, exit) and the stage one collision, on both sides, however long it rests there.
  const Lines lines = Take();
  // Lines are counted instead of compared as a list, because the number of stays depends on how
  // long the fall takes.
  auto count = [&](const std::string& line) { return std::count(lines.begin(), lines.end(), line); };
  EXPECT_EQ(count("stage collision fighter"), 1);
  EXPECT_EQ(count("fighter collision stage"), 1);
  EXPECT_EQ(count("zone enter fighter"), 1);
  EXPECT_EQ(count("fighter enter zone"), 1);
  EXPECT_GE(count("zone stay fighter"), 1);
  EXPECT_EQ(count("zone exit fighter"), 0) << "it rests inside the zone, whose bottom is the stage top";
  // A solid pair must not write contact lines in addition to its collision, so the sum of these
  // three has to be zero.
  EXPECT_EQ(count("fighter enter stage") + count("stage enter fighter") + count("fighter stay stage"), 0);
  EXPECT_TRUE(world().InContact(*VolumeOf(stage), *VolumeOf(runtime.Find("fighter"))));
}

TEST_F(PhysicsContacts, CallbacksMayDisableAndDestroyWhileContactsAreDelivered) {
  Object* target = Make("target", {0, 0, 0}, Shape::Box, false);
  // Ten wide, the target spans x from -5 to 5 and touches all three spheres in the same step,
  // which puts three pairs in one round of delivery.
  target->GetComponent<engine::BoxVolume>()->size = {10, 1, 1};
  Object* first = Make("first", {-3, 0, 0}, Shape::Sphere, true, BodyKind::Kinematic);
  Object* second = Make("second", {0, 0, 0}, Shape::Sphere, true, BodyKind::Kinematic);
  Object* third = Make("third", {3, 0, 0}, Shape::Sphere, true, BodyKind::Kinematic);
  // The target switches off and destroys the first attack that touches it; that attack still
  // receives its own enter. The second attack tears the third down at once.
  ProbeOf(target)->onEnter = [&](Volume& other) {
    // The target's action also runs for the second sphere's enter, so everything but the first has
    // to be let through untouched.
    if (&other.object() != first) return;
    other.SetEnabled(false);
    runtime.Destroy(&other.object());
  };
  ProbeOf(second)->onEnter = [&](Volume&) {
    // Looks the object up by name instead of using the captured pointer, which would dangle once
    // the object has been destroyed.
    if (engine::Object* t = runtime.Find("third")) runtime.DestroyImmediately(t);
  };
  (void)third;
  Step();
  // The third's pair comes after the second's (creation order) and goes with it.
  EXPECT_EQ(Take(), (Lines{"target enter first", "first enter target", "target enter second",
                           "second enter target"}));
  Step();
  EXPECT_EQ(runtime.Find("first"), nullptr);
  EXPECT_EQ(Take(), (Lines{"target stay second", "second stay target"}));
  // Of the three pairs just the target with the second is left; those of the destroyed spheres
  // must not linger in the world's count.
  EXPECT_EQ(world().contactCount(), 1u);
}

TEST_F(PhysicsContacts, PausedTimeRunsNoStep) {
  Make("target", {0, 0, 0}, Shape::Box, false);
  Object* faller = Make("faller", {0, 0.2f, 0}, Shape::Sphere, true, BodyKind::Falling);
  // The time scale is static and not part of the runtime, so it must go back to 1 before the
  // second half, and for whatever test runs next in the process.
  engine::Time::SetTimeScale(0.f);
  runtime.StepFrames(30, 1.f / 60.f);
  // The two volumes overlap from the start, so a single step during these 30 frames would have
  // written an enter.
  EXPECT_TRUE(Take().empty());
  // Exact equality is meant: without a step nothing may touch the height, not even by rounding.
  EXPECT_EQ(faller->transform().position().y, 0.2f);
  engine::Time::SetTimeScale(1.f);
  runtime.StepFrames(2, 1.f / 60.f);  // 0.033 s: one step
  EXPECT_EQ(Take(), (Lines{"target enter faller", "faller enter target"}));
  EXPECT_LT(faller->transform().position().y, 0.2f);
}

}  // namespace
