#pragma once
// The animation state machine component: parameters, the current (and, during a cross-fade, the
// next) state of every layer, state hooks and animation events, driven once per frame by the
// StateMachineSystem after the delayed calls (see Runtime.h for the frame order).
//
// One advance of a layer (dt = scaled frame time x `speed`):
//   1. a state not entered yet (at start and after Rebind) runs its enter hooks;
//   2. the current state, and the next one during a cross-fade, advance by dt x state speed /
//      clip length; animation events whose clip time was passed ([before, now)) fire, once per
//      pass, in time order (current state first), on every component of the object that has the
//      method, disabled ones included. An event that changes the layer's state ends the layer's
//      advance for this frame;
//   3. a cross-fade that has run its duration ends: the next state becomes current, then the
//      source state's exit hooks run;
//   4. transitions are checked: any-state transitions first, then the current state's own (those
//      only when no cross-fade runs); the first whose conditions hold and whose exit time is
//      reached starts. Its trigger parameters are reset (a trigger is consumed by exactly one
//      transition). The destination's enter hooks run when the cross-fade starts;
//   5. the update hooks of the current and the next state run.
//
// Hook order: a cross-fade runs the destination's enter hooks when it starts and the source's
// exit hooks when it ends, so a state's exit hooks always run with the destination current. A
// switch without a cross-fade (Play, a transition without duration) runs the new state's enter
// hooks, then the exit hooks of the states left (the old current state, then the destination of
// a cross-fade it cut short). A cross-fade that starts while another runs first ends the running
// one (its source exits) and then fades from that one's destination. Hooks run one after the
// other; a hook that changes the state machine has the hooks of that change run after the ones
// already due.
//
// Exit time: for a state that does not loop, reached once its normalised time is at least the
// exit time; for a looping state, on a frame that passes exitTime + k (k = 0, 1, ...).
// Normalised time counts passes for looping states (above 1 after the first) and stops at 1 for
// the others.
//
// Play, CrossFade and Rebind act at once: the state they name is current (or next) when they
// return, and the hooks they cause have run. The component itself answers the animation events
// and named calls "SetTrigger", "ResetTrigger", "Play" (a state name) and "Rebind".
//
// Rebind returns parameters to their defaults and every layer to its entry state at time 0 without
// running exit hooks; the entry state's enter hooks run on the next advance. Disabled state
// machines and those of inactive objects do not advance and keep their state. Unknown parameter,
// state and layer names log one warning per name and do nothing.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/StateHook.h"
#include "engine/anim/StateMachineAsset.h"
#include "engine/core/Component.h"

namespace engine {

class Transform;

struct StateInfo {
  std::string name;      // empty when there is no such state (no cross-fade, bad layer)
  std::string clipName;  // a state is named after its clip
  float normalizedTime = 0.f;
  float length = 0.f;  // clip seconds
  float speed = 1.f;   // the state's own speed
  bool loop = false;
  int layer = -1;
  bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
  bool valid() const { return !name.empty(); }
};

class StateMachine : public Component {
 public:
  StateMachine();
  ~StateMachine() override;

  // --- fields (content) ---
  std::shared_ptr<const StateMachineAsset> asset;
  float speed = 1.f;  // multiplies every state's speed; negative or non-finite counts as 0

  // --- parameters ---
  void SetBool(std::string_view name, bool value);
  // Also reads whether a trigger is set.
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  // Moves the value toward `value` with a critically damped spring that takes about `dampTime`
  // seconds; call it every frame with the frame time.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  // A trigger stays set until a transition consumes it or it is reset.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // --- states ---
  // Switches at once; layer -1 takes the first layer that has the state.
  void Play(std::string_view state, int layer = -1, float normalizedTime = 0.f);
  // Cross-fades over `normalizedDuration` x the current state's clip length.
  void CrossFade(std::string_view state, float normalizedDuration, int layer = -1, float normalizedTime = 0.f);
  void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float normalizedTime = 0.f);
  void Rebind();
  bool HasState(int layer, std::string_view state) const;
  StateInfo GetCurrentStateInfo(int layer) const;
  // The destination of the running cross-fade; an empty info when none runs.
  StateInfo GetNextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;

  int layerCount() const;
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(std::string_view layerName) const;  // -1 when absent
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  // clamped to 0..1

  // --- humanoid bones: descendants of the state machine's object named "LeftHand", "Head", ... ---
  Transform* GetBoneTransform(std::string_view boneName) const;

  // --- hooks of this instance ---
  template <class T>
  T* GetHook() const {
    EnsureInstance();
    for (const auto& h : hooks_)
      if (auto* t = dynamic_cast<T*>(h.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetHooks() const {
    EnsureInstance();
    std::vector<T*> out;
    for (const auto& h : hooks_)
      if (auto* t = dynamic_cast<T*>(h.get())) out.push_back(t);
    return out;
  }

  // Advances every layer (the StateMachineSystem calls it each frame with the scaled frame time).
  void Advance(float deltaTime);

  // Callable by name (UI call lists, animation events): "SetTrigger", "ResetTrigger", "Play",
  // "Rebind". The C++ names carry a suffix because the registry takes one signature per name.
  void SetTriggerByName(const std::string& name) { SetTrigger(name); }
  void ResetTriggerByName(const std::string& name) { ResetTrigger(name); }
  void PlayByName(const std::string& state) { Play(state); }

  void OnCreated() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  struct Param {
    bool b = false;
    int i = 0;
    float f = 0.f;
    float velocity = 0.f;  // damping state
  };
  struct Playing {
    int state = -1;      // within the layer
    double time = 0.0;   // normalised, not clamped
  };
  struct LayerRun {
    Playing current;
    Playing next;
    bool fading = false;
    double fadeElapsed = 0.0;   // seconds
    double fadeDuration = 0.0;
    bool entered = false;            // the current state's enter hooks were due
    bool fadeSourceEntered = false;  // so its exit hooks are due when the fade ends
    float weight = 1.f;
    uint32_t generation = 0;  // bumped on every change of state
  };
  enum class HookKind { Enter, Update, Exit };
  struct HookCall {
    HookKind kind;
    int layer;
    int state;
    StateInfo info;
  };

  void EnsureInstance() const;
  void BuildInstance();
  void RetireHooks();
  const Param* FindParam(std::string_view name, ParameterKind kind, bool allowTrigger = false) const;
  Param* FindParam(std::string_view name, ParameterKind kind) {
    return const_cast<Param*>(static_cast<const StateMachine*>(this)->FindParam(name, kind, false));
  }
  void WarnOnce(const std::string& key, const std::string& text) const;
  bool ValidLayer(int layer, const char* operation) const;
  bool FindTarget(std::string_view state, int& layer, int& index, const char* operation) const;
  StateInfo MakeInfo(int layer, const Playing& p) const;
  bool StateHasHooks(int layer, int state) const;
  void Queue(HookKind kind, int layer, const Playing& p);
  // Runs the queued hook calls; false when the machine was destroyed by one.
  bool DrainHooks();

  // State changes (hooks are queued, then run by DrainHooks).
  void SwitchTo(int layer, int state, double normalizedTime);
  void BeginFade(int layer, int state, double seconds, double normalizedTime);
  void EndFade(int layer);
  bool ConditionsHold(const TransitionDef& t) const;
  bool ExitTimeReached(const TransitionDef& t, const StateDef& s, double before, double now) const;
  bool CheckTransitions(int layer, double before, double now);
  void StartTransition(int layer, const TransitionDef& t);
  // Go on; skip the rest of this layer's advance; stop the machine's advance (it is gone or has
  // another asset).
  enum class Flow { Go, Skip, Stop };
  // Fires the events passed in [before, now).
  Flow FireEvents(int layer, int state, double before, double now, uint32_t generation);
  void FireEvent(const EventDef& e, const std::string& stateName);

  const StateDef& StateOf(int layer, int state) const;

  mutable const StateMachineAsset* builtFor_ = nullptr;
  std::shared_ptr<const StateMachineAsset> built_;  // the asset the instance was built for
  uint64_t instanceSerial_ = 0;
  uint64_t callbacks_ = 0;  // hooks and events called so far
  std::vector<Param> params_;
  std::vector<LayerRun> layers_;
  std::vector<std::unique_ptr<StateHook>> hooks_;
  std::vector<std::vector<StateHook*>> stateHooks_;  // by global state index
  std::vector<std::unique_ptr<StateHook>> retired_;  // hooks replaced while hooks were running
  std::vector<HookCall> hookQueue_;
  size_t hookQueueHead_ = 0;
  bool draining_ = false;
  bool registered_ = false;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
