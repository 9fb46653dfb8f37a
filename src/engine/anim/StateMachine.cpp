/*
 * Runs the layered state machine an asset describes: parameters select transitions, a layer plays
 * one state or cross-fades between two, and hooks and animation events are called on the way.
 * Access to parameters or layers first rebuilds the instance if the asset was replaced. Advance is
 * the per-frame path, layer by layer: time, events, end of a fade, transitions, update hooks.
 * State changes only queue hook calls; DrainHooks runs them afterwards. Callbacks may change
 * state, replace the asset or destroy the machine, so a life token, an instance serial and layer
 * generations are checked after them.
 */
#include "engine/anim/StateMachine.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/StateMachineSystem.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/Reflection.h"

namespace engine {
namespace {

// A frame that passes more loops than this (a tiny clip at a huge speed) fires the events of the
// last passes only.
constexpr double kMaxPassesPerFrame = 100.0;

// Hook fields are set again for every instance; templates load through the asset cache.
class HookInstanceContext : public LoadContext {
 public:
  TemplateRef LoadTemplate(std::string_view resourcePath, std::string& error) override {
    return Assets::LoadTemplate(resourcePath, error);
  }
  // Object references resolve to null here, so a hook's asset fields get no scene object.
  Object* ResolveObject(std::string_view) override { return nullptr; }
  std::shared_ptr<const void> LoadShared(std::string_view kind, std::string_view name,
                                         std::string& error) override {
    return Assets::LoadShared(kind, name, error);
  }
};

double NonNegativeOrZero(float v) { return std::isfinite(v) && v > 0.f ? static_cast<double>(v) : 0.0; }

}  // namespace

StateMachine::StateMachine() = default;

StateMachine::~StateMachine() {
  // Hooks that started routines or delayed calls stop them before they go.
  if (object_)
    for (auto& h : hooks_) {
      object_->runtime().StopRoutinesOf(*h);
      object_->runtime().CancelInvoke(*h, {});
    }
}

// --- instance -------------------------------------------------------------------------------------

void StateMachine::EnsureInstance() const {
  // A pointer comparison, cheap enough to repeat on each access. The const_cast lets const getters
  // trigger the rebuild too. Pointers into params_ or layers_ taken before this call may dangle
  // after it.
  if (asset.get() != builtFor_) const_cast<StateMachine*>(this)->BuildInstance();
}

// Stops what the hooks started, then drops them. The raw pointers in stateHooks_ must go together
// with their owners in hooks_.
void StateMachine::RetireHooks() {
  for (auto& h : hooks_) {
    if (object_) {
      object_->runtime().StopRoutinesOf(*h);
      object_->runtime().CancelInvoke(*h, {});
    }
    // One of these hooks may be running right now and have replaced the asset itself, so it must
    // outlive its own callback. DrainHooks frees the retired ones when it is done.
    if (draining_) retired_.push_back(std::move(h));
  }
  hooks_.clear();
  stateHooks_.clear();
}

// Rebuilds all per-instance data from the current asset: pending hook calls, parameter values and
// layer progress of the old one are lost. builtFor_ is set before the null check, so a null asset
// also counts as built and isn't rebuilt on each call.
void StateMachine::BuildInstance() {
  RetireHooks();
  hookQueue_.clear();
  hookQueueHead_ = 0;
  params_.clear();
  layers_.clear();
  builtFor_ = asset.get();
  built_ = asset;
  // Loops that call out compare this number with the one they saw before, to notice that their
  // layers, states and hooks are gone.
  ++instanceSerial_;
  if (!built_) return;

  // Same order as the asset's parameters, because FindParam and the conditions use the asset's
  // index directly in params_.
  for (const ParameterDef& p : built_->parameters()) {
    Param v;
    v.b = p.defaultBool;
    v.i = p.defaultInt;
    v.f = p.defaultFloat;
    params_.push_back(v);
  }
  for (const LayerDef& l : built_->layers()) {
    LayerRun run;
    run.current.state = l.entry;
    run.weight = l.weight;
    layers_.push_back(run);
  }
  // One slot per state across all layers, found by the layer's firstGlobalState plus the state's
  // index. With firstGlobalState 3, state 1 of that layer uses slot 4.
  stateHooks_.resize(static_cast<size_t>(built_->stateCount()));
  if (!object_) return;  // hooks live on the state machine's object

  for (size_t li = 0; li < built_->layers().size(); ++li) {
    const LayerDef& layer = built_->layers()[li];
    for (size_t si = 0; si < layer.states.size(); ++si) {
      for (const HookDef& def : layer.states[si].hooks) {
        std::unique_ptr<Component> made = def.type->create();
        auto* hook = dynamic_cast<StateHook*>(made.get());
        if (!hook) continue;  // checked on load
        // Ownership moves from the Component pointer to a StateHook pointer for the same object.
        // When the cast above fails, made still owns the component and destroys it.
        made.release();
        std::unique_ptr<StateHook> owned(hook);
        // Object, machine and position are filled in before the fields, so the hook already knows
        // its place when field setters run.
        static_cast<Component*>(hook)->object_ = object_;
        hook->machine_ = this;
        hook->layer_ = static_cast<int>(li);
        hook->stateName_ = layer.states[si].name;
        HookInstanceContext ctx;
        ctx.file = built_->file();
        for (auto& [fieldName, value] : def.fields.items()) {
          const FieldInfo* field = def.type->FindField(fieldName);
          if (!field) continue;
          std::string error;
          ctx.place = def.place + "." + fieldName;
          // A field that fails to set is logged and the hook is kept with its remaining fields.
          if (!field->set(*hook, value, ctx, error)) Log::Error(built_->file() + ": " + ctx.place + ": " + error);
        }
        ctx.RunFixups();
        for (const auto& e : ctx.errors) Log::Error(e);
        // Hooks run in asset order within a state. The raw pointer stays valid when owned moves
        // into hooks_, since only the owner moves, not the hook.
        stateHooks_[static_cast<size_t>(layer.firstGlobalState) + si].push_back(hook);
        hooks_.push_back(std::move(owned));
      }
    }
  }
}

void StateMachine::OnCreated() {
  EnsureInstance();
  // Guards against registering twice with the system if OnCreated runs again.
  if (!registered_) {
    registered_ = true;
    runtime().GetSystem<StateMachineSystem>().Register(*this);
  }
}

// Disabling only this component leaves the hooks' routines running; the object must be inactive in
// its hierarchy for them to stop.
void StateMachine::OnDisabled() {
  // Routines of hooks end with their object's activity, as those of its components do.
  if (!object().activeInHierarchy())
    for (auto& h : hooks_) runtime().StopRoutinesOf(*h);
}

// Hooks aren't in the object's component list, so the machine has to end their routines and
// delayed calls itself. The hooks stay allocated until a rebuild or the destructor.
void StateMachine::OnDestroyed() {
  for (auto& h : hooks_) {
    runtime().StopRoutinesOf(*h);
    runtime().CancelInvoke(*h, {});
  }
}

// --- messages -------------------------------------------------------------------------------------

void StateMachine::WarnOnce(const std::string& key, const std::string& text) const {
  // insert reports whether the key is new, so a repeated problem is logged once per machine. A
  // rebuild doesn't clear the keys, so a warning already given stays silent under a new asset.
  if (!warned_.insert(key).second) return;
  std::string owner = object_ ? "'" + object_->name + "'" : "(no object)";
  Log::Warning("StateMachine on " + owner + ": " + text);
}

bool StateMachine::ValidLayer(int layer, const char* operation) const {
  EnsureInstance();
  if (!built_) {
    // FindParam and FindTarget use the same "asset" key, so a machine without an asset warns once,
    // whichever call comes first.
    WarnOnce("asset", std::string(operation) + ": no state machine asset");
    return false;
  }
  if (layer >= 0 && static_cast<size_t>(layer) < layers_.size()) return true;
  WarnOnce("layer:" + std::to_string(layer), std::string(operation) + ": no layer " + std::to_string(layer));
  return false;
}

const StateDef& StateMachine::StateOf(int layer, int state) const {
  return built_->layers()[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
}

// --- parameters -----------------------------------------------------------------------------------

const StateMachine::Param* StateMachine::FindParam(std::string_view name, ParameterKind kind,
                                                   bool allowTrigger) const {
  EnsureInstance();
  if (!built_) {
    WarnOnce("asset", "no state machine asset (parameter '" + std::string(name) + "')");
    return nullptr;
  }
  int index = built_->FindParameter(name);
  if (index < 0) {
    WarnOnce("parameter:" + std::string(name), "no parameter '" + std::string(name) + "'");
    return nullptr;
  }
  ParameterKind actual = built_->parameters()[static_cast<size_t>(index)].kind;
  // With allowTrigger a trigger can be read as a bool; setters don't pass it, so SetBool on a
  // trigger is refused with a warning.
  if (actual != kind && !(allowTrigger && actual == ParameterKind::Trigger)) {
    WarnOnce("kind:" + std::string(name), "parameter '" + std::string(name) + "' is a " +
                                              ParameterKindName(actual) + ", not a " + ParameterKindName(kind));
    return nullptr;
  }
  // Points into params_, so it is valid only until the next rebuild; use it at once and don't
  // store it.
  return &params_[static_cast<size_t>(index)];
}

bool StateMachine::HasParameter(std::string_view name) const {
  EnsureInstance();
  return built_ && built_->FindParameter(name) >= 0;
}

void StateMachine::SetBool(std::string_view name, bool value) {
  if (Param* p = FindParam(name, ParameterKind::Bool)) p->b = value;
}

bool StateMachine::GetBool(std::string_view name) const {
  const Param* p = FindParam(name, ParameterKind::Bool, true);
  return p && p->b;
}

void StateMachine::SetInteger(std::string_view name, int value) {
  if (Param* p = FindParam(name, ParameterKind::Int)) p->i = value;
}

int StateMachine::GetInteger(std::string_view name) const {
  const Param* p = FindParam(name, ParameterKind::Int);
  return p ? p->i : 0;
}

void StateMachine::SetFloat(std::string_view name, float value) {
  Param* p = FindParam(name, ParameterKind::Float);
  if (!p) return;
  // A stored NaN would make Greater, Less and Equals conditions fail and would spread through
  // later damping, so the old value is kept instead.
  if (!std::isfinite(value)) {
    WarnOnce("nonfinite:" + std::string(name), "non-finite value for '" + std::string(name) + "' refused");
    return;
  }
  p->f = value;
  // A direct set ends any damping in progress; otherwise the next damped call would start with the
  // old speed.
  p->velocity = 0.f;
}

// Moves the parameter part of the way to the value, so it is meant to be called repeatedly. The
// speed is kept in the parameter between calls, which makes the approach smooth.
void StateMachine::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  Param* p = FindParam(name, ParameterKind::Float);
  if (!p) return;
  if (!std::isfinite(value) || !std::isfinite(dampTime) || !std::isfinite(deltaTime)) {
    WarnOnce("nonfinite:" + std::string(name), "non-finite value for '" + std::string(name) + "' refused");
    return;
  }
  // No damping time means a jump to the value, with the stored speed cleared as in the plain
  // SetFloat.
  if (dampTime <= 0.f) {
    p->f = value;
    p->velocity = 0.f;
    return;
  }
  p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, deltaTime);
}

float StateMachine::GetFloat(std::string_view name) const {
  const Param* p = FindParam(name, ParameterKind::Float);
  return p ? p->f : 0.f;
}

// The trigger stays set until a transition that tests it starts, or until ResetTrigger, Rebind or
// a rebuild clears or resets it.
void StateMachine::SetTrigger(std::string_view name) {
  if (Param* p = FindParam(name, ParameterKind::Trigger)) p->b = true;
}

void StateMachine::ResetTrigger(std::string_view name) {
  if (Param* p = FindParam(name, ParameterKind::Trigger)) p->b = false;
}

// --- states ---------------------------------------------------------------------------------------

bool StateMachine::FindTarget(std::string_view state, int& layer, int& index, const char* operation) const {
  EnsureInstance();
  if (!built_) {
    WarnOnce("asset", std::string(operation) + ": no state machine asset");
    return false;
  }
  // Layer -1 searches the layers in order and writes the first match back to the caller. A state
  // name found in layers 1 and 2 therefore resolves to layer 1.
  if (layer == -1) {
    for (size_t l = 0; l < layers_.size(); ++l) {
      index = built_->FindState(static_cast<int>(l), state);
      if (index >= 0) {
        layer = static_cast<int>(l);
        return true;
      }
    }
  } else if (ValidLayer(layer, operation)) {
    index = built_->FindState(layer, state);
    if (index >= 0) return true;
  } else {
    // ValidLayer has already warned about the bad layer or asset, so no second message about the
    // state follows.
    return false;
  }
  WarnOnce("state:" + std::string(state), std::string(operation) + ": no state '" + std::string(state) + "'");
  return false;
}

bool StateMachine::HasState(int layer, std::string_view state) const {
  EnsureInstance();
  if (!built_) return false;
  if (layer == -1) {
    for (size_t l = 0; l < layers_.size(); ++l)
      if (built_->FindState(static_cast<int>(l), state) >= 0) return true;
    return false;
  }
  return built_->FindState(layer, state) >= 0;
}

// Switches at once, without a fade. Called from inside a hook, the final DrainHooks returns
// immediately and the drain already running picks up the new calls.
void StateMachine::Play(std::string_view state, int layer, float normalizedTime) {
  int index = -1;
  if (!FindTarget(state, layer, index, "Play")) return;
  SwitchTo(layer, index, NonNegativeOrZero(normalizedTime));
  DrainHooks();
}

void StateMachine::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTime) {
  int index = -1;
  if (!FindTarget(state, layer, index, "CrossFade")) return;
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  // The duration is a fraction of the source state's length. During a fade the source is the
  // fade's destination, because BeginFade first completes the running fade. A duration of 0.25
  // from a state 2 seconds long gives 0.5 seconds.
  const StateDef& from = StateOf(layer, run.fading ? run.next.state : run.current.state);
  BeginFade(layer, index, NonNegativeOrZero(normalizedDuration) * from.length, NonNegativeOrZero(normalizedTime));
  DrainHooks();
}

void StateMachine::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float normalizedTime) {
  int index = -1;
  if (!FindTarget(state, layer, index, "CrossFadeInFixedTime")) return;
  BeginFade(layer, index, NonNegativeOrZero(seconds), NonNegativeOrZero(normalizedTime));
  DrainHooks();
}

// Returns parameters and layers to the asset's defaults but keeps the hooks. No Exit calls are
// queued for the states left; the entry states get their Enter call in the next Advance.
void StateMachine::Rebind() {
  EnsureInstance();
  if (!built_) return;
  for (size_t i = 0; i < params_.size(); ++i) {
    const ParameterDef& d = built_->parameters()[i];
    params_[i] = Param{d.defaultBool, d.defaultInt, d.defaultFloat, 0.f};
  }
  for (size_t l = 0; l < layers_.size(); ++l) {
    LayerRun& run = layers_[l];
    // The generation must go on rising through the reset, or an event loop that called Rebind
    // wouldn't notice that its layer changed.
    uint32_t generation = run.generation + 1;
    run = LayerRun{};
    run.current.state = built_->layers()[l].entry;
    run.weight = built_->layers()[l].weight;
    run.generation = generation;
  }
}

StateInfo StateMachine::MakeInfo(int layer, const Playing& p) const {
  StateInfo info;
  if (p.state < 0) return info;
  const StateDef& s = StateOf(layer, p.state);
  info.name = s.name;
  info.clipName = s.name;
  // Playing time grows without limit, but a state that doesn't loop reports at most 1. A looping
  // one keeps its pass count: 2.25 is a quarter into the third pass.
  info.normalizedTime = static_cast<float>(s.loop ? p.time : std::min(p.time, 1.0));
  info.length = s.length;
  info.speed = s.speed;
  info.loop = s.loop;
  info.layer = layer;
  return info;
}

StateInfo StateMachine::GetCurrentStateInfo(int layer) const {
  if (!ValidLayer(layer, "GetCurrentStateInfo")) return {};
  return MakeInfo(layer, layers_[static_cast<size_t>(layer)].current);
}

StateInfo StateMachine::GetNextStateInfo(int layer) const {
  if (!ValidLayer(layer, "GetNextStateInfo")) return {};
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  return run.fading ? MakeInfo(layer, run.next) : StateInfo{};
}

bool StateMachine::IsInTransition(int layer) const {
  if (!ValidLayer(layer, "IsInTransition")) return false;
  return layers_[static_cast<size_t>(layer)].fading;
}

int StateMachine::layerCount() const {
  EnsureInstance();
  return static_cast<int>(layers_.size());
}

std::string StateMachine::GetLayerName(int layer) const {
  if (!ValidLayer(layer, "GetLayerName")) return {};
  return built_->layers()[static_cast<size_t>(layer)].name;
}

int StateMachine::GetLayerIndex(std::string_view layerName) const {
  EnsureInstance();
  if (!built_) return -1;
  for (size_t l = 0; l < built_->layers().size(); ++l)
    if (built_->layers()[l].name == layerName) return static_cast<int>(l);
  return -1;
}

float StateMachine::GetLayerWeight(int layer) const {
  if (!ValidLayer(layer, "GetLayerWeight")) return 0.f;
  return layers_[static_cast<size_t>(layer)].weight;
}

void StateMachine::SetLayerWeight(int layer, float weight) {
  if (!ValidLayer(layer, "SetLayerWeight")) return;
  // Checked before the clamp, since std::clamp lets NaN through.
  if (!std::isfinite(weight)) return WarnOnce("weight", "non-finite layer weight refused");
  layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
}

// --- bones ----------------------------------------------------------------------------------------

namespace {
// Depth first: a child's whole subtree is searched before its next sibling, so a deep match under
// the first child beats a direct second child. The starting object itself is not tested.
Transform* FindDescendant(const Transform& t, std::string_view name) {
  for (Transform* child : t.children()) {
    if (child->object().name == name) return child;
    if (Transform* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}
}  // namespace

Transform* StateMachine::GetBoneTransform(std::string_view boneName) const {
  if (!object_ || boneName.empty()) return nullptr;
  return FindDescendant(object_->transform(), boneName);
}

// --- state changes and hooks ----------------------------------------------------------------------

bool StateMachine::StateHasHooks(int layer, int state) const {
  if (state < 0 || stateHooks_.empty()) return false;
  size_t g = static_cast<size_t>(built_->layers()[static_cast<size_t>(layer)].firstGlobalState + state);
  return g < stateHooks_.size() && !stateHooks_[g].empty();
}

// Records a hook call for later. The info is a snapshot taken now, so a hook sees the state as it
// was when the change happened, even if an earlier hook in the queue has changed it since.
void StateMachine::Queue(HookKind kind, int layer, const Playing& p) {
  if (!StateHasHooks(layer, p.state)) return;
  hookQueue_.push_back(HookCall{kind, layer, p.state, MakeInfo(layer, p)});
}

// Runs queued hook calls in order, including those that the hooks add. Returns false only when a
// hook destroyed the machine; the caller must then return without touching any member. A nested
// call returns true at once and leaves its work to the outer loop, so hooks don't run inside one
// another through the queue.
bool StateMachine::DrainHooks() {
  if (draining_ || hookQueueHead_ >= hookQueue_.size()) return true;
  draining_ = true;
  std::weak_ptr<char> alive = aliveToken();
  while (hookQueueHead_ < hookQueue_.size()) {
    // Taken out of the vector before calling, because a hook that queues more calls can reallocate
    // it.
    HookCall call = std::move(hookQueue_[hookQueueHead_++]);
    const uint64_t serial = instanceSerial_;
    size_t g = static_cast<size_t>(built_->layers()[static_cast<size_t>(call.layer)].firstGlobalState + call.state);
    for (size_t i = 0; i < stateHooks_[g].size(); ++i) {
      StateHook* hook = stateHooks_[g][i];
      // Advance compares this counter to learn whether outside code ran and its conditions need
      // checking again.
      ++callbacks_;
      switch (call.kind) {
        case HookKind::Enter: hook->OnStateEnter(*this, call.info, call.layer); break;
        case HookKind::Update: hook->OnStateUpdate(*this, call.info, call.layer); break;
        case HookKind::Exit: hook->OnStateExit(*this, call.info, call.layer); break;
      }
      // Must come before the serial check, which reads a member of the machine.
      if (alive.expired()) return false;          // the machine itself is gone
      // The rebuild emptied the queue and reset the head, so the outer loop goes on with only what
      // was queued for the new asset.
      if (serial != instanceSerial_) break;       // a new asset: the queue went with the old one
    }
  }
  hookQueue_.clear();
  hookQueueHead_ = 0;
  draining_ = false;
  // No hook callback from this queue is on the stack any more, so hooks replaced during the drain
  // can be destroyed.
  retired_.clear();
  return true;
}

// Changes state at once and drops any fade. The new state's Enter is queued before the Exit of the
// old ones. Switching to the state already playing restarts it and still queues both.
void StateMachine::SwitchTo(int layer, int state, double normalizedTime) {
  LayerRun& run = layers_[static_cast<size_t>(layer)];
  const Playing oldCurrent = run.current;
  const Playing oldNext = run.next;
  // A state replaced before its first Advance never had its Enter queued, so it must get no Exit
  // either.
  const bool currentEntered = run.fading ? run.fadeSourceEntered : run.entered;
  const bool wasFading = run.fading;
  run.current = {state, normalizedTime};
  run.next = {};
  run.fading = false;
  run.entered = true;
  ++run.generation;
  Queue(HookKind::Enter, layer, run.current);
  if (currentEntered) Queue(HookKind::Exit, layer, oldCurrent);
  // A fade's destination had its Enter queued when the fade began, so it is always owed an Exit.
  if (wasFading) Queue(HookKind::Exit, layer, oldNext);
}

void StateMachine::BeginFade(int layer, int state, double seconds, double normalizedTime) {
  // Written as a negation so that NaN also takes the immediate switch; a fade always has a
  // positive duration.
  if (!(seconds > 0.0)) return SwitchTo(layer, state, normalizedTime);
  LayerRun& run = layers_[static_cast<size_t>(layer)];
  // Only one fade runs per layer, so the old one is completed early. With A to B running, a fade
  // to C queues Exit for A and Enter for C, then fades from B.
  if (run.fading) EndFade(layer);
  run.fadeSourceEntered = run.entered;
  run.next = {state, normalizedTime};
  run.fading = true;
  run.fadeElapsed = 0.0;
  run.fadeDuration = seconds;
  // Tells Advance and FireEvents that what they knew about this layer's states is out of date.
  ++run.generation;
  Queue(HookKind::Enter, layer, run.next);
}

// Makes the destination current, keeping the time it has already played. Its Enter was queued by
// BeginFade, so only the source's Exit is queued here.
void StateMachine::EndFade(int layer) {
  LayerRun& run = layers_[static_cast<size_t>(layer)];
  const Playing source = run.current;
  const bool sourceEntered = run.fadeSourceEntered;
  run.current = run.next;
  run.next = {};
  run.fading = false;
  run.entered = true;
  ++run.generation;
  if (sourceEntered) Queue(HookKind::Exit, layer, source);
}

// All conditions must hold, so a transition without conditions passes. Triggers are only read
// here; StartTransition clears them once the transition is chosen.
bool StateMachine::ConditionsHold(const TransitionDef& t) const {
  for (const ConditionDef& c : t.conditions) {
    const Param& p = params_[static_cast<size_t>(c.parameter)];
    const bool isInt = c.kind == ParameterKind::Int;
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::True:
      case ConditionMode::Trigger: ok = p.b; break;
      case ConditionMode::False: ok = !p.b; break;
      case ConditionMode::Greater: ok = isInt ? p.i > c.intValue : p.f > c.floatValue; break;
      case ConditionMode::Less: ok = isInt ? p.i < c.intValue : p.f < c.floatValue; break;
      case ConditionMode::Equals: ok = isInt ? p.i == c.intValue : p.f == c.floatValue; break;
      case ConditionMode::NotEquals: ok = isInt ? p.i != c.intValue : p.f != c.floatValue; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Decides whether this frame's step from before to now allows the transition. With a looping state
// and exit time 0.75, the step 1.7 to 1.8 passes 1.75 and returns true; 1.8 to 1.9 returns false
// until 2.75 is passed.
bool StateMachine::ExitTimeReached(const TransitionDef& t, const StateDef& s, double before, double now) const {
  if (!t.hasExitTime) return true;
  const double e = t.exitTime;
  if (now < e) return false;
  // Without looping the exit time stays reached, so conditions that become true later can still
  // start the transition.
  if (!s.loop) return true;
  // A looping state offers its exit time once per pass: on the frame that passes e, e + 1, ...
  return before < e || std::floor(now - e) > std::floor(before - e);
}

// Starts at most one transition per call: the first one that qualifies in asset order, with
// any-state transitions ahead of the state's own. Exit times are measured on the current state,
// which during a fade is its source.
bool StateMachine::CheckTransitions(int layer, double before, double now) {
  const LayerDef& def = built_->layers()[static_cast<size_t>(layer)];
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  const StateDef& current = StateOf(layer, run.current.state);
  // While fading, the state being entered counts as "self"; otherwise an any-state transition
  // whose conditions still hold would restart its own fade each frame.
  const int destination = run.fading ? run.next.state : run.current.state;
  for (const TransitionDef& t : def.anyState) {
    if (!t.canTransitionToSelf && t.to == destination) continue;
    if (!ExitTimeReached(t, current, before, now) || !ConditionsHold(t)) continue;
    StartTransition(layer, t);
    return true;
  }
  // The state's own transitions wait for the end of a fade; only any-state transitions can
  // interrupt one.
  if (run.fading) return false;
  for (const TransitionDef& t : current.transitions) {
    if (!t.canTransitionToSelf && t.to == run.current.state) continue;
    if (!ExitTimeReached(t, current, before, now) || !ConditionsHold(t)) continue;
    StartTransition(layer, t);
    return true;
  }
  return false;
}

// Clears only the triggers this transition tests; others stay set for later transitions.
void StateMachine::StartTransition(int layer, const TransitionDef& t) {
  for (const ConditionDef& c : t.conditions)
    if (c.mode == ConditionMode::Trigger) params_[static_cast<size_t>(c.parameter)].b = false;
  const LayerRun& run = layers_[static_cast<size_t>(layer)];
  const StateDef& from = StateOf(layer, run.fading ? run.next.state : run.current.state);
  // A duration that isn't fixed is a fraction of the source state's length: 0.25 of 2 seconds is
  // 0.5 seconds. The source is chosen as in CrossFade.
  const double seconds = t.fixedDuration ? t.duration : static_cast<double>(t.duration) * from.length;
  BeginFade(layer, t.to, seconds, t.offset);
}

// --- events ---------------------------------------------------------------------------------------

void StateMachine::FireEvent(const EventDef& e, const std::string& stateName) {
  // Copies: a called method may replace the asset.
  const std::string method = e.method;
  MethodArg arg = e.arg;
  // Template arguments are loaded when the event fires; if that fails, the event is logged and
  // dropped.
  if (e.argKind == ArgKind::Template) {
    std::string error;
    TemplateRef t = Assets::LoadTemplate(e.templatePath, error);
    if (!t) {
      Log::Error("Animation event '" + method + "' of state '" + stateName + "': " + error);
      return;
    }
    arg = t;
  }
  std::weak_ptr<char> alive = aliveToken();
  Object& owner = *object_;
  bool handled = false;
  // Goes by index and reads the size again each time, because a called method may change the
  // component list.
  for (size_t i = 0; i < owner.components().size(); ++i) {
    Component* c = owner.components()[i].get();
    if (c->life().destroyPending || !c->HasMethod(method)) continue;
    handled = true;
    ++callbacks_;
    c->CallMethod(method, arg, false);
    // The machine may have been destroyed by the call, so neither owner nor any member may be used
    // after this.
    if (alive.expired()) return;
  }
  if (!handled)
    WarnOnce("event:" + method, "animation event '" + method + "' of state '" + stateName +
                                    "': no component has that method");
}

// Fires the state's events for the step from before to now. Stop means the machine or its instance
// is gone; Skip means an event changed this layer's state, so the remaining events are dropped.
StateMachine::Flow StateMachine::FireEvents(int layer, int state, double before, double now,
                                            uint32_t generation) {
  const StateDef& s = StateOf(layer, state);
  if (s.events.empty() || !(now > before)) return Flow::Go;
  double firstPass = 0.0;
  double lastPass = 0.0;
  if (s.loop) {
    firstPass = std::floor(before);
    lastPass = std::floor(now);
    // Keeps a huge step from making the loop run very long. From 0 to 250.5, firstPass moves from
    // 0 to 150.
    if (lastPass - firstPass > kMaxPassesPerFrame) {
      WarnOnce("passes:" + s.name, "state '" + s.name + "' loops too fast; events of skipped passes dropped");
      firstPass = lastPass - kMaxPassesPerFrame;
    }
  }
  // Most frames pass no event: look before setting up the calls.
  auto due = [&](double pass, size_t i) {
    const double at = pass + s.events[i].normalizedTime;
    // The start is included and the end is not, so an event exactly at now waits for the next
    // frame and isn't fired twice. A looping step from 0.9 to 1.2 covers passes 0 and 1: an event
    // at 0.1 is due at 1.1.
    return at >= before && at < now;
  };
  const size_t count = s.events.size();
  bool any = false;
  for (double pass = firstPass; pass <= lastPass && !any; pass += 1.0)
    for (size_t i = 0; i < count && !any; ++i) any = due(pass, i);
  if (!any) return Flow::Go;

  std::weak_ptr<char> alive = aliveToken();
  const uint64_t serial = instanceSerial_;
  // Copied because s belongs to the asset, which a callback may replace while FireEvent still
  // needs the name.
  const std::string stateName = s.name;
  for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
    for (size_t i = 0; i < count; ++i) {
      if (!due(pass, i)) continue;
      FireEvent(s.events[i], stateName);
      if (alive.expired()) return Flow::Stop;
      // Must precede the generation check: a new asset may have fewer layers, and s and its events
      // are no longer usable.
      if (serial != instanceSerial_) return Flow::Stop;
      if (layers_[static_cast<size_t>(layer)].generation != generation) return Flow::Skip;
    }
  }
  return Flow::Go;
}

// --- advance --------------------------------------------------------------------------------------

void StateMachine::Advance(float deltaTime) {
  EnsureInstance();
  if (!built_ || !object_) return;
  // A negative frame time or machine speed counts as 0. Time then stands still, but transitions
  // and update hooks are still processed.
  const double dt = NonNegativeOrZero(deltaTime) * NonNegativeOrZero(speed);
  const uint64_t serial = instanceSerial_;
  // After a callback that left the machine alive: it may have been disabled, deactivated or given
  // another asset, and then this advance ends.
  uint64_t callbacks = callbacks_;
  // Cheap while no callback has run. Callers test it after DrainHooks or the Stop result, so that
  // it isn't evaluated on a destroyed machine.
  auto running = [&] {
    if (callbacks == callbacks_) return true;
    callbacks = callbacks_;
    return serial == instanceSerial_ && enabled() && object_->activeInHierarchy();
  };

  for (size_t li = 0; li < layers_.size(); ++li) {
    const int layer = static_cast<int>(li);
    // 1. a state not entered yet
    if (!layers_[li].entered && !layers_[li].fading) {
      // Set before the hooks run, so a Play or CrossFade from the Enter hook sees the state as
      // entered and queues its Exit.
      layers_[li].entered = true;
      Queue(HookKind::Enter, layer, layers_[li].current);
      if (!DrainHooks() || !running()) return;
    }

    // 2. time and events
    LayerRun* run = &layers_[li];
    // Taken before any event fires, so FireEvents can tell a change made by an event from the
    // state this step began with.
    uint32_t generation = run->generation;
    const StateDef& cs = StateOf(layer, run->current.state);
    const int currentState = run->current.state;
    const double currentBefore = run->current.time;
    // Time is counted in state lengths: 0.1 seconds at speed 1 in a state 2 seconds long adds
    // 0.05. It is advanced before the events, so a called method already reads the new time.
    run->current.time += dt * cs.speed / cs.length;
    const double currentNow = run->current.time;
    int nextState = -1;
    double nextBefore = 0.0;
    double nextNow = 0.0;
    if (run->fading) {
      const StateDef& ns = StateOf(layer, run->next.state);
      nextState = run->next.state;
      nextBefore = run->next.time;
      run->next.time += dt * ns.speed / ns.length;
      nextNow = run->next.time;
      run->fadeElapsed += dt;
    }
    Flow flow = FireEvents(layer, currentState, currentBefore, currentNow, generation);
    // Both sides of a fade fire events, the source first. The destination's are skipped if one of
    // the source's changed the layer.
    if (flow == Flow::Go && nextState >= 0) flow = FireEvents(layer, nextState, nextBefore, nextNow, generation);
    if (flow == Flow::Stop || !running()) return;
    if (flow == Flow::Skip) continue;  // an event changed the layer's state: the rest waits a frame

    // 3. the end of a cross-fade
    run = &layers_[li];
    double before = currentBefore;
    double now = currentNow;
    // The small tolerance absorbs rounding in the summed time: ten steps of 0.1 in doubles add up
    // to slightly less than 1 and would otherwise cost an extra frame.
    if (run->fading && run->fadeElapsed >= run->fadeDuration - 1e-9) {
      EndFade(layer);
      // Read again because EndFade raised it; only a change made by an Exit hook should count
      // below.
      generation = run->generation;
      // The destination is now current, so exit times must be tested against the step that it
      // made, not the source's.
      before = nextBefore;
      now = nextNow;
      if (!DrainHooks() || !running()) return;
      // A hook moved the layer on, so before and now no longer belong to its current state;
      // transitions wait for the next frame.
      if (layers_[li].generation != generation) continue;
    }

    // 4. transitions
    CheckTransitions(layer, before, now);
    // Runs the Enter and Exit calls of a transition before any Update is queued, so a state
    // entered this frame gets Enter first.
    if (!DrainHooks() || !running()) return;

    // 5. update hooks
    run = &layers_[li];
    // After a transition that began this frame, both sides of the new fade already get an update.
    Queue(HookKind::Update, layer, run->current);
    if (run->fading) Queue(HookKind::Update, layer, run->next);
    if (!DrainHooks() || !running()) return;
  }
}

}  // namespace engine

using engine::StateMachine;
// These strings are the names that data and calls by name use, so renaming one breaks assets and
// events that refer to it.
ENGINE_REFLECT(StateMachine) {
  Field("asset", &StateMachine::asset);
  Field("speed", &StateMachine::speed);
  Method("SetTrigger", &StateMachine::SetTriggerByName);
  Method("ResetTrigger", &StateMachine::ResetTriggerByName);
  Method("Play", &StateMachine::PlayByName);
  Method("Rebind", &StateMachine::Rebind);
}
