// Timed routines: every wait kind and the rules that stop a routine.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/WaitUntilWithin.h"

namespace {

using engine::Component;
using engine::Routine;
using engine::Runtime;

// Owner supplies one routine per wait kind, and each marks its progress with the frame number in
// the owner's log. StartRoutine runs a routine up to its first wait, and later steps of the
// runtime resume it once its wait is over. The tests step in frames of 0.1 s, so a wait's length
// can be read off as a frame number. After-frame callbacks go into the same log, which shows how
// resumed routines are ordered against them.
struct Owner : Component {
  std::vector<std::string> log;
  int64_t Frame() const { return runtime().time().frameCount; }
  void Mark(const std::string& what) { log.push_back(what + "@" + std::to_string(Frame())); }

  Routine Seconds(float s) {
    Mark("start");
    co_await engine::WaitSeconds(s);
    Mark("done");
  }
  Routine RealSeconds(float s) {
    co_await engine::WaitRealSeconds(s);
    Mark("done");
  }
  Routine Frames() {
    co_await engine::NextFrame();
    Mark("one");
    co_await engine::NextFrame();
    Mark("two");
  }
  Routine EndOfFrame() {
    co_await engine::EndOfFrame();
    Mark("end");
  }
  // Takes a pointer so that a test can change the answer while the routine is waiting.
  Routine Until(bool* flag) {
    co_await engine::WaitUntil([flag] { return *flag; });
    Mark("until");
  }
  Routine UntilWithin(bool* flag, float limit) {
    co_await engine::WaitUntilWithin(limit, [flag] { return *flag; });
    Mark(*flag ? "held" : "gave-up");
  }
  Routine Child() {
    Mark("child-start");
    co_await engine::WaitSeconds(0.25f);
    Mark("child-done");
  }
  Routine Parent() {
    Mark("parent-start");
    // Waits on the handle of a routine already started, while the second wait below takes the
    // routine itself. Both must start the child at once and resume the parent in the frame the
    // child ends.
    co_await StartRoutine(Child());
    Mark("parent-after");
    co_await Child();
    Mark("parent-end");
  }
  Routine Forever() {
    for (;;) {
      Mark("tick");
      co_await engine::NextFrame();
    }
  }
  void OnAfterFrame() override { log.push_back("after@" + std::to_string(Frame())); }
};

class Routines : public ::testing::Test {
 protected:
  Owner* MakeOwner() {
    Owner* o = runtime.CreateObject("owner")->AddComponent<Owner>();
    return o;
  }
  // Drops the entries that begin with the prefix; rfind from position 0 matches only at the start,
  // so parent-after survives a filter for after.
  std::vector<std::string> Without(const std::vector<std::string>& log, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& l : log)
      if (l.rfind(prefix, 0) != 0) out.push_back(l);
    return out;
  }
  Runtime runtime;
};

TEST_F(Routines, StartRunsToTheFirstWaitAtOnce) {
  Owner* o = MakeOwner();
  o->StartRoutine(o->Seconds(1.f));
  EXPECT_EQ(o->log, (std::vector<std::string>{"start@0"}));
}

TEST_F(Routines, ScaledSecondsWaitForScaledTimeAndZeroMeansNextFrame) {
  struct Case {
    float wait;
    float timeScale;
    int64_t expectedFrame;  // frames of 0.1 s
  };
  // A wait ends in the first frame that reaches its time. 0.3 s at half speed gains 0.05 s a frame
  // and needs 6 frames, while 0.05 s at full speed is over within frame 1.
  for (Case c : std::vector<Case>{{0.f, 1.f, 1}, {0.3f, 1.f, 3}, {0.3f, 0.5f, 6}, {0.05f, 1.f, 1}}) {
    // A fresh runtime per case starts the frame count at zero, so the logged frame equals the
    // number of frames waited.
    Runtime local;
    engine::Time::SetTimeScale(c.timeScale);
    Owner* o = local.CreateObject("o")->AddComponent<Owner>();
    o->StartRoutine(o->Seconds(c.wait));
    local.StepFrames(10, 0.1f);
    auto log = Without(o->log, "after");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "done@" + std::to_string(c.expectedFrame)) << "wait " << c.wait << " scale " << c.timeScale;
  }
}

TEST_F(Routines, RealSecondsIgnoreTheTimeScale) {
  Owner* o = MakeOwner();
  engine::Time::SetTimeScale(0.f);
  o->StartRoutine(o->RealSeconds(0.3f));
  runtime.StepFrames(5, 0.1f);
  EXPECT_EQ(Without(o->log, "after"), (std::vector<std::string>{"done@3"}));
}

TEST_F(Routines, FrameWaitsAndEndOfFrame) {
  Owner* o = MakeOwner();
  runtime.Step(0.1f);  // frame 1
  o->log.clear();
  o->StartRoutine(o->Frames());
  o->StartRoutine(o->EndOfFrame());
  runtime.StepFrames(2, 0.1f);
  // End-of-frame resumes after the after-frame callbacks of the same frame.
  EXPECT_EQ(o->log, (std::vector<std::string>{"one@2", "after@2", "end@2", "two@3", "after@3"}));
}

TEST_F(Routines, ConditionIsCheckedFromTheNextFrame) {
  Owner* o = MakeOwner();
  bool flag = true;
  o->StartRoutine(o->Until(&flag));
  // The condition already holds, yet the routine has not gone on: it is not tested at the start.
  EXPECT_TRUE(o->log.empty());
  flag = false;
  runtime.StepFrames(2, 0.1f);
  EXPECT_TRUE(Without(o->log, "after").empty());
  flag = true;
  runtime.Step(0.1f);
  EXPECT_EQ(Without(o->log, "after"), (std::vector<std::string>{"until@3"}));
}

TEST_F(Routines, ConditionWithARealTimeLimitEndsOnWhicheverComesFirst) {
  Owner* o = MakeOwner();
  bool early = false, never = false;
  engine::Time::SetTimeScale(0.f);  // the limit is real time
  o->StartRoutine(o->UntilWithin(&early, 0.35f));
  o->StartRoutine(o->UntilWithin(&never, 0.35f));
  runtime.Step(0.1f);
  // Set between frames 1 and 2, so the first routine ends in frame 2. The other runs out in frame
  // 4, the first to reach 0.35 s of real time.
  early = true;
  runtime.StepFrames(5, 0.1f);
  EXPECT_EQ(Without(o->log, "after"), (std::vector<std::string>{"held@2", "gave-up@4"}));
}

TEST_F(Routines, NestedRoutineResumesItsParentWhenItEnds) {
  Owner* o = MakeOwner();
  o->StartRoutine(o->Parent());
  runtime.StepFrames(8, 0.1f);
  // The child's 0.25 s are over in frame 3, at 0.3 s. The second child starts there and is due at
  // 0.55 s, which frame 6 is the first to reach.
  EXPECT_EQ(Without(o->log, "after"),
            (std::vector<std::string>{"parent-start@0", "child-start@0", "child-done@3", "parent-after@3",
                                      "child-start@3", "child-done@6", "parent-end@6"}));
}

// Tries each way of stopping on a routine that would otherwise tick every frame. Disabling the
// component is the one case where it carries on; deactivating a parent stops it just as
// deactivating the object does.
TEST_F(Routines, StopRules) {
  enum class Stop { Deactivate, Destroy, StopAll, StopOne, DisableComponent, DeactivateParent };
  struct Case {
    Stop how;
    bool keepsRunning;
  };
  for (Case c : std::vector<Case>{{Stop::Deactivate, false},
                                  {Stop::Destroy, false},
                                  {Stop::StopAll, false},
                                  {Stop::StopOne, false},
                                  {Stop::DisableComponent, true},
                                  {Stop::DeactivateParent, false}}) {
    Runtime local;
    auto* parent = local.CreateObject("parent");
    auto* obj = local.CreateObject("o", &parent->transform());
    Owner* o = obj->AddComponent<Owner>();
    auto handle = o->StartRoutine(o->Forever());
    local.Step(0.1f);
    switch (c.how) {
      case Stop::Deactivate: obj->SetActive(false); break;
      case Stop::Destroy: local.Destroy(obj); break;
      case Stop::StopAll: o->StopAllRoutines(); break;
      case Stop::StopOne: o->StopRoutine(handle); break;
      case Stop::DisableComponent: o->SetEnabled(false); break;
      case Stop::DeactivateParent: parent->SetActive(false); break;
    }
    local.Step(0.1f);
    if (c.how != Stop::Destroy) {
      // Activated again on purpose: a stopped routine must not come back to life with its object.
      if (c.how == Stop::Deactivate) obj->SetActive(true);
      if (c.how == Stop::DeactivateParent) parent->SetActive(true);
      // Counted after the reactivation, so any growth over the next two frames comes from a
      // routine still running.
      size_t ticks = Without(o->log, "after").size();
      local.StepFrames(2, 0.1f);
      EXPECT_EQ(Without(o->log, "after").size() > ticks, c.keepsRunning) << static_cast<int>(c.how);
      EXPECT_EQ(handle.running(), c.keepsRunning) << static_cast<int>(c.how);
    } else {
      // The owner and its log are gone by now, so only the handle and the runtime's count are
      // examined.
      EXPECT_FALSE(handle.running());
      EXPECT_EQ(local.routineCount(), 0u);
    }
  }
}

TEST_F(Routines, AStartOnAnInactiveObjectDoesNothing) {
  Owner* o = MakeOwner();
  o->object().SetActive(false);
  auto handle = o->StartRoutine(o->Forever());
  EXPECT_FALSE(handle.running());
  // The routine marks a tick before its first wait, so an empty log shows that its body never
  // began.
  EXPECT_TRUE(o->log.empty());
}

TEST_F(Routines, ARoutineMayDeactivateItsOwnObject) {
  struct SelfStopper : Component {
    int after = 0;
    Routine Run() {
      object().SetActive(false);
      ++after;  // still runs: the frame ends at the next wait
      co_await engine::NextFrame();
      ++after;
    }
  };
  auto* s = runtime.CreateObject("s")->AddComponent<SelfStopper>();
  auto handle = s->StartRoutine(s->Run());
  runtime.StepFrames(3, 0.1f);
  // The routine was stopped at its wait, so the second increment is never reached, however many
  // frames follow.
  EXPECT_EQ(s->after, 1);
  EXPECT_FALSE(handle.running());
}

}  // namespace
