// Animation state machines: triggers, exit times, cross-fades, animation events, looping time,
// rebind, play by name, hook order, damping and bones, driven through the runtime's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/StateMachine.h"
#include "engine/anim/StateMachineSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "support/TempDir.h"

namespace {

using engine::StateInfo;
using engine::StateMachine;

// Drives animation state machines described in JSON through the runtime's frame and checks what
// can be seen from outside: current and next states, parameters, hook calls, events and load
// errors. The fixture writes an asset into a temporary folder, loads it and puts the machine on an
// object beside a recorder component. Tests then set parameters or call Play, step the runtime and
// read the results back. Hook calls gather in this one shared log, since the machine creates the
// hooks itself, while events land in the recorder. Hooks and event receivers are registered by
// name below because the JSON refers to them by text.
std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

// Records every hook call with what the machine reports at that moment.
struct AnimTraceHook : engine::StateHook {
  std::string tag;
  int updates = 0;
  // The state passed to the hook and the state the machine reports are logged separately, so a
  // line shows whether the switch had already happened. "enter B current=A next=B tag=b" means B
  // was entered while A was still current.
  void Record(const char* kind, StateMachine& m, const StateInfo& s, int layer) {
    std::string line = std::string(kind) + " " + s.name + " current=" + m.GetCurrentStateInfo(layer).name;
    if (m.IsInTransition(layer)) line += " next=" + m.GetNextStateInfo(layer).name;
    if (!tag.empty()) line += " tag=" + tag;
    HookLog().push_back(line);
  }
  void OnStateEnter(StateMachine& m, const StateInfo& s, int layer) override { Record("enter", m, s, layer); }
  void OnStateUpdate(StateMachine&, const StateInfo&, int) override { ++updates; }
  void OnStateExit(StateMachine& m, const StateInfo& s, int layer) override { Record("exit", m, s, layer); }
};

// Plays another state from inside its own enter hook.
struct AnimChainHook : engine::StateHook {
  std::string then;
  void OnStateEnter(StateMachine& m, const StateInfo& s, int layer) override {
    // Logged before Play, so this line comes ahead of anything the nested change adds to the log.
    HookLog().push_back("chain enter " + s.name);
    m.Play(then, layer);
  }
  void OnStateExit(StateMachine&, const StateInfo& s, int) override { HookLog().push_back("chain exit " + s.name); }
};

// Receives animation events.
struct AnimRecorder : engine::Component {
  std::vector<std::string> calls;
  void Step() { calls.push_back("Step"); }
  void Mark(std::string what) { calls.push_back(what); }
  void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
  // std::to_string prints a float with six decimals, so 1.5 is recorded as "Push 1.500000".
  void Push(float f) { calls.push_back("Push " + std::to_string(f)); }
  void Spawn(engine::TemplateRef t) { calls.push_back("Spawn " + (t ? t->resourcePath() : std::string("-"))); }
  int CountOf(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// A second class with a Step method, used to show that one event reaches more than one component
// on the object.
struct AnimOtherListener : engine::Component {
  int steps = 0;
  void Step() { ++steps; }
};

}  // namespace

// The registered name is the key accepted under a hook's "fields" in JSON; a misspelt key such as
// "tga" makes the asset fail to load.
ENGINE_REFLECT(AnimTraceHook) {
  Base<engine::StateHook>();
  Field("tag", &AnimTraceHook::tag);
}
ENGINE_REFLECT(AnimChainHook) {
  Base<engine::StateHook>();
  Field("then", &AnimChainHook::then);
}
// These names are what an event's "method" is matched against. Between them the methods cover an
// event with no argument and one each with a text, an integer, a float and a template.
ENGINE_REFLECT(AnimRecorder) {
  Method("Step", &AnimRecorder::Step);
  Method("Mark", &AnimRecorder::Mark);
  Method("Count", &AnimRecorder::Count);
  Method("Push", &AnimRecorder::Push);
  Method("Spawn", &AnimRecorder::Spawn);
}
ENGINE_REFLECT(AnimOtherListener) { Method("Step", &AnimOtherListener::Step); }

namespace {

constexpr float kFrame = 1.f / 60.f;

class StateMachines : public ::testing::Test {
 protected:
  // The asset root is global and the hook log is static, so both outlive a test. The root is
  // pointed at this test's folder and the log emptied before any machine is made.
  void SetUp() override {
    engine::Assets::SetRoot(dir.path());
    HookLog().clear();
  }
  // Puts the shared root back, since the temporary folder belongs to this fixture and later tests
  // need the real assets.
  void TearDown() override { engine::Assets::SetRoot(VANTOR_ASSETS_DIR); }

  // Writes the asset and puts a state machine using it on a new object beside a recorder.
  StateMachine* Make(const std::string& json, const std::string& name = "Test") {
    // The default name is reused, so a second call within a test overwrites the first call's file.
    dir.Write("statemachines/" + name + ".json", json);
    std::string error;
    auto asset = engine::StateMachineAsset::Load(name, error);
    EXPECT_NE(asset, nullptr) << error;
    engine::Object* o = runtime.CreateObject("Fighter");
    // Replaced on each call: recorder belongs to the newest object, and calls recorded for an
    // earlier machine must be copied before the next Make.
    recorder = o->AddComponent<AnimRecorder>();
    auto* sm = o->AddComponent<StateMachine>();
    sm->asset = asset;
    return sm;
  }
  std::string Current(StateMachine* sm, int layer = 0) { return sm->GetCurrentStateInfo(layer).name; }

  // Members are destroyed in reverse order, so the folder declared first outlasts the runtime and
  // the objects in it.
  testsupport::TempDir dir;
  engine::Runtime runtime;
  AnimRecorder* recorder = nullptr;
};

// Idle -> Hit on the trigger, Hit -> Hurt on the same trigger; a second layer also listens.
const char* kTriggerMachine = R"({
  "parameters": [ { "name": "Hit", "type": "trigger" }, { "name": "Go", "type": "bool" } ],
  "layers": [
    { "name": "Base", "states": [
        { "name": "Idle", "length": 1, "loop": true,
          "transitions": [ { "to": "Hit", "conditions": [ { "parameter": "Hit" } ] } ] },
        { "name": "Hit", "length": 1,
          "transitions": [ { "to": "Hurt", "conditions": [ { "parameter": "Hit" } ] } ] },
        { "name": "Hurt", "length": 1,
          "transitions": [ { "to": "Idle", "conditions": [ { "parameter": "Go" } ] } ] } ] },
    { "name": "Upper", "states": [
        { "name": "Rest", "length": 1, "loop": true,
          "transitions": [ { "to": "Flinch", "conditions": [ { "parameter": "Hit", "mode": "trigger" } ] } ] },
        { "name": "Flinch", "length": 1 } ] } ] })";

TEST_F(StateMachines, TriggerIsConsumedByExactlyOneTransition) {
  StateMachine* sm = Make(kTriggerMachine);
  runtime.Step(kFrame);
  // Both layers wait for Hit, in Idle and in Rest. Layer 0 is advanced first and its transition
  // clears the trigger, so layer 1 finds it unset within the same frame.
  sm->SetTrigger("Hit");
  EXPECT_TRUE(sm->GetBool("Hit"));
  runtime.Step(kFrame);
  EXPECT_EQ(Current(sm), "Hit");
  EXPECT_FALSE(sm->GetBool("Hit")) << "the transition consumed the trigger";
  EXPECT_EQ(Current(sm, 1), "Rest") << "the first layer took the trigger; the second never saw it";
  runtime.StepFrames(5, kFrame);
  EXPECT_EQ(Current(sm), "Hit") << "a consumed trigger does not drive the next transition";

  // A trigger with no transition to take it stays set until one does.
  sm->Play("Hurt");
  // Neither Hurt nor Flinch has a transition on Hit. Had layer 1 been left in Rest, it would have
  // taken the trigger and nothing would be left waiting.
  sm->Play("Flinch", 1);
  sm->SetTrigger("Hit");
  runtime.StepFrames(3, kFrame);
  EXPECT_EQ(Current(sm), "Hurt");
  EXPECT_TRUE(sm->GetBool("Hit"));
  sm->SetBool("Go", true);
  // Hurt leaves on Go alone, so this step does not use up Hit. Only one transition is taken in the
  // frame; Idle's own transition on Hit follows in the next step.
  runtime.Step(kFrame);
  EXPECT_EQ(Current(sm), "Idle");
  sm->SetBool("Go", false);
  runtime.Step(kFrame);
  EXPECT_EQ(Current(sm), "Hit") << "the waiting trigger fired on the first transition that uses it";
  EXPECT_FALSE(sm->GetBool("Hit"));

  sm->Play("Idle");
  sm->SetTrigger("Hit");
  // The reset comes before any frame has looked at the trigger, so Idle has nothing to react to.
  sm->ResetTrigger("Hit");
  runtime.Step(kFrame);
  EXPECT_EQ(Current(sm), "Idle");
}

TEST_F(StateMachines, ExitTimeOfOneShotAndLoopingStates) {
  StateMachine* sm = Make(R"({
    "parameters": [ { "name": "Done", "type": "bool" } ],
    "layers": [ { "states": [
      { "name": "Attack", "length": 1, "transitions": [ { "to": "Idle", "exitTime": 0.75 } ] },
      { "name": "Idle", "length": 1, "loop": true,
        "transitions": [ { "to": "Attack", "exitTime": 0.5, "conditions": [ { "parameter": "Done" } ] } ] } ] } ] })");
  // Both states last one second, so seconds and normalised time read the same here. The exit at
  // 0.75 falls on frame 45, and the checks stand one frame to either side of it.
  runtime.StepFrames(44, kFrame);  // 0.733 s
  EXPECT_EQ(Current(sm), "Attack");
  runtime.StepFrames(2, kFrame);  // 0.767 s
  EXPECT_EQ(Current(sm), "Idle");

  // Looping: the exit time is offered once per pass; a condition that comes true after 0.5
  // waits for the next pass.
  runtime.StepFrames(42, kFrame);  // Idle at about 0.7
  ASSERT_EQ(Current(sm), "Idle");
  EXPECT_GT(sm->GetCurrentStateInfo(0).normalizedTime, 0.6f);
  // The offer at 0.5 has already gone by with Done false. The next one is at 1.5, so a machine
  // that merely tested "time past 0.5" would leave at once and fail the check at 1.37.
  sm->SetBool("Done", true);
  runtime.StepFrames(40, kFrame);  // about 1.37
  EXPECT_EQ(Current(sm), "Idle");
  runtime.StepFrames(10, kFrame);  // passes 1.5
  EXPECT_EQ(Current(sm), "Attack");
}

TEST_F(StateMachines, CrossFadeAdvancesBothStatesThenSwitches) {
  StateMachine* sm = Make(R"({
    "parameters": [ { "name": "Run", "type": "bool" } ],
    "layers": [ { "states": [
      { "name": "Walk", "length": 2, "loop": true,
        "transitions": [ { "to": "Run", "duration": 0.25, "conditions": [ { "parameter": "Run" } ] } ] },
      { "name": "Run", "length": 1, "loop": true, "speed": 2 } ] } ] })");
  runtime.StepFrames(6, kFrame);  // Walk at 0.05
  sm->SetBool("Run", true);
  // The condition is seen in this frame and the fade starts, but Walk remains the current state
  // until the fade is over; Run is only reported as the next one.
  runtime.Step(kFrame);
  ASSERT_TRUE(sm->IsInTransition(0));
  EXPECT_EQ(Current(sm), "Walk");
  EXPECT_EQ(sm->GetNextStateInfo(0).name, "Run");
  runtime.StepFrames(6, kFrame);  // 0.1 s into the fade
  StateInfo walk = sm->GetCurrentStateInfo(0);
  StateInfo run = sm->GetNextStateInfo(0);
  // Walk has played 6 + 1 + 6 = 13 frames, divided by its length of 2 s. Run has played only the 6
  // frames after the one that started the fade, at speed 2: 0.1 s * 2 = 0.2.
  EXPECT_NEAR(walk.normalizedTime, (13 * kFrame) / 2.f, 1e-4) << "the source keeps playing";
  EXPECT_NEAR(run.normalizedTime, 6 * kFrame * 2.f, 1e-4) << "the destination plays at its own speed";
  EXPECT_TRUE(run.IsName("Run"));
  // The reported length is the one in the asset; the state's speed of 2 does not shorten it.
  EXPECT_FLOAT_EQ(run.length, 1.f);
  // Together with the 6 frames before, this makes 15 frames, or 0.25 s, which is the whole fade.
  runtime.StepFrames(9, kFrame);  // 0.25 s
  EXPECT_FALSE(sm->IsInTransition(0));
  EXPECT_EQ(Current(sm), "Run");
  EXPECT_FALSE(sm->GetNextStateInfo(0).valid());

  // CrossFade from code: the duration is a fraction of the current state's length (Run: 1 s).
  sm->SetBool("Run", false);
  // Half of Run's one second is 0.5 s, or 30 frames. Run's speed does not count: at 27 frames
  // (0.45 s) the fade is still running, and at 31 it is over. Run was set to false first because
  // Walk would otherwise start back towards Run.
  sm->CrossFade("Walk", 0.5f);
  EXPECT_TRUE(sm->IsInTransition(0));
  runtime.StepFrames(27, kFrame);
  EXPECT_TRUE(sm->IsInTransition(0));
  runtime.StepFrames(4, kFrame);
  EXPECT_EQ(Current(sm), "Walk");
  EXPECT_FALSE(sm->IsInTransition(0));
}

// No entry is named, so the machine starts in the first state, Loop. Event times are seconds
// within the clip. Quick lists its events out of order on purpose for the checks that they fire by
// time, and Once has an event exactly at its end.
const char* kEventMachine = R"({
  "layers": [ { "states": [
    { "name": "Loop", "length": 1, "loop": true, "events": [
        { "time": 0.1, "method": "Mark", "string": "a" }, { "time": 0.5, "method": "Mark", "string": "b" },
        { "time": 0.9, "method": "Mark", "string": "c" } ] },
    { "name": "Quick", "length": 0.1, "loop": true, "events": [
        { "time": 0.08, "method": "Mark", "string": "late" }, { "time": 0.02, "method": "Mark", "string": "early" } ] },
    { "name": "Once", "length": 0.1, "events": [ { "time": 0.05, "method": "Mark", "string": "once" },
                                                  { "time": 0.1, "method": "Mark", "string": "end" } ] } ] } ] })";

TEST_F(StateMachines, EventsFireTheSameNumberOfTimesAtAnyFrameRate) {
  std::vector<std::vector<std::string>> runs;
  for (float fps : {30.f, 60.f, 144.f, 7.f}) {
    StateMachine* sm = Make(kEventMachine);
    // The stop lies between c's third firing at 2.9 s and a's fourth at 3.1 s, so both counts are
    // 3. A frame at 7 fps lasts about 0.143 s, long enough to step right over an event.
    runtime.StepSeconds(2.95f, 1.f / fps);
    runs.push_back(recorder->calls);
    EXPECT_EQ(recorder->CountOf("a"), 3) << fps << " fps";
    EXPECT_EQ(recorder->CountOf("c"), 3) << fps << " fps";
    runtime.Destroy(&sm->object());
    // A frame of zero length adds no playing time between one rate's machine and the next.
    runtime.Step(0.f);
  }
  // Compares the whole recorded sequence with the 30 fps run, so the order of events must agree as
  // well as their number.
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i], runs[0]) << "run " << i;
}

TEST_F(StateMachines, EventsFireOncePerPassWhenAFrameSkipsOverThem) {
  StateMachine* sm = Make(kEventMachine);
  sm->Play("Quick");
  // In clip time the events fall at 0.02, 0.08, 0.12, 0.18 and 0.22 s. The next would be at 0.28,
  // beyond this frame, so the last pass gives only "early".
  runtime.Step(0.25f);  // 2.5 passes of a 0.1 s clip in one frame
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"early", "late", "early", "late", "early"}));

  recorder->calls.clear();
  sm->Play("Once");
  runtime.Step(0.25f);  // past the end of a one-shot clip
  // The clip was already finished by the first of these frames; the second shows that a finished
  // one-shot state does not repeat its events.
  runtime.Step(0.25f);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"once", "end"})) << "a one-shot clip has one pass";
}

// A frame passes the clip time from its start up to, not including, its end: an event exactly
// at a frame's end fires once, at the start of the next frame, whether the boundary falls within
// a pass, on a loop's seam or at a one-shot clip's end. Frames of 0.25 s land on the event times
// exactly.
TEST_F(StateMachines, AnEventOnAFrameBoundaryFiresOnceInTheNextFrame) {
  StateMachine* sm = Make(R"({
    "layers": [ { "states": [
      { "name": "Beat", "length": 1, "loop": true, "events": [
          { "time": 0, "method": "Mark", "string": "start" }, { "time": 0.5, "method": "Mark", "string": "half" } ] },
      { "name": "Tail", "length": 0.5, "events": [ { "time": 0.5, "method": "Mark", "string": "end" } ] } ] } ] })");
  auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      runtime.Step(0.25f);
      // Added after the step, so the events listed before a bar are those fired within that frame.
      recorder->calls.push_back("|");  // marks the end of a frame
    }
  };
  // Frame 1 covers 0 to 0.25 and fires "start". Frame 2 ends at 0.5 without firing, and frame 3,
  // which begins there, fires "half". Frame 5 begins the second pass and fires "start" again.
  frames(8);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"start", "|", "|", "half", "|", "|", "start", "|", "|",
                                                       "half", "|", "|"}));
  recorder->calls.clear();
  // Beat stands exactly at 2.0, where the next "start" is due in a ninth frame. Play leaves the
  // state first, so that event is dropped.
  sm->Play("Tail");
  // The first two frames use up the 0.5 s clip. The third has no clip time left, yet it is the one
  // that begins at the event and so must fire "end"; the fourth adds nothing.
  frames(4);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"|", "|", "end", "|", "|"}));
}

TEST_F(StateMachines, NormalisedTimeCountsPassesOfLoopingStatesOnly) {
  StateMachine* sm = Make(kEventMachine);
  runtime.StepSeconds(2.5f, 0.05f);
  // Two and a half passes read as 2.5: the count is not wrapped back to between 0 and 1 for a
  // looping state.
  EXPECT_NEAR(sm->GetCurrentStateInfo(0).normalizedTime, 2.5f, 1e-3);
  EXPECT_TRUE(sm->GetCurrentStateInfo(0).loop);
  sm->Play("Once");
  runtime.StepSeconds(0.5f, 0.05f);
  // Half a second is five times this clip's length, but a one-shot state stops at 1.
  EXPECT_FLOAT_EQ(sm->GetCurrentStateInfo(0).normalizedTime, 1.f);
  sm->speed = 0.f;
  // The third argument is the normalised start. Play itself still takes effect at speed 0; only
  // the advance in later frames is held.
  sm->Play("Loop", 0, 0.25f);
  runtime.StepFrames(10, kFrame);
  EXPECT_FLOAT_EQ(sm->GetCurrentStateInfo(0).normalizedTime, 0.25f) << "speed 0 holds the state";
}

TEST_F(StateMachines, PlayByNameFromANormalisedTime) {
  StateMachine* sm = Make(R"({
    "layers": [
      { "states": [ { "name": "Idle", "length": 1, "loop": true }, { "name": "Walk", "length": 2, "loop": true,
          "events": [ { "time": 0.5, "method": "Mark", "string": "early" }, { "time": 1.5, "method": "Mark", "string": "late" } ] } ] },
      { "states": [ { "name": "Arms", "length": 1, "loop": true }, { "name": "Wave", "length": 1 } ] } ] })");
  engine::LogCapture log;
  // A layer of -1 leaves the search for the state to the machine. Starting at 0.5 of a 2 s clip
  // means 1.0 s in, and the new state can be read back at once, without a step.
  sm->Play("Walk", -1, 0.5f);
  StateInfo walk = sm->GetCurrentStateInfo(0);
  EXPECT_TRUE(walk.IsName("Walk"));
  // The asset gives this state no clip name, and the state's own name is reported in its place.
  EXPECT_EQ(walk.clipName, "Walk");
  EXPECT_FLOAT_EQ(walk.normalizedTime, 0.5f);
  // Plays from 1.0 to 1.6 s, over the event at 1.5. The event at 0.5 lies before the start and
  // must not be caught up on.
  runtime.StepSeconds(0.6f, 0.05f);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"late"})) << "events before the start time are skipped";

  sm->Play("Wave");  // found on the second layer
  EXPECT_EQ(Current(sm, 1), "Wave");
  EXPECT_EQ(Current(sm, 0), "Walk");
  EXPECT_TRUE(sm->HasState(1, "Wave"));
  EXPECT_FALSE(sm->HasState(0, "Wave"));

  sm->Play("Nowhere");
  sm->Play("Nowhere");
  // Idle exists, but only on layer 0. Naming a layer limits the search to it, so this warns and
  // changes nothing on either layer.
  sm->Play("Idle", 1);  // not on that layer
  EXPECT_EQ(Current(sm, 0), "Walk");
  EXPECT_EQ(Current(sm, 1), "Wave");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no state 'Nowhere'"), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no state 'Idle'"), 1u);
  // A layer index out of range gives an info that is not valid, so callers can test for it.
  EXPECT_FALSE(sm->GetCurrentStateInfo(7).valid());
}

TEST_F(StateMachines, RebindRestoresDefaultsAndEntryStates) {
  StateMachine* sm = Make(R"({
    "parameters": [ { "name": "Weak", "type": "bool", "default": true }, { "name": "Set", "type": "int", "default": 2 },
                    { "name": "Damage", "type": "float", "default": 0.5 }, { "name": "Hit", "type": "trigger" } ],
    "layers": [
      { "entry": "Movement", "states": [ { "name": "Other", "length": 1 },
          { "name": "Movement", "length": 1, "loop": true, "hooks": [ { "type": "AnimTraceHook" } ] } ] },
      { "states": [ { "name": "Rest", "length": 1, "loop": true }, { "name": "Wave", "length": 1 } ] } ] })");
  runtime.Step(kFrame);
  // Movement is second in its layer's list, so this line shows that "entry" decides the start and
  // not the order of the states.
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"enter Movement current=Movement"}));
  sm->SetBool("Weak", false);
  sm->SetInteger("Set", 7);
  sm->SetFloat("Damage", 3.f);
  sm->SetTrigger("Hit");
  sm->Play("Other");
  // Starts a one second fade on the second layer. Three frames later it is still running, so
  // Rebind has a transition to drop as well as a moved state and four changed parameters.
  sm->CrossFadeInFixedTime("Wave", 1.f);
  runtime.StepFrames(3, kFrame);
  // Discards the lines from leaving Movement, so that whatever shows up next comes from Rebind or
  // from the frame after it.
  HookLog().clear();

  sm->Rebind();
  EXPECT_TRUE(sm->GetBool("Weak"));
  EXPECT_EQ(sm->GetInteger("Set"), 2);
  EXPECT_FLOAT_EQ(sm->GetFloat("Damage"), 0.5f);
  EXPECT_FALSE(sm->GetBool("Hit"));
  EXPECT_EQ(Current(sm, 0), "Movement");
  EXPECT_EQ(Current(sm, 1), "Rest");
  EXPECT_FALSE(sm->IsInTransition(1));
  EXPECT_FLOAT_EQ(sm->GetCurrentStateInfo(0).normalizedTime, 0.f);
  EXPECT_TRUE(HookLog().empty()) << "nothing runs inside Rebind";
  runtime.Step(kFrame);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"enter Movement current=Movement"}))
      << "the entry state is entered again on the next advance";
}

// Each state carries a tagged trace hook. On C the trace hook is listed before the chain hook, so
// "enter C" is logged before the chain hook moves on to D.
const char* kHookMachine = R"({
  "parameters": [ { "name": "Go", "type": "trigger" } ],
  "layers": [ { "states": [
    { "name": "A", "length": 1, "loop": true, "hooks": [ { "type": "AnimTraceHook", "fields": { "tag": "a" } } ],
      "transitions": [ { "to": "B", "duration": 0.1, "conditions": [ { "parameter": "Go" } ] } ] },
    { "name": "B", "length": 1, "loop": true, "hooks": [ { "type": "AnimTraceHook", "fields": { "tag": "b" } } ] },
    { "name": "C", "length": 1, "hooks": [ { "type": "AnimTraceHook", "fields": { "tag": "c" } },
                                            { "type": "AnimChainHook", "fields": { "then": "D" } } ] },
    { "name": "D", "length": 1, "hooks": [ { "type": "AnimTraceHook", "fields": { "tag": "d" } } ] } ] } ] })";

TEST_F(StateMachines, HookOrderOnTransitionsAndDestinationCurrentDuringExit) {
  StateMachine* sm = Make(kHookMachine);
  runtime.Step(kFrame);
  sm->SetTrigger("Go");
  runtime.Step(kFrame);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"enter A current=A tag=a", "enter B current=A next=B tag=b"}))
      << "the destination is entered when the cross-fade starts";
  HookLog().clear();
  // Six frames make up the 0.1 s fade, so A is left within them. B gets no second enter line when
  // it becomes current, as it was entered when the fade began.
  runtime.StepFrames(6, kFrame);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"exit A current=B tag=a"}))
      << "the source exits when the cross-fade ends, with the destination current";

  // Play switches at once: enter of the new state, then exit of the old one. A hook that plays
  // another state has that change's hooks run after the ones already due.
  HookLog().clear();
  // Everything happens inside this call, without a step. C's enter hooks run and the second one
  // plays D. The exit of B was already due, so it runs next and sees D as current; only then come
  // D's enter and C's two exits.
  sm->Play("C");
  EXPECT_EQ(Current(sm), "D");
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"enter C current=C tag=c", "chain enter C", "exit B current=D tag=b",
                                                 "enter D current=D tag=d", "exit C current=D tag=c",
                                                 "chain exit C"}));

  // Returns the first matching hook in state order, which is A's, although D is current by now.
  // GetHooks gives all four in the same order, so index 1 is B's.
  auto* hook = sm->GetHook<AnimTraceHook>();
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(&hook->object(), &sm->object()) << "hooks reach the state machine's object";
  EXPECT_EQ(&hook->stateMachine(), sm);
  EXPECT_EQ(hook->hookStateName(), "A");
  EXPECT_EQ(sm->GetHooks<AnimTraceHook>().size(), 4u);
  EXPECT_EQ(sm->object().GetComponent<AnimTraceHook>(), nullptr) << "hooks are not object components";
  EXPECT_GT(sm->GetHooks<AnimTraceHook>()[1]->updates, 0) << "B ran its update hook while current";

  // Another instance has hooks of its own.
  StateMachine* other = Make(kHookMachine, "Test");
  // Both machines use the same JSON, so a hook shared through the asset would show up here as an
  // equal pointer.
  EXPECT_NE(other->GetHook<AnimTraceHook>(), hook);
}

TEST_F(StateMachines, AnyStateTransitionInterruptsACrossFade) {
  StateMachine* sm = Make(R"({
    "parameters": [ { "name": "Go", "type": "bool" }, { "name": "Hit", "type": "trigger" } ],
    "layers": [ { "anyState": [ { "to": "C", "duration": 0.1, "conditions": [ { "parameter": "Hit" } ] } ],
      "states": [
        { "name": "A", "length": 1, "loop": true, "hooks": [ { "type": "AnimTraceHook" } ],
          "transitions": [ { "to": "B", "duration": 0.5, "conditions": [ { "parameter": "Go" } ] } ] },
        { "name": "B", "length": 1, "loop": true, "hooks": [ { "type": "AnimTraceHook" } ] },
        { "name": "C", "length": 1, "hooks": [ { "type": "AnimTraceHook" } ] } ] } ] })");
  sm->SetBool("Go", true);
  // Leaves the 0.5 s fade from A to B barely begun, so the trigger arrives with B as the next
  // state and A still current.
  runtime.StepFrames(3, kFrame);
  ASSERT_EQ(sm->GetNextStateInfo(0).name, "B");
  HookLog().clear();
  sm->SetTrigger("Hit");
  runtime.Step(kFrame);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"exit A current=B next=C", "enter C current=B next=C"}))
      << "the running cross-fade ends (its source exits), then the new one starts from its destination";
  HookLog().clear();
  // The second fade lasts 0.1 s, or six frames. B, current since the interruption, exits only when
  // that fade is finished.
  runtime.StepFrames(6, kFrame);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"exit B current=C"}));
  EXPECT_EQ(Current(sm), "C");
}

TEST_F(StateMachines, AnyStateTransitionsComeFirstAndRespectSelfTransition) {
  StateMachine* sm = Make(R"({
    "parameters": [ { "name": "Hit", "type": "trigger" }, { "name": "Down", "type": "bool" } ],
    "layers": [ { "anyState": [
        { "to": "Hurt", "conditions": [ { "parameter": "Hit" } ] },
        { "to": "Fall", "conditions": [ { "parameter": "Down" } ] } ],
      "states": [
        { "name": "Idle", "length": 1, "loop": true, "transitions": [ { "to": "Walk", "conditions": [ { "parameter": "Hit" } ] } ] },
        { "name": "Walk", "length": 1, "loop": true },
        { "name": "Hurt", "length": 1 },
        { "name": "Fall", "length": 1, "events": [ { "time": 0, "method": "Step" } ] } ] } ] })");
  // Idle has a transition of its own on the same trigger, leading to Walk, so the state reached
  // tells which list was looked at first.
  sm->SetTrigger("Hit");
  runtime.Step(kFrame);
  EXPECT_EQ(Current(sm), "Hurt") << "any-state transitions are checked before the state's own";
  // Down stays true for all ten frames. Fall has an event at time 0 that fires on each start of
  // the state, so a single Step call proves it was entered once.
  sm->SetBool("Down", true);
  runtime.StepFrames(10, kFrame);
  EXPECT_EQ(Current(sm), "Fall");
  EXPECT_EQ(recorder->CountOf("Step"), 1) << "a held condition does not restart the state it leads to";
}

TEST_F(StateMachines, EventsReachEveryComponentWithTheMethodAndCarryTheirArgument) {
  // Written before Make, because loading an asset looks up the templates its events name and fails
  // when one is absent.
  dir.Write("templates/Fx/Spark.json", R"({ "name": "Spark" })");
  StateMachine* sm = Make(R"({
    "layers": [ { "states": [ { "name": "Go", "length": 1, "events": [
        { "time": 0.1, "method": "Step" }, { "time": 0.2, "method": "Count", "int": 3 },
        { "time": 0.3, "method": "Push", "float": 1.5 }, { "time": 0.4, "method": "Spawn", "template": "Fx/Spark" },
        { "time": 0.5, "method": "Nobody" }, { "time": 0.6, "method": "Nobody" } ] } ] } ] })");
  // Only Step exists on both components. The other events find a receiver on the recorder alone,
  // which leaves this one with a count of 1.
  auto* other = sm->object().AddComponent<AnimOtherListener>();
  other->SetEnabled(false);
  engine::LogCapture log;
  runtime.StepSeconds(1.f, 0.05f);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Step", "Count 3", "Push 1.500000", "Spawn Fx/Spark"}));
  EXPECT_EQ(other->steps, 1) << "disabled components get animation events too";
  // Two events name this method, at 0.5 and 0.6 s, and the clip passes both; the second is dropped
  // without another warning.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'Nobody'"), 1u) << "a method nobody has is reported once";
}

TEST_F(StateMachines, DampedFloatIsSmoothAndFrameRateIndependent) {
  std::vector<float> after;
  for (float fps : {30.f, 60.f, 120.f}) {
    StateMachine* sm = Make(R"({ "parameters": [ { "name": "SHorizontal", "type": "float" } ],
                                 "layers": [ { "states": [ { "name": "Idle", "length": 1 } ] } ] })");
    float last = 0.f;
    bool monotonic = true;
    // The same 0.3 s at each rate: 9, 18 and 36 calls. The runtime is not stepped at all, as the
    // damping happens inside SetFloat from the time passed to it.
    for (int i = 0; i < static_cast<int>(fps * 0.3f); ++i) {
      sm->SetFloat("SHorizontal", 1.f, 0.2f, 1.f / fps);
      float v = sm->GetFloat("SHorizontal");
      // Checks two things at once: the value does not fall back between calls, and it does not
      // overshoot the target of 1.
      monotonic = monotonic && v >= last && v <= 1.f;
      last = v;
    }
    EXPECT_TRUE(monotonic) << fps << " fps";
    after.push_back(last);
  }
  EXPECT_GT(after[0], 0.5f);
  EXPECT_LT(after[0], 0.95f) << "damping takes time";
  EXPECT_NEAR(after[0], after[1], 0.02f);
  EXPECT_NEAR(after[1], after[2], 0.02f);

  StateMachine* sm = Make(R"({ "parameters": [ { "name": "SHorizontal", "type": "float" } ],
                               "layers": [ { "states": [ { "name": "Idle", "length": 1 } ] } ] })");
  sm->SetFloat("SHorizontal", 0.7f, 0.f, kFrame);
  EXPECT_FLOAT_EQ(sm->GetFloat("SHorizontal"), 0.7f) << "no damping time sets the value";
  // A value that is not a number is ignored, and the parameter keeps its earlier 0.7.
  sm->SetFloat("SHorizontal", NAN);
  EXPECT_FLOAT_EQ(sm->GetFloat("SHorizontal"), 0.7f);
}

TEST_F(StateMachines, UnknownOrMistypedParametersWarnOncePerName) {
  StateMachine* sm = Make(kTriggerMachine);
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    sm->SetBool("Missing", true);
    // A write of the wrong type is refused, not converted: Go is still false after the loop.
    sm->SetFloat("Go", 1.f);  // a bool
    EXPECT_FALSE(sm->GetBool("Missing"));
  }
  sm->SetTrigger("Other");
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no parameter 'Missing'"), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'Go' is a bool, not a float"), 1u);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no parameter 'Other'"), 1u);
  EXPECT_FALSE(sm->GetBool("Go"));
  EXPECT_TRUE(sm->HasParameter("Hit"));
  EXPECT_FALSE(sm->HasParameter("Missing"));
}

TEST_F(StateMachines, OnlyEnabledMachinesOfActiveObjectsAdvance) {
  StateMachine* sm = Make(kEventMachine);
  sm->SetEnabled(false);
  runtime.StepFrames(10, kFrame);
  // The entry state can be read before the machine has ever advanced, and it stands at 0.
  EXPECT_FLOAT_EQ(sm->GetCurrentStateInfo(0).normalizedTime, 0.f);
  sm->SetEnabled(true);
  sm->object().SetActive(false);
  runtime.StepFrames(10, kFrame);
  EXPECT_FLOAT_EQ(sm->GetCurrentStateInfo(0).normalizedTime, 0.f);
  sm->object().SetActive(true);
  runtime.StepFrames(10, kFrame);
  // Only the ten frames since reactivation count. The twenty spent disabled or inactive are not
  // made up for afterwards.
  EXPECT_NEAR(sm->GetCurrentStateInfo(0).normalizedTime, 10 * kFrame, 1e-5);
  sm->speed = 2.f;
  runtime.StepFrames(10, kFrame);
  // The machine's speed scales the time added: 10 frames at speed 1 and 10 at speed 2 give 30
  // frames of clip time.
  EXPECT_NEAR(sm->GetCurrentStateInfo(0).normalizedTime, 30 * kFrame, 1e-5);
  runtime.Destroy(&sm->object());
  runtime.Step(kFrame);
  runtime.Step(kFrame);
  // The system must let go of a destroyed machine by itself, or it would go on advancing an object
  // that no longer exists.
  EXPECT_EQ(runtime.GetSystem<engine::StateMachineSystem>().machineCount(), 0u);
}

TEST_F(StateMachines, BonesAreNamedDescendants) {
  StateMachine* sm = Make(kEventMachine);
  engine::Object* hips = runtime.CreateObject("Hips", &sm->transform());
  // The second argument is the parent, giving the chain Fighter, Hips, LeftArm, LeftHand. The
  // search therefore has to go down through several levels, not just the direct children.
  engine::Object* hand = runtime.CreateObject("LeftHand", &runtime.CreateObject("LeftArm", &hips->transform())->transform());
  EXPECT_EQ(sm->GetBoneTransform("LeftHand"), &hand->transform());
  EXPECT_EQ(sm->GetBoneTransform("Hips"), &hips->transform());
  EXPECT_EQ(sm->GetBoneTransform("Head"), nullptr);
  EXPECT_EQ(sm->GetBoneTransform("Fighter"), nullptr) << "the object itself is not a bone";
}

TEST_F(StateMachines, TemplatesNameTheirStateMachine) {
  dir.Write("statemachines/Fighters/Base.json", kTriggerMachine);
  // An asset is named by its path under "statemachines" without the extension, here with a
  // subfolder in it.
  dir.Write("templates/Sora.json", R"({ "name": "Sora", "components": [
      { "type": "StateMachine", "fields": { "asset": "Fighters/Base", "speed": 1.5 } } ] })");
  dir.Write("templates/Broken.json", R"({ "name": "Broken", "components": [
      { "type": "StateMachine", "fields": { "asset": "Fighters/Nothing" } } ] })");
  // Instantiate is given no runtime, yet stepping the fixture's runtime further down moves the new
  // machine.
  engine::Object* sora = engine::Instantiate(engine::Assets::LoadTemplate("Sora"));
  ASSERT_NE(sora, nullptr);
  auto* sm = sora->GetComponent<StateMachine>();
  ASSERT_NE(sm, nullptr);
  EXPECT_EQ(sm->asset->name(), "Fighters/Base");
  EXPECT_FLOAT_EQ(sm->speed, 1.5f);
  // Through reflection the asset field reads as its name in text, the same form in which the
  // template gives it.
  EXPECT_EQ(sm->classInfo()->FindField("asset")->get(*sm), "Fighters/Base");
  sm->SetTrigger("Hit");
  runtime.Step(kFrame);
  EXPECT_EQ(Current(sm), "Hit");

  std::string error;
  // A state machine that cannot be found fails the whole template, and the error names the
  // template file as well as the component and field at fault.
  EXPECT_EQ(engine::Assets::LoadTemplate("Broken", error), nullptr);
  EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
  EXPECT_NE(error.find("(StateMachine).asset"), std::string::npos) << error;
}

TEST_F(StateMachines, InvalidAssetsFailWithFileAndPlace) {
  dir.Write("templates/Real.json", R"({ "name": "Real" })");
  // Builds a one-layer machine around the part under test. The given state is index 0 and "Other"
  // always follows at index 1, which is why a duplicate is reported at states[1]. The last
  // argument is placed inside the layer after its states, so it must begin with a comma.
  auto machine = [](const std::string& params, const std::string& state, const std::string& more = "") {
    return R"({ "parameters": [ )" + params + R"( ], "layers": [ { "states": [ )" + state +
           R"(, { "name": "Other", "length": 1 } ] )" + more + " } ] }";
  };
  const std::string idle = R"({ "name": "Idle", "length": 1 })";
  // The expected text is searched for within the error, so it needs to hold only the place and the
  // start of the message.
  struct Case {
    std::string json;
    const char* expected;
  };
  // Most entries break one thing and keep the rest valid, so that no other check answers first.
  // The transition to "Nowhere", for instance, has an exit time, as without one it would also lack
  // a reason to fire.
  std::vector<Case> cases = {
      {R"({ "name": "x", )", "line"},
      {R"({ "layers": [] })", "layers: a state machine needs at least one layer"},
      {R"({ "layers": [ { "states": [ { "name": "A", "length": 1 } ] } ], "colour": 1 })", "root: unknown key 'colour'"},
      {machine(R"({ "name": "P", "type": "double" })", idle), "parameters[0] (P).type: expected \"bool\""},
      {machine(R"({ "name": "P", "type": "int", "default": 1.5 })", idle), "parameters[0] (P).default: expected a 32-bit integer"},
      {machine(R"({ "name": "P", "type": "bool" }, { "name": "P", "type": "int" })", idle), "a second parameter named 'P'"},
      {machine("", R"({ "name": "Idle", "length": -1 })"), "layers[0].states[0] (Idle).length: expected a number"},
      {machine("", R"({ "name": "Idle" })"), "layers[0].states[0] (Idle): missing \"length\""},
      {machine("", R"({ "name": "Idle", "length": 1, "speed": -2 })"), "(Idle).speed: expected a number from 0"},
      {machine("", R"({ "name": "Other", "length": 1 })"), "layers[0].states[1]: a second state named 'Other'"},
      {machine("", idle, R"(, "entry": "Nope")"), "layers[0].entry: unknown state 'Nope'"},
      {machine("", R"({ "name": "Idle", "length": 1, "events": [ { "time": 2, "method": "Step" } ] })"),
       "(Idle).events[0].time: expected a number from 0 to 1"},
      {machine("", R"({ "name": "Idle", "length": 1, "events": [ { "time": 0.5, "method": "M", "int": 1, "float": 2 } ] })"),
       "(Idle).events[0]: an event takes at most one argument"},
      {machine("", R"({ "name": "Idle", "length": 1, "events": [ { "time": 0.5, "method": "M", "template": "Gone" } ] })"),
       "(Idle).events[0].template: no template 'Gone'"},
      {machine("", R"({ "name": "Idle", "length": 1, "events": [ { "time": 0.5 } ] })"), "(Idle).events[0]: missing \"method\""},
      {machine("", R"({ "name": "Idle", "length": 1, "hooks": [ { "type": "NoSuchHook" } ] })"),
       "(Idle).hooks[0] (NoSuchHook): unknown state hook class 'NoSuchHook'"},
      {machine("", R"({ "name": "Idle", "length": 1, "hooks": [ { "type": "AnimRecorder" } ] })"),
       "(Idle).hooks[0] (AnimRecorder): 'AnimRecorder' is not a state hook"},
      {machine("", R"({ "name": "Idle", "length": 1, "hooks": [ { "type": "AnimTraceHook", "fields": { "tga": "x" } } ] })"),
       "(Idle).hooks[0] (AnimTraceHook).tga: unknown field 'tga'"},
      {machine("", R"({ "name": "Idle", "length": 1, "hooks": [ { "type": "AnimTraceHook", "fields": { "tag": 5 } } ] })"),
       "(Idle).hooks[0] (AnimTraceHook).tag: expected a text"},
      {machine("", R"({ "name": "Idle", "length": 1, "transitions": [ { "to": "Nowhere", "exitTime": 1 } ] })"),
       "(Idle).transitions[0].to: unknown state 'Nowhere'"},
      {machine("", R"({ "name": "Idle", "length": 1, "transitions": [ { "to": "Other" } ] })"),
       "(Idle).transitions[0]: a transition needs a condition or an exit time"},
      {machine("", R"({ "name": "Idle", "length": 1, "transitions": [ { "to": "Other",
                       "conditions": [ { "parameter": "Ghost" } ] } ] })"),
       "(Idle).transitions[0].conditions[0].parameter: unknown parameter 'Ghost'"},
      {machine(R"({ "name": "B", "type": "bool" })", R"({ "name": "Idle", "length": 1, "transitions": [ { "to": "Other",
                       "conditions": [ { "parameter": "B", "mode": "greater", "value": 1 } ] } ] })"),
       "conditions[0].mode: a bool condition is \"true\" or \"false\""},
      {machine(R"({ "name": "N", "type": "int" })", R"({ "name": "Idle", "length": 1, "transitions": [ { "to": "Other",
                       "conditions": [ { "parameter": "N", "mode": "less" } ] } ] })"),
       "conditions[0]: missing \"value\""},
      {machine(R"({ "name": "T", "type": "trigger" })", R"({ "name": "Idle", "length": 1, "transitions": [ { "to": "Other",
                       "conditions": [ { "parameter": "T", "mode": "false" } ] } ] })"),
       "conditions[0].mode: a trigger condition is \"trigger\""},
      {machine("", idle, R"(, "anyState": [ { "to": "Other", "exitTime": 0.5, "duration": -1 } ])"),
       "layers[0].anyState[0].duration: expected a number from 0"},
  };
  for (const Case& c : cases) {
    dir.Write("statemachines/Bad.json", c.json);
    // Every case reuses the name "Bad", so anything kept under it from an earlier round must be
    // dropped before the rewritten file is loaded.
    engine::Assets::ClearCache();
    std::string error;
    EXPECT_EQ(engine::StateMachineAsset::Load("Bad", error), nullptr) << c.json;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot: " << error;
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << "the file is named: " << error;
  }

  // The same skeleton with valid parts loads (the table's failures are the parts, not the frame).
  dir.Write("statemachines/Good.json",
            machine(R"({ "name": "N", "type": "int" })",
                    R"({ "name": "Idle", "length": 1, "events": [ { "time": 0.5, "method": "M", "template": "Real" } ],
                         "transitions": [ { "to": "Other", "conditions": [ { "parameter": "N", "mode": "greater", "value": 1 } ] } ] })"));
  std::string error;
  EXPECT_NE(engine::StateMachineAsset::Load("Good", error), nullptr) << error;
  EXPECT_EQ(engine::StateMachineAsset::Load("../escape", error), nullptr);
}

}  // namespace
