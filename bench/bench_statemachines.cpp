// One frame of 100 fighter-like animation state machines: 11 parameters, 15 states, any-state
// transitions on triggers, footstep and attack events, a state hook on the hit states.
#include <benchmark/benchmark.h>

#include "engine/anim/StateMachine.h"
#include "engine/anim/StateMachineSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflection.h"
#include "support/TempDir.h"

namespace {

// Receives the animation events: Movement's events call Footstep and the two basic attacks' events
// call SpawnAttack. Each call only bumps a counter, so the handlers add next to nothing to the
// measured time, and Report reads the counts afterwards.
struct BenchFighterEvents : engine::Component {
  int steps = 0;
  int spawns = 0;
  void Footstep() { ++steps; }
  // The unnamed string parameter takes the event's "string" value, such as "Punch" or "Kick"; it
  // is part of the signature but does not affect the count.
  void SpawnAttack(std::string) { ++spawns; }
};

// Hook attached to the hit1 state in the JSON. With the default of true, entering a state changes
// nothing; hit1 sets keepStunned to false, so each entry writes the Stunned parameter and the
// benchmark includes a hook that does some work.
struct BenchRecoverHook : engine::StateHook {
  bool keepStunned = true;
  void OnStateEnter(engine::StateMachine& m, const engine::StateInfo&, int) override {
    if (!keepStunned) m.SetBool("Stunned", false);
  }
};

}  // namespace

// These strings are what the "method" entries in kFighter refer to, so renaming a method here
// means changing the JSON as well.
ENGINE_REFLECT(BenchFighterEvents) {
  Method("Footstep", &BenchFighterEvents::Footstep);
  Method("SpawnAttack", &BenchFighterEvents::SpawnAttack);
}
ENGINE_REFLECT(BenchRecoverHook) {
  // Declares the hook's base type to reflection; the JSON names the hook by its type name and
  // fills keepStunned through the field registered below.
  Base<engine::StateHook>();
  Field("keepStunned", &BenchRecoverHook::keepStunned);
}

namespace {

// The graph is tied to the C++ code by name alone: parameters, event methods, the hook type and
// its field must match the strings used elsewhere here. With Attack true and both Vertical and
// BasicAttack at 0, for instance, the conditions of Movement's first transition hold, and
// BasicAttack's event then calls SpawnAttack with "Punch".
const char* kFighter = R"({
  "parameters": [
    { "name": "Horizontal", "type": "float" }, { "name": "Vertical", "type": "float" },
    { "name": "Attack", "type": "bool" }, { "name": "Jump", "type": "bool" }, { "name": "Stunned", "type": "bool" },
    { "name": "BasicAttack", "type": "int" },
    { "name": "Hit", "type": "trigger" }, { "name": "Falling", "type": "trigger" }, { "name": "Block", "type": "trigger" },
    { "name": "Special", "type": "trigger" }, { "name": "Death", "type": "trigger" } ],
  "layers": [ { "name": "Base", "entry": "Movement",
    "anyState": [
      { "to": "hit1", "duration": 0.05, "conditions": [ { "parameter": "Hit" } ] },
      { "to": "Falling", "duration": 0.05, "conditions": [ { "parameter": "Falling" } ] },
      { "to": "Block", "duration": 0.05, "conditions": [ { "parameter": "Block" } ] },
      { "to": "Special", "conditions": [ { "parameter": "Special" } ] },
      { "to": "StandUp", "conditions": [ { "parameter": "Death" } ] } ],
    "states": [
      { "name": "Movement", "length": 1, "loop": true,
        "events": [ { "time": 0.25, "method": "Footstep" }, { "time": 0.75, "method": "Footstep" } ],
        "transitions": [
          { "to": "BasicAttack", "duration": 0.1, "conditions": [ { "parameter": "Attack" },
              { "parameter": "Vertical", "mode": "equals", "value": 0 }, { "parameter": "BasicAttack", "mode": "equals", "value": 0 } ] },
          { "to": "BasicAttack2", "duration": 0.1, "conditions": [ { "parameter": "Attack" },
              { "parameter": "BasicAttack", "mode": "equals", "value": 1 } ] },
          { "to": "UpAttack", "duration": 0.1, "conditions": [ { "parameter": "Attack" }, { "parameter": "Vertical", "mode": "greater", "value": 0.5 } ] },
          { "to": "DownAttack", "duration": 0.1, "conditions": [ { "parameter": "Attack" }, { "parameter": "Vertical", "mode": "less", "value": -0.5 } ] },
          { "to": "JumpR", "conditions": [ { "parameter": "Jump" }, { "parameter": "Horizontal", "mode": "greater", "value": 0.5 } ] },
          { "to": "JumpL", "conditions": [ { "parameter": "Jump" }, { "parameter": "Horizontal", "mode": "less", "value": -0.5 } ] } ] },
      { "name": "BasicAttack", "length": 0.6, "events": [ { "time": 0.2, "method": "SpawnAttack", "string": "Punch" } ],
        "transitions": [ { "to": "Movement", "exitTime": 0.9, "duration": 0.1 } ] },
      { "name": "BasicAttack2", "length": 0.6, "events": [ { "time": 0.2, "method": "SpawnAttack", "string": "Kick" } ],
        "transitions": [ { "to": "Movement", "exitTime": 0.9, "duration": 0.1 } ] },
      { "name": "UpAttack", "length": 0.8, "transitions": [ { "to": "Movement", "exitTime": 0.9, "duration": 0.1 } ] },
      { "name": "DownAttack", "length": 0.8, "transitions": [ { "to": "Movement", "exitTime": 0.9, "duration": 0.1 } ] },
      { "name": "LeftAttack", "length": 0.8, "transitions": [ { "to": "Movement", "exitTime": 0.9 } ] },
      { "name": "RightAttack", "length": 0.8, "transitions": [ { "to": "Movement", "exitTime": 0.9 } ] },
      { "name": "JumpR", "length": 0.5, "transitions": [ { "to": "Movement", "exitTime": 1 } ] },
      { "name": "JumpL", "length": 0.5, "transitions": [ { "to": "Movement", "exitTime": 1 } ] },
      { "name": "Block", "length": 0.4, "loop": true,
        "transitions": [ { "to": "Movement", "exitTime": 0.5, "conditions": [ { "parameter": "Jump", "mode": "false" } ] } ] },
      { "name": "hit1", "length": 0.5, "hooks": [ { "type": "BenchRecoverHook", "fields": { "keepStunned": false } } ],
        "transitions": [ { "to": "Movement", "exitTime": 1, "duration": 0.1 } ] },
      { "name": "hit2", "length": 0.5, "transitions": [ { "to": "Movement", "exitTime": 1 } ] },
      { "name": "Falling", "length": 0.7, "transitions": [ { "to": "StandUp", "exitTime": 1 } ] },
      { "name": "StandUp", "length": 0.9, "transitions": [ { "to": "Movement", "exitTime": 1, "duration": 0.1 } ] },
      { "name": "Special", "length": 1.5, "transitions": [ { "to": "Movement", "exitTime": 1, "duration": 0.2 } ] } ] } ] })";

// Member order matters: members are destroyed in reverse, so the runtime goes before the folder
// its asset was read from. The machines vector holds plain pointers that it does not own, and they
// are used only while the scene lives.
struct Scene {
  testsupport::TempDir dir;
  engine::Runtime runtime;
  std::vector<engine::StateMachine*> machines;

  Scene() {
    // The file has to be written before the load below, and the asset root has to point at this
    // folder, because Load is given only the bare name "BenchFighter".
    dir.Write("statemachines/BenchFighter.json", kFighter);
    engine::Assets::SetRoot(dir.path());
    std::string error;
    auto asset = engine::StateMachineAsset::Load("BenchFighter", error);
    // A graph that fails to load stops the benchmark with the loader's message instead of timing
    // machines that have no asset.
    if (!asset) throw std::runtime_error(error);
    for (int i = 0; i < 100; ++i) {
      engine::Object* o = runtime.CreateObject("Fighter " + std::to_string(i));
      o->AddComponent<BenchFighterEvents>();
      auto* sm = o->AddComponent<engine::StateMachine>();
      // All the machines share one loaded asset; it must be set before Play, which names a state
      // in it.
      sm->asset = asset;
      // Fighter 25 starts at 0.25 and fighter 75 at 0.75. Spreading the phases keeps the footsteps
      // from all firing in the same frame, so the load is even from frame to frame.
      sm->Play("Movement", 0, static_cast<float>(i) / 100.f);  // staggered phases
      machines.push_back(sm);
    }
    // One full step runs outside the timed loop, so work done only on a first step is not
    // measured.
    runtime.Step(1.f / 60.f);
  }
  // The asset root is shared by the whole process, so it is put back before this scene's folder
  // goes away.
  ~Scene() { engine::Assets::SetRoot(VANTOR_ASSETS_DIR); }

  // Animation events per frame, to show the machines are busy.
  void Report(benchmark::State& state, int64_t frames) {
    double events = 0;
    for (auto* sm : machines) {
      auto* e = sm->GetComponent<BenchFighterEvents>();
      events += e->steps + e->spawns;
    }
    // Were all 100 machines to stay in Movement, two footsteps a second each would give 200 / 60,
    // about 3.3 events per frame. The check keeps a run without frames from dividing by zero.
    state.counters["events/frame"] = frames > 0 ? events / static_cast<double>(frames) : 0.0;
  }

  // Some fighters get a trigger or an attack each frame, as a battle would give them.
  void Input(int64_t frame) {
    auto* sm = machines[static_cast<size_t>(frame % 100)];
    switch (frame % 4) {
      case 0: sm->SetTrigger("Hit"); break;
      case 1: sm->SetBool("Attack", true); break;
      case 2: sm->SetBool("Attack", false); break;
      case 3: sm->SetTrigger("Block"); break;
    }
  }
};

void BM_Advance100StateMachines(benchmark::State& state) {
  Scene scene;
  auto& system = scene.runtime.GetSystem<engine::StateMachineSystem>();
  int64_t frame = 0;
  for (auto _ : state) {
    scene.Input(frame++);
    // Advances the state machine system directly instead of stepping the whole runtime, so other
    // systems stay out of the measurement. The single Input call is timed with it.
    system.AdvanceStateMachines(1.f / 60.f);
  }
  scene.Report(state, frame);
  // The label is only text printed beside the result; nothing here compares the time with it.
  state.SetLabel("target: at most 20 us per frame");
}
BENCHMARK(BM_Advance100StateMachines)->Unit(benchmark::kMicrosecond);

// The same frame with the parameter writes a fighter's input makes every frame (damped strafe
// values and the attack flag).
void BM_Advance100StateMachinesWithParameterWrites(benchmark::State& state) {
  Scene scene;
  auto& system = scene.runtime.GetSystem<engine::StateMachineSystem>();
  int64_t frame = 0;
  for (auto _ : state) {
    scene.Input(frame++);
    // Adds 300 writes per frame, three for each machine, so the difference from the benchmark
    // above is roughly what parameter writes cost. The flag written here is Jump; Attack changes
    // only through Input.
    for (auto* sm : scene.machines) {
      sm->SetFloat("Horizontal", 0.f);
      // The last two arguments are the damping time and the time step, which has to match the step
      // passed to AdvanceStateMachines below.
      sm->SetFloat("Vertical", 0.f, 0.2f, 1.f / 60.f);
      sm->SetBool("Jump", false);
    }
    system.AdvanceStateMachines(1.f / 60.f);
  }
  scene.Report(state, frame);
}
BENCHMARK(BM_Advance100StateMachinesWithParameterWrites)->Unit(benchmark::kMicrosecond);

}  // namespace
