// Object and component lifecycle: callback order, first frame, enabling, deactivation and
// deferred destruction.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflection.h"

namespace {

using engine::Component;
using engine::Object;
using engine::Ref;
using engine::Runtime;

// Recorder writes each callback it receives into this shared log, and the tests compare the log
// with the order the runtime promises. Creating, enabling and disabling report inside the call
// that causes them, while the frame callbacks need a Step and ordinary destruction waits for the
// end of one. The log is global, so SetUp clears it, and tests clear it again to drop the setup
// calls before the part they check. Other small components count physics steps and frames or act
// from inside a frame.
std::vector<std::string> g_calls;

struct Recorder : Component {
  std::string label = "r";
  void Add(const std::string& what) { g_calls.push_back(label + ":" + what); }
  void OnCreated() override { Add("created"); }
  void OnEnabled() override { Add("enabled"); }
  void OnFirstFrame() override { Add("first"); }
  void OnFrame() override { Add("frame"); }
  void OnAfterFrame() override { Add("after"); }
  void OnDisabled() override { Add("disabled"); }
  void OnDestroyed() override { Add("destroyed"); }
};

class Lifecycle : public ::testing::Test {
 public:
  void SetUp() override { g_calls.clear(); }
  // Sets the label and the enabled flag before the component is attached, because attaching to an
  // active object runs OnCreated and OnEnabled at once. Set afterwards, those entries would carry
  // the default label, and a disabled recorder would already have reported being enabled. The
  // object takes ownership; the returned pointer is only for looking at it.
  Recorder* AddRecorder(Object* o, const std::string& label, bool enabled = true) {
    auto r = std::make_unique<Recorder>();
    r->label = label;
    r->SetEnabled(enabled);
    return static_cast<Recorder*>(o->AddComponent(std::move(r)));
  }
 protected:
  Runtime runtime;
};

TEST_F(Lifecycle, CreateRunsCreatedAndEnabledAtOnceThenFirstFrameBeforeFrame) {
  Object* o = runtime.CreateObject("a");
  AddRecorder(o, "a");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:created", "a:enabled"}));
  g_calls.clear();
  runtime.Step(0.1f);
  runtime.Step(0.1f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:first", "a:frame", "a:after", "a:frame", "a:after"}));
}

TEST_F(Lifecycle, ComponentCreatedDuringAFrameStartsOnTheNextFrame) {
  struct Spawner : Component {
    Lifecycle* test;
    bool done = false;
    void OnFrame() override {
      // Spawns only once, so the second step logs nothing but the callbacks of the first late
      // object.
      if (done) return;
      done = true;
      test->AddRecorder(runtime().CreateObject("late"), "late");
    }
  };
  auto* s = runtime.CreateObject("spawner")->AddComponent<Spawner>();
  // Set after attaching, which is early enough because the pointer is first read in OnFrame.
  s->test = this;
  runtime.Step(0.1f);
  // The new recorder is created and enabled inside the running frame but gets no callback from it,
  // not even the after-frame one that is still to come.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late:created", "late:enabled"}));
  g_calls.clear();
  runtime.Step(0.1f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late:first", "late:frame", "late:after"}));
}

TEST_F(Lifecycle, DisabledComponentGetsFirstFrameWhenFirstEnabled) {
  Object* o = runtime.CreateObject("a");
  Recorder* r = AddRecorder(o, "a", /*enabled=*/false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:created"}));
  runtime.StepFrames(3, 0.1f);
  // The only entry is still the one for creation: three frames passed without a call.
  EXPECT_EQ(g_calls.size(), 1u);
  r->SetEnabled(true);
  runtime.Step(0.1f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:created", "a:enabled", "a:first", "a:frame", "a:after"}));
  g_calls.clear();
  r->SetEnabled(false);
  // Switching off and on again repeats OnEnabled but not OnFirstFrame, which comes once in a
  // component's life.
  r->SetEnabled(true);
  runtime.Step(0.1f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:disabled", "a:enabled", "a:frame", "a:after"}));
}

TEST_F(Lifecycle, InactiveObjectCreatesItsComponentsWhenFirstActivated) {
  Object* parent = runtime.CreateObject("parent");
  parent->SetActive(false);
  Object* child = runtime.CreateObject("child", &parent->transform());
  // The child is active itself but its parent is not, so even OnCreated is held back until the
  // parent is activated.
  AddRecorder(child, "c");
  runtime.Step(0.1f);
  EXPECT_TRUE(g_calls.empty());
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c:created", "c:enabled"}));
  g_calls.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c:disabled"}));
  EXPECT_FALSE(child->activeInHierarchy());
  // Deactivating the parent leaves the child's own flag alone; only the combined state changes.
  EXPECT_TRUE(child->activeSelf());
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  struct SelfDestroyer : Component {
    void OnFrame() override { engine::Destroy(&object()); }
  };
  Object* o = runtime.CreateObject("a");
  Recorder* r = AddRecorder(o, "a");
  o->AddComponent<SelfDestroyer>();
  Ref<Object> handle(o);
  Ref<Recorder> component(r);
  // Drops the created and enabled entries, so the comparison below starts with the first frame.
  g_calls.clear();
  runtime.Step(0.1f);
  // The recorder still gets its after-frame call: destruction waits for the end of the frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a:first", "a:frame", "a:after", "a:disabled", "a:destroyed"}));
  EXPECT_FALSE(handle);
  EXPECT_FALSE(component);
  EXPECT_TRUE(runtime.objects().empty());
}

TEST_F(Lifecycle, RefStaysValidUntilTheDestructionPassAndDestroyingTwiceIsHarmless) {
  Object* o = runtime.CreateObject("a");
  Object* child = runtime.CreateObject("child", &o->transform());
  Ref<Object> handle(o), childHandle(child);
  runtime.Destroy(o);
  runtime.Destroy(o);
  EXPECT_TRUE(handle);
  runtime.Step(0.1f);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childHandle) << "children go with their parent";
}

TEST_F(Lifecycle, DestroyWithDelayCountsScaledTime) {
  Object* o = runtime.CreateObject("a");
  Ref<Object> handle(o);
  runtime.Destroy(o, 1.f);
  engine::Time::SetTimeScale(0.5f);
  // Each frame adds 0.1 * 0.5 = 0.05 s of scaled time: 15 frames give 0.75 s, short of the delay,
  // and 21 give 1.05 s.
  runtime.StepFrames(15, 0.1f);  // 0.75 s scaled
  EXPECT_TRUE(handle);
  runtime.StepFrames(6, 0.1f);   // 1.05 s scaled
  EXPECT_FALSE(handle);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsTheObject) {
  Object* o = runtime.CreateObject("a");
  Recorder* r = AddRecorder(o, "a");
  Ref<Recorder> handle(r);
  runtime.Destroy(r);
  runtime.Step(0.1f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(g_calls.back(), "a:destroyed");
}

TEST_F(Lifecycle, GetComponentFollowsAdditionsAndRemovals) {
  Object* o = runtime.CreateObject("a");
  // Asking before the component exists matters: a lookup that remembered this miss would fail the
  // next check.
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  Recorder* first = AddRecorder(o, "first");
  EXPECT_EQ(o->GetComponent<Recorder>(), first) << "a type asked for before it was there";
  Recorder* second = AddRecorder(o, "second");
  EXPECT_EQ(o->GetComponent<Recorder>(), first) << "the first of its type";
  EXPECT_EQ(o->GetComponent<Component>(), first) << "a base class finds it too";
  runtime.Destroy(first);
  EXPECT_EQ(o->GetComponent<Recorder>(), first) << "until the end-of-frame pass";
  runtime.Step(0.1f);
  EXPECT_EQ(o->GetComponent<Recorder>(), second);
  EXPECT_EQ(o->GetComponent<Component>(), second);
  runtime.Destroy(second);
  runtime.Step(0.1f);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
}

TEST_F(Lifecycle, DisabledComponentsAndInactiveObjectsGetNoFrameCallbacks) {
  Object* a = runtime.CreateObject("a");
  Recorder* ra = AddRecorder(a, "a");
  Object* b = runtime.CreateObject("b");
  AddRecorder(b, "b");
  runtime.Step(0.1f);
  g_calls.clear();
  ra->SetEnabled(false);
  b->SetActive(false);
  // Removes the two disabled entries just logged, so anything left after the steps would be a
  // frame callback.
  g_calls.clear();
  runtime.StepFrames(2, 0.1f);
  EXPECT_TRUE(g_calls.empty());
}

// The frame loop passes over callbacks a class leaves empty: the overrides it must still reach.
struct Stepping : Component {
  int steps = 0;
  void OnPhysicsStep() override { ++steps; }
};
struct SteppingChild : Stepping {};  // overrides nothing itself
// The override is private, so it can be reached only through the virtual function of the base
// class and not by naming it on this class.
class PrivateFrames : public Component {
 public:
  int frames = 0;

 private:
  void OnFrame() override { ++frames; }
};

TEST_F(Lifecycle, OverridesInABaseClassOrPrivateOnesStillGetTheirCallbacks) {
  Object* o = runtime.CreateObject("o");
  o->AddComponent<Component>();  // a component without any callback first on the object
  auto* child = o->AddComponent<SteppingChild>();
  auto* hidden = runtime.CreateObject("hidden")->AddComponent<PrivateFrames>();
  // A step of zero length is still a frame: it counts for OnFrame but brings no physics step. That
  // is why three more frames give 3 physics steps but 4 frames.
  runtime.Step(0.f);  // first frame
  runtime.StepFrames(3, 0.02f);
  EXPECT_EQ(child->steps, 3);
  EXPECT_EQ(hidden->frames, 4);
}

TEST_F(Lifecycle, TimeScaleZeroRunsNoPhysicsStep) {
  struct Physics : Component {
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
  };
  auto* p = runtime.CreateObject("p")->AddComponent<Physics>();
  runtime.Step(0.f);  // first frame
  runtime.StepFrames(5, 0.02f);
  EXPECT_EQ(p->steps, 5);
  engine::Time::SetTimeScale(0.f);
  runtime.StepFrames(5, 0.02f);
  EXPECT_EQ(p->steps, 5);
  // At scale 2 each 0.02 s frame covers 0.04 s, which is two physics steps, so five frames add 10
  // to the 5 already counted.
  engine::Time::SetTimeScale(2.f);
  runtime.StepFrames(5, 0.02f);
  EXPECT_EQ(p->steps, 15);
}

TEST_F(Lifecycle, TimeCountsScaledAndUnscaledSeparately) {
  engine::Time::SetTimeScale(0.5f);
  // Ten frames of 0.1 s make 1.0 s unscaled and, at half speed, 0.5 s scaled.
  runtime.StepFrames(10, 0.1f);
  EXPECT_NEAR(runtime.time().time, 0.5, 1e-6);
  EXPECT_NEAR(runtime.time().unscaledTime, 1.0, 1e-6);
  EXPECT_NEAR(runtime.time().realtimeSinceStartup, 1.0, 1e-6);
  EXPECT_EQ(runtime.time().frameCount, 10);
  engine::Time::SetTimeScale(-1.f);
  EXPECT_EQ(engine::Time::timeScale(), 0.5f) << "a negative scale is refused";
}

}  // namespace
